/*
 * The session state the other managers read (see session.h): flags, settings,
 * the library's copy of the session parameter block and the global slots.
 * FIXME: start-up, shutdown and TBX_SystemValue grow here.
 */
#include "session/session.h"

#include <cstdio>

namespace tbx {
namespace {

// Fallback storage for every slot: as large as the widest global (the arrow
// cursor record, 68 bytes), aligned for any pointer.
struct alignas(16) SlotStorage {
  unsigned char bytes[80];
};

struct SessionState {
  TBX_SessionBlock block;
  void* slots[kTBXGlobalSlots];
  SlotStorage fallback[kTBXGlobalSlots];
  bool active;
};

SessionState state;  // zero-initialised; no constructor runs

int slotIndex(int slot) {
  if (slot < 4 || slot > 236 || (slot & 3) != 0) return -1;
  return slot / 4 - 1;
}

}  // namespace

void* globalSlot(int slot) {
  int index = slotIndex(slot);
  if (index < 0) return state.fallback[0].bytes;
  void* bound = state.slots[index];
  return bound != nullptr ? bound : state.fallback[index].bytes;
}

uint32_t sessionFlags() { return state.block.flags; }

int32_t systemValue(int selector) { return 0; }

bool sessionSwitch(uint16_t bit) { return false; }

const TBX_SessionBlock& sessionBlock() { return state.block; }

bool sessionActive() { return state.active; }

void debugMessage(const char* text) { std::fprintf(stderr, "DebugStr: %s\n", text); }

void reportUnsupported(const char* callName) { std::fprintf(stderr, "DebugStr:  %s\n", callName); }

}  // namespace tbx
