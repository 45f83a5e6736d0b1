/*
 * The volume table and the share list (see volumes.h), built from the host's
 * drives at session start; shares are added as paths that use them are met.
 */
#include "files/volumes.h"

#include <cctype>
#include <cstring>

#include "MacErrors.h"
#include "session/subsystems.h"
#include "windows.h"

namespace tbx {
namespace {

// Shares are named by prefixes of at most 255 characters; there can be no
// more of them than volume slots.
struct ShareEntry {
  char prefix[256];
};

struct VolumeTable {
  VolumeSlot slots[kVolumeSlots + 1];  // slot 0 unused (drive code 255)
  int count;
  ShareEntry shares[kVolumeSlots];
  int shareCount;
  bool built;
};

VolumeTable volumes;  // zero-initialised; built by volumesBuild or first use

VolumeTable& table() {
  if (!volumes.built) volumesBuild();
  return volumes;
}

bool sameText(const char* a, size_t length, const char* b) {
  if (std::strlen(b) != length) return false;
  for (size_t i = 0; i < length; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The drive code of a share prefix, adding it (and its volume slot) when new.
int shareDriveCode(const char* prefix, size_t length) {
  VolumeTable& t = table();
  for (int i = 0; i < t.shareCount; ++i)
    if (sameText(prefix, length, t.shares[i].prefix)) return kFirstShareDriveCode + i;
  if (length > kHostPathMax || t.shareCount >= kVolumeSlots || t.count >= kVolumeSlots) return -1;
  ShareEntry& e = t.shares[t.shareCount];
  std::memcpy(e.prefix, prefix, length);
  e.prefix[length] = '\0';
  int code = kFirstShareDriveCode + t.shareCount++;
  t.slots[++t.count] = VolumeSlot{static_cast<uint8_t>(code), 0};
  return code;
}

SInt16 volumeOfDriveCode(int code) {
  VolumeTable& t = table();
  for (int slot = 1; slot <= t.count; ++slot)
    if (t.slots[slot].driveCode == code) return static_cast<SInt16>(-slot);
  return kNoVolume;
}

}  // namespace

void volumesBuild() {
  VolumeTable& t = volumes;
  std::memset(t.slots, 0, sizeof t.slots);
  t.count = 0;
  t.built = true;
  t.slots[0] = VolumeSlot{255, 0};
  DWORD present = GetLogicalDrives();
  for (int letter = 0; letter < 26; ++letter) {
    UINT type = 0;
    if (present & (1u << letter)) {
      char root[4] = {static_cast<char>('A' + letter), ':', '\\', '\0'};
      type = GetDriveTypeA(root);
    }
    // Floppy letters always exist, as the Toolbox's drive numbering expects.
    if (letter == 0) type = DRIVE_REMOVABLE;
    if (letter == 1 && type <= DRIVE_NO_ROOT_DIR) type = t.slots[1].driveType;
    if (letter > 1 && type <= DRIVE_NO_ROOT_DIR) continue;
    t.slots[++t.count] = VolumeSlot{static_cast<uint8_t>(letter), static_cast<uint8_t>(type)};
  }
  // Shares met before the table was built keep their slots, after the drives.
  for (int i = 0; i < t.shareCount && t.count < kVolumeSlots; ++i)
    t.slots[++t.count] = VolumeSlot{static_cast<uint8_t>(kFirstShareDriveCode + i), 0};
}

void fitClusterCounts(uint64_t& total, uint64_t& free, uint64_t& sectorsPerCluster) {
  while (total >= 0x8000) {
    total /= 2;
    free /= 2;
    sectorsPerCluster *= 2;
  }
  if (free > total) free = total;
}

void volumesReset() {
  std::memset(&volumes, 0, sizeof volumes);
}

ParsedPath parseHostPath(const char* path) {
  ParsedPath p{PathForm::Relative, 0, false};
  if (path == nullptr) return p;
  size_t length = std::strlen(path);
  if (length >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    p.form = PathForm::Drive;
    p.prefixLength = 2;
  } else if (length >= 2 && path[0] == '\\' && path[1] == '\\') {
    p.form = PathForm::Share;
    const char* server = std::strchr(path + 2, '\\');
    const char* share = server != nullptr ? std::strchr(server + 1, '\\') : nullptr;
    p.prefixLength = share != nullptr ? static_cast<size_t>(share - path) : length;
  }
  p.isRoot = std::strcmp(path + p.prefixLength, "\\") == 0;
  return p;
}

SInt16 volumeOfPath(const char* path) {
  ParsedPath p = parseHostPath(path);
  switch (p.form) {
    case PathForm::Share: {
      int code = shareDriveCode(path, p.prefixLength);
      return code < 0 ? kNoVolume : volumeOfDriveCode(code);
    }
    case PathForm::Drive:
      return volumeOfDriveCode(std::toupper(static_cast<unsigned char>(path[0])) - 'A');
    case PathForm::Relative:
      return kNoVolume;
  }
  return kNoVolume;
}

bool isVolumeRefNum(SInt16 refNum) { return refNum < 0 && (refNum >= -26 || -refNum <= table().count); }

const VolumeSlot* volumeSlot(SInt16 vRefNum) {
  VolumeTable& t = table();
  if (vRefNum >= 0 || -vRefNum > t.count) return nullptr;
  return &t.slots[-vRefNum];
}

int volumeCount() { return table().count; }

OSErr volumeRootPath(SInt16 vRefNum, char* out) {
  out[0] = '\0';
  const VolumeSlot* slot = volumeSlot(vRefNum);
  if (slot == nullptr) return nsvErr;
  if (slot->driveCode < kFirstShareDriveCode) {
    out[0] = static_cast<char>('A' + slot->driveCode);
    std::strcpy(out + 1, ":\\");
    return noErr;
  }
  const char* prefix = table().shares[slot->driveCode - kFirstShareDriveCode].prefix;
  if (std::strlen(prefix) + 1 > kHostPathMax) return nsvErr;
  std::strcpy(out, prefix);
  std::strcat(out, "\\");
  return noErr;
}

}  // namespace tbx
