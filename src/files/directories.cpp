/*
 * The directory table, the recorded current directory and the host path
 * builders (TBX_HFSpec, TBX_FSpec, TBX_SeparateFile, TBX_DirIDFromPath,
 * TBX_CurDirvRefNum) with the Pascal/C string copies they use.
 *
 * Directory IDs are (session generation << 16) | serial, so they are 32-bit,
 * never 0 or 2, map one-to-one to entries, and an ID that is unknown or from
 * an earlier session is refused instead of followed.
 */
#include "files/directories.h"

#include <cctype>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "MacErrors.h"
#include "TBXLib.h"
#include "files/volumes.h"
#include "session/session.h"
#include "windows.h"

namespace tbx {
namespace {

// Working-directory numbers are 0x8000 | serial in 16 bits.
constexpr uint32_t kMaxSerial = 0x7FFF;

struct DirectoryEntry {
  SInt16 wdRefNum;
  uint8_t length;
  char path[256];  // with the trailing backslash
};

struct DirectoryTable {
  std::vector<DirectoryEntry> entries;             // serial n at index n-1
  std::unordered_map<std::string, uint32_t> byPath;  // folded path -> serial
  uint32_t generation = 1;                          // of the session, 1..0x7FFF
};

DirectoryTable& directories() {
  static DirectoryTable* instance = new DirectoryTable();  // lives for the process
  return *instance;
}

std::string folded(const char* path) {
  std::string out = path;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

const DirectoryEntry* entryOf(SInt32 dirID) {
  uint32_t id = static_cast<uint32_t>(dirID);
  if ((id >> 16) != directories().generation) return nullptr;
  uint32_t serial = id & 0xFFFF;
  DirectoryTable& t = directories();
  if (serial == 0 || serial > t.entries.size()) return nullptr;
  return &t.entries[serial - 1];
}

// Runs of backslashes become one, except the pair that opens a share path.
std::string collapsed(const std::string& path) {
  std::string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '\\' && !out.empty() && out.back() == '\\' && !(i == 1 && path[0] == '\\')) continue;
    out += path[i];
  }
  return out;
}

bool isFullHostPath(const unsigned char* name) {
  if (name == nullptr || name[0] <= 2) return false;
  return (name[2] == ':' && name[3] == '\\') || (name[1] == '\\' && name[2] == '\\');
}

void setResult(char* out, const std::string& text) {
  std::memcpy(out, text.c_str(), text.size() + 1);
}

}  // namespace

void directoriesReset() {
  DirectoryTable& t = directories();
  t.entries.clear();
  t.byPath.clear();
  t.generation = t.generation % 0x7FFF + 1;
}

SInt32 registerDirectory(const char* path) {
  // A null or empty path cannot be registered and gives 0, the same answer as a full table.
  if (path == nullptr || path[0] == '\0') return 0;
  std::string dir = path;
  // The trailing backslash is added before the length check and the lookup, so "C:\dir" and
  // "C:\dir\" register as one directory and the stored path always ends in a backslash.
  if (dir.back() != '\\') dir += '\\';
  if (dir.size() > kHostPathMax) return 0;
  ParsedPath parsed = parseHostPath(dir.c_str());
  if (parsed.form == PathForm::Share) volumeOfPath(dir.c_str());
  // Roots never get an entry or a serial; every caller maps kRootDirID back to a volume
  // separately.
  if (parsed.isRoot) return kRootDirID;
  DirectoryTable& t = directories();
  std::string key = folded(dir.c_str());
  uint32_t generation = directories().generation << 16;
  auto it = t.byPath.find(key);
  // A path already known returns its old serial with the current generation, so registering the
  // same directory twice, in any letter case, gives the identical ID.
  if (it != t.byPath.end()) return static_cast<SInt32>(generation | it->second);
  // Serials stop at 0x7FFF so that 0x8000 | serial still fits the 16-bit working-directory number;
  // a full table answers 0 rather than reusing a serial.
  if (t.entries.size() >= kMaxSerial) return 0;
  uint32_t serial = static_cast<uint32_t>(t.entries.size()) + 1;
  DirectoryEntry e;
  e.wdRefNum = static_cast<SInt16>(0x8000 | serial);
  e.length = static_cast<uint8_t>(dir.size());
  std::memcpy(e.path, dir.c_str(), dir.size() + 1);
  // Only the stored copy has its first character upper-cased, so "c:\x\" is kept as "C:\x\"; a
  // share path starts with a backslash, which is unchanged.
  e.path[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(e.path[0])));
  t.entries.push_back(e);
  t.byPath.emplace(std::move(key), serial);
  return static_cast<SInt32>(generation | serial);
}

// The path handed back points into the entries vector; a later registerDirectory that grows the
// vector can move it, so it must be copied before more directories are registered.
bool directoryEntry(SInt32 dirID, const char** path, SInt16* wdRefNum) {
  const DirectoryEntry* e = entryOf(dirID);
  if (e == nullptr) return false;
  if (path) *path = e->path;
  if (wdRefNum) *wdRefNum = e->wdRefNum;
  return true;
}

