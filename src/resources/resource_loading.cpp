/*
 * Loading resource data into handles: the resource handle of an entry, the
 * read of its length and data (checked against the fork first), the
 * decompression of compressed data, conversion to host order and the 'MENU'
 * fix-up.
 */
#include <cstdio>
#include <cstdlib>

#include "MacErrors.h"
#include "MacMemory.h"
#include "TBXLib.h"
#include "memory/handles.h"
#include "resources/resource_decompress.h"
#include "resources/resource_file.h"
#include "resources/resource_swap.h"

namespace tbx {
namespace {

constexpr ResType kMenuType = 0x4D454E55;  // 'MENU'

// Larger results are refused as damage: no System 7 resource comes near.
constexpr uint32_t kMaxDecompressedLength = 0x1000000;

// A handle of size 0 from creation has this master pointer (NewHandle(0)).
const Ptr kSizeZeroMasterPointer = reinterpret_cast<Ptr>(static_cast<uintptr_t>(0xFFFF));

void logDamage(const ResourceFile& file, const ResourceEntry& entry, const char* what) {
#ifndef NDEBUG
  char type[5];
  ResType t = file.map.typeOf(entry);
  for (int i = 0; i < 4; ++i) type[i] = static_cast<char>(t >> (24 - 8 * i));
  type[4] = 0;
  std::fprintf(stderr, "resources: %s: '%s' %d: %s\n", file.path, type, entry.id, what);
#else
  (void)file;
  (void)entry;
  (void)what;
#endif
}

// Reads the stored bytes at `at` and decompresses them into the entry's
// handle, sized to the decompressed length.
OSErr loadCompressed(const ResourceFile& file, const ResourceEntry& entry, uint64_t at, uint32_t length) {
  auto* stored = static_cast<unsigned char*>(std::malloc(length > 0 ? length : 1));
  if (stored == nullptr) return memFullErr;
  OSErr err = noErr;
  CompressedHeader header;
  const char* problem = nullptr;
  if (!readFork(file, at, stored, length)) {
    err = ioErr;
  } else if (!readCompressedHeader(stored, length, &header, &problem)) {
    err = CantDecompress;
  } else if (header.decompressedLength > kMaxDecompressedLength) {
    problem = "decompressed length too large";
    err = CantDecompress;
  } else if (!ReallocateHandle(entry.handle, static_cast<Size>(header.decompressedLength))) {
    err = memFullErr;
  } else if (!decompressResource(stored, length, reinterpret_cast<unsigned char*>(*entry.handle),
                                 header.decompressedLength, &problem)) {
    err = CantDecompress;
  }
  if (problem != nullptr) logDamage(file, entry, problem);
  std::free(stored);
  return err;
}

}  // namespace

bool handleHasData(Handle h) { return h != nullptr && *h != nullptr && *h != kSizeZeroMasterPointer; }

void disposeResourceHandle(Handle h) {
  HClrRBit(h);
  DisposeHandle(h);
}

Handle resourceHandleFor(ResourceFile& file, ResourceEntry& entry, ResType type, LoadMode mode) {
  bool isNew = false;
  if (entry.handle == nullptr) {
    Handle h = NewEmptyHandle();
    if (h == nullptr) {
      setResError(memFullErr);
      return nullptr;
    }
    HSetRBit(h);
    setHandleTag(h, static_cast<uint8_t>(file.index));
    entry.handle = h;
    isNew = true;
  }
  Handle h = entry.handle;
  if ((mode == LoadMode::kForce || resourceLoadingOn()) && !handleHasData(h)) {
    if (loadEntryData(file, entry, type, isNew) != noErr) return entry.handle;
  }
  return h;
}

OSErr loadEntryData(ResourceFile& file, ResourceEntry& entry, ResType type, bool handleIsNew) {
  Handle h = entry.handle;
  auto giveUp = [&](OSErr err) {
    if (handleIsNew) {
      disposeResourceHandle(h);
      entry.handle = nullptr;
    } else if (handleHasData(h)) {
      EmptyHandle(h);
    }
    setResError(err);
    return err;
  };
  // An added resource released before it was written has no data anywhere;
  // its data offset of 0 would name another resource's data.
  if (!entry.onDisk) return giveUp(resNotFound);
  uint32_t length = 0;
  OSErr err = storedDataLength(file, entry, &length);
  if (err != noErr) return giveUp(err);
  uint64_t at = uint64_t{file.fork.dataOffset} + entry.dataOffset + 4;
  if (entry.compressed) {
    err = loadCompressed(file, entry, at, length);
    if (err != noErr) return giveUp(err);
  } else {
    if (!ReallocateHandle(h, static_cast<Size>(length))) return giveUp(memFullErr);
    if (length == 0) return noErr;
    if (!readFork(file, at, *h, length)) return giveUp(ioErr);
  }
  auto* data = reinterpret_cast<unsigned char*>(*h);
  length = static_cast<uint32_t>(GetHandleSize(h));
  entry.leftUnconverted = swapResourceData(SwapDirection::kToHost, type, entry.id, length, data, file.swapProc) ==
                          SwapOutcome::kTooShort;
  // Menus are drawn by the library's own definition procedure: the low word
  // of the procedure field (offset 6) marks it, when the record holds it.
  entry.menuMarked = type == kMenuType && length >= 10;
  if (entry.menuMarked) {
    entry.menuProcedure[0] = data[6];
    entry.menuProcedure[1] = data[7];
    data[6] = 0xFF;
    data[7] = 0xFF;
  }
  return noErr;
}

OSErr storedDataLength(const ResourceFile& file, const ResourceEntry& entry, uint32_t* length) {
  uint64_t at = uint64_t{file.fork.dataOffset} + entry.dataOffset;
  if (at + 4 > file.forkLength) {
    logDamage(file, entry, "data offset past the end of the file");
    return mapReadErr;
  }
  unsigned char lengthBytes[4];
  if (!readFork(file, at, lengthBytes, 4)) return ioErr;
  *length = TBX_GetByteSwapLONG(lengthBytes);
  if (*length > file.forkLength - at - 4) {
    logDamage(file, entry, "data length runs past the end of the file");
    return mapReadErr;
  }
  return noErr;
}

OSErr decompressedLength(const ResourceFile& file, const ResourceEntry& entry, uint32_t* length) {
  uint32_t stored = 0;
  OSErr err = storedDataLength(file, entry, &stored);
  if (err != noErr) return err;
  unsigned char header[kCompressedHeaderSize];
  if (stored < kCompressedHeaderSize) {
    logDamage(file, entry, "compressed data shorter than its header");
    return CantDecompress;
  }
  if (!readFork(file, uint64_t{file.fork.dataOffset} + entry.dataOffset + 4, header, sizeof header)) return ioErr;
  CompressedHeader facts;
  const char* problem = nullptr;
  if (!readCompressedHeader(header, sizeof header, &facts, &problem)) {
    logDamage(file, entry, problem);
    return CantDecompress;
  }
  *length = facts.decompressedLength;
  return noErr;
}

}  // namespace tbx
