/*
 * Writing resource data and maps, and the update of a whole file
 * (WriteResource, UpdateResFile, the write-back of CloseResFile).
 *
 * A file is updated in place when nothing needs compacting: changed data
 * goes to its old place or the data end, then the map follows the data.
 * Compaction never writes over the original: the live resources are copied
 * into a fresh file, which is flushed and closed, and only then replaces
 * the original (MoveFileExA). A failure at any step leaves the original as
 * it was and the map in memory unchanged, so a later update tries again.
 */
#include "resources/resource_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "MacMemory.h"
#include "Resources.h"
#include "TBXLib.h"
#include "files/file_handles.h"
#include "resources/resource_swap.h"
#include "windows.h"

namespace tbx {
namespace {

constexpr uint32_t kCopyBufferSize = 0x7000;
constexpr uint32_t kMaxMapOffset = 0x7FFF;  // 16-bit offsets are read signed

const Ptr kSizeZeroMasterPointer = reinterpret_cast<Ptr>(static_cast<uintptr_t>(0xFFFF));

void put16(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 8);
  p[1] = static_cast<unsigned char>(v);
}
void put32(unsigned char* p, uint32_t v) {
  put16(p, v >> 16);
  put16(p + 2, v & 0xFFFF);
}

bool writeAt(int16_t refNum, uint64_t position, const void* data, uint32_t count) {
  if (position + count > 0x7FFFFFFF) return false;
  if (TBX_FHLSeek(refNum, static_cast<SInt32>(position), 0) != static_cast<SInt32>(position)) return false;
  return count == 0 || TBX_FHWrite(refNum, data, static_cast<SInt32>(count)) == static_cast<SInt32>(count);
}

// The data of a handle with data, or nothing: empty handles are written as
// resources of length 0.
uint32_t dataSize(Handle h) {
  if (!handleHasData(h)) return 0;
  Size size = GetHandleSize(h);
  return size > 0 ? static_cast<uint32_t>(size) : 0;
}

// Writes a length and the handle's data at `position`, converted to file
// order for the write and back to host order after it.
bool writeRecord(int16_t refNum, uint64_t position, Handle h, uint32_t size, ResType type, int16_t id,
                 void* swapProc) {
  unsigned char length[4];
  put32(length, size);
  if (!writeAt(refNum, position, length, 4)) return false;
  if (size == 0) return true;
  auto* data = reinterpret_cast<unsigned char*>(*h);
  swapResourceData(SwapDirection::kToFile, type, id, size, data, swapProc);
  bool written = writeAt(refNum, position + 4, data, size);
  swapResourceData(SwapDirection::kToHost, type, id, size, data, swapProc);
  return written;
}

OSErr writeError(const ResourceFile& file) {
  int32_t attributes = TBX_FHGetAttr(file.refNum);
  return attributes >= 0 && (attributes & 1) ? static_cast<OSErr>(wrPermErr) : static_cast<OSErr>(ioErr);
}

// The stored length of an entry on disk, or false when it lies outside.
bool storedLength(const ResourceFile& file, const ResourceEntry& entry, uint32_t* length) {
  uint64_t at = uint64_t{kForkHeaderSize} + entry.dataOffset;
  unsigned char bytes[4];
  if (at + 4 > file.forkLength || !readFork(file, at, bytes, 4)) return false;
  *length = TBX_GetByteSwapLONG(bytes);
  return *length <= file.forkLength - at - 4;
}

bool anyMarked(const ResourceMap& map, uint8_t marks) {
  for (const ResourceEntry& e : map.entries)
    if (e.attributes & marks) return true;
  return false;
}

bool isLive(const ResourceEntry& e) { return !(e.attributes & kResRemoved); }

// A changed entry whose data must be written: a handle with data, or an
// empty one that has never had data on disk (written with length 0).
enum class Pending { kNothing, kData, kEmpty };
Pending pendingWrite(const ResourceEntry& e) {
  if (!isLive(e) || !(e.attributes & kResChanged) || e.handle == nullptr) return Pending::kNothing;
  if (handleHasData(e.handle)) return Pending::kData;
  if (!e.onDisk || *e.handle == kSizeZeroMasterPointer) return Pending::kEmpty;
  return Pending::kNothing;  // purged: its data on disk stays
}

void fillHeader(unsigned char* header, const unsigned char* oldHeader, uint32_t dataLength, uint32_t mapLength) {
  std::memcpy(header + 16, oldHeader + 16, kForkHeaderSize - 16);
  put32(header, kForkHeaderSize);
  put32(header + 4, kForkHeaderSize + dataLength);
  put32(header + 8, dataLength);
  put32(header + 12, mapLength);
}

// Writes the header and map for a data section of `dataLength` bytes.
OSErr writeHeaderAndMap(int16_t refNum, const ResourceFile& file, const uint32_t* offsets, uint32_t dataLength,
                        uint32_t* mapLengthOut) {
  unsigned char header[kForkHeaderSize];
  fillHeader(header, file.header, dataLength, 0);
  PodArray<unsigned char> map;
  OSErr err = buildMapBytes(file.map, header, offsets, &map);
  if (err != noErr) return err;
  fillHeader(header, file.header, dataLength, map.size());
  std::memcpy(map.data(), header, 16);
  if (!writeAt(refNum, kForkHeaderSize + uint64_t{dataLength}, map.data(), map.size())) return ioErr;
  if (!writeAt(refNum, 0, header, kForkHeaderSize)) return ioErr;
  *mapLengthOut = map.size();
  return noErr;
}

void flush(int16_t refNum) {
  HANDLE host = TBX_FHMap(refNum);
  if (host != INVALID_HANDLE_VALUE && host != nullptr) FlushFileBuffers(host);
}

void truncateAt(int16_t refNum, uint64_t length) {
  HANDLE host = TBX_FHMap(refNum);
  if (host == INVALID_HANDLE_VALUE || host == nullptr) return;
  if (SetFilePointer(host, static_cast<LONG>(length), nullptr, FILE_BEGIN) != static_cast<DWORD>(length)) return;
  SetEndOfFile(host);
}

// After a successful write of the whole file: the header values, the data
// end and limit as the file now holds them.
void noteWritten(ResourceFile& file, uint32_t dataLength, uint32_t mapLength) {
  unsigned char header[kForkHeaderSize];
  fillHeader(header, file.header, dataLength, mapLength);
  std::memcpy(file.header, header, kForkHeaderSize);
  file.fork = readForkHeader(header);
  file.dataEnd = kForkHeaderSize + dataLength;
  file.forkLength = uint64_t{file.dataEnd} + mapLength;
  file.dataLimit = file.dataEnd;
  file.mapChanged = false;
}

// ---- In place ---------------------------------------------------------------

OSErr updateInPlace(ResourceFile& file) {
  for (const ResourceTypeEntry& t : file.map.types) {
    for (uint32_t e = t.first; e < t.first + t.count; ++e) {
      ResourceEntry& entry = file.map.entries[e];
      if (pendingWrite(entry) == Pending::kNothing) continue;
      OSErr err = writeEntryData(file, entry, t.type);
      if (err != noErr) return err;
    }
  }
  uint32_t dataLength = file.dataEnd - kForkHeaderSize;
  uint32_t mapLength = 0;
  OSErr err = writeHeaderAndMap(file.refNum, file, nullptr, dataLength, &mapLength);
  if (err != noErr) return err;
  truncateAt(file.refNum, uint64_t{file.dataEnd} + mapLength);
  flush(file.refNum);
  noteWritten(file, dataLength, mapLength);
  return noErr;
}

// ---- Compaction -------------------------------------------------------------

// A name beside the original that no file has: the original with its last
// character replaced by '2', else with a number after it.
bool freshTemporaryPath(const char* path, char* out, size_t outSize) {
  size_t length = std::strlen(path);
  if (length == 0 || length + 6 >= outSize) return false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (attempt == 0) {
      std::snprintf(out, outSize, "%.*s2", static_cast<int>(length - 1), path);
    } else {
      std::snprintf(out, outSize, "%.*s2~%d", static_cast<int>(length - 1), path, attempt);
    }
    if (GetFileAttributesA(out) == INVALID_FILE_ATTRIBUTES) return true;
  }
  return false;
}

