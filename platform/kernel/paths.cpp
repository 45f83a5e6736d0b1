/*
 * Path resolution of the stand-in (see paths.h): Windows path normalisation,
 * the drive mapping, and the cached case-insensitive lookup of components.
 */
#include "kernel/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kernel/drives.h"
#include "winbase.h"

namespace win {
namespace {

// Past this many cached directories the cache starts again from nothing;
// an application works in a handful of directories.
constexpr size_t kMaxCachedDirectories = 512;

// `names` holds exact spellings. `folded` maps each lower-case key to the spelling chosen for it.
// `modified` and `inode` stamp the directory as it was when it was read.
struct Listing {
  std::unordered_set<std::string> names;
  std::unordered_map<std::string, std::string> folded;  // lower case -> name on disk
  struct timespec modified;
  ino_t inode;
};

struct PathCache {
  std::unordered_map<std::string, Listing> directories;
  // systemCalls counts the stat and opendir calls made by lookups and is read back through
  // pathLookupSystemCalls; the stat calls in the noteEntry functions are not counted.
  uint64_t systemCalls;
};

PathCache& cache() {
  static PathCache* instance = new PathCache();  // lives for the process
  return *instance;
}

// Only ASCII letters are folded; other bytes stay as they are.
std::string folded(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Example: with both "Readme.TXT" and "README.txt", key "readme.txt" maps to "README.txt", because
// 'E' sorts before 'e'.
void addName(Listing& listing, const std::string& name) {
  listing.names.insert(name);
  std::string key = folded(name);
  auto it = listing.folded.find(key);
  // Among names equal but for case, the smallest wins, so a lookup does not
  // depend on the order of the directory.
  if (it == listing.folded.end() || name < it->second) listing.folded[key] = name;
}

// When the removed name was the chosen spelling for its key, the remaining names with the same key
// are added again, so the next smallest takes its place. Removing any other spelling leaves
// `folded` as it is.
void removeName(Listing& listing, const std::string& name) {
  if (listing.names.erase(name) == 0) return;
  std::string key = folded(name);
  auto it = listing.folded.find(key);
  if (it == listing.folded.end() || it->second != name) return;
  listing.folded.erase(it);
  for (const std::string& other : listing.names)
    if (folded(other) == key) addName(listing, other);
}

// The inode is compared as well as the time, so a directory replaced at the same path counts as
// changed.
bool sameStamp(const struct stat& st, const Listing& listing) {
  return st.st_ino == listing.inode && st.st_mtim.tv_sec == listing.modified.tv_sec &&
         st.st_mtim.tv_nsec == listing.modified.tv_nsec;
}

// The whole cache is dropped once it is full, before the new entry is made, and the entry is reset
// so no names from an older reading survive. The pointer it returns is valid until the map is next
// erased or cleared. It returns null when the path is missing, is not a directory or cannot be
// opened.
Listing* loadListing(const std::string& dir) {
  PathCache& c = cache();
  c.systemCalls += 2;
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return nullptr;
  if (c.directories.size() >= kMaxCachedDirectories) c.directories.clear();
  Listing& listing = c.directories[dir];
  listing = Listing();
  listing.modified = st.st_mtim;
  listing.inode = st.st_ino;
  while (struct dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") addName(listing, name);
  }
  closedir(d);
  return &listing;
}

enum class Lookup { Found, Missing, NoDirectory };

// An exact match is tried before the folded one. A hit is trusted without any stat. A miss costs
// one stat: a vanished directory is dropped from the cache, an unchanged one gives Missing, and a
// changed one is read again and tried once more.
Lookup lookupName(const std::string& dir, const std::string& name, std::string& actual) {
  PathCache& c = cache();
  auto it = c.directories.find(dir);
  Listing* listing = it != c.directories.end() ? &it->second : loadListing(dir);
  if (listing == nullptr) return Lookup::NoDirectory;
  for (int pass = 0; pass < 2; ++pass) {
    if (listing->names.count(name) != 0) {
      actual = name;
      return Lookup::Found;
    }
    auto f = listing->folded.find(folded(name));
    if (f != listing->folded.end()) {
      actual = f->second;
      return Lookup::Found;
    }
    if (pass == 1) break;
    // A miss is believed only while the directory is unchanged.
    struct stat st;
    ++c.systemCalls;
    if (stat(dir.c_str(), &st) != 0) {
      c.directories.erase(dir);
      return Lookup::NoDirectory;
    }
    if (sameStamp(st, *listing)) break;
    listing = loadListing(dir);
    if (listing == nullptr) return Lookup::NoDirectory;
  }
  return Lookup::Missing;
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Rejects control bytes and <>:"|?*; '\' and '/' never arrive here, since the text is split at
// them first.
bool validNameCharacter(unsigned char c) {
  if (c < 32) return false;
  switch (c) {
    case '<': case '>': case ':': case '"': case '|': case '?': case '*':
      return false;
    default:
      return true;
  }
}

// Splits `text` at '\' and '/' and applies its components to `parts`.
bool applyComponents(const std::string& text, std::vector<std::string>& parts) {
  // The loop runs up to i == size so the final component is taken; after a trailing separator, i
  // passes the size and the loop ends.
  size_t i = 0;
  while (i <= text.size()) {
    size_t end = text.find_first_of("\\/", i);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(i, end - i);
    i = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // ".." at the root is dropped, so "C:\..\x" gives "C:\x".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    // Windows drops trailing dots and blanks of every name.
    while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.pop_back();
    if (part.empty()) continue;
    for (unsigned char c : part)
      if (!validNameCharacter(c)) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
      }
    // The 255-byte limit is checked after trimming.
    if (part.size() > 255) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return false;
    }
    parts.push_back(part);
  }
  return true;
}

// Splits a Windows path into its drive letter and normalised components.
bool normalise(LPCSTR path, char& drive, std::vector<std::string>& parts) {
  if (path == nullptr || path[0] == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  std::string text = path;
  // A leading pair of separators is a network path and is refused.
  bool separatorFirst = text[0] == '\\' || text[0] == '/';
  if (separatorFirst && text.size() > 1 && (text[1] == '\\' || text[1] == '/')) {
    SetLastError(ERROR_BAD_NETPATH);  // no network shares on this host
    return false;
  }
  std::string rest;
  bool fromRoot;
  if (text.size() >= 2 && text[1] == ':' && isLetter(text[0])) {
    // The drive letter is upper-cased by clearing bit 0x20.
    drive = static_cast<char>(text[0] & ~0x20);
    rest = text.substr(2);
    fromRoot = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
    if (!fromRoot) {
      // "X:name" is relative to the current directory when it is on X:,
      // else to the root of X: (one current directory per process here).
      std::string cwd;
      // Example: with the current directory "D:\work", "D:file" gives D:\work\file, while "C:file"
      // gives C:\file.
      if (currentWindowsDirectory(cwd) && (cwd[0] & ~0x20) == drive) {
        if (!applyComponents(cwd.substr(2), parts)) return false;
      }
    }
  } else {
    std::string cwd;
    if (!currentWindowsDirectory(cwd)) {
      SetLastError(ERROR_CURRENT_DIRECTORY);
      return false;
    }
    // A path with no drive takes the current directory's drive; a path starting with a separator
    // skips that directory's components.
    drive = cwd[0];
    rest = text;
    if (!separatorFirst && !applyComponents(cwd.substr(2), parts)) return false;
  }
  std::string root;
  // A drive with no mapping gives ERROR_PATH_NOT_FOUND, and only after that check are name errors
  // in the rest of the path reported.
  if (!driveRoot(drive, root)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  return applyComponents(rest, parts);
}

}  // namespace

// Strips trailing '/' but keeps a lone "/".
std::string trimmedRoot(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// Adds no second slash when dir ends in one, as the root "/" does.
std::string joinHost(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// Each component is looked up case-insensitively while every earlier one exists. From the first
// missing one on, the given spelling is used. parentExists stays true only if that first missing
// component is the last and its directory was found. Example: "C:\Docs\new.txt", with "docs" on
// disk and no new.txt, gives host root/docs/new.txt, leaf "new.txt", exists false and parentExists
// true.
bool resolvePath(LPCSTR windowsPath, ResolvedPath& out) {
  char drive = 'C';
  std::vector<std::string> parts;
  if (!normalise(windowsPath, drive, parts)) return false;
  std::string root;
  // The result can be ignored because normalise has already checked this drive.
  driveRoot(drive, root);
  out = ResolvedPath();
  out.windows = std::string(1, drive) + ":\\";
  out.host = root;
  out.hostParent = root;
  out.isRoot = parts.empty();
  out.exists = true;
  out.parentExists = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (i != 0) out.windows += '\\';
    out.windows += part;
    bool last = i + 1 == parts.size();
    out.hostParent = out.host;
    std::string actual = part;
    if (out.exists) {
      Lookup found = lookupName(out.host, part, actual);
      if (found != Lookup::Found) {
        actual = part;
        out.exists = false;
        out.parentExists = last && found == Lookup::Missing;
      }
    } else {
      out.parentExists = false;
    }
    out.leaf = actual;
    out.host = joinHost(out.host, actual);
  }
  return true;
}

// Drops the cached listings of the parent and of every ancestor, then resolves the stored Windows
// path again. Example: "/mnt/c/docs" drops "/mnt/c/docs", "/mnt/c", "/mnt" and "/".
bool resolveAgain(ResolvedPath& resolved) {
  PathCache& c = cache();
  std::string dir = resolved.hostParent;
  for (;;) {
    c.directories.erase(dir);
    size_t slash = dir.rfind('/');
    if (slash == std::string::npos || dir == "/") break;
    dir = slash == 0 ? "/" : dir.substr(0, slash);
  }
  // A copy is needed: resolvePath resets `resolved` first, which would free the string a c_str()
  // taken from it points into.
  std::string windows = resolved.windows;
  return resolvePath(windows.c_str(), resolved);
}

DWORD errorFromErrno(int error, const ResolvedPath& resolved) {
  switch (error) {
    case ENOENT:
      // A missing entry is a missing file only when its directory exists; otherwise it is a
      // missing path.
      return resolved.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case EBUSY:
    case ETXTBSY:
      return ERROR_SHARING_VIOLATION;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_GEN_FAILURE;
  }
}

// Only a directory already cached is updated. Its stored time is refreshed so this process's own
// change does not look like an outside change and force a reload; the inode is left alone.
void noteEntryAdded(const std::string& hostDir, const std::string& name) {
  PathCache& c = cache();
  auto it = c.directories.find(hostDir);
  if (it == c.directories.end()) return;
  addName(it->second, name);
  struct stat st;
  if (stat(hostDir.c_str(), &st) == 0) it->second.modified = st.st_mtim;
}

void noteEntryRemoved(const std::string& hostDir, const std::string& name) {
  PathCache& c = cache();
  auto it = c.directories.find(hostDir);
  if (it == c.directories.end()) return;
  removeName(it->second, name);
  struct stat st;
  if (stat(hostDir.c_str(), &st) == 0) it->second.modified = st.st_mtim;
}

// Matches on whole components: "/a/b" drops "/a/b" and "/a/b/c" but not "/a/bc".
void forgetDirectoryTree(const std::string& hostDir) {
  PathCache& c = cache();
  for (auto it = c.directories.begin(); it != c.directories.end();) {
    const std::string& dir = it->first;
    bool below = dir.compare(0, hostDir.size(), hostDir) == 0 &&
                 (dir.size() == hostDir.size() || dir[hostDir.size()] == '/');
    it = below ? c.directories.erase(it) : std::next(it);
  }
}

// The systemCalls count is kept.
void forgetPathCache() { cache().directories.clear(); }

uint64_t pathLookupSystemCalls() { return cache().systemCalls; }

}  // namespace win
