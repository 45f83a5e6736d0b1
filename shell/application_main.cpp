/*
 * The process entry of a classic application built with the shell: its
 * own main is renamed TBXApp_ToolboxMain at compile time (so that
 * `void main(void)` builds) and runs inside the session. A C source's main
 * has C linkage; a C++ source's keeps C++ linkage, with or without
 * arguments, so each form is looked for under its own symbol.
 */
#include "TBXApp.h"

extern "C" void cToolboxMain(void) __asm__("TBXApp_ToolboxMain") __attribute__((weak));
void cxxToolboxMain() __asm__("_Z18TBXApp_ToolboxMainv") __attribute__((weak));
void cxxToolboxMainWithArguments(int argc, char** argv) __asm__("_Z18TBXApp_ToolboxMainiPPc")
    __attribute__((weak));

namespace {

int savedArgc;
char** savedArgv;

void runToolboxMain() {
  if (&cToolboxMain != nullptr)
    cToolboxMain();
  else if (&cxxToolboxMain != nullptr)
    cxxToolboxMain();
  else if (&cxxToolboxMainWithArguments != nullptr)
    cxxToolboxMainWithArguments(savedArgc, savedArgv);
}

}  // namespace

int main(int argc, char** argv) {
  savedArgc = argc;
  savedArgv = argv;
  return TBXApp_Run(argc, argv, runToolboxMain);
}
