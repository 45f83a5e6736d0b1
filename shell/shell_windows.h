// The frame window (and MDI client) of the running application, kept by
// the shell's start-up and read by its window procedure.
#ifndef TBX_SHELL_SHELL_WINDOWS_H
#define TBX_SHELL_SHELL_WINDOWS_H

#include "windows.h"

namespace tbxapp {

struct ShellWindows {
  HWND frame;
  HWND client;
};
ShellWindows& shellWindows();

}  // namespace tbxapp

#endif
