/*
 * I/O failure injection for tests, the file counterpart of the Memory
 * Manager's allocation hook. Every write (WriteFile, SetEndOfFile), flush,
 * close of a file handle and rename (MoveFileA, MoveFileExA) counts once;
 * the chosen one fails as a full disk or a failing device would. A failed
 * write puts the first half of its bytes on disk, as a disk that fills up
 * part way does. Persistent failure fails every later operation too, which
 * is what a crash looks like from the disk: nothing more arrives.
 *
 *   for (uint32_t n = 1;; ++n) {
 *     win::injectIoFailure(n);
 *     OSErr err = operationUnderTest();
 *     bool fired = win::ioFailureFired();
 *     win::clearIoFailure();
 *     ...check the files on disk...
 *     if (!fired) break;
 *   }
 */
#ifndef TBX_PLATFORM_KERNEL_IO_FAULTS_H
#define TBX_PLATFORM_KERNEL_IO_FAULTS_H

#include <cstdint>

#include "winbase.h"

namespace win {

enum class IoOperation { kWrite, kFlush, kClose, kRename };

enum class IoFaultPersistence {
  kOnce,        // only the nth operation fails
  kPersistent,  // the nth and every later operation fail
};

// Arms the hook: counting starts at the next operation (1 = that one).
// `error` is the last error the failing call leaves (ERROR_DISK_FULL by
// default; ERROR_WRITE_FAULT for a failing device).
void injectIoFailure(uint32_t nth, IoFaultPersistence persistence = IoFaultPersistence::kOnce,
                     DWORD error = ERROR_DISK_FULL);

// Disarms the hook and resets its counters.
void clearIoFailure();

// True once an injected failure was served since the hook was armed.
bool ioFailureFired();

// Operations counted since the hook was armed.
uint32_t ioOperations();

// For the stand-in itself: counts an operation and says whether it must
// fail, with the error to report.
bool ioShouldFail(IoOperation operation, DWORD* error);

}  // namespace win

#endif