struct Compaction {
  ResourceFile& file;
  int16_t target = -1;
  char targetPath[300] = {};
  unsigned char* buffer = nullptr;
  PodArray<uint32_t> order;    // entry indices in the order they are copied
  PodArray<uint32_t> offsets;  // new data offset of each entry

  explicit Compaction(ResourceFile& f) : file(f) {}
  ~Compaction() {
    std::free(buffer);
    if (target >= 0) {
      TBX_FHClose(target);
      DeleteFileA(targetPath);
    }
  }

  OSErr copyStored(const ResourceEntry& entry, uint64_t to) {
    uint32_t length;
    if (!storedLength(file, entry, &length)) return mapReadErr;
    uint64_t from = uint64_t{kForkHeaderSize} + entry.dataOffset;
    for (uint64_t done = 0; done < uint64_t{length} + 4;) {
      auto piece = static_cast<uint32_t>(std::min<uint64_t>(kCopyBufferSize, uint64_t{length} + 4 - done));
      if (!readFork(file, from + done, buffer, piece)) return ioErr;
      if (!writeAt(target, to + done, buffer, piece)) return ioErr;
      done += piece;
    }
    return noErr;
  }

  OSErr writeData(uint32_t* dataLength) {
    uint64_t position = kForkHeaderSize;
    for (uint32_t e : order) {
      const ResourceEntry& entry = file.map.entries[e];
      if (position - kForkHeaderSize > kMaxDataOffset) return addResFailed;
      offsets[e] = static_cast<uint32_t>(position - kForkHeaderSize);
      Pending pending = pendingWrite(entry);
      uint64_t length;
      if (pending == Pending::kNothing && entry.onDisk) {
        OSErr err = copyStored(entry, position);
        if (err != noErr) return err;
        uint32_t stored = 0;
        storedLength(file, entry, &stored);
        length = stored;
      } else {
        uint32_t size = pending == Pending::kData ? dataSize(entry.handle) : 0;
        if (!writeRecord(target, position, entry.handle, size, file.map.typeOf(entry), entry.id, file.swapProc))
          return ioErr;
        length = size;
      }
      position += 4 + length;
      if (position > 0x7FFFFFFF) return addResFailed;
    }
    *dataLength = static_cast<uint32_t>(position - kForkHeaderSize);
    return noErr;
  }

