/*
 * Window classes of the stand-in: RegisterClassA/ExA, GetClassInfoA/ExA,
 * UnregisterClassA, the class longs and the system classes. Each class keeps
 * a copy of its record, its names and its extra bytes; its atom comes from
 * the global atom table.
 */
#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "user/window.h"
#include "user/window_class.h"
#include "winbase.h"

namespace win {
namespace {

// registerClass refuses a class asking for more than this in either its class or its window extra
// bytes, so neither count can size a vector beyond this many bytes.
constexpr int kMaxExtraBytes = 40000;  // beyond what any real class asks for

// The list holds pointers, so a class keeps its address while others are added or erased;
// findWindowClass hands out &record and windows keep windowClass. Order is registration order, and
// findIndex returns the first match.
std::vector<WindowClass*>& classes() {
  static auto* instance = new std::vector<WindowClass*>;  // lives for the process
  return *instance;
}

// A null module stands for the executable, so a class registered with a null hInstance matches a
// lookup by GetModuleHandleA(nullptr), and the other way round.
bool sameModule(HINSTANCE a, HINSTANCE b) {
  HINSTANCE exe = GetModuleHandleA(nullptr);
  return (a != nullptr ? a : exe) == (b != nullptr ? b : exe);
}

// A class name given as an atom (IS_INTRESOURCE) matches by atom; a string matches
// case-insensitively, so "Button" finds "button".
bool namesClass(const WindowClass& c, LPCSTR className) {
  if (IS_INTRESOURCE(className)) return c.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(className));
  return strcasecmp(c.name.c_str(), className) == 0;
}

// Two passes: first the classes of `module`, then, with `globalToo`, any CS_GLOBALCLASS class. A
// module's own class therefore shadows a global one of the same name. The index holds only until
// the next register or unregister.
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

// Copies the caller's record into a new class. It returns the atom, or 0 with the last error set.
// When GlobalAddAtomA fails, the error is whatever that call left.
ATOM registerClass(const WNDCLASSA& wc, HICON smallIcon) {
  if (wc.lpszClassName == nullptr || IS_INTRESOURCE(wc.lpszClassName) || wc.lpszClassName[0] == '\0' ||
      wc.cbClsExtra < 0 || wc.cbWndExtra < 0 || wc.cbClsExtra > kMaxExtraBytes ||
      wc.cbWndExtra > kMaxExtraBytes) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Duplicates are sought only within the same module. Another module may register a name that a
  // global class already uses and then sees its own.
  if (findIndex(wc.hInstance, wc.lpszClassName, false) >= 0) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  // Each registration of a name adds one reference to the global atom, which UnregisterClassA
  // gives back with GlobalDeleteAtom.
  ATOM atom = GlobalAddAtomA(wc.lpszClassName);
  if (atom == 0) return 0;
  // The braces zero every field, so a new class starts with no windows counted.
  auto* c = new WindowClass{};
  c->record = wc;
  c->smallIcon = smallIcon;
  c->name = wc.lpszClassName;
  // A menu given as an integer id is kept as the pointer value itself; only a string name is
  // copied.
  c->menuIsId = wc.lpszMenuName != nullptr && IS_INTRESOURCE(wc.lpszMenuName);
  if (wc.lpszMenuName != nullptr && !c->menuIsId) c->menuName = wc.lpszMenuName;
  // The record's string pointers are moved to the class's own copies, so the caller may free its
  // strings once this returns.
  c->record.lpszClassName = c->name.c_str();
  if (wc.lpszMenuName != nullptr && !c->menuIsId) c->record.lpszMenuName = c->menuName.c_str();
  c->atom = atom;
  // The class extra bytes start zeroed and are read and written through GetClassLongA and
  // SetClassLongA.
  c->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
  classes().push_back(c);
  return atom;
}

}  // namespace

const WNDCLASSA* findWindowClass(HINSTANCE module, LPCSTR className) {
  WindowClass* c = findClass(module, className);
  return c == nullptr ? nullptr : &c->record;
}

