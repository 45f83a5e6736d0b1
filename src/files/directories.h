/*
 * The directory table: every host directory met gets an entry with a
 * working-directory number (0x8000 | serial) and a 32-bit directory ID, both
 * valid for the rest of the session. Roots have no entry: directory ID 2 with
 * the volume number stands for them. Also the recorded current directory and
 * the host path builders every file call goes through.
 */
#ifndef TBX_FILES_DIRECTORIES_H
#define TBX_FILES_DIRECTORIES_H

#include <cstdint>

#include "MacTypes.h"

namespace tbx {

constexpr SInt32 kRootDirID = 2;

// Drops every entry (session start, with the file-handle table); IDs and
// working-directory numbers of before are refused afterwards.
void directoriesReset();

// The directory ID of a host directory path, registering it: 2 for a root,
// 0 when it cannot be registered (too long, table full).
SInt32 registerDirectory(const char* path);

// The entry of a directory ID: its path (with the trailing backslash) and its
// working-directory number. False for 0, 2, and unknown or stale IDs.
bool directoryEntry(SInt32 dirID, const char** path, SInt16* wdRefNum);

// The working-directory number of an entry's ID (0 when not an entry).
SInt16 workingDirectoryOf(SInt32 dirID);

// Resolves a reference number to a directory ID: a volume number gives 2,
// 0 the recorded current directory refreshed from the host (and `refNum`
// becomes its working-directory or volume number), a working-directory
// number its entry. 0 when it names nothing.
SInt32 resolveRefNum(SInt16& refNum);

// The recorded current directory (CurDirStore).
SInt32 recordedCurrentDirectory();

// Reads the host working directory with its trailing backslash (256 bytes).
bool hostWorkingDirectory(char* out);

// The volume number of a directory ID with its reference number: for an
// entry the volume of its path, for a root `vRefNum` itself.
SInt16 volumeOfDirectory(SInt32 dirID, SInt16 vRefNum);

// Copies a Pascal string into a C buffer of `size` bytes; false (and an
// empty result) when it does not fit.
bool pascalToC(const unsigned char* name, char* out, size_t size);

// Copies a C string into a Pascal buffer holding at most `maxLength`
// characters; false (and an empty result) when it does not fit.
bool cToPascal(const char* text, unsigned char* out, size_t maxLength);

}  // namespace tbx

#endif
