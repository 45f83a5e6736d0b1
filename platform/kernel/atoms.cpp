/*
 * Atom tables of the stand-in: the global table and the process's local one.
 * String atoms are counted references with values 0xC000-0xFFFF, matched
 * without regard to case; integer atoms ("#123", MAKEINTATOM) are their own
 * value and are never stored.
 */
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "winbase.h"

namespace win {
namespace {

// Slot i of a table stands for atom kFirstStringAtom + i, and every value below kFirstStringAtom
// is an integer atom.
constexpr unsigned kFirstStringAtom = MAXINTATOM;
// Only addAtom enforces this limit; findAtom looks up a longer name anyway and simply fails to
// find it.
constexpr unsigned kMaxAtomName = 255;

struct AtomEntry {
  std::string name;  // empty when the slot is free
  // Counts the successful adds of this name; the slot is freed when the count drops back to 0.
  int references = 0;
};

struct AtomTable {
  std::vector<AtomEntry> entries;  // index i holds atom kFirstStringAtom + i
};

AtomTable& table(bool global) {
  static AtomTable* globalTable = new AtomTable;  // live for the process
  static AtomTable* localTable = new AtomTable;
  return global ? *globalTable : *localTable;
}

// An integer atom: MAKEINTATOM(n) or "#n" with 1 <= n < 0xC000. Sets `valid`
// false for a number outside that range.
bool integerAtom(LPCSTR name, ATOM& atom, bool& valid) {
  // Set before any return, so that a name that is not an integer atom (the false result) leaves
  // `valid` true; callers read it only when the result is true.
  valid = true;
  if (IS_INTRESOURCE(name)) {
    atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    valid = atom != 0 && atom < kFirstStringAtom;
    return true;
  }
  // "#123" gives atom 123, and "#0" gives 0 with `valid` false. "#" alone or "#12x" fails the end
  // checks, returns false, and is then treated as an ordinary string name.
  if (name[0] != '#') return false;
  char* end = nullptr;
  unsigned long n = std::strtoul(name + 1, &end, 10);
  if (end == name + 1 || *end != '\0') return false;
  valid = n != 0 && n < kFirstStringAtom;
  atom = static_cast<ATOM>(valid ? n : 0);
  return true;
}

// Linear, case-insensitive scan that skips free slots because their names are empty. addAtom looks
// a name up before storing it, so no name occupies two slots.
int findEntry(const AtomTable& t, LPCSTR name) {
  for (size_t i = 0; i < t.entries.size(); ++i)
    if (!t.entries[i].name.empty() && strcasecmp(t.entries[i].name.c_str(), name) == 0) return static_cast<int>(i);
  return -1;
}

ATOM addAtom(bool global, LPCSTR name) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  ATOM atom;
  bool valid;
  if (integerAtom(name, atom, valid)) {
    if (!valid) SetLastError(ERROR_INVALID_PARAMETER);
    return atom;
  }
  size_t length = std::strlen(name);
  if (length == 0 || length > kMaxAtomName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  AtomTable& t = table(global);
  int index = findEntry(t, name);
  // For a new name, the lowest free slot is reused first, so a deleted atom's value can come back
  // for a different name; only when no slot is free does the table grow.
  if (index < 0) {
    for (size_t i = 0; i < t.entries.size() && index < 0; ++i)
      if (t.entries[i].name.empty()) index = static_cast<int>(i);
    if (index < 0) {
      // 0x10000 - 0xC000 = 0x4000 slots, which is the most that still gives atoms up to 0xFFFF.
      if (t.entries.size() >= 0x10000 - kFirstStringAtom) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
      }
      t.entries.emplace_back();
      index = static_cast<int>(t.entries.size() - 1);
    }
    t.entries[static_cast<size_t>(index)].name = name;
  }
  // This runs both for an existing name and for a new one, so each add must be paired with one
  // delete before the slot is freed.
  ++t.entries[static_cast<size_t>(index)].references;
  return static_cast<ATOM>(kFirstStringAtom + static_cast<unsigned>(index));
}

ATOM findAtom(bool global, LPCSTR name) {
  if (name == nullptr) return 0;
  ATOM atom;
  bool valid;
  // Integer atoms come back without a range check or an error code; "#0" returns 0 with no last
  // error set. A lookup never adds a reference.
  if (integerAtom(name, atom, valid)) return atom;
  int index = findEntry(table(global), name);
  if (index < 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  return static_cast<ATOM>(kFirstStringAtom + static_cast<unsigned>(index));
}

AtomEntry* entryOf(bool global, ATOM atom) {
  if (atom < kFirstStringAtom) return nullptr;
  AtomTable& t = table(global);
  size_t index = atom - kFirstStringAtom;
  if (index >= t.entries.size() || t.entries[index].name.empty()) return nullptr;
  return &t.entries[index];
}

// 0 on success; the atom itself when it names nothing.
ATOM deleteAtom(bool global, ATOM atom) {
  if (atom < kFirstStringAtom) return 0;
  AtomEntry* e = entryOf(global, atom);
  if (e == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return atom;
  }
  // The slot stays in the vector for reuse, so the vector never shrinks.
  if (--e->references == 0) e->name.clear();
  return 0;
}

UINT atomName(bool global, ATOM atom, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::string name;
  if (atom != 0 && atom < kFirstStringAtom) {
    // Integer atoms are rendered from their value, so atom 123 becomes "#123" and the function
    // returns 4.
    name = "#" + std::to_string(atom);
  } else if (AtomEntry* e = entryOf(global, atom)) {
    name = e->name;
  } else {
    SetLastError(ERROR_INVALID_HANDLE);
    buffer[0] = '\0';
    return 0;
  }
  // Keeps room for the terminator: "Hello" with size 6 copies 5 characters and returns 5, while
  // size 5 copies "Hell" and returns 4. The returned count never includes the terminator.
  size_t n = name.size() < static_cast<size_t>(size) ? name.size() : static_cast<size_t>(size) - 1;
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return static_cast<UINT>(n);
}

}  // namespace
}  // namespace win

extern "C" {

// The Global variants use the global table, and the unprefixed ones use the process's local table.
ATOM WINAPI GlobalAddAtomA(LPCSTR name) { return win::addAtom(true, name); }
ATOM WINAPI GlobalFindAtomA(LPCSTR name) { return win::findAtom(true, name); }
ATOM WINAPI GlobalDeleteAtom(ATOM atom) { return win::deleteAtom(true, atom); }
UINT WINAPI GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size) { return win::atomName(true, atom, buffer, size); }
ATOM WINAPI AddAtomA(LPCSTR name) { return win::addAtom(false, name); }
ATOM WINAPI FindAtomA(LPCSTR name) { return win::findAtom(false, name); }
ATOM WINAPI DeleteAtom(ATOM atom) { return win::deleteAtom(false, atom); }
UINT WINAPI GetAtomNameA(ATOM atom, LPSTR buffer, int size) { return win::atomName(false, atom, buffer, size); }

}  // extern "C"