WindowClass* findClass(HINSTANCE module, LPCSTR className) {
  // Runs first so that "button" and the other system classes are found even before any
  // RegisterClass call.
  registerSystemClasses();
  int index = findIndex(module, className, true);
  return index < 0 ? nullptr : classes()[static_cast<size_t>(index)];
}

void registerSystemClasses() {
  // Once the flag is set, later calls return at once, so each system class is registered at most
  // once per process.
  static bool done = false;
  if (done) return;
  done = true;
  struct SystemClass {
    const char* name;
    WNDPROC procedure;
    UINT style;
    HCURSOR cursor;
    int brush;
  };
  // Procedures of the controls come with the controls; until then they
  // behave as plain windows.
  const SystemClass kClasses[] = {
      {"button", DefWindowProcA, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr, 0},
      {"edit", DefWindowProcA, CS_DBLCLKS, nullptr, 0},
      {"static", DefWindowProcA, CS_DBLCLKS, nullptr, 0},
      {"scrollbar", scrollBarProcedure, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr, 0},
      {"listbox", DefWindowProcA, CS_DBLCLKS, nullptr, 0},
      {"combobox", DefWindowProcA, CS_DBLCLKS, nullptr, 0},
      {"MDIClient", mdiClientProcedure, 0, nullptr, COLOR_APPWORKSPACE + 1},
  };
  for (const SystemClass& s : kClasses) {
    WNDCLASSA wc = {};
    // CS_GLOBALCLASS lets every module reach these classes through findIndex's second pass.
    wc.style = s.style | CS_GLOBALCLASS;
    wc.lpfnWndProc = s.procedure;
    wc.cbWndExtra = 16;  // room for the controls' own state
    // Registered under the executable. The executable then cannot register its own "button"
    // (ERROR_CLASS_ALREADY_EXISTS), while another module can and shadows it for itself.
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A colour index plus one becomes the background brush; 0 means no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(s.brush));
    wc.lpszClassName = s.name;
    registerClass(wc, nullptr);
  }
}

}  // namespace win

