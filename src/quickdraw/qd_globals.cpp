/*
 * qd: the QuickDraw globals record of applications that do not define their
 * own. The definition is weak, so an application's own `qd` replaces it in
 * the library as well; the start-up code binds its fields to the globals
 * pointer block (thePort, the patterns, arrow, screenBits) and Random draws
 * from its randSeed.
 */
#include "Quickdraw.h"
#include "utilities/random.h"

extern "C" {
// Constant-initialised: no code runs at load.
__attribute__((weak)) TBXAPI QDGlobals qd = {{}, tbx::kInitialRandomSeed, {}, {}, {}, {}, {}, {}, {}, nullptr};
}
