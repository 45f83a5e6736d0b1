/*
 * The I/O failure hook (io_faults.h): one counter shared by every file
 * operation that changes what is on disk.
 */
#include "kernel/io_faults.h"

namespace win {
namespace {

struct IoFaultHook {
  uint32_t armedAt;  // 0: disarmed
  uint32_t operations;
  IoFaultPersistence persistence;
  DWORD error;
  bool fired;
};

IoFaultHook hook;  // zero-initialised; no constructor runs

}  // namespace

void injectIoFailure(uint32_t nth, IoFaultPersistence persistence, DWORD error) {
  hook = {nth, 0, persistence, error, false};
}

void clearIoFailure() { hook = {}; }

bool ioFailureFired() { return hook.fired; }

uint32_t ioOperations() { return hook.operations; }

bool ioShouldFail(IoOperation operation, DWORD* error) {
  (void)operation;
  if (hook.armedAt == 0) return false;
  ++hook.operations;
  bool fails = hook.persistence == IoFaultPersistence::kPersistent ? hook.operations >= hook.armedAt
                                                                   : hook.operations == hook.armedAt;
  if (!fails) return false;
  hook.fired = true;
  *error = hook.error;
  return true;
}

}  // namespace win