  // Orders the live entries by where their data lies, new ones last.
  bool planOrder() {
    const ResourceMap& map = file.map;
    if (!offsets.resize(map.entries.size())) return false;
    for (uint32_t e = 0; e < map.entries.size(); ++e)
      if (isLive(map.entries[e]) && !order.push(e)) return false;
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      const ResourceEntry& x = map.entries[a];
      const ResourceEntry& y = map.entries[b];
      bool xOld = x.onDisk && pendingWrite(x) != Pending::kEmpty;
      bool yOld = y.onDisk && pendingWrite(y) != Pending::kEmpty;
      if (xOld != yOld) return xOld;
      return xOld && x.dataOffset < y.dataOffset;
    });
    return true;
  }
};

// Drops removed entries and types left without entries, and gives every
// entry its new place: what the reopened file now holds.
void applyCompaction(ResourceMap& map, const PodArray<uint32_t>& offsets) {
  uint32_t kept = 0;
  uint32_t keptTypes = 0;
  for (uint32_t t = 0; t < map.types.size(); ++t) {
    ResourceTypeEntry type = map.types[t];
    uint32_t first = kept;
    for (uint32_t e = type.first; e < type.first + type.count; ++e) {
      ResourceEntry entry = map.entries[e];
      if (!isLive(entry)) continue;
      entry.dataOffset = offsets[e];
      entry.onDisk = true;
      entry.attributes &= static_cast<uint8_t>(~(kMemoryOnlyAttributes | kResChanged));
      map.entries[kept++] = entry;
    }
    if (kept > first) map.types[keptTypes++] = {type.type, first, kept - first};
  }
  (void)map.entries.resize(kept);
  (void)map.types.resize(keptTypes);
  map.invalidateIndex();
}

