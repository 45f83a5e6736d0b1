/*
 * What other managers may use of handles beyond the Toolbox calls: checking
 * that a handle is one of ours, and the six-bit tag the Resource Manager
 * keeps in a handle's state. Also the manager's own internals on records.
 */
#ifndef TBX_MEMORY_HANDLES_H
#define TBX_MEMORY_HANDLES_H

#include <cstdint>

#include "MacMemory.h"

namespace tbx {

struct MasterPointerRecord;

// True when `h` is a live handle of this Memory Manager.
bool isLiveHandle(Handle h);

// The tag in bits 6-11 of the handle's state (0 for nil or unknown handles).
uint8_t handleTag(Handle h);
void setHandleTag(Handle h, uint8_t tag);

// The zone record (what the current-zone global holds).
THz applicationZoneRecord();

// Frees a record's data and leaves it empty (EmptyHandle without checks).
// A purge forbids the cache: what it frees must go back to the system.
enum class CacheUse { Allowed, Forbidden };
void emptyRecord(MasterPointerRecord* record, CacheUse cacheUse);

// Session end: frees the data of every handle and every system pointer the
// application still holds.
void releaseAllHandleData();
void releaseAllPointers();

}  // namespace tbx

#endif
