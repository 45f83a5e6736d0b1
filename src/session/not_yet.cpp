/*
 * Weak stand-ins for the entry points of managers that start-up and shutdown
 * call (subsystems.h) but that do not exist yet. Each does the neutral thing;
 * a manager's own definition replaces it at link time, and its stand-in here
 * is then deleted.
 */
#include "session/subsystems.h"

#include "windows.h"

#define TBX_NOT_YET __attribute__((weak))

// NOT YET: the Dialog Manager's keyboard hook; until it exists keys pass on.
extern "C" TBX_NOT_YET LRESULT T_DlgKeyHook(int, WPARAM, LPARAM) { return 0; }

namespace tbx {

// NOT YET: Standard File.
TBX_NOT_YET void standardFileDefaults() {}
TBX_NOT_YET void standardFileBindGlobals() {}

// NOT YET: launch files.
TBX_NOT_YET void appFilesBuild(const char*) {}

// NOT YET: List Manager.
TBX_NOT_YET void listTableAllocate() {}
TBX_NOT_YET void listTableRelease() {}

// NOT YET: Printing Manager.
TBX_NOT_YET void printingDefaults() {}
TBX_NOT_YET void printingBindGlobals() {}
TBX_NOT_YET void printingHooksSet(void*, void*) {}

// NOT YET: Dialog Manager.
TBX_NOT_YET void alertSoundReset() {}

}  // namespace tbx