// Gives 0 for every ID that entryOf refuses, kRootDirID included, which is why callers test for
// the root before asking.
SInt16 workingDirectoryOf(SInt32 dirID) {
  const DirectoryEntry* e = entryOf(dirID);
  return e != nullptr ? e->wdRefNum : 0;
}

// `out` must hold 256 bytes; on failure it is left empty.
bool hostWorkingDirectory(char* out) {
  char buffer[260];
  DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
  // A working directory too long for a host path is no usable directory.
  if (n == 0 || n >= kHostPathMax) {
    out[0] = '\0';
    return false;
  }
  std::memcpy(out, buffer, n + 1);
  // The backslash is appended only when the host did not end with one, as it does for a root such
  // as "C:\".
  if (out[n - 1] != '\\') std::strcpy(out + n, "\\");
  return true;
}

SInt32 resolveRefNum(SInt16& refNum) {
  if (isVolumeRefNum(refNum)) return kRootDirID;
  // A zero reference rereads the host working directory, registers it, records it as CurDirStore
  // and rewrites `refNum` to its working-directory number, or to the volume number when it is a
  // root.
  if (refNum == 0) {
    char cwd[256];
    if (!hostWorkingDirectory(cwd)) return 0;
    SInt32 id = registerDirectory(cwd);
    if (id == 0) return 0;
    storeGlobal<SInt32>(kSlotCurDirStore, id);
    refNum = id == kRootDirID ? volumeOfPath(cwd) : workingDirectoryOf(id);
    return id;
  }
  // A working-directory number needs its top bit set; its low 15 bits are the serial, checked
  // against the current table and paired with the current generation.
  uint16_t bits = static_cast<uint16_t>(refNum);
  if (!(bits & 0x8000)) return 0;
  uint32_t serial = bits & 0x7FFF;
  DirectoryTable& t = directories();
  if (serial == 0 || serial > t.entries.size()) return 0;
  return static_cast<SInt32>((directories().generation << 16) | serial);
}

SInt32 recordedCurrentDirectory() { return loadGlobal<SInt32>(kSlotCurDirStore); }

// Without an entry, kRootDirID included, the answer rests on `vRefNum` alone.
SInt16 volumeOfDirectory(SInt32 dirID, SInt16 vRefNum) {
  const DirectoryEntry* e = entryOf(dirID);
  if (e != nullptr) return volumeOfPath(e->path);
  return isVolumeRefNum(vRefNum) ? vRefNum : kNoVolume;
}

// `out` is emptied first, so a name too long for `size` leaves an empty string; a length byte of
// 255 needs all 256 bytes. A null name gives an empty string and true.
bool pascalToC(const unsigned char* name, char* out, size_t size) {
  out[0] = '\0';
  if (name == nullptr) return true;
  if (static_cast<size_t>(name[0]) + 1 > size) return false;
  std::memcpy(out, name + 1, name[0]);
  out[name[0]] = '\0';
  return true;
}

// `out` needs maxLength + 1 bytes; a 64-character text with maxLength 63 fails and leaves length
// 0.
bool cToPascal(const char* text, unsigned char* out, size_t maxLength) {
  out[0] = 0;
  if (text == nullptr) return true;
  size_t length = std::strlen(text);
  if (length > maxLength || length > 255) return false;
  out[0] = static_cast<unsigned char>(length);
  std::memcpy(out + 1, text, length);
  return true;
}

}  // namespace tbx

using namespace tbx;

