/*
 * FindFirstFileA, FindNextFileA and FindClose of the stand-in. The directory
 * is read once at FindFirstFileA; names match the pattern without regard to
 * case ('*' any run, '?' one character, "*.*" everything).
 */
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "kernel/object_table.h"
#include "kernel/paths.h"
#include "winbase.h"

namespace win {
namespace {

// One matched entry: the name as read from the directory and its stat, both taken at
// FindFirstFileA, so later changes to the directory are not seen.
struct Found {
  std::string name;
  struct stat st;
};

// next is the index of the entry FindNextFileA returns; FindFirstFileA hands out entry 0 and sets
// it to 1.
struct FindSearch : Object {
  static constexpr ObjectKind kKind = ObjectKind::FindFile;
  FindSearch() : Object(kKind) {}
  std::vector<Found> entries;
  size_t next = 0;
};

// ASCII-only folding: characters outside A to Z compare exactly.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// On a mismatch after a '*', the star takes one more character of the name and matching restarts
// just after the star. Example: "*.txt" against "a.b.txt": the star takes "", fails, then grows
// until ".txt" lines up. Stars left at the end match the empty rest.
bool matches(const char* pattern, const char* name) {
  // "*.*" matches every name, those with no dot included, which the general loop would refuse.
  if (std::strcmp(pattern, "*.*") == 0) return true;
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || lower(*pattern) == lower(*name)) {
      ++pattern;
      ++name;
    } else if (star != nullptr) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

// FILETIME counts 100 ns ticks since 1601; 11644473600 is the seconds from then to the Unix epoch,
// so tv_sec 0 gives 116444736000000000.
FILETIME fileTime(const struct timespec& t) {
  uint64_t ticks = (static_cast<uint64_t>(t.tv_sec) + 11644473600ull) * 10000000ull +
                   static_cast<uint64_t>(t.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

void fill(const Found& f, LPWIN32_FIND_DATAA data) {
  std::memset(data, 0, sizeof *data);
  if (S_ISDIR(f.st.st_mode))
    data->dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
  else
    data->dwFileAttributes = FILE_ATTRIBUTE_ARCHIVE | ((f.st.st_mode & S_IWUSR) ? 0 : FILE_ATTRIBUTE_READONLY);
  data->ftCreationTime = fileTime(f.st.st_mtim);
  data->ftLastAccessTime = fileTime(f.st.st_atim);
  data->ftLastWriteTime = fileTime(f.st.st_mtim);
  // Directories report size 0.
  uint64_t size = S_ISDIR(f.st.st_mode) ? 0 : static_cast<uint64_t>(f.st.st_size);
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  // Copies the terminating NUL; names of MAX_PATH characters or more were skipped earlier, so the
  // copy fits cFileName.
  std::memcpy(data->cFileName, f.name.c_str(), f.name.size() + 1);
}

}  // namespace
}  // namespace win

extern "C" {

HANDLE WINAPI FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData) {
  if (fileName == nullptr || findData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Splits at the last slash or backslash: "C:\dir\*.txt" gives directory "C:\dir\" and pattern
  // "*.txt"; with no separator, "." is searched.
  std::string text = fileName;
  size_t cut = text.find_last_of("\\/");
  std::string pattern = cut == std::string::npos ? text : text.substr(cut + 1);
  std::string dir = cut == std::string::npos ? "." : text.substr(0, cut + 1);
  if (dir.size() == 2 && dir[1] == ':') dir += '\\';
  // A name ending in a separator leaves no pattern and finds nothing.
  if (pattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  win::ResolvedPath resolved;
  if (!win::resolvePath(dir.c_str(), resolved)) return INVALID_HANDLE_VALUE;
  // A missing directory and one that cannot be opened both give ERROR_PATH_NOT_FOUND.
  DIR* d = resolved.exists ? opendir(resolved.host.c_str()) : nullptr;
  if (d == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  win::FindSearch* search = new (std::nothrow) win::FindSearch();
  if (search == nullptr) {
    closedir(d);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  while (struct dirent* e = readdir(d)) {
    // Entries whose stat fails are dropped too; stat follows links, so a link reports its target,
    // and "." and ".." are kept when they match.
    if (std::strlen(e->d_name) >= MAX_PATH || !win::matches(pattern.c_str(), e->d_name)) continue;
    win::Found f;
    f.name = e->d_name;
    if (stat(win::joinHost(resolved.host, f.name).c_str(), &f.st) != 0) continue;
    search->entries.push_back(f);
  }
  closedir(d);
  // No match: no handle is made and the search is freed.
  if (search->entries.empty()) {
    delete search;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  uint32_t handle = win::insertObject(search);
  if (handle == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  win::fill(search->entries[0], findData);
  search->next = 1;
  return win::makeHandle<HANDLE>(handle);
}

BOOL WINAPI FindNextFileA(HANDLE findFile, LPWIN32_FIND_DATAA findData) {
  win::FindSearch* search = win::lookup<win::FindSearch>(findFile);
  if (search == nullptr || findData == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Running out gives ERROR_NO_MORE_FILES; the handle stays valid until FindClose.
  if (search->next >= search->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  win::fill(search->entries[search->next++], findData);
  return TRUE;
}

BOOL WINAPI FindClose(HANDLE findFile) {
  // The typed lookup keeps FindClose from removing a handle of another kind.
  if (win::lookup<win::FindSearch>(findFile) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return win::removeObject(win::handleValue(findFile)) ? TRUE : FALSE;
}

}  // extern "C"
