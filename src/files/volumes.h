/*
 * Volumes: the table of 27 volume slots (drive letters, then network shares
 * as they are met), the share list, host path parsing and the volume number
 * of a host path. Volume reference numbers are minus the slot number.
 */
#ifndef TBX_FILES_VOLUMES_H
#define TBX_FILES_VOLUMES_H

#include <cstddef>
#include <cstdint>

#include "MacTypes.h"

namespace tbx {

constexpr SInt16 kNoVolume = static_cast<SInt16>(0xEEEE);
constexpr int kVolumeSlots = 27;
constexpr int kFirstShareDriveCode = 30;
constexpr size_t kHostPathMax = 255;  // characters; buffers hold 256 bytes

enum class PathForm { Drive, Share, Relative };

struct ParsedPath {
  PathForm form;
  size_t prefixLength;  // "X:" or "\\server\share"; 0 for a relative path
  bool isRoot;          // the rest after the prefix is exactly "\"
};

ParsedPath parseHostPath(const char* path);

// The volume number of a host path, adding a share to the share list and
// the volume table the first time it is met; kNoVolume for a relative path,
// an unknown drive letter or a full table.
SInt16 volumeOfPath(const char* path);

// True for the numbers taken as volume numbers: -1..-26 always, and down to
// minus the number of slots in use.
bool isVolumeRefNum(SInt16 refNum);

struct VolumeSlot {
  uint8_t driveCode;  // 0..25 letters, 30+n share n
  uint8_t driveType;  // DRIVE_* of the host, 0 for a share
};

// The slot of a volume number in use, else null.
const VolumeSlot* volumeSlot(SInt16 vRefNum);
int volumeCount();

// Writes the root path of a volume ("X:\" or "\\server\share\") into
// `out` (256 bytes). nsvErr when the number names no slot.
OSErr volumeRootPath(SInt16 vRefNum, char* out);

// Makes cluster counts fit the 16-bit fields of the volume calls: while the
// total is 32768 or more, both counts are halved and the cluster size
// doubled, so that blocks x block size stays what the host reported.
void fitClusterCounts(uint64_t& total, uint64_t& free, uint64_t& sectorsPerCluster);

// Forgets every volume and share (session start); the table is built again
// by volumesBuild or on first use.
void volumesReset();

}  // namespace tbx

#endif
