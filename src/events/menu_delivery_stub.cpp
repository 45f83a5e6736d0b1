/*
 * NOT YET: the menu calls of message translation, until the Menu Manager
 * brings its own: a menu command is posted as a click in the menu bar, and
 * a menu about to open needs nothing.
 */
#include "events/event_state.h"

extern "C" {

TBXAPI void TBX_EventMenuSel(SInt32 command) { tbx::postFrameAction(tbx::FrameAction::MenuBar); }

TBXAPI void TBX_InitMenuMsg(HMENU menu) {}

}  // extern "C"
