/*
 * The debugger interface of the stand-in: OutputDebugStringA writes to the
 * standard error stream and DebugBreak is counted, never trapped, so that a
 * headless run goes on. Both are recorded for tests.
 */
#include <cstdio>
#include <string>

#include "kernel/system_control.h"
#include "winbase.h"

namespace win {
namespace {

struct DebugRecord {
  std::string output;
  int breaks = 0;
};

DebugRecord& record() {
  static DebugRecord* instance = new DebugRecord;  // lives for the process
  return *instance;
}

}  // namespace

const std::string& debugOutput() { return record().output; }
int debugBreakCount() { return record().breaks; }
void clearDebugRecord() {
  record().output.clear();
  record().breaks = 0;
}

}  // namespace win

extern "C" {

void WINAPI OutputDebugStringA(LPCSTR text) {
  if (text == nullptr) return;
  win::record().output += text;
  std::fputs(text, stderr);
  std::fflush(stderr);
}

void WINAPI DebugBreak(void) {
  ++win::record().breaks;
  std::fputs("DebugBreak\n", stderr);
}

}  // extern "C"
