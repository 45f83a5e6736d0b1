/*
 * Menus with their own definition procedure ('MDEF' code resources): their
 * binding into the record, their single owner-drawn Windows item (drawn,
 * sized and tracked by the definition through TBX_MenuUserItem,
 * TBX_MenuSelect and TBX_EnterIdle), the library's popup window that runs
 * a definition like the Toolbox did, and the standard column definition it
 * uses for menus without one of their own.
 *
 * A record's menuProc holds a 32-bit identifier: the index + 1 of the
 * bound procedure in this file's table.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "Events.h"
#include "MacWindows.h"
#include "TBXLib.h"
#include "Resources.h"
#include "color/colour_state.h"
#include "events/event_state.h"
#include "menus/menu_records.h"
#include "menus/menu_state.h"
#include "session/session.h"

using namespace tbx;

namespace tbx {
namespace {

constexpr ResType kDefinitionType = 0x4D444546;  // 'MDEF'
constexpr int kStartSlop = 4;                      // the square around the press point
constexpr short kLibraryPopupProcID = 255;         // a window without a title bar

struct DefinitionState {
  std::vector<MenuDefProcPtr> procedures;  // menuProc - 1 indexes this
  int trackedNumber = -1;                  // menu table number tracked in the bar
  Rect menuRect = {};                      // where the definition drew, screen
  HWND menuWindow = nullptr;
  short chosen = 0;
  int32_t pendingChoice = 0;
  bool buttonDown = false;  // what mChooseMsg of the standard definition sees
  HDC drawingDC = nullptr;  // where the standard definition draws
  POINT drawingOrigin = {}; // the local point at the DC's (0, 0)
  SIZE checkMark = {};
};

DefinitionState& definitions() {
  static auto* s = new DefinitionState;  // lives for the process
  return *s;
}

uint32_t menuProcOf(MenuHandle menu) {
  uint32_t proc = 0;
  if (menuBytes(menu) != nullptr && menuSize(menu) >= kMenuHeaderSize) std::memcpy(&proc, menuBytes(menu) + 6, 4);
  return proc;
}

MenuDefProcPtr definitionOf(MenuHandle menu) {
  uint32_t proc = menuProcOf(menu);
  auto& procedures = definitions().procedures;
  return proc >= 1 && proc <= procedures.size() ? procedures[proc - 1] : nullptr;
}

int32_t choiceFor(MenuHandle menu, int item) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(menuID(menu))) << 16) |
                              static_cast<uint32_t>(item));
}

int menuColumnHeight() {
  return GetSystemMetrics(SM_CYFULLSCREEN) - GetSystemMetrics(SM_CYMENU) - 2 * GetSystemMetrics(SM_CYBORDER) -
         2 * GetSystemMetrics(SM_CYFRAME);
}

// ---- The standard definition -------------------------------------------------------

struct Cell {
  RECT rect;
  int item;
};

// Items down columns of `menuWidth`, a new column when the next item would
// pass the column height.
std::vector<Cell> standardCells(MenuHandle menu, const Rect& r) {
  std::vector<Cell> cells;
  int count = menuItemCount(menu), columnHeight = std::max(menuColumnHeight(), 1);
  int width = (**menu).menuWidth, column = 0, top = 0;
  for (int item = 1; item <= count; ++item) {
    int height = static_cast<int>(measureMenuItem(menu, item).cy);
    if (top > 0 && top + height > columnHeight) {
      ++column;
      top = 0;
    }
    int left = r.left + column * width;
    cells.push_back(Cell{RECT{left, r.top + top, left + width, r.top + top + height}, item});
    top += height;
  }
  return cells;
}

int itemAt(const std::vector<Cell>& cells, const Rect& r, Point pt, int width) {
  if (pt.h < r.left || pt.h >= r.right || pt.v < r.top || pt.v >= r.bottom || width <= 0) return 0;
  int column = (pt.h - r.left - 1) / width;
  for (const Cell& c : cells)
    if (c.rect.left == r.left + column * width && pt.v >= c.rect.top && pt.v < c.rect.bottom) return c.item;
  return 0;
}

HDC standardDC() { return definitions().drawingDC != nullptr ? definitions().drawingDC : TBX_GetCurrentDC(); }

// Paints one cell (local coordinates) into the drawing DC, leaving the
// DC's state as QuickDraw left it.
void paintCell(HDC dc, const Cell& c, MenuHandle menu, bool selected) {
  const POINT& origin = definitions().drawingOrigin;
  RECT device{c.rect.left - origin.x, c.rect.top - origin.y, c.rect.right - origin.x, c.rect.bottom - origin.y};
  int saved = SaveDC(dc);
  paintMenuItem(dc, device, menu, c.item, selected);
  if (saved != 0) RestoreDC(dc, saved);
}

void drawCell(const std::vector<Cell>& cells, MenuHandle menu, int item, bool selected) {
  HDC dc = standardDC();
  if (dc == nullptr || item < 1 || static_cast<size_t>(item) > cells.size()) return;
  paintCell(dc, cells[static_cast<size_t>(item) - 1], menu, selected);
}

void standardDefinition(short message, MenuHandle menu, Rect* r, Point pt, short* whichItem) {
  if (menuBytes(menu) == nullptr || r == nullptr) return;
  switch (message) {
    case mDrawMsg: {
      HDC dc = standardDC();
      if (dc == nullptr) return;
      for (const Cell& c : standardCells(menu, *r)) paintCell(dc, c, menu, whichItem != nullptr && *whichItem == c.item);
      break;
    }
    case mChooseMsg: {
      if (whichItem == nullptr) return;
      std::vector<Cell> cells = standardCells(menu, *r);
      if (!definitions().buttonDown) {
        if (*whichItem == 0 && !cells.empty()) {
          *whichItem = 1;
          drawCell(cells, menu, 1, true);
        }
        return;
      }
      int item = itemAt(cells, *r, pt, (**menu).menuWidth);
      if (item == *whichItem) return;
      drawCell(cells, menu, *whichItem, false);
      drawCell(cells, menu, item, true);
      *whichItem = static_cast<short>(item);
      break;
    }
    case mSizeMsg: {
      int count = menuItemCount(menu), columnHeight = std::max(menuColumnHeight(), 1);
      int widest = 0, tallest = 0, top = 0, columns = count > 0 ? 1 : 0;
      for (int item = 1; item <= count; ++item) {
        SIZE size = measureMenuItem(menu, item);
        widest = std::max(widest, static_cast<int>(size.cx));
        if (top > 0 && top + size.cy > columnHeight) {
          ++columns;
          top = 0;
        }
        top += static_cast<int>(size.cy);
        tallest = std::max(tallest, top);
      }
      (**menu).menuWidth = static_cast<short>(std::min(widest, 0x7FFF));
      (**menu).menuHeight = static_cast<short>(std::min(tallest, 0x7FFF));
      r->bottom = static_cast<short>(r->top + (**menu).menuHeight);
      r->right = static_cast<short>(std::min(r->left + (**menu).menuWidth * columns, 0x7FFF));
      break;
    }
    case mPopUpMsg: {
      LONG dims = GetMenuCheckMarkDimensions();
      definitions().checkMark = SIZE{LOWORD(dims), HIWORD(dims)};
      break;
    }
    default: break;
  }
}

// Calls the menu's definition, or the standard one.
void callDefinition(MenuHandle menu, short message, Rect* r, Point pt, short* whichItem) {
  if (MenuDefProcPtr proc = definitionOf(menu); proc != nullptr)
    proc(message, menu, r, pt, whichItem);
  else
    standardDefinition(message, menu, r, pt, whichItem);
}

Rect rectOf(const RECT& r) {
  return Rect{static_cast<short>(r.top), static_cast<short>(r.left), static_cast<short>(r.bottom),
              static_cast<short>(r.right)};
}

// The cursor in screen coordinates and the left button, read now.
Point mouseNow(bool& down) {
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  down = GetAsyncKeyState(VK_LBUTTON) < 0;
  return Point{static_cast<short>(cursor.y), static_cast<short>(cursor.x)};
}

void refreshMouseState(Point pt, bool down) {
  setMouseLocation(pt.h, pt.v);
  setModifier(btnState, !down);
}

bool inside(const Rect& r, Point pt) { return pt.v >= r.top && pt.v < r.bottom && pt.h >= r.left && pt.h < r.right; }

}  // namespace

bool bindMenuDefinition(MenuHandle menu, short resID) {
  if (menuBytes(menu) == nullptr || menuSize(menu) < kMenuHeaderSize) return false;
  // The resource is loaded as the Toolbox did; the code is what the
  // application registered for it.
  GetResource(kDefinitionType, resID);
  ProcPtr found = TBX_CodeResource(kCodeResourceFind, kDefinitionType, resID, nullptr);
  auto proc = reinterpret_cast<MenuDefProcPtr>(reinterpret_cast<void*>(found));
  uint32_t id = 0;
  if (proc != nullptr) {
    auto& procedures = definitions().procedures;
    auto it = std::find(procedures.begin(), procedures.end(), proc);
    if (it == procedures.end()) it = procedures.insert(procedures.end(), proc);
    id = static_cast<uint32_t>(it - procedures.begin()) + 1;
  }
  std::memcpy(menuBytes(menu) + 6, &id, 4);
  return id != 0;
}

bool menuHasDefinition(MenuHandle menu) { return definitionOf(menu) != nullptr; }

void measureDefinitionMenu(MEASUREITEMSTRUCT& mis, MenuHandle menu) {
  Rect r{0, 0, (**menu).menuHeight, (**menu).menuWidth};
  short none = 0;
  callDefinition(menu, mSizeMsg, &r, Point{0, 0}, &none);
  int checkWidth = isWindows4OrLater() ? GetSystemMetrics(SM_CXMENUCHECK) : LOWORD(GetMenuCheckMarkDimensions());
  mis.itemHeight = static_cast<UINT>(std::max<int>((**menu).menuHeight, 1));
  mis.itemWidth = static_cast<UINT>(std::max<int>((**menu).menuWidth - checkWidth, 1));
}

void drawDefinitionMenu(const DRAWITEMSTRUCT& dis, MenuHandle menu) {
  DefinitionState& s = definitions();
  Rect r = rectOf(dis.rcItem);
  HWND window = WindowFromDC(dis.hDC);
  POINT origin{0, 0};
  GetDCOrgEx(dis.hDC, &origin);
  s.menuWindow = window;
  s.menuRect = Rect{static_cast<short>(r.top + origin.y), static_cast<short>(r.left + origin.x),
                    static_cast<short>(r.bottom + origin.y), static_cast<short>(r.right + origin.x)};
  bool bound = TBX_SetWMgrPortDC(1, window, dis.hDC, &r) != nullptr;
  short none = 0;
  s.drawingDC = dis.hDC;
  callDefinition(menu, mDrawMsg, &r, Point{0, 0}, &none);
  s.drawingDC = nullptr;
  if (bound) TBX_SetWMgrPortDC(0, nullptr, nullptr, nullptr);
}

int32_t takeDefinitionChoice() {
  int32_t choice = definitions().pendingChoice;
  definitions().pendingChoice = 0;
  return choice;
}

long libraryPopUpSelect(MenuHandle menu, short top, short left, short popUpItem) {
  DefinitionState& s = definitions();
  Rect r{top, left, static_cast<short>(top + (**menu).menuHeight), static_cast<short>(left + (**menu).menuWidth)};
  short chosen = 0;
  callDefinition(menu, mSizeMsg, &r, Point{top, left}, &chosen);
  int columnHeight = std::max(menuColumnHeight(), 1), height = r.bottom - r.top;
  if (height > columnHeight) {
    r.right = static_cast<short>(std::min(r.right + (r.right - r.left) * ((height - 1) / columnHeight), 0x7FFF));
    r.bottom = static_cast<short>(r.top + columnHeight);
  }
  chosen = popUpItem;
  callDefinition(menu, mPopUpMsg, &r, Point{top, left}, &chosen);
  // A colour window without a title bar, in front of all windows; while
  // palette management is on, palette messages its creation brings are
  // not answered.
  bool paletteFlag = systemValue(kSelectorPaletteManagement) != 0;
  bool wasRealising = colourState().realising;
  if (paletteFlag) colourState().realising = true;
  GrafPtr savedPort = nullptr;
  GetPort(&savedPort);
  static const unsigned char kNoTitle[1] = {0};
  WindowPtr window = NewCWindow(nullptr, &r, kNoTitle, true, kLibraryPopupProcID, reinterpret_cast<WindowPtr>(-1), false, 0);
  colourState().realising = wasRealising;
  if (window == nullptr) return 0;
  SetPort(window);
  // Local coordinates are those of the rectangle.
  SetOrigin(r.left, r.top);
  HWND frame = sessionBlock().hwndMain;
  if (IsWindow(frame))
    TBX_SetCapture(1);
  else
    TBX_SetWinCapture(window, 1);
  HWND captured = GetCapture();
  storeGlobal<int16_t>(kSlotTopMenuItem, r.top);
  storeGlobal<int16_t>(kSlotAtMenuBottom, r.bottom);
  HDC dc = TBX_GetCurrentDC();
  auto send = [&](short message, Point pt) {
    // The standard definition draws into the port's DC by device
    // coordinates; a definition of the application draws with QuickDraw,
    // in the popup's port whatever port it left current last time.
    SetPort(window);
    s.drawingDC = dc;
    s.drawingOrigin = POINT{r.left, r.top};
    callDefinition(menu, message, &r, pt, &chosen);
    s.drawingDC = nullptr;
    s.drawingOrigin = POINT{0, 0};
  };
  // The item the menu opens on starts chosen (definitions may leave other
  // values in the variable).
  chosen = popUpItem >= 1 && popUpItem <= menuItemCount(menu) ? popUpItem : 0;
  send(mDrawMsg, Point{0, 0});
  // The mouse as the messages report it, in screen coordinates.
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  Point start{static_cast<short>(cursor.y), static_cast<short>(cursor.x)}, pt = start;
  bool down = GetAsyncKeyState(VK_LBUTTON) < 0, moved = false, ended = false, waitingForStart = true;
  std::vector<MSG> kept;
  MSG m;
  while (!ended) {
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      kept.push_back(m);
      break;
    }
    if (captured == nullptr || GetCapture() != captured) break;
    switch (m.message) {
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP: {
        POINT screen = m.pt;
        pt = Point{static_cast<short>(screen.y), static_cast<short>(screen.x)};
        if (m.message == WM_LBUTTONDOWN) down = true;
        if (m.message == WM_LBUTTONUP) down = false;
        if (std::abs(pt.h - start.h) > kStartSlop / 2 || std::abs(pt.v - start.v) > kStartSlop / 2) moved = true;
        if (waitingForStart) {
          // The menu opens while the button is down; one released at
          // once (or up from the start) waits for the next click, which
          // starts the choosing afresh.
          if (m.message == WM_LBUTTONDOWN) {
            waitingForStart = false;
            start = pt;
            moved = false;
            continue;
          }
          if (!down || (!moved && !inside(r, pt))) continue;
          waitingForStart = false;
        }
        // The point where the button goes up is tracked as the last one
        // with it down: the item under it, or none, is the choice.
        s.buttonDown = true;
        if (chosen != 0 || inside(r, pt)) {
          send(mChooseMsg, pt);
        } else {
          callMenuHook();
          if (moved) send(mChooseMsg, pt);
        }
        if (!down) ended = true;
        break;
      }
      case WM_KEYDOWN:
        if (m.wParam == VK_ESCAPE) {
          chosen = 0;
          ended = true;
        }
        break;
      case WM_CLOSE:
      case WM_SYSCOMMAND:
        if (m.hwnd == sessionBlock().hwndMain) {
          kept.push_back(m);
          chosen = 0;
          ended = true;
          break;
        }
        DispatchMessageA(&m);
        break;
      default:
        if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) break;
        TranslateMessage(&m);
        DispatchMessageA(&m);
        break;
    }
  }
  s.buttonDown = false;
  TBX_SetCapture(0);
  if (savedPort != nullptr) SetPort(savedPort);
  DisposeWindow(window);
  for (const MSG& k : kept) {
    if (k.message == WM_QUIT) PostQuitMessage(static_cast<int>(k.wParam));
    else PostMessageA(k.hwnd, k.message, k.wParam, k.lParam);
  }
  return chosen != 0 ? choiceFor(menu, chosen) : 0;
}

}  // namespace tbx

extern "C" {

LRESULT TBX_MenuSelect(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)hwnd;
  if (message != WM_MENUSELECT) return 0;
  DefinitionState& s = definitions();
  UINT flags = HIWORD(wParam), command = LOWORD(wParam);
  if (flags == 0xFFFF && lParam == 0) {
    s.trackedNumber = -1;
    return 1;
  }
  if ((flags & MF_OWNERDRAW) == 0 || (flags & MF_POPUP) != 0) return 0;
  int16_t id = 0;
  int item = 0;
  if (!decodeCommand(static_cast<long>(command), id, item)) return 0;
  MenuHandle menu = GetMenuHandle(id);
  if (menu == nullptr) menu = hierMenuWithID(id);
  if (!menuHasDefinition(menu)) return 0;
  if (s.trackedNumber != static_cast<int>(command >> 8)) {
    // A new tracking: nothing chosen yet.
    s.chosen = 0;
    s.pendingChoice = 0;
  }
  s.trackedNumber = static_cast<int>(command >> 8);
  bool down = false;
  Point pt = mouseNow(down);
  if (!((down && inside(s.menuRect, pt)) || s.pendingChoice != 0)) return 0;
  // The Windows menu loop took the mouse messages: the Event Manager
  // learns where the mouse is for a definition that asks (StillDown,
  // GetMouse's event state).
  refreshMouseState(pt, down);
  HDC dc = GetDC(s.menuWindow);
  POINT origin{0, 0};
  GetDCOrgEx(dc, &origin);
  Rect local{static_cast<short>(s.menuRect.top - origin.y), static_cast<short>(s.menuRect.left - origin.x),
             static_cast<short>(s.menuRect.bottom - origin.y), static_cast<short>(s.menuRect.right - origin.x)};
  Point hit{static_cast<short>(pt.v - origin.y), static_cast<short>(pt.h - origin.x)};
  short chosen = s.chosen;
  s.buttonDown = down;
  bool bound = TBX_SetWMgrPortDC(1, s.menuWindow, dc, &local) != nullptr;
  s.drawingDC = dc;
  callDefinition(menu, mChooseMsg, &local, hit, &chosen);
  s.drawingDC = nullptr;
  if (bound) TBX_SetWMgrPortDC(0, nullptr, nullptr, nullptr);
  ReleaseDC(s.menuWindow, dc);
  s.chosen = chosen;
  if (chosen != 0) s.pendingChoice = choiceFor(menu, chosen);
  return 1;
}

LRESULT TBX_EnterIdle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  (void)lParam;
  if (message != WM_ENTERIDLE) return 0;
  if (trackingProcedureActive()) {
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    RECT top = {};
    HWND topWindow = GetTopWindow(nullptr);
    if (topWindow != nullptr) GetWindowRect(topWindow, &top);
    bool outside = cursor.x < top.left || cursor.x >= top.right || cursor.y < top.top || cursor.y >= top.bottom;
    if (outside && GetAsyncKeyState(VK_LBUTTON) < 0) {
      if (callTrackingProcedure(Point{static_cast<short>(cursor.y), static_cast<short>(cursor.x)}))
        SendMessageA(hwnd, WM_CANCELMODE, 0, 0);
    }
  }
  DefinitionState& s = definitions();
  if (s.trackedNumber > 0) {
    bool down = false;
    refreshMouseState(mouseNow(down), down);
    WPARAM w = MAKEWPARAM(static_cast<WORD>(s.trackedNumber << 8), MF_OWNERDRAW | MF_HILITE);
    TBX_MenuSelect(hwnd, WM_MENUSELECT, w, 0);
  }
  return 0;
}

}  // extern "C"
