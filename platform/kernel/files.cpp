/*
 * Files of the stand-in: CreateFileA and the calls on file handles, file
 * attributes and identity, deleting and moving (MoveFileExA included). Each
 * open file is a File object of the handle table holding a Linux
 * descriptor; the live File objects form the list against which Windows
 * share modes are checked, so a second open, a delete or a move that
 * Windows would refuse is refused here too. Writes, flushes, closes and
 * renames pass the I/O failure hook of tests (io_faults.h).
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>

#include "kernel/io_faults.h"
#include "kernel/object_table.h"
#include "kernel/paths.h"
#include "winbase.h"

namespace win {
namespace {

// Declared ahead so that OpenFiles can point at the head of the list before File is defined.
struct File;

// The live File objects, for share checks (a process opens few files).
struct OpenFiles {
  // Head of a singly linked list threaded through File::next, newest open first, null when no file
  // is open; File constructors and destructors are the only writers.
  File* first;
  // The value last given to SetErrorMode; it starts at zero because new OpenFiles()
  // value-initialises, and nothing else reads it.
  UINT errorMode;
};

// Allocated on first use and never freed, so every File constructor and destructor finds the list
// whatever the order of static destruction.
OpenFiles& openFiles() {
  static OpenFiles* instance = new OpenFiles();  // lives for the process
  return *instance;
}

// An open file in the handle table: the descriptor, the access and share flags it was opened with,
// and the device and inode that identify the file for the share and delete checks under any of its
// names.
struct File : Object {
  static constexpr ObjectKind kKind = ObjectKind::File;

  // Links itself in at the head of the open list, so every later open, delete or move sees it; st
  // gives the identity of the descriptor as opened.
  File(int descriptor, DWORD accessMode, DWORD shareMode, const struct stat& st, std::string path)
      : Object(kKind), fd(descriptor), access(accessMode), share(shareMode), device(st.st_dev),
        inode(st.st_ino), hostPath(std::move(path)) {
    next = openFiles().first;
    openFiles().first = this;
  }
  // Walks pointer-to-link so that removing the head needs no special case; closes fd only if
  // close() has not already run, because close() sets it to -1.
  ~File() override {
    for (File** link = &openFiles().first; *link != nullptr; link = &(*link)->next)
      if (*link == this) {
        *link = next;
        break;
      }
    if (fd >= 0) ::close(fd);
  }
  // Clears fd before closing, so the destructor never closes the descriptor a second time. Only
  // write handles count with the kClose fault hook; an injected failure overrides a successful
  // close and reports the injected error, and the descriptor is closed either way. Otherwise EIO
  // becomes ERROR_WRITE_FAULT and any other errno ERROR_INVALID_HANDLE.
  bool close() override {
    int descriptor = fd;
    fd = -1;
    DWORD injected = 0;
    bool failing = (access & GENERIC_WRITE) && ioShouldFail(IoOperation::kClose, &injected);
    if (::close(descriptor) == 0 && !failing) return true;
    if (failing) {
      SetLastError(injected);
      return false;
    }
    SetLastError(errno == EIO ? ERROR_WRITE_FAULT : ERROR_INVALID_HANDLE);
    return false;
  }

  // -1 once close() has run.
  int fd;
  // GENERIC_READ and GENERIC_WRITE bits as passed to CreateFileA; ReadFile, WriteFile,
  // SetEndOfFile and FlushFileBuffers check them.
  DWORD access;
  // The FILE_SHARE_* bits this opener grants to later openers, deleters and movers.
  DWORD share;
  // Together with inode, taken from fstat of the descriptor, so two spellings of one file still
  // meet in the share checks.
  dev_t device;
  ino_t inode;
  // The host path at open time; only holdsOpenFiles reads it, by prefix.
  std::string hostPath;
  File* next = nullptr;
};

// Checks both directions: the new access must be granted by the existing opener's share, and the
// existing access by the new share. Example: an existing GENERIC_READ open with FILE_SHARE_READ
// refuses a new GENERIC_WRITE open, because FILE_SHARE_WRITE was not granted, and also a new
// GENERIC_READ open with share 0, because that one withholds read from the existing opener.
bool conflicts(DWORD access, DWORD share, const File& other) {
  // Opens for neither reading nor writing take no part in sharing.
  if (!(access & (GENERIC_READ | GENERIC_WRITE)) || !(other.access & (GENERIC_READ | GENERIC_WRITE)))
    return false;
  if ((access & GENERIC_READ) && !(other.share & FILE_SHARE_READ)) return true;
  if ((access & GENERIC_WRITE) && !(other.share & FILE_SHARE_WRITE)) return true;
  if ((other.access & GENERIC_READ) && !(share & FILE_SHARE_READ)) return true;
  if ((other.access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE)) return true;
  return false;
}

// Any one conflicting opener of the same device and inode refuses the open; with no open files
// this is always true.
bool sharingAllows(DWORD access, DWORD share, const struct stat& st) {
  for (File* f = openFiles().first; f != nullptr; f = f->next)
    if (f->device == st.st_dev && f->inode == st.st_ino && conflicts(access, share, *f)) return false;
  return true;
}

// An open file that does not let others delete it (deleting or moving an
// open file fails on Windows unless every opener shared delete access).
bool heldOpen(const struct stat& st) {
  // A single opener that withheld FILE_SHARE_DELETE is enough; unlike conflicts, the access of
  // that opener does not matter.
  for (File* f = openFiles().first; f != nullptr; f = f->next)
    if (f->device == st.st_dev && f->inode == st.st_ino && !(f->share & FILE_SHARE_DELETE)) return true;
  return false;
}

// Appends a slash before comparing the prefix, so "/a/b" matches an open "/a/b/c" but not "/a/bc";
// used before moving a directory.
bool holdsOpenFiles(const std::string& hostDir) {
  for (File* f = openFiles().first; f != nullptr; f = f->next)
    if (f->hostPath.compare(0, hostDir.size() + 1, hostDir + "/") == 0) return true;
  return false;
}

// Directories never count as read-only; a file does when its owner write bit is clear, which is
// where SetFileAttributesA puts FILE_ATTRIBUTE_READONLY.
bool readOnly(const struct stat& st) { return !S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR); }

// Lets a BOOL call set its last error and fail in one statement.
BOOL fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The lookup is typed, so a handle of another kind, or one already closed, yields null with
// ERROR_INVALID_HANDLE.
File* fileOf(HANDLE handle) {
  File* f = lookup<File>(handle);
  if (f == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return f;
}

// Resolves `path` into `resolved`; the last error is set on failure.
bool resolveExisting(LPCSTR path, ResolvedPath& resolved, struct stat& st) {
  if (!resolvePath(path, resolved)) return false;
  // lstat, so a symbolic link is reported as itself; callers that want the target stat it again.
  if (resolved.exists && lstat(resolved.host.c_str(), &st) == 0) return true;
  if (resolved.exists && errno == ENOENT && resolveAgain(resolved) && resolved.exists &&
      lstat(resolved.host.c_str(), &st) == 0)
    return true;
  // ERROR_FILE_NOT_FOUND when only the last component is missing, ERROR_PATH_NOT_FOUND when its
  // directory is missing too.
  SetLastError(resolved.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
  return false;
}

// For calls that refuse an existing name: the cache's word is checked on
// disk first, so a name deleted behind the cache is not taken as present.
bool confirmedExists(ResolvedPath& resolved) {
  if (!resolved.exists) return false;
  struct stat st;
  // On a failed lstat the cache is refreshed and its new answer taken; a failing resolveAgain
  // counts as absent.
  if (lstat(resolved.host.c_str(), &st) == 0) return true;
  return resolveAgain(resolved) && resolved.exists;
}

HANDLE openResolved(ResolvedPath& resolved, DWORD access, DWORD share, DWORD disposition,
                    DWORD attributes, bool retried);

// The HANDLE counterpart of fail.
HANDLE openFailed(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

HANDLE openResolved(ResolvedPath& resolved, DWORD access, DWORD share, DWORD disposition,
                    DWORD attributes, bool retried) {
  // The drive root is never opened as a file.
  if (resolved.isRoot) return openFailed(ERROR_ACCESS_DENIED);
  // Neither the name nor its directory exists, so not even a creating disposition can succeed.
  if (!resolved.exists && !resolved.parentExists) return openFailed(ERROR_PATH_NOT_FOUND);
  // Write with read gives O_RDWR, write alone O_WRONLY, anything else, zero access included,
  // O_RDONLY; so an open with no access still needs read permission on the host.
  int mode = (access & GENERIC_WRITE) ? ((access & GENERIC_READ) ? O_RDWR : O_WRONLY) : O_RDONLY;
  // Keeps the descriptor out of programs started with exec.
  mode |= O_CLOEXEC;
  // Only these three create a missing file; OPEN_EXISTING and TRUNCATE_EXISTING fail on one
  // instead.
  bool mayCreate = disposition == CREATE_NEW || disposition == CREATE_ALWAYS ||
                   disposition == OPEN_ALWAYS;
  bool created = false;
  int fd = -1;
  // CREATE_NEW skips the plain open and goes straight to exclusive creation; every other
  // disposition first tries the existing file.
  if (disposition != CREATE_NEW) fd = ::open(resolved.host.c_str(), mode);
  // Only ENOENT can lead on to creation; permission and other errors are mapped and returned at
  // once.
  if (fd < 0 && disposition != CREATE_NEW && errno != ENOENT)
    return openFailed(errorFromErrno(errno, resolved));
  // One refresh at most: the recursive call passes retried=true, so a second ENOENT falls through
  // to creation or not-found instead of recursing again.
  if (fd < 0 && disposition != CREATE_NEW && resolved.exists && !retried) {
    // The cache said the file is there: it went away or changed case behind us.
    if (!resolveAgain(resolved)) return INVALID_HANDLE_VALUE;
    return openResolved(resolved, access, share, disposition, attributes, true);
  }
  if (fd < 0) {
    if (!mayCreate) return openFailed(resolved.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    // Confirmed on disk before refusing, so a name deleted behind the cache is created; one that
    // appears meanwhile is refused by O_EXCL below.
    if (disposition == CREATE_NEW && confirmedExists(resolved)) return openFailed(ERROR_FILE_EXISTS);
    // A read-only creation clears every write bit, and the umask applies on top; the new
    // descriptor still has the write access asked for, since the permissions bind only later
    // opens.
    mode_t perms = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    // O_EXCL keeps creation from ever truncating or adopting a file that appeared between the two
    // opens.
    fd = ::open(resolved.host.c_str(), mode | O_CREAT | O_EXCL, perms);
    if (fd < 0) return openFailed(errorFromErrno(errno, resolved));
    created = true;
  }
  struct stat st;
  // Opening a directory read-only succeeds on Linux, so directories are refused here, once the
  // descriptor shows what was opened.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return openFailed(ERROR_ACCESS_DENIED);
  }
  // The read-only attribute binds even for a superuser, as on Windows.
  if (!created && readOnly(st) &&
      ((access & GENERIC_WRITE) || disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING)) {
    ::close(fd);
    return openFailed(ERROR_ACCESS_DENIED);
  }
  // Runs only now that fstat has given the device and inode; the refused descriptor is closed.
  if (!sharingAllows(access, share, st)) {
    ::close(fd);
    return openFailed(ERROR_SHARING_VIOLATION);
  }
  // Truncation waits until after the share check, so a refused open leaves the contents intact;
  // truncating without GENERIC_WRITE fails with ERROR_ACCESS_DENIED.
  if (!created && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING)) {
    if (!(access & GENERIC_WRITE) || ftruncate(fd, 0) != 0) {
      ::close(fd);
      return openFailed(ERROR_ACCESS_DENIED);
    }
  }
  // The name cache learns of the new entry only once the file is really on disk.
  if (created) noteEntryAdded(resolved.hostParent, resolved.leaf);
  // From here the File owns fd and has linked itself into the open list.
  File* file = new (std::nothrow) File(fd, access, share, st, resolved.host);
  if (file == nullptr) {
    ::close(fd);
    return openFailed(ERROR_NOT_ENOUGH_MEMORY);
  }
  uint32_t handle = insertObject(file);
  if (handle == 0) return openFailed(ERROR_TOO_MANY_OPEN_FILES);  // the object closed fd
  // CREATE_ALWAYS and OPEN_ALWAYS on a file that already existed succeed with ERROR_ALREADY_EXISTS
  // as the last error; every other success clears it.
  SetLastError(!created && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)
                   ? ERROR_ALREADY_EXISTS
                   : ERROR_SUCCESS);
  return makeHandle<HANDLE>(handle);
}

}  // namespace
}  // namespace win

extern "C" {

HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES security, DWORD creationDisposition,
                          DWORD flagsAndAttributes, HANDLE templateFile) {
  // The dispositions are the consecutive values CREATE_NEW to TRUNCATE_EXISTING; anything outside
  // is refused before the disk is touched.
  if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING)
    return win::openFailed(ERROR_INVALID_PARAMETER);
  win::ResolvedPath resolved;
  if (!win::resolvePath(fileName, resolved)) return INVALID_HANDLE_VALUE;
  return win::openResolved(resolved, desiredAccess, shareMode, creationDisposition,
                           flagsAndAttributes, false);
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                     LPOVERLAPPED overlapped) {
  // Zeroed first, so every early failure reports no bytes.
  if (bytesRead) *bytesRead = 0;
  win::File* f = win::fileOf(file);
  if (f == nullptr) return FALSE;
  if (!(f->access & GENERIC_READ)) return win::fail(ERROR_ACCESS_DENIED);
  DWORD done = 0;
  char* out = static_cast<char*>(buffer);
  // Loops because read may return fewer bytes than asked; EINTR is retried, and bytes already read
  // are reported even when a later read fails.
  while (done < bytesToRead) {
    ssize_t n = ::read(f->fd, out + done, bytesToRead - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (bytesRead) *bytesRead = done;
      return win::fail(ERROR_READ_FAULT);
    }
    // End of file stops the loop and still succeeds: reading at the end gives TRUE with a count of
    // 0.
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (bytesRead) *bytesRead = done;
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                      LPOVERLAPPED overlapped) {
  if (bytesWritten) *bytesWritten = 0;
  win::File* f = win::fileOf(file);
  if (f == nullptr) return FALSE;
  if (!(f->access & GENERIC_WRITE)) return win::fail(ERROR_ACCESS_DENIED);
  DWORD done = 0;
  const char* in = static_cast<const char*>(buffer);
  DWORD injected = 0;
  // Only non-empty writes count with the hook. An injected failure makes one write of half the
  // bytes and succeeds if any arrived: 10 bytes puts 5 on disk and returns TRUE, 1 byte puts none
  // and returns FALSE, with the injected error left either way.
  if (bytesToWrite > 0 && win::ioShouldFail(win::IoOperation::kWrite, &injected)) {
    // A disk that fills up part way: the first half arrives.
    DWORD half = bytesToWrite / 2;
    ssize_t n = half > 0 ? ::write(f->fd, in, half) : 0;
    if (bytesWritten) *bytesWritten = n > 0 ? static_cast<DWORD>(n) : 0;
    SetLastError(injected);
    return n > 0 ? TRUE : FALSE;
  }
  while (done < bytesToWrite) {
    ssize_t n = ::write(f->fd, in + done, bytesToWrite - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that makes no progress also ends the loop, so it cannot spin; ENOSPC and EDQUOT
    // become ERROR_DISK_FULL, anything else ERROR_WRITE_FAULT.
    if (n <= 0) {
      if (bytesWritten) *bytesWritten = done;
      DWORD error = (n < 0 && (errno == ENOSPC || errno == EDQUOT)) ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
      // Part of the data reached the disk: report how much, as Windows does.
      if (done > 0) {
        SetLastError(error);
        return TRUE;
      }
      return win::fail(error);
    }
    done += static_cast<DWORD>(n);
  }
  if (bytesWritten) *bytesWritten = done;
  return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE file, LONG distanceToMove, PLONG distanceToMoveHigh,
                            DWORD moveMethod) {
  win::File* f = win::fileOf(file);
  if (f == nullptr) return INVALID_SET_FILE_POINTER;
  // With a high part the two halves form one signed 64-bit distance: high -1 and low 0xFFFFFFF0
  // give -16. Without one, the LONG is sign-extended.
  int64_t distance = distanceToMoveHigh
                         ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceToMoveHigh)) << 32) |
                                                static_cast<uint32_t>(distanceToMove))
                         : distanceToMove;
  int64_t base;
  switch (moveMethod) {
    case FILE_BEGIN:
      base = 0;
      break;
    case FILE_CURRENT:
      // lseek by zero reads the current position without moving it.
      base = ::lseek(f->fd, 0, SEEK_CUR);
      break;
    case FILE_END: {
      struct stat st;
      base = fstat(f->fd, &st) == 0 ? st.st_size : -1;
      break;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_SET_FILE_POINTER;
  }
  if (base < 0) {
    SetLastError(ERROR_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  int64_t target = base + distance;
  // Moving before the start fails before any lseek, so the position stays where it was.
  if (target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  // Without a high part the result must fit the returned DWORD and must differ from
  // INVALID_SET_FILE_POINTER, so 0xFFFFFFFF and above are refused.
  if (distanceToMoveHigh == nullptr && target >= 0xFFFFFFFFll) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (::lseek(f->fd, target, SEEK_SET) < 0) {
    SetLastError(ERROR_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceToMoveHigh) *distanceToMoveHigh = static_cast<LONG>(target >> 32);
  // Cleared, so a caller with a high part can tell a real low part of 0xFFFFFFFF from failure.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(target & 0xFFFFFFFFll);
}

DWORD WINAPI GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
  win::File* f = win::fileOf(file);
  struct stat st;
  // An invalid handle leaves ERROR_INVALID_HANDLE from fileOf.
  if (f == nullptr || fstat(f->fd, &st) != 0) return INVALID_FILE_SIZE;
  if (fileSizeHigh) *fileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(st.st_size) >> 32);
  // Cleared so that a low part equal to INVALID_FILE_SIZE can be told from failure.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(st.st_size & 0xFFFFFFFF);
}

BOOL WINAPI SetEndOfFile(HANDLE file) {
  win::File* f = win::fileOf(file);
  if (f == nullptr) return FALSE;
  if (!(f->access & GENERIC_WRITE)) return win::fail(ERROR_ACCESS_DENIED);
  DWORD injected = 0;
  // Counts as a write for the hook and runs before any change, so an injected failure leaves the
  // file as it was.
  if (win::ioShouldFail(win::IoOperation::kWrite, &injected)) return win::fail(injected);
  // The new end of file is the current file pointer: the size becomes exactly that, cutting off or
  // extending.
  off_t at = ::lseek(f->fd, 0, SEEK_CUR);
  struct stat st;
  if (at < 0 || fstat(f->fd, &st) != 0) return win::fail(ERROR_WRITE_FAULT);
  // Windows gives a file that grows real space on the disk, never a hole:
  // reserve it first, so that a full disk fails here and not at a later write.
  if (at > st.st_size) {
    int error = posix_fallocate(f->fd, st.st_size, at - st.st_size);
    if (error != 0) {
      int ignored = ftruncate(f->fd, st.st_size);  // give back what was reserved
      (void)ignored;
      return win::fail(error == ENOSPC || error == EFBIG || error == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
    }
  }
  // Truncating to the current size is allowed and changes nothing.
  if (ftruncate(f->fd, at) != 0)
    return win::fail(errno == ENOSPC || errno == EFBIG ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
  return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE file) {
  win::File* f = win::fileOf(file);
  if (f == nullptr) return FALSE;
  if (!(f->access & GENERIC_WRITE)) return win::fail(ERROR_ACCESS_DENIED);
  DWORD injected = 0;
  // Read-only handles are refused before the hook counts; a flush of a write handle counts as
  // kFlush.
  if (win::ioShouldFail(win::IoOperation::kFlush, &injected)) return win::fail(injected);
  // fdatasync reports EINVAL for descriptors that cannot be synced; that counts as success.
  if (fdatasync(f->fd) != 0 && errno != EINVAL) return win::fail(ERROR_WRITE_FAULT);
  return TRUE;
}

DWORD WINAPI GetFileAttributesA(LPCSTR fileName) {
  win::ResolvedPath resolved;
  struct stat st;
  if (!win::resolveExisting(fileName, resolved, st)) return INVALID_FILE_ATTRIBUTES;
  // Follows a link to its target, so a link answers for what it points to and a dangling link
  // reports not found.
  if (S_ISLNK(st.st_mode) && stat(resolved.host.c_str(), &st) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  // Directories report FILE_ATTRIBUTE_DIRECTORY alone; files always carry FILE_ATTRIBUTE_ARCHIVE,
  // plus READONLY when the owner write bit is clear.
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  return FILE_ATTRIBUTE_ARCHIVE | (win::readOnly(st) ? FILE_ATTRIBUTE_READONLY : 0);
}

BOOL WINAPI SetFileAttributesA(LPCSTR fileName, DWORD attributes) {
  win::ResolvedPath resolved;
  struct stat st;
  if (!win::resolveExisting(fileName, resolved, st)) return FALSE;
  // stat follows a link, so the target's mode is the one changed.
  if (stat(resolved.host.c_str(), &st) != 0) return win::fail(ERROR_FILE_NOT_FOUND);
  // Directories accept any attributes and nothing changes.
  if (S_ISDIR(st.st_mode)) return TRUE;
  // The read-only attribute is the owner's write permission.
  mode_t mode = st.st_mode & 07777;
  // Setting read-only clears all three write bits; clearing it restores the owner bit only, so
  // 0664 goes to 0444 and back to 0644. Other attribute bits are ignored.
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~0222) : (mode | S_IWUSR);
  if (chmod(resolved.host.c_str(), mode) != 0) return win::fail(win::errorFromErrno(errno, resolved));
  return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR fileName) {
  win::ResolvedPath resolved;
  struct stat st;
  if (!win::resolveExisting(fileName, resolved, st)) return FALSE;
  // A read-only file is refused even where the host would let it be unlinked.
  if (S_ISDIR(st.st_mode) || win::readOnly(st)) return win::fail(ERROR_ACCESS_DENIED);
  // Refused when any opener withheld FILE_SHARE_DELETE; with it granted, the file is unlinked
  // while still open.
  if (win::heldOpen(st)) return win::fail(ERROR_SHARING_VIOLATION);
  if (::unlink(resolved.host.c_str()) != 0) return win::fail(win::errorFromErrno(errno, resolved));
  // The name cache is updated only after the unlink succeeded.
  win::noteEntryRemoved(resolved.hostParent, resolved.leaf);
  return TRUE;
}

BOOL WINAPI MoveFileA(LPCSTR existingFileName, LPCSTR newFileName) {
  win::ResolvedPath from;
  win::ResolvedPath to;
  struct stat st;
  if (!win::resolveExisting(existingFileName, from, st)) return FALSE;
  // The new name need not exist, only its directory.
  if (!win::resolvePath(newFileName, to)) return FALSE;
  if (from.isRoot || to.isRoot) return win::fail(ERROR_ACCESS_DENIED);
  if (!to.exists && !to.parentExists) return win::fail(ERROR_PATH_NOT_FOUND);
  std::string target = to.host;
  if (to.exists && to.host != from.host && !win::confirmedExists(to) && !to.parentExists)
    return win::fail(ERROR_PATH_NOT_FOUND);
  if (to.exists) {
    // Only a change of case of the same name is allowed onto an existing name.
    if (to.host != from.host) return win::fail(ERROR_ALREADY_EXISTS);
    // The wanted spelling is the last component of the new Windows name: moving "a.txt" to "A.TXT"
    // renames it to "A.TXT" in the same directory, and the same spelling succeeds without touching
    // the disk.
    std::string wanted = to.windows.substr(to.windows.find_last_of('\\') + 1);
    if (wanted == from.leaf) return TRUE;
    target = win::joinHost(to.hostParent, wanted);
    to.leaf = wanted;
  }
  // A file is held by any opener that withheld delete sharing; a directory, with
  // ERROR_ACCESS_DENIED, by any open file below it.
  if (S_ISDIR(st.st_mode) ? win::holdsOpenFiles(from.host) : win::heldOpen(st))
    return win::fail(S_ISDIR(st.st_mode) ? ERROR_ACCESS_DENIED : ERROR_SHARING_VIOLATION);
  DWORD injected = 0;
  // The rename counts with the hook before the disk changes.
  if (win::ioShouldFail(win::IoOperation::kRename, &injected)) return win::fail(injected);
  // RENAME_NOREPLACE refuses an existing target in the same step as the rename, so a name that
  // appeared after the checks is never overwritten.
  int result = renameat2(AT_FDCWD, from.host.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
  if (result != 0 && errno == EEXIST && to.host == from.host)
    result = ::rename(from.host.c_str(), target.c_str());  // case-only change on a case-folding disk
  if (result != 0) {
    DWORD error = errno == EEXIST ? ERROR_ALREADY_EXISTS : win::errorFromErrno(errno, from);
    return win::fail(error);
  }
  // The name cache is updated only once the rename is on disk.
  win::noteEntryRemoved(from.hostParent, from.leaf);
  win::noteEntryAdded(to.hostParent, to.leaf);
  if (S_ISDIR(st.st_mode)) win::forgetDirectoryTree(from.host);
  return TRUE;
}

// MoveFileA, or a rename that replaces an existing file in one step, so that
// a file rewritten under a temporary name takes the place of the original
// with no moment at which neither exists. Windows refuses to replace a file
// that is open or read-only, and to move a file that is open.
BOOL WINAPI MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags) {
  // With neither flag this is plain MoveFileA, which refuses an existing target.
  if (!(flags & MOVEFILE_REPLACE_EXISTING) && !(flags & MOVEFILE_WRITE_THROUGH))
    return MoveFileA(existingFileName, newFileName);
  win::ResolvedPath from;
  win::ResolvedPath to;
  struct stat source;
  if (!win::resolveExisting(existingFileName, from, source)) return FALSE;
  if (!win::resolvePath(newFileName, to)) return FALSE;
  // WRITE_THROUGH alone: MoveFileA moves, and the directory sync below still uses to, which was
  // resolved before the move.
  if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
    if (!MoveFileA(existingFileName, newFileName)) return FALSE;
  } else {
    // A replacing move refuses the root and a directory as source.
    if (from.isRoot || to.isRoot || S_ISDIR(source.st_mode)) return win::fail(ERROR_ACCESS_DENIED);
    if (!to.exists && !to.parentExists) return win::fail(ERROR_PATH_NOT_FOUND);
    struct stat target;
    // lstat confirms the cache's word; a target that has gone is simply created by the rename.
    bool targetExists = to.exists && lstat(to.host.c_str(), &target) == 0;
    // Source and target on the same device and inode skip the target checks.
    bool sameFile = targetExists && target.st_dev == source.st_dev && target.st_ino == source.st_ino;
    if (targetExists && !sameFile) {
      if (S_ISDIR(target.st_mode) || win::readOnly(target)) return win::fail(ERROR_ACCESS_DENIED);
      if (win::heldOpen(target)) return win::fail(ERROR_SHARING_VIOLATION);
    }
    if (win::heldOpen(source)) return win::fail(ERROR_SHARING_VIOLATION);
    DWORD injected = 0;
    if (win::ioShouldFail(win::IoOperation::kRename, &injected)) return win::fail(injected);
    // An existing target keeps the name it has on disk (case-insensitive match).
    if (std::rename(from.host.c_str(), to.host.c_str()) != 0) return win::fail(win::errorFromErrno(errno, from));
    win::noteEntryRemoved(from.hostParent, from.leaf);
    win::noteEntryAdded(to.hostParent, to.leaf);
  }
  if (flags & MOVEFILE_WRITE_THROUGH) {
    // The rename lives in the directory: it is on disk once the directory is.
    int directory = ::open(to.hostParent.c_str(), O_RDONLY | O_DIRECTORY);
    DWORD injected = 0;
    // The hook counts only when the directory opened. The rename already happened whatever is
    // reported: an injected error is returned as is, any other failure as ERROR_WRITE_FAULT.
    bool synced = directory >= 0 && !win::ioShouldFail(win::IoOperation::kFlush, &injected) && ::fsync(directory) == 0;
    if (directory >= 0) ::close(directory);
    if (!synced) return win::fail(injected != 0 ? injected : ERROR_WRITE_FAULT);
  }
  return TRUE;
}

BOOL WINAPI GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information) {
  win::File* f = win::fileOf(file);
  struct stat st;
  if (f == nullptr || information == nullptr) return win::fail(ERROR_INVALID_PARAMETER);
  if (fstat(f->fd, &st) != 0) return win::fail(ERROR_INVALID_HANDLE);
  *information = {};
  information->dwFileAttributes = FILE_ATTRIBUTE_ARCHIVE | (win::readOnly(st) ? FILE_ATTRIBUTE_READONLY : 0);
  // The device number, together with the inode split into the file index, lets two handles on one
  // file compare equal.
  information->dwVolumeSerialNumber = static_cast<DWORD>(st.st_dev);
  information->nFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(st.st_size) >> 32);
  information->nFileSizeLow = static_cast<DWORD>(st.st_size);
  information->nNumberOfLinks = static_cast<DWORD>(st.st_nlink);
  information->nFileIndexHigh = static_cast<DWORD>(static_cast<uint64_t>(st.st_ino) >> 32);
  information->nFileIndexLow = static_cast<DWORD>(st.st_ino);
  return TRUE;
}

BOOL WINAPI CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES security) {
  win::ResolvedPath resolved;
  if (!win::resolvePath(pathName, resolved)) return FALSE;
  // The name is confirmed on disk before the parent check; mkdir's EEXIST covers a name that
  // appears in between.
  if (win::confirmedExists(resolved)) return win::fail(ERROR_ALREADY_EXISTS);
  if (!resolved.parentExists) return win::fail(ERROR_PATH_NOT_FOUND);
  // 0777 is lowered by the umask.
  if (::mkdir(resolved.host.c_str(), 0777) != 0)
    return win::fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : win::errorFromErrno(errno, resolved));
  win::noteEntryAdded(resolved.hostParent, resolved.leaf);
  return TRUE;
}

BOOL WINAPI RemoveDirectoryA(LPCSTR pathName) {
  win::ResolvedPath resolved;
  struct stat st;
  if (!win::resolveExisting(pathName, resolved, st)) return FALSE;
  if (resolved.isRoot) return win::fail(ERROR_ACCESS_DENIED);
  // A file is refused with ERROR_DIRECTORY; a non-empty directory fails in rmdir, mapped by
  // errorFromErrno.
  if (!S_ISDIR(st.st_mode)) return win::fail(ERROR_DIRECTORY);
  if (::rmdir(resolved.host.c_str()) != 0) return win::fail(win::errorFromErrno(errno, resolved));
  win::noteEntryRemoved(resolved.hostParent, resolved.leaf);
  win::forgetDirectoryTree(resolved.host);
  return TRUE;
}

// The mode is only stored and handed back: SetErrorMode returns the previous value and nothing
// else reads it.
UINT WINAPI SetErrorMode(UINT mode) {
  UINT previous = win::openFiles().errorMode;
  win::openFiles().errorMode = mode;
  return previous;
}

}  // extern "C"
