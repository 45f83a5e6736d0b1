/*
 * The one application zone and the calls about memory as a whole: start-up
 * and shutdown, the zone record, free-memory figures from the system's
 * memory status, purging and compacting on request, the grow-zone
 * procedure, the memory limit, MemError and BlockMove.
 */
#include <algorithm>
#include <cstring>

#include "memory/block_cache.h"
#include "memory/handles.h"
#include "memory/master_pointers.h"
#include "memory/memory_state.h"
#include "memory/memory_testing.h"
#include "memory/sub_allocator.h"
#include "memory/system_blocks.h"
#include "session/subsystems.h"
#include "winuser.h"

namespace tbx {
namespace {

// Every function in this file reads and writes the one MemoryState through this alias of
// memoryStateStorage.
MemoryState& state = memoryStateStorage;

// Message sent by reportHeapDamage to the session's main window, with the damaged address as its
// lParam.
constexpr UINT kHeapDamageMessage = 1026;
constexpr int16_t kDefaultMoreMasters = 64;
// maxBlocks used after start-up, when the limit is switched off, and when TBX_SetMemoryLimits gets
// a count of zero or less.
constexpr int32_t kDefaultMaxBlocks = 0x7FFF;
constexpr long kLargestFigure = 0x7FFFFFFF;

// While active, these flags and this threshold take the place of the session flags and the system
// value in effectiveFlags and subAllocationThreshold. Zero-initialised, so it is inactive until
// overrideMemorySettings sets it.
struct SettingsOverride {
  bool active;
  uint32_t flags;
  int32_t threshold;
};
SettingsOverride overrideSettings;

uint32_t effectiveFlags() { return overrideSettings.active ? overrideSettings.flags : sessionFlags(); }

// The stand-in kernel presents itself as a Windows NT system, whose local
// heap has no 64 KB segment to compact.
constexpr bool kWindowsNT = true;

// Negative figures report as 0 and large ones as 0x7FFFFFFF. For example, FreeMem with 1,200,000
// bytes held under a limit of 1,000,000 gives 0.
long clampFigure(int64_t bytes) { return static_cast<long>(std::clamp<int64_t>(bytes, 0, kLargestFigure)); }

THz zoneRecord() { return &state.zone; }

}  // namespace

MemoryState memoryStateStorage;  // zero-initialised; no constructor runs

// Small-block allocation is off, so the threshold is 0, unless the flag is set. A configured 40000
// is cut to 32640, and a negative value becomes 0.
int32_t subAllocationThreshold() {
  if ((effectiveFlags() & kSessionSubAllocate) == 0) return 0;
  int32_t threshold = overrideSettings.active ? overrideSettings.threshold
                                              : systemValue(kSelectorSubAllocationThreshold);
  return std::clamp<int32_t>(threshold, 0, kMaxSubAllocationThreshold);
}

bool heapCheckEnabled() { return (effectiveFlags() & kSessionHeapCheck) != 0; }

// Counts the report first, then sends the message only while the main window still exists.
// SendMessageA returns only after that window has handled it.
void reportHeapDamage(const void* where) {
  ++state.heapDamageReports;
  debugMessage("Memory Manager: heap damage");
  MessageBeep(1);
  HWND mainWindow = sessionBlock().hwndMain;
  if (mainWindow != nullptr && IsWindow(mainWindow))
    SendMessageA(mainWindow, kHeapDamageMessage, 0, reinterpret_cast<LPARAM>(where));
}

THz applicationZoneRecord() { return zoneRecord(); }

void overrideMemorySettings(uint32_t flags, int32_t threshold) {
  overrideSettings = SettingsOverride{true, flags, threshold};
}

void clearMemorySettingsOverride() { overrideSettings = SettingsOverride{}; }

void memoryStartUp() {
  // A second start-up first runs a full shutdown, so whatever the earlier session held is released
  // before the fields are reset.
  if (state.started) memoryShutDown();
  // Handles and pointers made before the session (regions of an early
  // InitGraf, say) stay valid and become the session's own; only the zone
  // record, the limit and the grow-zone procedure start afresh.
  state.zone = Zone{};
  state.zone.moreMast = kDefaultMoreMasters;
  state.limit = MemoryLimit{};
  state.limit.maxBlocks = kDefaultMaxBlocks;
  state.growZoneGiven = state.growZoneCallable = nullptr;
  state.growZoneDepth = 0;
  state.heapDamageReports = 0;
  state.started = true;
  // Publishes the zone record in the global slot, which currentZone reads.
  storeGlobal<THz>(kSlotTheZone, zoneRecord());
}

// Handle data is released before the block cache is drained, and the small-block segments go last.
void memoryShutDown() {
  releaseAllHandleData();
  drainBlockCache();
  releaseAllPointers();
  releaseMasterPointerBlocks();
  releaseAllSegments();
  // The callable is freed only when it differs from the given procedure, that is, when makeProc
  // produced it. The given procedure itself is never freed here.
  if (state.growZoneCallable != nullptr && state.growZoneCallable != state.growZoneGiven &&
      sessionBlock().freeProc != nullptr)
    sessionBlock().freeProc(reinterpret_cast<void*>(state.growZoneCallable));
  state.growZoneGiven = state.growZoneCallable = nullptr;
  state.started = false;
}

}  // namespace tbx

