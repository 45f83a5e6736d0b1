/*
 * Cursors: Toolbox cursor records (16 x 16 image and mask with a hot spot)
 * turned into platform cursors and installed on the application's windows,
 * the cursor table whose slots 0-4 hold the built-in cursors of GetCursor,
 * the two drag cursors the List Manager shows, and the display count calls.
 *
 * A record whose platform cursor is kept in the table carries a marker in
 * its hot spot: the high byte of hotSpot.v is 0xFF and the high byte of
 * hotSpot.h the slot; the low bytes keep the real hot spot. A marker is
 * trusted only while its slot is in the table and holds a cursor, and it is
 * taken off the record when that cursor is destroyed.
 */
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "MacMemory.h"
#include "QDOffscreen.h"
#include "TBXLib.h"
#include "windows.h"
#include "ToolUtils.h"
#include "color/cursors.h"
#include "windows/window_records.h"
#include "quickdraw/memory_glue.h"
#include "quickdraw/port_extension.h"
#include "session/session.h"
#include "session/traps.h"

namespace tbx {
namespace {

constexpr int kCursorSlots = 140;
constexpr int kBuiltInCursors = 5;
constexpr int kFirstRegisteredSlot = kBuiltInCursors;

struct CursorState {
  HCURSOR table[kCursorSlots];
  CursHandle builtIn[kBuiltInCursors];
  HCURSOR drag[2];  // one item, several items
  HCURSOR inForce;
  bool applied;
  bool obscured;
  bool large;  // the mouse settings ask for large pointers
};
CursorState cursors;

// A 16 x 16 cursor of the library's own, drawn as text: '#' black, '.'
// white, anything else the screen.
HCURSOR cursorFromArt(const char* const rows[16], int hotH, int hotV) {
  uint8_t andPlane[32 * 4], xorPlane[32 * 4];
  std::memset(andPlane, 0xFF, sizeof(andPlane));
  std::memset(xorPlane, 0, sizeof(xorPlane));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16 && rows[y][x] != '\0'; ++x) {
      char c = rows[y][x];
      if (c != '#' && c != '.') continue;
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
      andPlane[y * 4 + x / 8] &= static_cast<uint8_t>(~bit);
      if (c == '.') xorPlane[y * 4 + x / 8] |= bit;
    }
  return CreateCursor(sessionBlock().hInstance, hotH, hotV, 32, 32, andPlane, xorPlane);
}

// The plus cursor: a thin black cross with a hole at its centre.
HCURSOR makePlusCursor() {
  static const char* const kPlus[16] = {
      "       #", "       #", "       #", "       #", "       #", "       #", "       #",
      "####### #######", "       #", "       #", "       #", "       #", "       #", "       #",
      "       #", ""};
  return cursorFromArt(kPlus, 7, 7);
}

// The drag cursors: an arrow carrying one page, or a stack of pages.
HCURSOR makeDragCursor(DragCursor kind) {
  static const char* const kSingle[16] = {
      "#", "##", "#.#", "#..#", "#...#", "#....#", "#..###", "#.#",
      "##   ########", "#    #......#", "     #......#", "     #......#", "     #......#", "     #......#",
      "     ########", ""};
  static const char* const kSeveral[16] = {
      "#", "##", "#.#", "#..#", "#...#", "#....#", "#..###  ########", "#.#     #......#",
      "##   ########..#", "#    #......#..#", "     #......#..#", "     #......####", "     #......#",
      "     #......#", "     ########", ""};
  return cursorFromArt(kind == DragCursor::SeveralItems ? kSeveral : kSingle, 0, 0);
}

// "Large" (any case) under WindowsPointer/PointerSize of MOUSE.INI, in the
// directory the MOUSE environment variable names.
bool largePointers() {
  const char* dir = std::getenv("MOUSE");
  std::string path = std::string(dir != nullptr ? dir : "") + "\\MOUSE.INI";
  char value[16] = {};
  GetPrivateProfileStringA("WindowsPointer", "PointerSize", "Small", value, sizeof(value), path.c_str());
  const char large[] = "large";
  for (int i = 0; i < 6; ++i)
    if (std::tolower(static_cast<unsigned char>(value[i])) != large[i]) return false;
  return true;
}

void ensureBuiltIns() {
  if (cursors.table[0] != nullptr) return;
  cursors.large = largePointers();
  cursors.table[0] = LoadCursorA(nullptr, IDC_ARROW);
  cursors.table[1] = LoadCursorA(nullptr, IDC_IBEAM);
  cursors.table[2] = LoadCursorA(nullptr, IDC_CROSS);
  if (cursors.table[3] == nullptr) cursors.table[3] = makePlusCursor();
  cursors.table[4] = LoadCursorA(nullptr, IDC_WAIT);
  if (cursors.drag[0] == nullptr) cursors.drag[0] = makeDragCursor(DragCursor::OneItem);
  if (cursors.drag[1] == nullptr) cursors.drag[1] = makeDragCursor(DragCursor::SeveralItems);
  for (int slot = 0; slot < kBuiltInCursors; ++slot) {
    if (cursors.builtIn[slot] != nullptr) continue;
    auto h = reinterpret_cast<CursHandle>(NewHandleClear(sizeof(Cursor)));
    if (h == nullptr) continue;
    (**h).hotSpot.v = -1;
    (**h).hotSpot.h = static_cast<short>(slot * 256 + 255);
    cursors.builtIn[slot] = h;
  }
  if (cursors.builtIn[0] != nullptr) storeGlobal<Cursor>(kSlotArrow, **cursors.builtIn[0]);
}

// The slot a record's marker names, or -1 when it has none or the slot
// holds no cursor.
int markedSlot(const Point& hotSpot) {
  if ((static_cast<uint16_t>(hotSpot.v) & 0xFF00) != 0xFF00) return -1;
  int slot = (static_cast<uint16_t>(hotSpot.h) >> 8) & 0xFF;
  if (slot >= kCursorSlots || cursors.table[slot] == nullptr) return -1;
  return slot;
}

// Each bit of one half of `bits` doubled: the high half when `high`.
uint8_t widenNibble(uint8_t bits, bool high) {
  uint8_t half = high ? static_cast<uint8_t>(bits >> 4) : static_cast<uint8_t>(bits & 0x0F);
  uint8_t out = 0;
  for (int i = 0; i < 4; ++i)
    if ((half >> i) & 1) out |= static_cast<uint8_t>(3 << (2 * i));
  return out;
}

// The table's cursors and the drag cursors live for the session; any other
// cursor in force is the one SetCursor made last.
bool inTable(HCURSOR cursor) {
  if (cursor == nullptr) return false;
  for (HCURSOR c : cursors.table)
    if (c == cursor) return true;
  return cursor == cursors.drag[0] || cursor == cursors.drag[1];
}

Point* hotSpotOf(void* crsr, bool colour) {
  return colour ? &static_cast<CCrsr*>(crsr)->crsrHotSpot : &static_cast<Cursor*>(crsr)->hotSpot;
}

HCURSOR makeCursor(void* crsr, bool colour, bool swapped) {
  const short* data = colour ? static_cast<CCrsr*>(crsr)->crsr1Data : static_cast<Cursor*>(crsr)->data;
  const short* mask = colour ? static_cast<CCrsr*>(crsr)->crsrMask : static_cast<Cursor*>(crsr)->mask;
  Point* hot = hotSpotOf(crsr, colour);
  if (swapped) {
    TBX_ByteSwapWORD(&hot->v);
    TBX_ByteSwapWORD(&hot->h);
  }
  uint8_t andPlane[32 * 4], xorPlane[32 * 4];
  std::memset(andPlane, 0xFF, sizeof(andPlane));
  std::memset(xorPlane, 0, sizeof(xorPlane));
  for (int row = 0; row < 16; ++row) {
    // The record's rows are big-endian words: byte 0 holds pixels 0-7.
    uint8_t d[2], m[2];
    std::memcpy(d, &data[row], 2);
    std::memcpy(m, &mask[row], 2);
    uint8_t andBits[2] = {static_cast<uint8_t>(~m[0]), static_cast<uint8_t>(~m[1])};
    uint8_t xorBits[2] = {static_cast<uint8_t>(d[0] ^ m[0]), static_cast<uint8_t>(d[1] ^ m[1])};
    if (!cursors.large) {
      std::memcpy(&andPlane[row * 4], andBits, 2);
      std::memcpy(&xorPlane[row * 4], xorBits, 2);
      continue;
    }
    // Large pointers: every pixel becomes 2 x 2.
    for (int copy = 0; copy < 2; ++copy)
      for (int b = 0; b < 4; ++b) {
        andPlane[(2 * row + copy) * 4 + b] = widenNibble(andBits[b / 2], b % 2 == 0);
        xorPlane[(2 * row + copy) * 4 + b] = widenNibble(xorBits[b / 2], b % 2 == 0);
      }
  }
  int scale = cursors.large ? 2 : 1;
  int hotH = (hot->h & 0x0F) * scale, hotV = (hot->v & 0x0F) * scale;
  HCURSOR cursor = CreateCursor(sessionBlock().hInstance, hotH, hotV, 32, 32, andPlane, xorPlane);
  if (cursor == nullptr || !swapped) return cursor;
  for (int slot = kFirstRegisteredSlot; slot < kCursorSlots; ++slot) {
    if (cursors.table[slot] != nullptr) continue;
    cursors.table[slot] = cursor;
    hot->v = static_cast<short>(0xFF00 | (hotV & 0xFF));
    hot->h = static_cast<short>((slot << 8) | (hotH & 0xFF));
    break;
  }
  return cursor;
}

void setClassCursor(HCURSOR cursor) {
  HWND main = sessionBlock().hwndMain;
  if (main != nullptr) SetClassLongA(main, GCL_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
}

enum class MousePlace { Elsewhere, Client, GrowBox };

// Where the mouse is: over a window's client area, over the grow box square
// (scroll-bar width and height, bottom right) of a Toolbox window that has
// one, where Windows shows its sizing cursor, or elsewhere.
MousePlace mousePlace() {
  POINT pt{};
  if (!GetCursorPos(&pt)) return MousePlace::Elsewhere;
  // While a window holds the mouse capture (a control or a drag being
  // tracked) the cursor follows the pointer wherever it goes.
  MousePlace outside = GetCapture() != nullptr ? MousePlace::Client : MousePlace::Elsewhere;
  HWND window = WindowFromPoint(pt);
  if (window == nullptr || window == GetDesktopWindow()) return outside;
  POINT local = pt;
  ScreenToClient(window, &local);
  RECT client{};
  GetClientRect(window, &client);
  bool inClient = local.x >= client.left && local.x < client.right && local.y >= client.top && local.y < client.bottom;
  if (!inClient) return outside;
  GrafPtr toolbox = toolboxWindow(window);
  if (toolbox != nullptr && windowHasGrowBox(toolbox)) {
    int width = GetSystemMetrics(SM_CXVSCROLL), height = GetSystemMetrics(SM_CYHSCROLL);
    if (local.x > client.right - width && local.y > client.bottom - height) return MousePlace::GrowBox;
  }
  return MousePlace::Client;
}

void install(HCURSOR cursor) {
  if (cursor == nullptr) return;
  if (cursor == cursors.inForce && cursors.applied) return;
  if (mousePlace() == MousePlace::Client) {
    SetCursor(cursor);
    HCURSOR previous = cursors.inForce;
    if (previous != nullptr && previous != cursor && !inTable(previous)) DestroyCursor(previous);
    cursors.inForce = cursor;
    cursors.applied = true;
  } else if (cursor != cursors.inForce) {
    HCURSOR previous = cursors.inForce;
    if (previous != nullptr && !inTable(previous)) DestroyCursor(previous);
    cursors.inForce = cursor;
    cursors.applied = false;
  }
  setClassCursor(cursor);
}

void installRecord(void* crsr, bool colour) {
  if (crsr == nullptr) return;
  ensureBuiltIns();
  int slot = markedSlot(*hotSpotOf(crsr, colour));
  install(slot >= 0 ? cursors.table[slot] : makeCursor(crsr, colour, false));
}

}  // namespace

void initCursorRoutine() {
  ensureBuiltIns();
  install(cursors.table[0]);
}

void setCursorRoutine(const Cursor* crsr) { installRecord(const_cast<Cursor*>(crsr), false); }

void cursorsStart() { ensureBuiltIns(); }

CursHandle builtInCursor(int id) {
  if (id < 0 || id >= kBuiltInCursors) return nullptr;
  ensureBuiltIns();
  return cursors.builtIn[id];
}

void cursorAppliedElsewhere() { cursors.applied = false; }

void showDragCursor(DragCursor kind) {
  ensureBuiltIns();
  install(cursors.drag[kind == DragCursor::OneItem ? 0 : 1]);
}

void showObscuredCursor() {
  if (!cursors.obscured) return;
  cursors.obscured = false;
  ShowCursor(TRUE);
}

void cursorsRelease() {
  HCURSOR arrow = cursors.table[0];
  for (int slot = kFirstRegisteredSlot; slot < kCursorSlots; ++slot) {
    if (cursors.table[slot] == nullptr) continue;
    if (arrow != nullptr) SetCursor(arrow);
    DestroyCursor(cursors.table[slot]);
  }
  if (cursors.inForce != nullptr && !inTable(cursors.inForce)) DestroyCursor(cursors.inForce);
  if (cursors.table[3] != nullptr) DestroyCursor(cursors.table[3]);
  for (HCURSOR drag : cursors.drag)
    if (drag != nullptr) DestroyCursor(drag);
  for (CursHandle h : cursors.builtIn)
    if (h != nullptr) DisposeHandle(reinterpret_cast<Handle>(h));
  cursors = CursorState{};
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI HCURSOR TBX_TranzitCursor(Boolean create, Boolean colour, void* crsr, Boolean make, Boolean swapped) {
  if (crsr == nullptr) return nullptr;
  ensureBuiltIns();
  Point* hot = hotSpotOf(crsr, colour != 0);
  if (!create) {
    int slot = markedSlot(*hot);
    if (slot >= kFirstRegisteredSlot) {
      install(cursors.table[0]);
      if (cursors.inForce == cursors.table[slot]) cursors.inForce = cursors.table[0];
      DestroyCursor(cursors.table[slot]);
      cursors.table[slot] = nullptr;
      // The marker goes with the cursor it named.
      hot->v = static_cast<short>(hot->v & 0xFF);
      hot->h = static_cast<short>(hot->h & 0xFF);
    }
    return nullptr;
  }
  if (!make) {
    hot->v = static_cast<short>(hot->v & 0xFF);
    hot->h = static_cast<short>(hot->h & 0xFF);
    if (cursors.large) {
      hot->v = static_cast<short>(hot->v / 2);
      hot->h = static_cast<short>(hot->h / 2);
    }
    if (swapped) {
      TBX_ByteSwapWORD(&hot->v);
      TBX_ByteSwapWORD(&hot->h);
    }
    return nullptr;
  }
  return makeCursor(crsr, colour != 0, swapped != 0);
}

TBXAPI void InitCursor(void) { dispatchTrap(Trap::InitCursor, initCursorRoutine); }

TBXAPI void SetCurso(const Cursor* crsr) { dispatchTrap(Trap::SetCursor, setCursorRoutine, crsr); }

TBXAPI void SetCCursor(CCrsrHandle cCrsr) {
  if (cCrsr != nullptr && *cCrsr != nullptr) installRecord(*cCrsr, true);
}

TBXAPI void HideCursor(void) { ShowCursor(FALSE); }

TBXAPI void ShowCurso(void) {
  ShowCursor(TRUE);
  cursors.obscured = false;
}

TBXAPI void ObscureCursor(void) {
  if (cursors.obscured) return;
  HWND main = sessionBlock().hwndMain;
  POINT pt{};
  RECT frame{};
  if (main == nullptr || !GetCursorPos(&pt) || !GetWindowRect(main, &frame)) return;
  if (pt.x < frame.left || pt.x >= frame.right || pt.y < frame.top || pt.y >= frame.bottom) return;
  ShowCursor(FALSE);
  cursors.obscured = true;
}

}  // extern "C"