extern "C" {

ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
  if (windowClass == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  win::registerSystemClasses();
  return win::registerClass(*windowClass, nullptr);
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass) {
  // cbSize must equal the structure's size exactly.
  if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  win::registerSystemClasses();
  WNDCLASSA wc = {windowClass->style,         windowClass->lpfnWndProc, windowClass->cbClsExtra,
                  windowClass->cbWndExtra,    windowClass->hInstance,   windowClass->hIcon,
                  windowClass->hCursor,       windowClass->hbrBackground, windowClass->lpszMenuName,
                  windowClass->lpszClassName};
  // WNDCLASSA has no small icon, so it travels separately to registerClass.
  return win::registerClass(wc, windowClass->hIconSm);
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

BOOL WINAPI GetClassInfoExA(HINSTANCE module, LPCSTR className, LPWNDCLASSEXA windowClass) {
  win::WindowClass* c = win::findClass(module, className);
  if (c == nullptr || windowClass == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  const WNDCLASSA& r = c->record;
  *windowClass = WNDCLASSEXA{sizeof(WNDCLASSEXA), r.style,   r.lpfnWndProc,   r.cbClsExtra,
                             r.cbWndExtra,        r.hInstance, r.hIcon,       r.hCursor,
                             r.hbrBackground,     r.lpszMenuName, r.lpszClassName, c->smallIcon};
  return TRUE;
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE module) {
  // Only the given module's classes are looked up, so a global class registered by another module
  // is not found through this module's handle.
  int index = win::findIndex(module, className, false);
  if (index < 0) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  std::vector<win::WindowClass*>& all = win::classes();
  win::WindowClass* c = all[static_cast<size_t>(index)];
  // The count covers live windows of the class; a class with any left stays registered.
  if (c->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  GlobalDeleteAtom(c->atom);
  // Pointers obtained from findWindowClass, GetClassInfoA or GetClassLongA(GCL_MENUNAME) dangle
  // after this.
  all.erase(all.begin() + index);
  delete c;
  return TRUE;
}

ULONG_PTR WINAPI GetClassLongA(HWND window, int index) {
  win::Window* w = win::lookupWindow(window);
  if (w == nullptr || w->windowClass == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  win::WindowClass& c = *w->windowClass;
  // A non-negative index is a byte offset into the class extra bytes and needs four bytes. For
  // example, with cbClsExtra 8, offset 4 reads bytes 4 to 7, while offset 5 fails because 5 + 4 >
  // 8.
  if (index >= 0) {
    if (static_cast<size_t>(index) + sizeof(LONG) > c.extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG value;
    // memcpy reads at any offset, aligned or not.
    std::memcpy(&value, c.extra.data() + index, sizeof value);
    // The value is sign-extended through LONG_PTR, so a stored -1 returns with every bit set.
    return static_cast<ULONG_PTR>(static_cast<LONG_PTR>(value));
  }
  switch (index) {
    case GCL_MENUNAME: return reinterpret_cast<ULONG_PTR>(c.record.lpszMenuName);
    case GCL_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.record.hbrBackground);
    case GCL_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.record.hCursor);
    case GCL_HICON: return reinterpret_cast<ULONG_PTR>(c.record.hIcon);
    case GCL_HICONSM: return reinterpret_cast<ULONG_PTR>(c.smallIcon);
    case GCL_HMODULE: return reinterpret_cast<ULONG_PTR>(c.record.hInstance);
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c.record.cbWndExtra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(c.record.cbClsExtra);
    case GCL_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.record.lpfnWndProc);
    case GCL_STYLE: return c.record.style;
    case GCW_ATOM: return c.atom;
    default: break;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

ULONG_PTR WINAPI SetClassLongA(HWND window, int index, LONG_PTR value) {
  win::Window* w = win::lookupWindow(window);
  if (w == nullptr || w->windowClass == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  win::WindowClass& c = *w->windowClass;
  // The old value is read before writing. For an offset out of range, GetClassLongA already sets
  // ERROR_INVALID_INDEX and the write below is skipped.
  ULONG_PTR previous = GetClassLongA(window, index);
  if (index >= 0) {
    if (static_cast<size_t>(index) + sizeof(LONG) > c.extra.size()) return 0;
    // Only the low 32 bits of `value` are stored in the extra bytes.
    LONG v = static_cast<LONG>(value);
    std::memcpy(c.extra.data() + index, &v, sizeof v);
    return previous;
  }
  switch (index) {
    case GCL_HBRBACKGROUND: c.record.hbrBackground = reinterpret_cast<HBRUSH>(value); break;
    case GCL_HCURSOR: c.record.hCursor = reinterpret_cast<HCURSOR>(value); break;
    case GCL_HICON: c.record.hIcon = reinterpret_cast<HICON>(value); break;
    case GCL_HICONSM: c.smallIcon = reinterpret_cast<HICON>(value); break;
    case GCL_WNDPROC: c.record.lpfnWndProc = reinterpret_cast<WNDPROC>(value); break;
    case GCL_STYLE: c.record.style = static_cast<UINT>(value); break;
    case GCL_HMODULE: c.record.hInstance = reinterpret_cast<HINSTANCE>(value); break;
    default:
      // The extra byte counts, the atom and the menu name are fixed here.
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
  return previous;
}

WORD WINAPI GetClassWord(HWND window, int index) {
  // Truncates to 16 bits, which holds an atom whole (GCW_ATOM).
  return static_cast<WORD>(GetClassLongA(window, index));
}

int WINAPI GetClassNameA(HWND window, LPSTR buffer, int size) {
  win::Window* w = win::lookupWindow(window);
  if (w == nullptr || w->windowClass == nullptr || buffer == nullptr || size <= 0) return 0;
  const std::string& name = w->windowClass->name;
  // At most size - 1 characters are copied so the terminator fits. For "button" (6 characters):
  // size 4 copies "but" and returns 3; size 6 returns 5; size 7 returns 6.
  size_t n = name.size() < static_cast<size_t>(size) ? name.size() : static_cast<size_t>(size) - 1;
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

}  // extern "C"
