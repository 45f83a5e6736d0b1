/*
 * The window classes registered with the stand-in (RegisterClassA,
 * RegisterClassExA), for the window calls that create windows of a class,
 * and the system classes the stand-in registers itself.
 */
#ifndef TBXWIN_USER_WINDOW_CLASS_H
#define TBXWIN_USER_WINDOW_CLASS_H

#include <string>
#include <vector>

#include "winuser.h"

namespace win {

struct WindowClass {
  WNDCLASSA record;
  HICON smallIcon;
  std::string name;
  std::string menuName;
  bool menuIsId;
  ATOM atom;
  std::vector<uint8_t> extra;
  int windows;  // live windows of the class; it cannot go while any remain
};

// The class named `className` (a name or an atom) visible to `module`: one
// the module registered, else a global class. Null when there is none. The
// record stays valid until the class is unregistered.
const WNDCLASSA* findWindowClass(HINSTANCE module, LPCSTR className);
WindowClass* findClass(HINSTANCE module, LPCSTR className);

// Registers "button", "edit", "static", "scrollbar", "listbox", "combobox"
// and "MDIClient" as global classes, once. Their procedures are the
// stand-in's own (default behaviour until their controls arrive).
void registerSystemClasses();
// The scroll bar's size box and the MDI client's procedures.
LRESULT CALLBACK scrollBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK mdiClientProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace win

#endif
