/*
 * Writing resource data and maps, and the update of a whole file
 * (WriteResource, UpdateResFile, the write-back of CloseResFile).
 *
 * The invariant: at every moment the file on disk is the old file or the
 * new one, as far as its header points. New bytes only ever go past the end
 * of everything the header on disk and the map in memory refer to (the safe
 * end); an update in place writes changed data there, then the new map
 * after it, makes both durable, and only then writes the header that points
 * at them. Until the header is written the old map, and every byte it
 * refers to, is untouched:
 *
 *   before   | header | data ...        | old map |
 *   writing  | header | data ...        | old map | new data | new map |
 *   after    | header'| data ... (old map now unused)          | new map |
 *
 * Compaction never writes over the original: the live resources are copied
 * into a fresh file, which is flushed and closed, and only then replaces
 * the original (MoveFileExA, written through). A failure at any step leaves
 * the original as it was and the map in memory still to be written, so a
 * later update tries again. Closing compacts whenever it writes, so that
 * the space left by updates in place is given back; a compaction that finds
 * no room for its copy falls back to writing in place.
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
constexpr uint64_t kMaxFileLength = 0x7FFFFFFF;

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
  if (position + count > kMaxFileLength) return false;
  if (TBX_FHLSeek(refNum, static_cast<SInt32>(position), 0) != static_cast<SInt32>(position)) return false;
  return count == 0 || TBX_FHWrite(refNum, data, static_cast<SInt32>(count)) == static_cast<SInt32>(count);
}

// Makes what was written to `refNum` durable; false when the host cannot.
bool flush(int16_t refNum) {
  HANDLE host = TBX_FHMap(refNum);
  return host != INVALID_HANDLE_VALUE && host != nullptr && FlushFileBuffers(host) != FALSE;
}

// The error of a failed write: a full disk, a file that may not be
// written, or any other failure.
OSErr writeError(int16_t refNum) {
  DWORD host = GetLastError();
  if (host == ERROR_DISK_FULL || host == ERROR_HANDLE_DISK_FULL) return dskFulErr;
  int32_t attributes = TBX_FHGetAttr(refNum);
  return attributes >= 0 && (attributes & 1) ? static_cast<OSErr>(wrPermErr) : static_cast<OSErr>(ioErr);
}

// The data of a handle with data, or nothing: empty handles are written as
// resources of length 0.
uint32_t dataSize(Handle h) {
  if (!handleHasData(h)) return 0;
  Size size = GetHandleSize(h);
  return size > 0 ? static_cast<uint32_t>(size) : 0;
}

// Writes a length and the entry's data at `position`, converted to file
// order for the write and back to host order after it, so that a load and
// a write are inverses: data that was left unconverted when it was loaded
// is written as it is, and a 'MENU' whose procedure word still carries the
// library's mark gets its own word back in the file.
bool writeRecord(int16_t refNum, uint64_t position, const ResourceEntry& entry, uint32_t size, ResType type,
                 void* swapProc) {
  unsigned char length[4];
  put32(length, size);
  if (!writeAt(refNum, position, length, 4)) return false;
  if (size == 0) return true;
  auto* data = reinterpret_cast<unsigned char*>(*entry.handle);
  if (entry.leftUnconverted) return writeAt(refNum, position + 4, data, size);
  bool unmark = entry.menuMarked && size >= 10 && data[6] == 0xFF && data[7] == 0xFF;
  if (unmark) std::memcpy(data + 6, entry.menuProcedure, 2);
  swapResourceData(SwapDirection::kToFile, type, entry.id, size, data, swapProc);
  bool written = writeAt(refNum, position + 4, data, size);
  swapResourceData(SwapDirection::kToHost, type, entry.id, size, data, swapProc);
  if (unmark) data[6] = data[7] = 0xFF;
  return written;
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

// A live entry whose data must be written: a changed handle with data, an
// entry the file holds no data for yet (with its handle's data, or empty
// when it has none, so that it never points at another resource's data),
// or a changed handle emptied to size 0.
enum class Pending { kNothing, kData, kEmpty };
Pending pendingWrite(const ResourceEntry& e) {
  if (!isLive(e)) return Pending::kNothing;
  bool hasData = e.handle != nullptr && handleHasData(e.handle);
  if (!e.onDisk) return hasData ? Pending::kData : Pending::kEmpty;
  if (!(e.attributes & kResChanged) || e.handle == nullptr) return Pending::kNothing;
  if (hasData) return Pending::kData;
  if (*e.handle == kSizeZeroMasterPointer) return Pending::kEmpty;
  return Pending::kNothing;  // purged: its data on disk stays
}

uint32_t pendingSize(const ResourceEntry& e) {
  return pendingWrite(e) == Pending::kData ? dataSize(e.handle) : 0;
}

// Where new bytes may go: past everything the header on disk and the map
// in memory refer to.
uint64_t safeEnd(const ResourceFile& file) {
  return std::max<uint64_t>(file.dataEnd, uint64_t{file.fork.mapOffset} + file.fork.mapLength);
}

void fillHeader(unsigned char* header, const unsigned char* oldHeader, uint32_t dataLength, uint32_t mapLength) {
  std::memcpy(header + 16, oldHeader + 16, kForkHeaderSize - 16);
  put32(header, kForkHeaderSize);
  put32(header + 4, kForkHeaderSize + dataLength);
  put32(header + 8, dataLength);
  put32(header + 12, mapLength);
}

// The header and map for a data section of `dataLength` bytes.
OSErr buildHeaderAndMap(const ResourceFile& file, const uint32_t* offsets, uint32_t dataLength,
                        unsigned char* header, PodArray<unsigned char>* map) {
  fillHeader(header, file.header, dataLength, 0);
  OSErr err = buildMapBytes(file.map, header, offsets, map);
  if (err != noErr) return err;
  fillHeader(header, file.header, dataLength, map->size());
  std::memcpy(map->data(), header, 16);
  return noErr;
}

// After the header of a complete file is on disk: the header values, the
// data end and limit as the file now holds them.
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

// Counts the bytes left behind by a write at `position`: the gap after the
// data end (an old map) and `abandoned` bytes of old data.
void noteWaste(ResourceFile& file, uint64_t position, uint64_t abandoned) {
  uint64_t gap = position > file.dataEnd ? position - file.dataEnd : 0;
  file.wasted = static_cast<uint32_t>(std::min<uint64_t>(0xFFFFFFFFu, file.wasted + gap + abandoned));
}

// Updates in place leave an old map behind each time: once that is as much
// as the live data (and at least kTolerated), the update compacts, so a file
// updated again and again stays within twice its size, at a cost spread
// over many updates.
bool wastesTooMuch(const ResourceFile& file) {
  constexpr uint32_t kTolerated = 0x40000;
  uint64_t total = safeEnd(file) - kForkHeaderSize;
  uint64_t live = total > file.wasted ? total - file.wasted : 0;
  return file.wasted >= kTolerated && file.wasted >= live;
}

// Writes one pending entry at the safe end. The limits were checked.
OSErr appendEntry(ResourceFile& file, ResourceEntry& entry, ResType type) {
  uint32_t size = pendingSize(entry);
  uint64_t position = safeEnd(file);
  if (position - kForkHeaderSize > kMaxDataOffset || position + 4 + size > kMaxFileLength) return addResFailed;
  uint32_t stored = 0;
  bool hadData = entry.onDisk && storedLength(file, entry, &stored);
  if (!writeRecord(file.refNum, position, entry, size, type, file.swapProc)) return writeError(file.refNum);
  // Its old data, and the old map when the data went past it, are left
  // behind. Data that shrank is compacted at the next update.
  if (hadData && size < stored) entry.attributes |= kResShrunk;
  if (entry.onDisk || position > file.dataEnd) file.leftWaste = true;
  noteWaste(file, position, hadData ? uint64_t{stored} + 4 : 0);
  file.dataEnd = static_cast<uint32_t>(position + 4 + size);
  if (file.dataLimit < file.dataEnd) file.dataLimit = file.dataEnd;
  if (file.forkLength < file.dataEnd) file.forkLength = file.dataEnd;
  file.mapChanged = true;  // the map must say where the data now lies
  entry.dataOffset = static_cast<uint32_t>(position - kForkHeaderSize);
  entry.onDisk = true;
  entry.compressed = false;  // written as the application sees it
  entry.attributes &= static_cast<uint8_t>(~kResChanged);
  return noErr;
}

// ---- In place ---------------------------------------------------------------

OSErr updateInPlace(ResourceFile& file) {
  for (const ResourceTypeEntry& t : file.map.types) {
    for (uint32_t e = t.first; e < t.first + t.count; ++e) {
      ResourceEntry& entry = file.map.entries[e];
      if (pendingWrite(entry) == Pending::kNothing) continue;
      OSErr err = appendEntry(file, entry, t.type);
      if (err != noErr) return err;
    }
  }
  uint64_t mapAt = safeEnd(file);
  if (mapAt - kForkHeaderSize > 0xFFFFFFFFu) return addResFailed;
  auto dataLength = static_cast<uint32_t>(mapAt - kForkHeaderSize);
  unsigned char header[kForkHeaderSize];
  PodArray<unsigned char> map;
  OSErr err = buildHeaderAndMap(file, nullptr, dataLength, header, &map);
  if (err != noErr) return err;
  // The new map and data are durable before the header points at them.
  if (!writeAt(file.refNum, mapAt, map.data(), map.size())) return writeError(file.refNum);
  // From here the header on disk may point at this map (a header write can
  // fail after its first bytes arrived): nothing is written over it again.
  file.leftWaste = true;
  noteWaste(file, mapAt, 0);
  file.dataEnd = static_cast<uint32_t>(mapAt + map.size());
  if (file.forkLength < file.dataEnd) file.forkLength = file.dataEnd;
  if (!flush(file.refNum)) return ioErr;
  if (!writeAt(file.refNum, 0, header, kForkHeaderSize)) return writeError(file.refNum);
  bool durable = flush(file.refNum);
  noteWritten(file, dataLength, map.size());
  // Bytes past the new map are unused; a failure to cut them off harms nothing.
  HANDLE host = TBX_FHMap(file.refNum);
  if (host != INVALID_HANDLE_VALUE && host != nullptr &&
      SetFilePointer(host, static_cast<LONG>(file.forkLength), nullptr, FILE_BEGIN) ==
          static_cast<DWORD>(file.forkLength))
    SetEndOfFile(host);
  return durable ? static_cast<OSErr>(noErr) : static_cast<OSErr>(ioErr);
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
  Ptr buffer = nullptr;
  PodArray<uint32_t> order;    // entry indices in the order they are copied
  PodArray<uint32_t> offsets;  // new data offset of each entry

  explicit Compaction(ResourceFile& f) : file(f) {}
  ~Compaction() {
    if (buffer != nullptr) DisposePtr(buffer);
    if (target >= 0) TBX_FHClose(target);
    if (targetPath[0] != 0) DeleteFileA(targetPath);
  }

  OSErr copyStored(const ResourceEntry& entry, uint64_t to, uint32_t length) {
    uint64_t from = uint64_t{kForkHeaderSize} + entry.dataOffset;
    for (uint64_t done = 0; done < uint64_t{length} + 4;) {
      auto piece = static_cast<uint32_t>(std::min<uint64_t>(kCopyBufferSize, uint64_t{length} + 4 - done));
      if (!readFork(file, from + done, buffer, piece)) return ioErr;
      if (!writeAt(target, to + done, buffer, piece)) return writeError(target);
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
      uint64_t length;
      if (pendingWrite(entry) == Pending::kNothing) {
        // Copied as stored: compressed data stays compressed.
        uint32_t stored = 0;
        if (!storedLength(file, entry, &stored)) return mapReadErr;
        OSErr err = copyStored(entry, position, stored);
        if (err != noErr) return err;
        length = stored;
      } else {
        uint32_t size = pendingSize(entry);
        if (position + 4 + size > kMaxFileLength) return addResFailed;
        if (!writeRecord(target, position, entry, size, file.map.typeOf(entry), file.swapProc))
          return writeError(target);
        length = size;
      }
      position += 4 + length;
      if (position > kMaxFileLength) return addResFailed;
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

  // Writes the whole new file and closes it: complete and durable, or an
  // error.
  OSErr writeFile(uint32_t* dataLength, uint32_t* mapLength) {
    OSErr err = writeData(dataLength);
    if (err != noErr) return err;
    unsigned char header[kForkHeaderSize];
    PodArray<unsigned char> map;
    err = buildHeaderAndMap(file, offsets.data(), *dataLength, header, &map);
    if (err != noErr) return err;
    if (!writeAt(target, kForkHeaderSize + uint64_t{*dataLength}, map.data(), map.size()) ||
        !writeAt(target, 0, header, kForkHeaderSize))
      return writeError(target);
    *mapLength = map.size();
    if (!flush(target)) return ioErr;
    int16_t closing = target;
    target = -1;
    return TBX_FHClose(closing) == 0 ? static_cast<OSErr>(noErr) : static_cast<OSErr>(ioErr);
  }
};

// Drops removed entries and types left without entries, and gives every
// entry its new place: what the new file now holds.
void applyCompaction(ResourceMap& map, const PodArray<uint32_t>& offsets) {
  uint32_t kept = 0;
  uint32_t keptTypes = 0;
  for (uint32_t t = 0; t < map.types.size(); ++t) {
    ResourceTypeEntry type = map.types[t];
    uint32_t first = kept;
    for (uint32_t e = type.first; e < type.first + type.count; ++e) {
      ResourceEntry entry = map.entries[e];
      if (!isLive(entry)) continue;
      if (pendingWrite(entry) != Pending::kNothing) entry.compressed = false;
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
  job.buffer = NewPtr(kCopyBufferSize);
  if (job.buffer == nullptr || !job.planOrder()) return memFullErr;
  if (!freshTemporaryPath(file.path, job.targetPath, sizeof job.targetPath)) return ioErr;
  job.target = TBX_FHCreate(job.targetPath, 0);
  if (job.target < 0) {
    job.targetPath[0] = 0;  // not ours to delete
    return ioErr;
  }
  uint32_t dataLength = 0;
  uint32_t mapLength = 0;
  OSErr err = job.writeFile(&dataLength, &mapLength);
  if (err != noErr) return err;

  // The new file is complete and durable: now it may take the original's
  // place. An open file cannot be replaced, so the original is closed first.
  int16_t refNum = file.refNum;
  TBX_FHClose(refNum);
  OSErr result = noErr;
  bool replaced = MoveFileExA(job.targetPath, file.path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  if (!replaced) {
    result = ioErr;
    // The rename may have happened with only its write-through failing.
    replaced = GetFileAttributesA(job.targetPath) == INVALID_FILE_ATTRIBUTES;
  }
  if (replaced) {
    job.targetPath[0] = 0;
    applyCompaction(file.map, job.offsets);
    noteWritten(file, dataLength, mapLength);
    file.leftWaste = false;
    file.wasted = 0;
  }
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
  file.identity = resourceFileIdentity(refNum);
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
      auto attributes = static_cast<uint8_t>(entry.attributes & ~(kMemoryOnlyAttributes | kResChanged));
      // Data still stored compressed keeps its mark; new data is written plain.
      if (entry.compressed && pendingWrite(entry) == Pending::kNothing) attributes |= kResCompressedOnDisk;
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

enum class UpdateWay { kAppend, kCompact };

// The one set of limits of every writing path, checked before anything is
// written: each resource written at the safe end starts at a 24-bit data
// offset, the file stays below 2 GB, and the map's 16-bit fields hold.
OSErr checkLimits(const ResourceFile& file, UpdateWay way) {
  // Appending starts at the safe end; a compaction starts from nothing and
  // keeps every live resource.
  uint64_t position = way == UpdateWay::kAppend ? safeEnd(file) : kForkHeaderSize;
  for (const ResourceEntry& e : file.map.entries) {
    Pending pending = pendingWrite(e);
    if (pending == Pending::kNothing && (way == UpdateWay::kAppend || !isLive(e))) continue;
    if (position - kForkHeaderSize > kMaxDataOffset) return addResFailed;
    uint32_t stored = 0;
    if (pending == Pending::kNothing && !storedLength(file, e, &stored)) return mapReadErr;
    position += 4 + uint64_t{pending == Pending::kNothing ? stored : pendingSize(e)};
    if (position > kMaxFileLength) return addResFailed;
  }
  PodArray<unsigned char> scratch;
  const unsigned char header[16] = {};
  PodArray<uint32_t> zeros;
  if (!zeros.resize(file.map.entries.size())) return memFullErr;
  OSErr err = buildMapBytes(file.map, header, zeros.data(), &scratch);
  if (err != noErr) return err;
  return position + scratch.size() > kMaxFileLength ? static_cast<OSErr>(addResFailed) : static_cast<OSErr>(noErr);
}

OSErr writeEntryData(ResourceFile& file, ResourceEntry& entry, ResType type) {
  if (file.attributes & kFileReadOnly || file.inContainer) return mapReadErr;
  if (pendingWrite(entry) == Pending::kNothing) return noErr;
  if (OSErr err = checkLimits(file, UpdateWay::kAppend); err != noErr) return err;
  return appendEntry(file, entry, type);
}

OSErr updateResourceFile(ResourceFile& file, UpdateMode mode) {
  bool compactAsked = (file.attributes & kFileCompactOnUpdate) != 0;
  // Closing a file this session wrote also gives back what its updates left
  // behind; a file nobody changed is never written.
  bool wroteBefore = mode == UpdateMode::kClose && file.leftWaste;
  if (!file.mapChanged && !compactAsked && !wroteBefore) return noErr;
  if (file.attributes & kFileReadOnly || file.inContainer) return mapReadErr;
  bool compact = compactAsked || anyMarked(file.map, kMemoryOnlyAttributes) || wastesTooMuch(file) ||
                 (mode == UpdateMode::kClose && (wroteBefore || file.mapChanged));
  // What does not fit past the end may fit once compacted.
  if (!compact && checkLimits(file, UpdateWay::kAppend) != noErr) compact = true;
  if (compact) {
    if (OSErr err = checkLimits(file, UpdateWay::kCompact); err != noErr) return err;
  } else {
    OSErr err = updateInPlace(file);
    if (err != noErr || !anyMarked(file.map, kResShrunk)) return err;
  }
  OSErr err = compactFile(file, mode);
  // A compaction needs room for a whole copy of the file. When it fails and
  // the original is still open, the changes are written past its end, which
  // needs far less: the user's changes are kept, the space stays unused.
  bool roomOrMemory = err == ioErr || err == dskFulErr || err == memFullErr;
  if (!roomOrMemory || file.handleClosed) return err;
  if (file.mapChanged) return updateInPlace(file) == noErr ? static_cast<OSErr>(noErr) : err;
  // Only giving back space failed: the file holds everything already.
  return compactAsked ? err : static_cast<OSErr>(noErr);
}

}  // namespace tbx
