// The clipboard's hooks for the display (which mirrors text with the host's
// clipboard) and for tests.
#ifndef TBXWIN_USER_CLIPBOARD_H
#define TBXWIN_USER_CLIPBOARD_H

#include "windef.h"

namespace win::user {

// Called after each change of the clipboard's contents, when it is
// closed; one hook at a time (nullptr removes it).
using ClipboardChangeHook = void (*)(void* context);
void setClipboardChangeHook(ClipboardChangeHook hook, void* context);
// Empties the clipboard, forgets the viewer, the owner and the registered
// names (tests; session end).
void clipboardReset();

}  // namespace win::user

#endif