using namespace tbx;

extern "C" {

// ---- The zone ----------------------------------------------------------------

static THz currentZone() {
  // Falls back to the library's own record when the slot is empty, such as before memoryStartUp
  // has stored it.
  THz zone = loadGlobal<THz>(kSlotTheZone);
  return zone != nullptr ? zone : zoneRecord();
}

THz GetZone(void) {
  setMemError(noErr);
  return currentZone();
}

THz ApplicationZone(void) { return currentZone(); }

THz HandleZone(Handle h) {
  // A null handle sets nilHandleErr, but the single zone is returned either way.
  setMemError(h != nullptr ? OSErr{noErr} : OSErr{nilHandleErr});
  return currentZone();
}

THz SystemZone(void) {
  reportUnsupported("SystemZone");
  return nullptr;
}

Handle GZSaveHnd(void) {
  reportUnsupported("GZSaveHnd");
  return nullptr;
}

Ptr TopMem(void) {
  reportUnsupported("TopMem");
  return nullptr;
}

long TempFreeMem(void) {
  reportUnsupported("TempFreeMem");
  return 0;
}

// With one zone and no fixed layout, these calls only clear MemError.
void InitZone(GrowZoneUPP pgrowZone, short cmoreMasters, void* limitPtr, void* startPtr) { setMemError(noErr); }
void SetZone(THz hz) { setMemError(noErr); }
void SetApplLimit(void* zoneLimit) { setMemError(noErr); }
void MaxApplZone(void) { setMemError(noErr); }
void ReserveMem(Size cbNeeded) { setMemError(noErr); }
void TBX_SetMemLimits(void) {}
void TBX_CheckMacHeap(void) {}
void TBX_ATHCA(void) {}
long xInitMemManDLL(void) { return 0; }

// ---- Figures -----------------------------------------------------------------

long FreeMem(void) {
  setMemError(noErr);
  // Cached blocks are free for the application's next handles.
  if (state.limit.enabled) return clampFigure(state.limit.limit - state.bytesHeld + state.cache.bytes);
  MEMORYSTATUS status;
  GlobalMemoryStatus(&status);
  int64_t available;
  if (status.dwTotalPageFile != 0) {
    // An available page-file figure above the total is treated as none. The configured reserve is
    // then taken off.
    available = status.dwAvailPageFile > status.dwTotalPageFile ? 0 : static_cast<int64_t>(status.dwAvailPageFile);
    available -= systemValue(kSelectorMemoryReserve);
  } else {
    available = status.dwAvailPhys >= status.dwTotalPhys ? 0 : static_cast<int64_t>(status.dwAvailPhys);
  }
  // A further 32768 bytes are kept back, and the result is clamped to 0…0x7FFFFFFF.
  return clampFigure(available - 32768);
}

long MaxBlock(void) { return FreeMem(); }

void PurgeSpace(SInt32* total, SInt32* contig) {
  auto most = static_cast<SInt32>(std::min<long>(MaxBlock(), 0x7FFFFFFF));
  if (total != nullptr) *total = most;
  // The contiguous figure never exceeds 65536, whatever the total.
  if (contig != nullptr) *contig = std::min<SInt32>(most, 65536);
}

Size MaxMem(Size* grow) {
  setMemError(noErr);
  // kWindowsNT is a constant true, so the fixed figure is always returned and the LocalCompact
  // line below is not reached.
  if (kWindowsNT) return 0x7F000000;
  return static_cast<Size>(clampFigure(static_cast<int64_t>(LocalCompact(0))));
}

Size CompactMem(Size cbNeeded) {
  setMemError(noErr);
  // purgeFor runs in every case. With kWindowsNT set, cbNeeded is reported whatever was freed.
  if (purgeFor(cbNeeded) >= cbNeeded || kWindowsNT) return cbNeeded;
  return static_cast<Size>(clampFigure(static_cast<int64_t>(LocalCompact(static_cast<UINT>(std::max(cbNeeded, 0))))));
}

void PurgeMem(Size cbNeeded) {
  setMemError(noErr);
  // Requests of 65536 bytes or more return without purging anything.
  if (cbNeeded >= 65536) return;
  // The application asks for purgeable handles to go: the cached blocks go
  // too, but do not count for them.
  drainBlockCache();
  // The local heap is compacted only when the purgeable handles fell short. A negative cbNeeded is
  // passed as 0.
  if (purgeHandles(cbNeeded) < cbNeeded) LocalCompact(static_cast<UINT>(std::max(cbNeeded, 0)));
}

long StackSpace(void) { return 2048; }

Ptr GetApplLimit(void) {
  int64_t limit = state.limit.enabled ? state.limit.limit : static_cast<int64_t>(LocalCompact(0));
  // The limit is a byte count, turned into an address by adding it to the zone record's address.
  return reinterpret_cast<Ptr>(reinterpret_cast<uintptr_t>(zoneRecord()) + static_cast<uintptr_t>(limit));
}

// ---- Grow zone, MemError, BlockMove ------------------------------------------

void SetGrowZone(GrowZoneUPP growZone) {
  setMemError(noErr);
  const TBX_SessionBlock& session = sessionBlock();
  // With direct procedures the given pointer is called as it is: no thunk is made, and none is
  // freed.
  bool direct = sessionFlag(kSessionDirectProcs);
  if (!direct && state.growZoneCallable != nullptr && state.growZoneCallable != state.growZoneGiven &&
      session.freeProc != nullptr)
    session.freeProc(reinterpret_cast<void*>(state.growZoneCallable));
  state.growZoneGiven = growZone;
  state.growZoneCallable = growZone;
  // When makeProc yields nothing, the given procedure is kept as the callable.
  if (growZone != nullptr && !direct && session.makeProc != nullptr) {
    void* made = session.makeProc(reinterpret_cast<void*>(growZone), session.hInstance);
    if (made != nullptr) state.growZoneCallable = reinterpret_cast<GrowZoneUPP>(made);
  }
}

OSErr MemError(void) { return memError(); }

void BlockMove(const void* srcPtr, void* destPtr, Size byteCount) {
  setMemError(noErr);
  auto refused = [](const void* p) { return p == nullptr || p == sizeZeroMarker(); };
  // A count below 1, the same source and destination, or a null or size-zero pointer leaves memory
  // untouched.
  if (byteCount < 1 || srcPtr == destPtr || refused(srcPtr) || refused(destPtr)) return;
  // memmove, so overlapping ranges copy correctly.
  std::memmove(destPtr, srcPtr, static_cast<size_t>(byteCount));
}

void BlockMoveData(const void* srcPtr, void* destPtr, Size byteCount) { BlockMove(srcPtr, destPtr, byteCount); }

// ---- The library's own calls -------------------------------------------------

void TBX_SetMemoryLimits(Boolean enabled, long limit, long threshold, short maxBlocks) {
  if (enabled != 0) {
    state.limit = MemoryLimit{true, limit, threshold, maxBlocks > 0 ? maxBlocks : kDefaultMaxBlocks};
  } else {
    state.limit = MemoryLimit{false, 0, 0, kDefaultMaxBlocks};
  }
}

void TBX_ComputeMemorySize(unsigned long* totalPageFile, unsigned long* availPageFile,
                           unsigned long* totalPhys, unsigned long* availPhys, unsigned long* held) {
  MEMORYSTATUS status;
  GlobalMemoryStatus(&status);
  if (totalPageFile != nullptr) *totalPageFile = status.dwTotalPageFile;
  if (availPageFile != nullptr) *availPageFile = status.dwAvailPageFile;
  if (totalPhys != nullptr) *totalPhys = status.dwTotalPhys;
  if (availPhys != nullptr) *availPhys = status.dwAvailPhys;
  // A negative byte count reports as 0.
  if (held != nullptr) *held = static_cast<unsigned long>(std::max<int64_t>(state.bytesHeld, 0));
}

// The stand-in kernel has no 16-bit system heaps to measure, and its version
// word is never that of Windows 3, so nothing is short of system resources.
short TBX_GetFreeSystemResources(short kind) { return 100; }

short TBX_MemCheck(void) {
  // With the heap check off, the segments are not examined and 1 is returned.
  if (!heapCheckEnabled()) return 1;
  return checkAllSegments() ? 1 : 0;
}

}  // extern "C"

namespace tbx {

// Gathers bytes held, system blocks held, handles in use, segment count and damage reports into
// one snapshot.
MemoryFigures memoryFigures() {
  return MemoryFigures{state.bytesHeld, state.systemBlocksHeld, handlesInUse(), segmentCount(),
                       state.heapDamageReports};
}

}  // namespace tbx