OSErr compactFile(ResourceFile& file, UpdateMode mode) {
  Compaction job(file);
  job.buffer = static_cast<unsigned char*>(std::malloc(kCopyBufferSize));
  if (job.buffer == nullptr || !job.planOrder()) return memFullErr;
  if (!freshTemporaryPath(file.path, job.targetPath, sizeof job.targetPath)) return ioErr;
  job.target = TBX_FHCreate(job.targetPath, 0);
  if (job.target < 0) return ioErr;
  uint32_t dataLength = 0;
  OSErr err = job.writeData(&dataLength);
  uint32_t mapLength = 0;
  if (err == noErr) err = writeHeaderAndMap(job.target, file, job.offsets.data(), dataLength, &mapLength);
  if (err != noErr) return err;
  flush(job.target);
  TBX_FHClose(job.target);
  job.target = -1;

  // The fresh file is complete: now it may take the original's place.
  int16_t refNum = file.refNum;
  TBX_FHClose(refNum);
  bool replaced = MoveFileExA(job.targetPath, file.path, MOVEFILE_REPLACE_EXISTING) != FALSE;
  if (!replaced) DeleteFileA(job.targetPath);
  if (replaced) {
    applyCompaction(file.map, job.offsets);
    noteWritten(file, dataLength, mapLength);
  }
  OSErr result = replaced ? static_cast<OSErr>(noErr) : static_cast<OSErr>(ioErr);
  if (mode == UpdateMode::kClose) {
    file.handleClosed = true;
    return result;
  }
  // Reopen under the same reference number so the application's number and
  // its loaded handles stay valid.
  fileSetPreferredSlot(refNum);
  OSErr openErr = noErr;
  int16_t reopened = fileOpenSequence(file.path, kLayerReadWrite, false, openErr);
  if (reopened != refNum) {
    if (reopened >= 0) TBX_FHClose(reopened);
    file.handleClosed = true;
    return openErr != noErr ? openErr : static_cast<OSErr>(ioErr);
  }
  return result;
}

}  // namespace

OSErr buildMapBytes(const ResourceMap& map, const unsigned char headerBytes[16], const uint32_t* offsets,
                    PodArray<unsigned char>* out) {
  uint32_t typeCount = 0;
  uint32_t liveCount = 0;
  uint32_t nameBytes = 0;
  for (const ResourceTypeEntry& t : map.types) {
    uint32_t live = 0;
    for (uint32_t e = t.first; e < t.first + t.count; ++e) {
      if (!isLive(map.entries[e])) continue;
      ++live;
      if (const unsigned char* name = map.nameOf(map.entries[e])) {
        if (nameBytes > kMaxMapOffset) return addResFailed;
        nameBytes += name[0] + 1u;
      }
    }
    if (live > 0x8000) return addResFailed;
    if (live > 0) ++typeCount;
    liveCount += live;
  }
  uint64_t nameList = kMapHeaderSize + 2 + uint64_t{kTypeEntrySize} * typeCount +
                      uint64_t{kReferenceEntrySize} * liveCount;
  if (nameList > kMaxMapOffset) return addResFailed;
  if (!out->resize(static_cast<uint32_t>(nameList) + nameBytes)) return memFullErr;
  unsigned char* p = out->data();
  std::memcpy(p, headerBytes, 16);
  std::memcpy(p + 16, map.prefix, 8);
  put16(p + 24, kMapHeaderSize);
  put16(p + 26, static_cast<uint32_t>(nameList));
  put16(p + 28, (typeCount - 1) & 0xFFFF);
  unsigned char* typeEntry = p + kMapHeaderSize + 2;
  unsigned char* reference = typeEntry + kTypeEntrySize * typeCount;
  unsigned char* names = p + nameList;
  uint32_t referencesBefore = 0;
  uint32_t nameOffset = 0;
  for (const ResourceTypeEntry& t : map.types) {
    uint32_t live = 0;
    for (uint32_t e = t.first; e < t.first + t.count; ++e) {
      const ResourceEntry& entry = map.entries[e];
      if (!isLive(entry)) continue;
      ++live;
      uint32_t offset = offsets != nullptr ? offsets[e] : entry.dataOffset;
      if (offset > kMaxDataOffset) return addResFailed;
      put16(reference, static_cast<uint16_t>(entry.id));
      const unsigned char* name = map.nameOf(entry);
      put16(reference + 2, name != nullptr ? nameOffset : 0xFFFF);
      if (name != nullptr) {
        std::memcpy(names + nameOffset, name, name[0] + 1u);
        nameOffset += name[0] + 1u;
      }
      uint8_t attributes = entry.attributes & static_cast<uint8_t>(~(kMemoryOnlyAttributes | kResChanged));
      put32(reference + 4, uint32_t{attributes} << 24 | offset);
      put32(reference + 8, 0);  // handles mean nothing on disk
      reference += kReferenceEntrySize;
    }
    if (live == 0) continue;
    put32(typeEntry, t.type);
    put16(typeEntry + 4, live - 1);
    put16(typeEntry + 6, 2 + kTypeEntrySize * typeCount + kReferenceEntrySize * referencesBefore);
    typeEntry += kTypeEntrySize;
    referencesBefore += live;
  }
  return noErr;
}