extern "C" {

// The destination is taken as 256 bytes, which any Pascal string fits, so the copy never fails; a
// null source gives "".
TBXAPI void TBX_CopyPtoC(ConstStr255Param source, char* destination) {
  if (destination == nullptr) return;
  pascalToC(source, destination, 256);
}

// Longer text is cut to 255 characters rather than refused; memmove lets source and destination
// overlap.
TBXAPI void TBX_CopyCtoP(const char* source, StringPtr destination) {
  if (destination == nullptr) return;
  size_t length = source != nullptr ? std::strlen(source) : 0;
  if (length > 255) length = 255;
  destination[0] = static_cast<unsigned char>(length);
  if (length) std::memmove(destination + 1, source, length);
}

TBXAPI void TBX_CopyPtoP(ConstStr255Param source, StringPtr destination) {
  if (destination == nullptr) return;
  if (source == nullptr) {
    destination[0] = 0;
    return;
  }
  // The length byte and the text are moved together; memmove allows an in-place or overlapping
  // copy.
  std::memmove(destination, source, static_cast<size_t>(source[0]) + 1);
}

// Splits at the last ':' or '\'. The loop stops before index 0, so "\name" stays whole as the file
// part. Example: "C:\dir\f.txt" has its last backslash at index 6, so split is 7, giving "C:\dir\"
// and "f.txt".
TBXAPI void TBX_SeparateFile(char* directory, char* file, const char* path) {
  if (directory) directory[0] = '\0';
  if (file) file[0] = '\0';
  if (path == nullptr) return;
  size_t length = std::strlen(path);
  size_t split = 0;  // one past the separator; 0 when none
  for (size_t i = length; i > 1; --i)
    if (path[i - 1] == ':' || path[i - 1] == '\\') {
      split = i;
      break;
    }
  // Both parts go into 256-byte buffers.
  size_t fileLength = length - split;
  // When either part is too long both outputs stay empty.
  if (split > kHostPathMax || fileLength > kHostPathMax) return;
  if (directory) {
    std::memcpy(directory, path, split);
    directory[split] = '\0';
  }
  if (file) std::memcpy(file, path + split, fileLength + 1);
}

TBXAPI SInt32 TBX_DirIDFromPath(const char* path, SInt16* vRefNum, SInt16* wdRefNum) {
  SInt32 id = registerDirectory(path);
  if (vRefNum) *vRefNum = path != nullptr ? volumeOfPath(path) : kNoVolume;
  // A root gives working-directory number 0, a path that cannot be registered gives kNoVolume, and
  // any other directory gives its entry's number.
  if (wdRefNum) *wdRefNum = id == kRootDirID ? 0 : id == 0 ? kNoVolume : workingDirectoryOf(id);
  return id;
}

TBXAPI SInt16 TBX_CurDirvRefNum(const char* path) {
  char cwd[256];
  // A null or empty path stands for the host working directory.
  if (path == nullptr || path[0] == '\0') {
    if (!hostWorkingDirectory(cwd)) return kNoVolume;
    path = cwd;
  }
  SInt32 id = registerDirectory(path);
  if (id == 0) return kNoVolume;
  storeGlobal<SInt32>(kSlotCurDirStore, id);
  return id == kRootDirID ? volumeOfPath(path) : workingDirectoryOf(id);
}

// `dirID` 0 with `vRefNum` 0 uses the recorded current directory without rereading the host; a
// nonzero `vRefNum` is resolved, which for working-directory numbers yields their entry.
TBXAPI OSErr TBX_HFSpec(SInt32 dirID, SInt16 vRefNum, ConstStr255Param name, char* path) {
  if (path == nullptr) return paramErr;
  path[0] = '\0';
  char nameText[256];
  // nameText has 256 bytes, so every Pascal name fits and the result can be ignored.
  pascalToC(name, nameText, sizeof nameText);
  if (dirID == 0) {
    if (vRefNum != 0) {
      SInt16 resolved = vRefNum;
      dirID = resolveRefNum(resolved);
      // An unknown number names no directory; it is not the current one.
      if (dirID == 0 && !isFullHostPath(name)) return nsvErr;
    } else {
      dirID = recordedCurrentDirectory();
    }
  }
  // A full host path in `name` replaces whatever `dirID` and `vRefNum` named: its directory part
  // is registered and its file part becomes the name.
  if (isFullHostPath(name)) {
    char dir[256];
    char file[256];
    TBX_SeparateFile(dir, file, nameText);
    dirID = registerDirectory(dir);
    vRefNum = volumeOfPath(dir);
    std::strcpy(nameText, file);
  }
  std::string out;
  if (dirID == 0) return fnfErr;
  if (dirID == kRootDirID) {
    char root[256];
    if (!isVolumeRefNum(vRefNum) || volumeRootPath(vRefNum, root) != noErr) return nsvErr;
    out = root;
  } else {
    const char* dir;
    if (!directoryEntry(dirID, &dir, nullptr)) return fnfErr;
    out = dir;
  }
  // Without a name the result names the directory itself, losing its trailing backslash unless it
  // is three characters or fewer, so "C:\dir\" becomes "C:\dir" while "C:\" stays a root.
  if (nameText[0] != '\0')
    out += nameText;
  else if (out.size() > 3 && out.back() == '\\')
    out.pop_back();
  // Joining can double a backslash, e.g. a root ending in one followed by a name starting with
  // one; collapsing comes before the length check.
  out = collapsed(out);
  if (out.size() > kHostPathMax) return bdNamErr;
  setResult(path, out);
  return noErr;
}

TBXAPI OSErr TBX_FSpec(SInt16 vRefNum, ConstStr255Param name, char* path) {
  if (path == nullptr) return paramErr;
  path[0] = '\0';
  SInt16 resolved = vRefNum;
  // `resolved` carries the rewritten number into TBX_HFSpec, so a current directory that is a root
  // arrives with its volume number.
  SInt32 dirID = resolveRefNum(resolved);
  if (dirID == 0 && !isFullHostPath(name)) return nsvErr;
  return TBX_HFSpec(dirID, resolved, name, path);
}

}  // extern "C"
