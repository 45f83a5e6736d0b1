/*
 * Window classes of the stand-in: RegisterClassA, GetClassInfoA and
 * UnregisterClassA. Each class keeps a copy of its record and of its names;
 * its atom comes from the global atom table.
 */
#include <strings.h>

#include <string>
#include <vector>

#include "user/window_class.h"
#include "winbase.h"

namespace win {
namespace {

struct WindowClass {
  WNDCLASSA record;
  std::string name;
  std::string menuName;
  bool menuIsId;
  ATOM atom;
};

std::vector<WindowClass*>& classes() {
  static auto* instance = new std::vector<WindowClass*>;  // lives for the process
  return *instance;
}

bool sameModule(HINSTANCE a, HINSTANCE b) {
  HINSTANCE exe = GetModuleHandleA(nullptr);
  return (a != nullptr ? a : exe) == (b != nullptr ? b : exe);
}

bool namesClass(const WindowClass& c, LPCSTR className) {
  if (IS_INTRESOURCE(className)) return c.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(className));
  return strcasecmp(c.name.c_str(), className) == 0;
}

int findIndex(HINSTANCE module, LPCSTR className, bool globalToo) {
  if (className == nullptr) return -1;
  std::vector<WindowClass*>& all = classes();
  for (size_t i = 0; i < all.size(); ++i)
    if (namesClass(*all[i], className) && sameModule(all[i]->record.hInstance, module)) return static_cast<int>(i);
  if (globalToo)
    for (size_t i = 0; i < all.size(); ++i)
      if (namesClass(*all[i], className) && (all[i]->record.style & CS_GLOBALCLASS) != 0) return static_cast<int>(i);
  return -1;
}

}  // namespace

const WNDCLASSA* findWindowClass(HINSTANCE module, LPCSTR className) {
  int index = findIndex(module, className, true);
  return index < 0 ? nullptr : &classes()[static_cast<size_t>(index)]->record;
}

}  // namespace win

extern "C" {

ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
  if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
      IS_INTRESOURCE(windowClass->lpszClassName) || windowClass->lpszClassName[0] == '\0' ||
      windowClass->cbClsExtra < 0 || windowClass->cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (win::findIndex(windowClass->hInstance, windowClass->lpszClassName, false) >= 0) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  ATOM atom = GlobalAddAtomA(windowClass->lpszClassName);
  if (atom == 0) return 0;
  auto* c = new win::WindowClass;
  c->record = *windowClass;
  c->name = windowClass->lpszClassName;
  c->menuIsId = windowClass->lpszMenuName != nullptr && IS_INTRESOURCE(windowClass->lpszMenuName);
  if (windowClass->lpszMenuName != nullptr && !c->menuIsId) c->menuName = windowClass->lpszMenuName;
  c->record.lpszClassName = c->name.c_str();
  if (windowClass->lpszMenuName != nullptr && !c->menuIsId) c->record.lpszMenuName = c->menuName.c_str();
  c->atom = atom;
  win::classes().push_back(c);
  return atom;
}

BOOL WINAPI GetClassInfoA(HINSTANCE module, LPCSTR className, LPWNDCLASSA windowClass) {
  const WNDCLASSA* found = win::findWindowClass(module, className);
  if (found == nullptr || windowClass == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *windowClass = *found;
  return TRUE;
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE module) {
  int index = win::findIndex(module, className, false);
  if (index < 0) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  std::vector<win::WindowClass*>& all = win::classes();
  win::WindowClass* c = all[static_cast<size_t>(index)];
  GlobalDeleteAtom(c->atom);
  all.erase(all.begin() + index);
  delete c;
  return TRUE;
}

}  // extern "C"