OSErr writeEntryData(ResourceFile& file, ResourceEntry& entry, ResType type) {
  if (file.attributes & kFileReadOnly || file.inContainer) return mapReadErr;
  if (pendingWrite(entry) == Pending::kNothing) return noErr;
  uint32_t size = dataSize(entry.handle);
  uint64_t position = file.dataEnd;
  bool reuse = false;
  uint32_t stored = 0;
  if (entry.onDisk && storedLength(file, entry, &stored) && stored >= size) {
    position = uint64_t{kForkHeaderSize} + entry.dataOffset;
    reuse = true;
  }
  if (position - kForkHeaderSize > kMaxDataOffset || position + 4 + size > 0x7FFFFFFF) return addResFailed;
  if (!writeRecord(file.refNum, position, entry.handle, size, type, entry.id, file.swapProc)) return writeError(file);
  if (reuse && size < stored) entry.attributes |= kResShrunk;
  if (!reuse) {
    file.dataEnd = static_cast<uint32_t>(position + 4 + size);
    if (file.dataLimit < file.dataEnd) file.dataLimit = file.dataEnd;
    if (file.forkLength < file.dataEnd) file.forkLength = file.dataEnd;
    // The data now lies where the map was: the map must be written again.
    file.mapChanged = true;
  }
  entry.dataOffset = static_cast<uint32_t>(position - kForkHeaderSize);
  entry.onDisk = true;
  entry.attributes &= static_cast<uint8_t>(~kResChanged);
  return noErr;
}

// Whether the map and data of the live entries fit the file's fields, so
// that an update that cannot succeed writes nothing at all.
OSErr checkFits(const ResourceFile& file) {
  uint64_t projected = file.dataEnd;
  for (const ResourceEntry& e : file.map.entries)
    if (pendingWrite(e) != Pending::kNothing) projected += 4 + uint64_t{dataSize(e.handle)};
  if (projected - kForkHeaderSize > kMaxDataOffset) return addResFailed;
  PodArray<unsigned char> scratch;
  const unsigned char header[16] = {};
  PodArray<uint32_t> zeros;
  if (!zeros.resize(file.map.entries.size())) return memFullErr;
  return buildMapBytes(file.map, header, zeros.data(), &scratch);
}

OSErr updateResourceFile(ResourceFile& file, UpdateMode mode) {
  bool trailing = mode == UpdateMode::kClose && file.dataEnd < file.dataLimit;
  bool compactAsked = (file.attributes & kFileCompactOnUpdate) != 0;
  if (!file.mapChanged && !compactAsked && !trailing) return noErr;
  if (file.attributes & kFileReadOnly || file.inContainer) return mapReadErr;
  if (OSErr err = checkFits(file); err != noErr) return err;
  bool compact = trailing || compactAsked || anyMarked(file.map, kMemoryOnlyAttributes);
  if (!compact) {
    OSErr err = updateInPlace(file);
    if (err != noErr) return err;
    if (!anyMarked(file.map, kResShrunk)) return noErr;
  }
  return compactFile(file, mode);
}

}  // namespace tbx
