/*
 * The open resource files: one record per file (at most 63), linked newest
 * first, the current file, the GetResource lookup cache and the loading of
 * resource data into handles. Files are read through the file-handle layer;
 * the map of each file is a ResourceMap (resource_map.h).
 */
#ifndef TBX_RESOURCES_RESOURCE_FILE_H
#define TBX_RESOURCES_RESOURCE_FILE_H

#include <cstdint>

#include "MacTypes.h"
#include "resources/resource_map.h"

namespace tbx {

constexpr int kMaxResourceFiles = 63;

// File attribute bits (GetResFileAttrs).
enum : uint16_t {
  kFileReadOnly = 0x80,
  kFileCompactOnUpdate = 0x40,
  kFileReportedChanged = 0x20,
};

struct ResourceFile {
  ResourceFile* next;      // the next older file
  ResourceFile* previous;  // the next newer file
  int index;               // slot in the file table, kept in each handle's tag
  char path[260];          // host path
  int16_t refNum;          // the file-handle number
  unsigned char header[kForkHeaderSize];
  bool mapChanged;
  uint16_t attributes;
  uint32_t dataEnd;    // after the last resource data (fork-relative)
  uint32_t dataLimit;  // fork length minus map length
  bool leftWaste;      // writes of this session left bytes nothing refers to
  uint32_t wasted;     // how many: an update compacts once they are many
  uint64_t identity;   // volume and file index: the file whatever its path
  uint64_t forkLength;
  ForkHeader fork;
  uint32_t forkBase;      // where the fork starts in its file (container)
  bool inContainer;       // the file handle belongs to the container
  bool handleClosed;      // a compacting close already closed the handle
  void* swapProc;         // the file's own conversion procedure
  ResourceMap map;
};

// ---- The open files -------------------------------------------------------

ResourceFile* newestResourceFile();
ResourceFile* currentResourceFile();
void setCurrentResourceFile(ResourceFile* file);
ResourceFile* resourceFileByRefNum(int16_t refNum);  // 0: the system file
ResourceFile* resourceFileByIndex(int index);

// The file and entry that hold a resource handle, or false.
bool findResourceHandle(Handle h, ResourceFile** file, ResourceEntry** entry, ResType* type);

// Forgets the GetResource lookup cache; anything that changes the chain or
// a map calls this so the cache never returns a stale handle.
void clearLookupCache();
bool lookupCached(ResType type, int16_t id, Handle* out);
void rememberLookup(ResType type, int16_t id, Handle h);
void forgetLookupOf(Handle h);

// ---- Errors and switches --------------------------------------------------

void setResError(OSErr err);
OSErr resError();
bool resourceLoadingOn();

// ---- Loading --------------------------------------------------------------

// True when `h` holds data (neither empty nor a handle of size 0 from
// creation).
bool handleHasData(Handle h);

// Makes the entry's resource handle if it has none, then loads it while
// loading is on (or always with kForce). The handle returned may be empty
// when loading is off or failed; nil when no handle could be made.
enum class LoadMode { kFollowSwitch, kForce };
Handle resourceHandleFor(ResourceFile& file, ResourceEntry& entry, ResType type, LoadMode mode);

// Reads the entry's data into its handle (which must exist). Leaves
// ResError as it goes; a handle made by this load and not filled is given
// back, one that existed before is kept empty.
OSErr loadEntryData(ResourceFile& file, ResourceEntry& entry, ResType type, bool handleIsNew);

// The length stored before an entry's data, checked against the file:
// mapReadErr when it runs past it, ioErr when it cannot be read.
OSErr storedDataLength(const ResourceFile& file, const ResourceEntry& entry, uint32_t* length);

// The decompressed length a compressed entry's header gives; CantDecompress
// when the header is damaged.
OSErr decompressedLength(const ResourceFile& file, const ResourceEntry& entry, uint32_t* length);

// Gives back a resource handle the map owns (its bit cleared first).
void disposeResourceHandle(Handle h);

// ---- Opening and closing ----------------------------------------------------

enum class OpenAccess { kReadWrite, kReadOnly };

// Opens the resource file at a host path (name rules already applied).
// Returns the reference number or -1 with ResError set.
int16_t openResourceFileAtPath(const char* path, OpenAccess access, int forcedIndex);

// Opens a fork inside the container file (TBX_SystemValue selector 8) as a
// read-only resource file at `forkBase`, under the container's number.
int16_t openResourceFileInContainer(int16_t containerRefNum, uint32_t forkBase, int index);

// The volume and file index of an open file, or 0 when the host cannot say.
uint64_t resourceFileIdentity(int16_t refNum);

// Releases every resource of `file`, frees its map and record and closes
// its file handle (never the container's). No writing.
void dropResourceFile(ResourceFile* file);

// Writes back what changed (when the file is writable) and drops the file.
void closeResourceFile(ResourceFile* file);

// Host paths of names on a volume or in a directory (the File Manager's
// volume mapping): false/an error when the volume or directory is unknown.
bool resourceFilePathOnVolume(const unsigned char* name, int16_t vRefNum, char* out, size_t outSize);
OSErr resourceFullPath(int16_t vRefNum, int32_t dirID, const unsigned char* name, char* out, size_t outSize);

// The session's view of the application for InitResources: a path beside
// the application, one of its strings (or `fallback`), and the name of its
// resource file (string 2193, else its own name with ".RSR").
bool applicationPathName(const char* name, char* out, size_t outSize);
void applicationString(int id, const char* fallback, char* out, size_t outSize);
bool applicationResourceName(char* out, size_t outSize);

// The host path of a resource file name by the naming rule; false when the
// name is too long. `forCreate` drops a final '.' as CreateResFile does.
bool resourceFilePath(const unsigned char* name, bool forCreate, char* out, size_t outSize);

// File I/O relative to the fork.
bool readFork(const ResourceFile& file, uint64_t position, void* buffer, uint32_t count);

}  // namespace tbx

#endif
