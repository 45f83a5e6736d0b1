/*
 * The window classes registered with the stand-in (RegisterClassA), for the
 * window calls that create windows of a class.
 */
#ifndef TBXWIN_USER_WINDOW_CLASS_H
#define TBXWIN_USER_WINDOW_CLASS_H

#include "winuser.h"

namespace win {

// The class named `className` (a name or an atom) visible to `module`: one
// the module registered, else a global class. Null when there is none. The
// record stays valid until the class is unregistered.
const WNDCLASSA* findWindowClass(HINSTANCE module, LPCSTR className);

}  // namespace win

#endif
