/*
 * Test access to the settings the Memory Manager reads from the session
 * (the flags kSessionSubAllocate and kSessionHeapCheck, the small-block
 * threshold), so that its tests do not depend on a full session start-up.
 */
#ifndef TBX_MEMORY_MEMORY_TESTING_H
#define TBX_MEMORY_MEMORY_TESTING_H

#include <cstdint>

namespace tbx {

// Until cleared, the manager reads `flags` and `threshold` instead of the
// session's flags and TBX_SystemValue selector 15.
void overrideMemorySettings(uint32_t flags, int32_t threshold);
void clearMemorySettingsOverride();

// Figures the zone calls do not show.
struct MemoryFigures {
  int64_t bytesHeld;
  int64_t systemBlocksHeld;
  uint32_t handlesInUse;
  uint32_t segments;
  uint32_t heapDamageReports;
};
MemoryFigures memoryFigures();

}  // namespace tbx

#endif
