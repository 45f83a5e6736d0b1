/*
 * Cursors: LoadCursorA for the standard cursors (one shared handle each),
 * CreateCursor from AND and XOR planes, DestroyCursor, SetCursor,
 * GetCursor and ShowCursor. Icons share the record. The cursor is never
 * drawn into the screen surface: a display reads the current one
 * (user_control.h) and draws it over what it shows.
 */
#include <cstring>
#include <new>
#include <vector>

#include "kernel/object_table.h"
#include "user/user_control.h"
#include "winbase.h"
#include "winuser.h"

namespace win {
namespace {

constexpr int kMaxCursorSize = 256;

struct Cursor : Object {
  static constexpr ObjectKind kKind = ObjectKind::Cursor;
  Cursor() : Object(kKind) {}
  CursorShape shape;
};

struct CursorState {
  uint32_t current = 0;
  int showCount = 0;
  std::vector<std::pair<WORD, uint32_t>> standard;  // resource id, handle
};

CursorState& cursors() {
  static auto* instance = new CursorState;  // lives for the process
  return *instance;
}

HCURSOR standardCursor(WORD id, bool icon) {
  CursorState& s = cursors();
  WORD key = static_cast<WORD>(icon ? id | 0x8000 : id);
  for (auto& entry : s.standard)
    if (entry.first == key && lookupObject(entry.second, ObjectKind::Cursor) != nullptr) return makeHandle<HCURSOR>(entry.second);
  auto* c = new (std::nothrow) Cursor;
  if (c == nullptr) return nullptr;
  c->shape.standardId = id;
  c->shape.shared = true;
  c->shape.width = c->shape.height = icon ? GetSystemMetrics(SM_CXICON) : GetSystemMetrics(SM_CXCURSOR);
  uint32_t handle = insertObject(c);
  if (handle == 0) return nullptr;
  s.standard.emplace_back(key, handle);
  return makeHandle<HCURSOR>(handle);
}

bool isStandardId(WORD id, bool icon) {
  if (icon) return id >= 32512 && id <= 32517;
  return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651);
}

}  // namespace

const CursorShape* cursorShape(HCURSOR cursor) {
  Cursor* c = lookup<Cursor>(cursor);
  return c != nullptr ? &c->shape : nullptr;
}

HCURSOR currentCursor(bool& shown) {
  shown = cursors().showCount >= 0;
  return GetCursor();
}

}  // namespace win

using namespace win;

extern "C" {

HCURSOR WINAPI LoadCursorA(HINSTANCE module, LPCSTR name) {
  if (!IS_INTRESOURCE(name) || module != nullptr || !isStandardId(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)), false)) {
    // The application's own cursors come from its resources through the
    // library; the platform holds only the standard ones.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return standardCursor(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)), false);
}

HICON WINAPI LoadIconA(HINSTANCE module, LPCSTR name) {
  if (!IS_INTRESOURCE(name) || module != nullptr || !isStandardId(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)), true)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return standardCursor(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)), true);
}

HCURSOR WINAPI CreateCursor(HINSTANCE module, int hotX, int hotY, int width, int height, const void* andPlane,
                            const void* xorPlane) {
  if (width <= 0 || height <= 0 || width > kMaxCursorSize || height > kMaxCursorSize || andPlane == nullptr ||
      xorPlane == nullptr || hotX < 0 || hotY < 0 || hotX >= width || hotY >= height) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* c = new (std::nothrow) Cursor;
  if (c == nullptr) return nullptr;
  // Each plane: rows of whole 16-bit words, one bit a pixel.
  size_t rowBytes = static_cast<size_t>((width + 15) / 16 * 2);
  size_t bytes = rowBytes * static_cast<size_t>(height);
  c->shape.width = width;
  c->shape.height = height;
  c->shape.hotX = hotX;
  c->shape.hotY = hotY;
  c->shape.andPlane.assign(static_cast<const uint8_t*>(andPlane), static_cast<const uint8_t*>(andPlane) + bytes);
  c->shape.xorPlane.assign(static_cast<const uint8_t*>(xorPlane), static_cast<const uint8_t*>(xorPlane) + bytes);
  uint32_t handle = insertObject(c);
  return handle != 0 ? makeHandle<HCURSOR>(handle) : nullptr;
}

BOOL WINAPI DestroyCursor(HCURSOR cursor) {
  Cursor* c = lookup<Cursor>(cursor);
  if (c == nullptr) {
    SetLastError(ERROR_INVALID_CURSOR_HANDLE);
    return FALSE;
  }
  if (c->shape.shared) return TRUE;  // standard cursors stay
  if (cursors().current == handleValue(cursor)) cursors().current = 0;
  return removeObject(handleValue(cursor)) ? TRUE : FALSE;
}

BOOL WINAPI DestroyIcon(HICON icon) { return DestroyCursor(icon); }

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  CursorState& s = cursors();
  HCURSOR previous = GetCursor();
  if (cursor != nullptr && lookup<Cursor>(cursor) == nullptr) return previous;
  s.current = handleValue(cursor);
  return previous;
}

HCURSOR WINAPI GetCursor(void) {
  uint32_t c = cursors().current;
  return lookupObject(c, ObjectKind::Cursor) != nullptr ? makeHandle<HCURSOR>(c) : nullptr;
}

int WINAPI ShowCursor(BOOL show) {
  CursorState& s = cursors();
  s.showCount += show ? 1 : -1;
  return s.showCount;
}

}  // extern "C"
