/*
 * Drive letters over Linux directories (see drives.h), and the drive and
 * directory calls on them: GetLogicalDrives, GetDriveTypeA,
 * GetDiskFreeSpaceA, Get/SetCurrentDirectoryA, GetTempPathA.
 */
#include "kernel/drives.h"

#include <sys/statvfs.h>
#include <cerrno>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "kernel/paths.h"
#include "winbase.h"

namespace win {
namespace {

// One letter's mapping: whether it is mapped, its DRIVE_* type, and its Linux directory.
struct Drive {
  bool mapped;
  unsigned type;
  std::string root;
};

// Slot 0 is A and slot 25 is Z; `loaded` stays false until the first lookup fills the table.
struct DriveTable {
  Drive drives[26];
  bool loaded;
};

DriveTable& table() {
  // The parentheses value-initialize the table, so `loaded` starts false and the first call to
  // loaded() runs load().
  static DriveTable* instance = new DriveTable();  // lives for the process
  return *instance;
}

// Case-insensitive: both 'c' and 'C' give 2; anything that is not a letter gives -1.
int letterIndex(char letter) {
  int c = std::toupper(static_cast<unsigned char>(letter));
  return (c >= 'A' && c <= 'Z') ? c - 'A' : -1;
}

// An empty or unknown type name counts as fixed.
unsigned typeNamed(const std::string& name) {
  if (name == "removable") return DRIVE_REMOVABLE;
  if (name == "remote") return DRIVE_REMOTE;
  if (name == "cdrom") return DRIVE_CDROM;
  if (name == "ramdisk") return DRIVE_RAMDISK;
  return DRIVE_FIXED;
}

void load(DriveTable& t) {
  // Every slot is reset first, so a reload drops letters that have left TBX_DRIVES; C: is "/"
  // unless an item for C replaces it.
  for (Drive& d : t.drives) d = Drive{false, DRIVE_NO_ROOT_DIR, std::string()};
  t.drives[2] = Drive{true, DRIVE_FIXED, "/"};
  const char* setting = std::getenv("TBX_DRIVES");
  std::string text = setting != nullptr ? setting : "";
  size_t start = 0;
  // The loop uses `<=` so the item after the last ';' is still read. An empty setting yields a
  // single empty item, which the check below skips.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string item = text.substr(start, end - start);
    start = end + 1;
    // "X=/dir[,type]"; anything else is skipped.
    if (item.size() < 3 || item[1] != '=' || letterIndex(item[0]) < 0 || item[2] != '/') continue;
    std::string dir = item.substr(2);
    std::string type;
    // The split is on the last comma: "A=/tmp/floppy,removable" gives "/tmp/floppy" and removable,
    // while "D=/a,b" gives "/a" with the unknown type "b", which counts as fixed.
    size_t comma = dir.rfind(',');
    if (comma != std::string::npos) {
      type = dir.substr(comma + 1);
      dir.resize(comma);
    }
    // A later item for the same letter overwrites an earlier one.
    t.drives[letterIndex(item[0])] = Drive{true, typeNamed(type), trimmedRoot(dir)};
  }
  t.loaded = true;
}

DriveTable& loaded() {
  DriveTable& t = table();
  if (!t.loaded) load(t);
  return t;
}

// True when `path` is `root` or lies beneath it.
bool under(const std::string& path, const std::string& root) {
  // "/" holds every absolute path. Any other root must end at a separator, so "/tmp" holds "/tmp"
  // and "/tmp/x" but not "/tmpfile".
  if (root == "/") return !path.empty() && path[0] == '/';
  return path.compare(0, root.size(), root) == 0 &&
         (path.size() == root.size() || path[root.size()] == '/');
}

DWORD copyOut(const std::string& text, DWORD bufferLength, LPSTR buffer) {
  // When the buffer is too small, nothing is written and the size needed including the terminator
  // is returned. For "C:\", a length of 3 returns 4, while a length of 4 copies the text and
  // returns 3.
  if (buffer == nullptr || bufferLength <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

// The drive letter of a root path ("X:", "X:\" or longer); -1 when none.
int rootLetter(LPCSTR rootPathName) {
  if (rootPathName == nullptr) {
    std::string cwd;
    // A null root means the drive of the current directory, whose Windows form always begins with
    // its letter.
    if (!currentWindowsDirectory(cwd)) return -1;
    return letterIndex(cwd[0]);
  }
  // "X" alone or a relative name such as "foo" has no ':' in the second position, so it yields -1.
  if (rootPathName[0] == '\0' || rootPathName[1] != ':') return -1;
  return letterIndex(rootPathName[0]);
}

}  // namespace

// Reloads the table before dropping the cache, so later lookups rebuild the cache from the new
// table.
void reloadDriveTable() {
  load(table());
  forgetPathCache();
}

bool driveRoot(char letter, std::string& root) {
  int i = letterIndex(letter);
  if (i < 0 || !loaded().drives[i].mapped) return false;
  root = loaded().drives[i].root;
  return true;
}

unsigned driveType(char letter) {
  int i = letterIndex(letter);
  if (i < 0 || !loaded().drives[i].mapped) return DRIVE_NO_ROOT_DIR;
  return loaded().drives[i].type;
}

bool windowsFormOf(const std::string& linuxPath, std::string& windowsPath) {
  DriveTable& t = loaded();
  // The longest root wins: with C=/ and D=/tmp/x, the path "/tmp/x/y" becomes "D:\y".
  int best = -1;
  for (int i = 0; i < 26; ++i) {
    const Drive& d = t.drives[i];
    if (!d.mapped || !under(linuxPath, d.root)) continue;
    if (best < 0 || d.root.size() > t.drives[best].root.size()) best = i;
  }
  if (best < 0) return false;
  const std::string& root = t.drives[best].root;
  // For root "/tmp/x", the path "/tmp/x/a/b" leaves "/a/b", the leading '/' is then removed, and
  // the result is "D:\a\b"; the path "/tmp/x" alone gives "D:\".
  std::string rest = linuxPath.substr(root == "/" ? 1 : root.size());
  if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
  windowsPath = std::string(1, static_cast<char>('A' + best)) + ":\\";
  for (char c : rest) windowsPath += (c == '/') ? '\\' : c;
  while (windowsPath.size() > 3 && windowsPath.back() == '\\') windowsPath.pop_back();
  return true;
}

bool currentWindowsDirectory(std::string& windowsPath) {
  char buffer[4096];
  // getcwd fails when the directory does not fit in 4096 bytes, and the function then returns
  // false.
  if (getcwd(buffer, sizeof buffer) == nullptr) return false;
  return windowsFormOf(buffer, windowsPath);
}

}  // namespace win

extern "C" {

DWORD WINAPI GetLogicalDrives(void) {
  DWORD mask = 0;
  for (int i = 0; i < 26; ++i)
    if (win::loaded().drives[i].mapped) mask |= 1u << i;
  return mask;
}

UINT WINAPI GetDriveTypeA(LPCSTR rootPathName) {
  int i = win::rootLetter(rootPathName);
  if (i < 0) return DRIVE_NO_ROOT_DIR;
  return win::driveType(static_cast<char>('A' + i));
}

BOOL WINAPI GetDiskFreeSpaceA(LPCSTR rootPathName, LPDWORD sectorsPerCluster,
                              LPDWORD bytesPerSector, LPDWORD numberOfFreeClusters,
                              LPDWORD totalNumberOfClusters) {
  int i = win::rootLetter(rootPathName);
  std::string root;
  if (i < 0 || !win::driveRoot(static_cast<char>('A' + i), root)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  struct statvfs fs;
  if (statvfs(root.c_str(), &fs) != 0) {
    SetLastError(ERROR_NOT_READY);
    return FALSE;
  }
  // Sectors of 512 bytes; clusters as the file system's fragments, made
  // larger until the counts fit 32 bits (as Windows reports big volumes).
  uint64_t sectors = fs.f_frsize >= 512 ? fs.f_frsize / 512 : 1;
  uint64_t total = fs.f_blocks;
  uint64_t available = fs.f_bavail;
  while (total > 0xFFFFFFFFull) {
    total /= 2;
    available /= 2;
    sectors *= 2;
  }
  // Each output pointer is optional and is written only when it is non-null.
  if (sectorsPerCluster) *sectorsPerCluster = static_cast<DWORD>(sectors);
  if (bytesPerSector) *bytesPerSector = 512;
  if (numberOfFreeClusters) *numberOfFreeClusters = static_cast<DWORD>(available);
  if (totalNumberOfClusters) *totalNumberOfClusters = static_cast<DWORD>(total);
  return TRUE;
}

DWORD WINAPI GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
  std::string cwd;
  if (!win::currentWindowsDirectory(cwd)) {
    SetLastError(ERROR_CURRENT_DIRECTORY);
    return 0;
  }
  return win::copyOut(cwd, bufferLength, buffer);
}

BOOL WINAPI SetCurrentDirectoryA(LPCSTR pathName) {
  win::ResolvedPath resolved;
  if (!win::resolvePath(pathName, resolved)) return FALSE;
  if (!resolved.exists) {
    // An existing parent with a missing target gives FILE_NOT_FOUND; a missing parent gives
    // PATH_NOT_FOUND.
    SetLastError(resolved.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (chdir(resolved.host.c_str()) != 0) {
    // ENOTDIR, which means the target is not a directory, maps to ERROR_DIRECTORY; other errno
    // values go through errorFromErrno.
    SetLastError(errno == ENOTDIR ? ERROR_DIRECTORY : win::errorFromErrno(errno, resolved));
    return FALSE;
  }
  return TRUE;
}

DWORD WINAPI GetTempPathA(DWORD bufferLength, LPSTR buffer) {
  const char* tmp = std::getenv("TMPDIR");
  // TMPDIR is used only when it is absolute; when it is relative or unset, "/tmp" is used instead.
  std::string linux = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
  std::string windows;
  if (!win::windowsFormOf(win::trimmedRoot(linux), windows)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  // The result always ends with a backslash: "C:\tmp" becomes "C:\tmp\", while "C:\" stays as it
  // is.
  if (windows.back() != '\\') windows += '\\';
  return win::copyOut(windows, bufferLength, buffer);
}

}  // extern "C"
