/*
 * Tracking a menu: the modal loop behind TrackPopupMenu and the menu bar
 * (SC_MOUSEMENU, SC_KEYMENU). Level 0 is the bar (or the root popup); each
 * open submenu adds a level with its own popup window of the "#32768"
 * class, laid out in columns and drawn in the system colours. The loop
 * owns the mouse through capture on the owner window, takes input from the
 * queue (so the scripted user drives it), and ends with the chosen item's
 * WM_COMMAND (WM_SYSCOMMAND for the system menu) posted to the owner.
 */
#include <algorithm>
#include <cctype>

#include "user/menu.h"
#include "user/menu_paint.h"
#include "user/nonclient.h"
#include "winbase.h"

namespace win {
namespace {

constexpr int kBorder = 3;        // raised edge and a pixel of margin
constexpr int kSeparatorHeight = 8;
constexpr int kArrowWidth = 16;   // room at the right for a submenu's arrow
constexpr int kColumnGap = 16;    // between the label and the key column
constexpr const char* kMenuClass = "#32768";

// One open menu in the tracking stack. cells and selected index the menu's items in order, and
// selected is -1 when nothing is selected. screen is the popup window's rectangle, so a cell plus
// screen's top-left gives the cell's screen position.
struct Level {
  HMENU menu = nullptr;
  uint32_t window = 0;  // the popup window; 0 for the menu bar
  int selected = -1;
  std::vector<RECT> cells;  // client coordinates of the popup window
  RECT screen = {};
};

// State of one tracking session, living on the stack of trackMenuBar or TrackPopupMenu. levels
// grows as submenus open and shrinks through closeTo. done ends runLoop, and chosen together with
// command says what was picked. flags holds the TPM_ flags, 0 for the menu bar; notify is false
// under TPM_NONOTIFY.
struct Tracker {
  HWND owner = nullptr;
  bool bar = false;     // level 0 is the owner's menu bar
  bool system = false;  // commands go out as WM_SYSCOMMAND
  bool notify = true;
  UINT flags = 0;
  std::vector<Level> levels;
  bool done = false;
  bool chosen = false;
  UINT_PTR command = 0;
  bool releaseCancels = false;  // a release outside every menu ends the loop
};

// The running session, set by ActiveTracker. It lets the menu window procedure find its level and
// keeps a second tracking session from starting.
Tracker* active = nullptr;

// MAKELONG is signed: a high word from 0x8000 up must not spread into the
// upper half of a 64-bit WPARAM.
WPARAM wordPair(UINT low, UINT high) {
  // For example, wordPair(0, 0xFFFF) is 0xFFFF0000.
  return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(static_cast<WORD>(low), static_cast<WORD>(high))));
}

// Half-open, as RECT is: the right and bottom edges lie outside.
bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Height of the menu font, or 13 when no DC is available or the metric is 0.
int textHeight() {
  HGDIOBJ oldFont = nullptr;
  HDC dc = measuringDc(oldFont);
  TEXTMETRICA tm = {};
  if (dc != nullptr) GetTextMetricsA(dc, &tm);
  releaseMeasuringDc(dc, oldFont);
  return tm.tmHeight > 0 ? tm.tmHeight : 13;
}

// Sends nothing once TPM_NONOTIFY is in force or the owner is gone; callers then see 0.
LRESULT notify(Tracker& t, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!t.notify || !IsWindow(t.owner)) return 0;
  return SendMessageA(t.owner, message, wParam, lParam);
}

// Measures owner-drawn items and lays the items out in columns.
SIZE layoutPopup(Tracker& t, Level& level) {
  // Cells are rebuilt from scratch in item order, one per item, up to the smaller of the measured
  // and current item counts.
  level.cells.clear();
  Menu* menu = lookupMenu(level.menu);
  // A dead menu gives an empty popup consisting only of its borders.
  if (menu == nullptr) return SIZE{2 * kBorder, 2 * kBorder};
  int checkWidth = GetSystemMetrics(SM_CXMENUCHECK) + 4;
  int itemHeight = textHeight() + 5;
  // A column may be as tall as the screen less the two borders.
  int maxColumn = GetSystemMetrics(SM_CYSCREEN) - 2 * kBorder;
  HGDIOBJ oldFont = nullptr;
  HDC dc = measuringDc(oldFont);
  struct Size {
    int width, height;
  };
  std::vector<Size> sizes;
  for (size_t i = 0; i < menu->items.size(); ++i) {
    MenuItem& item = menu->items[i];
    // Each owner-drawn item is asked for its size once, clamped to 4096 each way, and later
    // layouts reuse ownerSize.
    if ((item.flags & MF_OWNERDRAW) != 0 && !item.measured) {
      MEASUREITEMSTRUCT mis{ODT_MENU, 0, static_cast<UINT>(item.id), 0, 0, item.data};
      notify(t, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
      menu = lookupMenu(level.menu);  // the owner may have destroyed it
      // The send can also remove items, so the loop stops at a vanished index and lays out only
      // what was measured.
      if (menu == nullptr || i >= menu->items.size()) break;
      menu->items[i].ownerSize = SIZE{static_cast<LONG>(std::min<UINT>(mis.itemWidth, 4096)),
                                      static_cast<LONG>(std::min<UINT>(mis.itemHeight, 4096))};
      menu->items[i].measured = true;
    }
    const MenuItem& m = menu->items[i];
    if (isSeparator(m)) {
      // A separator has no width of its own, so it stretches to the column's widest item.
      sizes.push_back(Size{0, kSeparatorHeight});
    } else if ((m.flags & MF_OWNERDRAW) != 0) {
      sizes.push_back(Size{checkWidth + static_cast<int>(m.ownerSize.cx), static_cast<int>(m.ownerSize.cy)});
    } else {
      std::string label, column;
      char mnemonic = 0;
      splitItemText(m.text, label, column, mnemonic);
      // Text items reserve the check area on the left and the arrow area on the right, whether or
      // not they are checked or open a submenu.
      int width = checkWidth + plainWidth(dc, label) + kArrowWidth;
      if (!column.empty()) width += kColumnGap + plainWidth(dc, column);
      sizes.push_back(Size{width, itemHeight});
    }
  }
  releaseMeasuringDc(dc, oldFont);
  menu = lookupMenu(level.menu);
  if (menu == nullptr) return SIZE{2 * kBorder, 2 * kBorder};
  // Columns: an item starts a new one at a break flag or when it would
  // pass the screen's height.
  size_t n = std::min(sizes.size(), menu->items.size());
  // left is where the current column starts, top is the next cell's top in it, and bottom is the
  // lowest point any column reaches.
  int left = kBorder, top = kBorder, bottom = kBorder, columnWidth = 0;
  size_t columnStart = 0;
  // Gives every cell of the finished column the column's widest width, then starts the next column
  // to its right, at the top.
  auto closeColumn = [&](size_t end) {
    for (size_t k = columnStart; k < end; ++k) level.cells[k].left = left, level.cells[k].right = left + columnWidth;
    left += columnWidth;
    columnWidth = 0;
    columnStart = end;
    top = kBorder;
  };
  for (size_t i = 0; i < n; ++i) {
    // The first item never breaks. Overflow also needs top > kBorder, so every column holds at
    // least one item. Example: a screen height of 600 gives maxColumn 594; an 18-pixel item at top
    // 585 would end at 603, past 597, so it opens a new column.
    bool breakHere = (menu->items[i].flags & (MF_MENUBREAK | MF_MENUBARBREAK)) != 0 ||
                     (top + sizes[i].height > maxColumn + kBorder && top > kBorder);
    if (breakHere && i > 0) closeColumn(i);
    level.cells.push_back(RECT{left, top, left, top + sizes[i].height});
    top += sizes[i].height;
    bottom = std::max(bottom, top);
    columnWidth = std::max(columnWidth, sizes[i].width);
  }
  // The last column is closed too, and the size adds the right and bottom borders.
  closeColumn(n);
  return SIZE{left + kBorder, bottom + kBorder};
}

LRESULT CALLBACK menuWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Registered once, as a global class, on first use. CS_SAVEBITS lets what lies under the popup be
// restored when it closes.
void registerMenuClass() {
  WNDCLASSA existing;
  if (GetClassInfoA(nullptr, kMenuClass, &existing)) return;
  WNDCLASSA wc = {};
  wc.style = CS_SAVEBITS | CS_GLOBALCLASS;
  wc.lpfnWndProc = menuWindowProcedure;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kMenuClass;
  RegisterClassA(&wc);
}

// height is the cell's height. The tick starts 4 pixels in from the cell's left and is centred
// vertically.
void drawCheck(HDC dc, const RECT& cell, int height, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  int x = cell.left + 4, y = cell.top + height / 2;
  // A tick: down two pixels wide for three steps, then up for five.
  for (int i = 0; i < 3; ++i) {
    RECT r{x + i, y - 1 + i, x + i + 1, y + 2 + i};
    FillRect(dc, &r, brush);
  }
  for (int i = 0; i < 5; ++i) {
    RECT r{x + 3 + i, y + 1 - i, x + 4 + i, y + 4 - i};
    FillRect(dc, &r, brush);
  }
  DeleteObject(brush);
}

// A right-pointing triangle made of four one-pixel columns, 7, 5, 3 and 1 pixels tall, centred on
// the cell's middle inside the arrow area.
void drawArrow(HDC dc, const RECT& cell, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  int x = cell.right - kArrowWidth / 2 - 2, y = (cell.top + cell.bottom) / 2;
  for (int i = 0; i < 4; ++i) {
    RECT r{x + i, y - 3 + i, x + i + 1, y + 4 - i};
    FillRect(dc, &r, brush);
  }
  DeleteObject(brush);
}

// Draws one cell of the level's popup. Only a non-separator at level.selected is highlighted.
// action reaches an owner-drawn item as itemAction: ODA_DRAWENTIRE for a full paint, ODA_SELECT
// for a selection change.
void paintItem(HDC dc, Tracker& t, const Level& level, size_t index, UINT action) {
  Menu* menu = lookupMenu(level.menu);
  if (menu == nullptr || index >= menu->items.size() || index >= level.cells.size()) return;
  const MenuItem& item = menu->items[index];
  RECT cell = level.cells[index];
  bool selected = static_cast<int>(index) == level.selected && !isSeparator(item);
  bool grayed = (item.flags & MF_GRAYED) != 0;
  // A separator is an etched line: a shadow row over a highlight row at the cell's middle.
  if (isSeparator(item)) {
    FillRect(dc, &cell, GetSysColorBrush(COLOR_MENU));
    int y = (cell.top + cell.bottom) / 2 - 1;
    RECT dark{cell.left + 1, y, cell.right - 1, y + 1}, light{cell.left + 1, y + 1, cell.right - 1, y + 2};
    FillRect(dc, &dark, GetSysColorBrush(COLOR_3DSHADOW));
    FillRect(dc, &light, GetSysColorBrush(COLOR_3DHILIGHT));
    return;
  }
  if ((item.flags & MF_OWNERDRAW) != 0) {
    UINT state = (selected ? ODS_SELECTED : 0) | (grayed ? ODS_GRAYED : 0) |
                 ((item.flags & MF_DISABLED) != 0 ? ODS_DISABLED : 0) | ((item.flags & MF_CHECKED) != 0 ? ODS_CHECKED : 0);
    // hwndItem carries the menu handle, as owner-drawn menus expect.
    DRAWITEMSTRUCT dis{ODT_MENU, 0, static_cast<UINT>(item.id), action, state,
                       reinterpret_cast<HWND>(level.menu), dc, cell, item.data};
    notify(t, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  FillRect(dc, &cell, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  COLORREF colour = GetSysColor(grayed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  int textTop = cell.top + (cell.bottom - cell.top - tm.tmHeight) / 2;
  int checkWidth = GetSystemMetrics(SM_CXMENUCHECK) + 4;
  if ((item.flags & MF_CHECKED) != 0) drawCheck(dc, cell, cell.bottom - cell.top, colour);
  // The label starts after the check area whether or not a mark is drawn, so labels line up.
  drawLabel(dc, cell.left + checkWidth, textTop, item.text, colour);
  std::string label, column;
  char mnemonic = 0;
  splitItemText(item.text, label, column, mnemonic);
  // The key column is right-aligned against the arrow area.
  if (!column.empty()) {
    int width = plainWidth(dc, column);
    TextOutA(dc, cell.right - kArrowWidth - width, textTop, column.c_str(),
             static_cast<int>(std::min<size_t>(column.size(), 4096)));
  }
  if ((item.flags & MF_POPUP) != 0) drawArrow(dc, cell, colour);
  SelectObject(dc, oldFont);
}

// Matches a popup window to its level in the running session. The bar level, with window 0, never
// matches.
Level* levelOfWindow(HWND window) {
  if (active == nullptr) return nullptr;
  for (Level& l : active->levels)
    if (l.window != 0 && l.window == handleValue(window)) return &l;
  return nullptr;
}

LRESULT CALLBACK menuWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // A click on a popup must not activate it, so the owner stays active.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // The background is left to WM_PAINT, which fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      if (dc == nullptr) return 0;
      RECT r;
      GetClientRect(window, &r);
      FillRect(dc, &r, GetSysColorBrush(COLOR_MENU));
      RECT edge = r;
      DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
      if (Level* level = levelOfWindow(window); level != nullptr) {
        Level copy = *level;  // a WM_DRAWITEM handler may change the levels
        for (size_t i = 0; i < copy.cells.size(); ++i) paintItem(dc, *active, copy, i, ODA_DRAWENTIRE);
      }
      EndPaint(window, &ps);
      return 0;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

// Paints one cell straight onto the popup's DC, from a copy of the level because the paint may
// send WM_DRAWITEM. A negative item, meaning no previous selection, paints nothing.
void repaintItem(Tracker& t, size_t levelIndex, int item) {
  if (levelIndex >= t.levels.size() || item < 0) return;
  Level copy = t.levels[levelIndex];
  HWND window = handleOf(copy.window);
  HDC dc = GetDC(window);
  if (dc == nullptr) return;
  paintItem(dc, t, copy, static_cast<size_t>(item), ODA_SELECT);
  ReleaseDC(window, dc);
}

// Passing -1 clears every title's highlight. The whole frame is repainted, not just the bar.
void setBarHilite(Tracker& t, int item) {
  Menu* bar = lookupMenu(t.levels.empty() ? nullptr : t.levels[0].menu);
  Window* w = lookupWindow(t.owner);
  if (bar == nullptr || w == nullptr) return;
  for (size_t i = 0; i < bar->items.size(); ++i) {
    if (static_cast<int>(i) == item) bar->items[i].flags |= MF_HILITE;
    else bar->items[i].flags &= ~MF_HILITE;
  }
  paintFrame(*w, w->ncActive);
}

// Does nothing when the item is already selected. Otherwise it repaints the old and new cells (or
// the bar titles) and then sends WM_MENUSELECT. Its low word is the command, or the item's
// position for a popup item; its high word holds the state flags plus MF_HILITE. Selecting -1
// repaints but sends no WM_MENUSELECT.
void select(Tracker& t, size_t levelIndex, int item, bool byMouse) {
  if (levelIndex >= t.levels.size()) return;
  Level& level = t.levels[levelIndex];
  if (level.selected == item) return;
  int previous = level.selected;
  level.selected = item;
  if (level.window == 0) {
    setBarHilite(t, item);
  } else {
    repaintItem(t, levelIndex, previous);
    repaintItem(t, levelIndex, item);
  }
  // Painting may have reached the owner through WM_DRAWITEM, so the level is looked up again
  // instead of through the earlier reference.
  if (levelIndex >= t.levels.size()) return;
  Menu* menu = lookupMenu(t.levels[levelIndex].menu);
  if (menu == nullptr || item < 0 || static_cast<size_t>(item) >= menu->items.size()) return;
  const MenuItem& m = menu->items[static_cast<size_t>(item)];
  UINT flags = (m.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_OWNERDRAW | MF_BITMAP)) | MF_HILITE |
               (byMouse ? MF_MOUSESELECT : 0) | (t.system ? MF_SYSMENU : 0);
  UINT id = (m.flags & MF_POPUP) != 0 ? static_cast<UINT>(item) : static_cast<UINT>(m.id);
  notify(t, WM_MENUSELECT, wordPair(id, flags),
         reinterpret_cast<LPARAM>(t.levels[levelIndex].menu));
}

// Closes levels from the deepest down until keep remain; a keep of 0 also unhighlights the bar.
void closeTo(Tracker& t, size_t keep) {
  while (t.levels.size() > keep) {
    Level& last = t.levels.back();
    // The handle is copied because the reference dies at pop_back. The window is destroyed after
    // its level is gone, so a paint during destruction finds no level.
    uint32_t window = last.window;
    if (last.window == 0) setBarHilite(t, -1);
    t.levels.pop_back();
    if (window != 0) DestroyWindow(handleOf(window));
  }
}

// Opens `sub` as a new level, beside `anchor` (screen): below it for the
// bar, to its right for a submenu, at it for a root popup.
bool openLevel(Tracker& t, HMENU sub, int indexInParent, const RECT& anchor, bool fromBar) {
  // The owner gets WM_INITMENUPOPUP before layout, so items it adds or changes there are measured.
  // It may also destroy the menu or itself, hence the check that follows.
  notify(t, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELONG(static_cast<WORD>(indexInParent), t.system ? 1 : 0));
  if (lookupMenu(sub) == nullptr || !IsWindow(t.owner)) return false;
  Level level;
  level.menu = sub;
  SIZE size = layoutPopup(t, level);
  int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  int x, y;
  // A root popup follows the TPM_ alignment flags: with TPM_RIGHTALIGN, x is its right edge; with
  // TPM_BOTTOMALIGN, y is its bottom.
  if (t.levels.empty()) {
    x = anchor.left, y = anchor.top;
    if ((t.flags & TPM_CENTERALIGN) != 0) x -= size.cx / 2;
    else if ((t.flags & TPM_RIGHTALIGN) != 0) x -= size.cx;
    if ((t.flags & TPM_VCENTERALIGN) != 0) y -= size.cy / 2;
    else if ((t.flags & TPM_BOTTOMALIGN) != 0) y -= size.cy;
  } else if (fromBar) {
    x = anchor.left, y = anchor.bottom;
  } else {
    // A submenu overlaps its parent's cell by the border width and opens to the left if it would
    // pass the screen's right edge. Example: anchor 100..200, width 150, screen 320. x = 197 would
    // end at 347, so x = 100 - 150 + 3 = -47, which the clamp below turns into 0.
    x = anchor.right - kBorder, y = anchor.top - kBorder;
    if (x + size.cx > screenWidth) x = anchor.left - size.cx + kBorder;
  }
  // Every popup is clamped onto the screen; when it is larger than the screen, the left and top
  // edges win.
  x = std::max(0, std::min<int>(x, screenWidth - size.cx));
  y = std::max(0, std::min<int>(y, screenHeight - size.cy));
  registerMenuClass();
  // The popup is top-most and owned by t.owner, and it is shown without activation.
  HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuClass, "", WS_POPUP, x, y, size.cx, size.cy,
                                t.owner, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (window == nullptr) return false;
  level.window = handleValue(window);
  level.screen = RECT{x, y, x + size.cx, y + size.cy};
  t.levels.push_back(level);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UpdateWindow(window);
  return true;
}

// item must index level.cells; callers check this first.
RECT cellOnScreen(const Level& level, int item) {
  RECT c = level.cells[static_cast<size_t>(item)];
  return RECT{c.left + level.screen.left, c.top + level.screen.top, c.right + level.screen.left, c.bottom + level.screen.top};
}

// Opens the submenu of the selected item of `levelIndex` (the bar's title or
// a popup item); `first` selects its first item, as the keyboard does.
void openSelected(Tracker& t, size_t levelIndex, bool first) {
  if (levelIndex >= t.levels.size()) return;
  // Deeper levels close first, even when nothing opens, so at most one submenu per level is open.
  closeTo(t, levelIndex + 1);
  Level& level = t.levels[levelIndex];
  Menu* menu = lookupMenu(level.menu);
  int item = level.selected;
  if (menu == nullptr || item < 0 || static_cast<size_t>(item) >= menu->items.size()) return;
  const MenuItem& m = menu->items[static_cast<size_t>(item)];
  HMENU sub = submenuOf(m);
  // A grayed or disabled popup item shows its selection but opens nothing.
  if (sub == nullptr || !isEnabled(m)) return;
  RECT anchor;
  bool fromBar = level.window == 0;
  // A bar title's rectangle is recomputed from the frame; a popup cell is converted to screen
  // coordinates.
  if (fromBar) {
    Window* w = lookupWindow(t.owner);
    std::vector<RECT> rects = w != nullptr ? menuBarItemRects(*w) : std::vector<RECT>{};
    if (static_cast<size_t>(item) >= rects.size()) return;
    anchor = rects[static_cast<size_t>(item)];
  } else {
    if (static_cast<size_t>(item) >= level.cells.size()) return;
    anchor = cellOnScreen(level, item);
  }
  if (!openLevel(t, sub, item, anchor, fromBar)) return;
  // From the keyboard the first non-separator item is selected; from the mouse nothing is.
  if (first) {
    Menu* opened = lookupMenu(sub);
    for (size_t i = 0; opened != nullptr && i < opened->items.size(); ++i)
      if (!isSeparator(opened->items[i])) {
        select(t, t.levels.size() - 1, static_cast<int>(i), false);
        break;
      }
  }
}

// Choosing a popup item opens its submenu with the first item selected instead of ending. A
// disabled command item is ignored and the loop goes on. Any other item's id ends the loop as the
// result.
void choose(Tracker& t, size_t levelIndex, int item) {
  Menu* menu = lookupMenu(t.levels[levelIndex].menu);
  if (menu == nullptr || item < 0 || static_cast<size_t>(item) >= menu->items.size()) return;
  const MenuItem& m = menu->items[static_cast<size_t>(item)];
  if ((m.flags & MF_POPUP) != 0) {
    openSelected(t, levelIndex, true);
    return;
  }
  if (!isEnabled(m)) return;
  t.command = m.id;
  t.chosen = true;
  t.done = true;
}

struct Hit {
  int level = -1;
  int item = -1;
};

// Levels are tried from the deepest down, so an open submenu wins over the menus beneath it. The
// bar level is hit anywhere in the frame's bar rectangle, with item -1 between titles. A popup is
// hit anywhere in its window, with item -1 on its border. Hit{}, with level -1, means outside
// every menu.
Hit hitAt(Tracker& t, POINT p) {
  for (size_t k = t.levels.size(); k-- > 0;) {
    Level& level = t.levels[k];
    if (level.window == 0) {
      Window* w = lookupWindow(t.owner);
      if (w != nullptr && contains(layoutFrame(*w).menuBar, p)) return Hit{static_cast<int>(k), menuBarItemAt(*w, p)};
      continue;
    }
    if (!contains(level.screen, p)) continue;
    POINT local{p.x - level.screen.left, p.y - level.screen.top};
    for (size_t i = 0; i < level.cells.size(); ++i)
      if (contains(level.cells[i], local)) return Hit{static_cast<int>(k), static_cast<int>(i)};
    return Hit{static_cast<int>(k), -1};
  }
  return Hit{};
}

// On the bar, moving to another title switches only while a submenu is open or a button is held,
// and then the new title's submenu opens. In a popup, moving onto an item selects it and opens its
// submenu without selecting inside it, after closing deeper levels. Empty areas change nothing.
void mouseMoved(Tracker& t, POINT p, bool buttonDown) {
  Hit hit = hitAt(t, p);
  if (hit.level < 0) return;
  size_t k = static_cast<size_t>(hit.level);
  if (t.levels[k].window == 0) {
    if (hit.item < 0 || hit.item == t.levels[k].selected) return;
    if (t.levels.size() == 1 && !buttonDown) return;
    closeTo(t, 1);
    select(t, 0, hit.item, true);
    openSelected(t, 0, false);
    return;
  }
  if (hit.item < 0) return;
  // Once the pointer has been over a popup item, releasing the button outside every menu cancels.
  t.releaseCancels = true;
  if (hit.item == t.levels[k].selected) return;
  closeTo(t, k + 1);
  select(t, k, hit.item, true);
  openSelected(t, k, false);
}

// A press outside every menu cancels, and a press on the title whose submenu is open closes it.
// Otherwise the press acts as a move with the button held. A release on a command item in a popup
// chooses it; a release on a popup item or on the bar does nothing.
void mouseButton(Tracker& t, POINT p, bool down) {
  Hit hit = hitAt(t, p);
  if (down) {
    if (hit.level < 0) {
      t.done = true;  // a click outside every menu cancels it
      return;
    }
    size_t k = static_cast<size_t>(hit.level);
    if (t.levels[k].window == 0 && hit.item >= 0 && hit.item == t.levels[k].selected && t.levels.size() > 1) {
      t.done = true;  // a click on the open menu's title closes it
      return;
    }
    mouseMoved(t, p, true);
    // This also opens a title that was already selected with nothing open, as after the keyboard
    // selected it, which mouseMoved skips as no change.
    if (t.levels[k].window == 0 && t.levels.size() == 1 && hit.item >= 0) {
      select(t, 0, hit.item, true);
      openSelected(t, 0, false);
    }
    return;
  }
  if (hit.level < 0) {
    if (t.releaseCancels) t.done = true;
    return;
  }
  size_t k = static_cast<size_t>(hit.level);
  if (t.levels[k].window != 0 && hit.item >= 0) {
    Menu* menu = lookupMenu(t.levels[k].menu);
    if (menu != nullptr && static_cast<size_t>(hit.item) < menu->items.size() &&
        (menu->items[static_cast<size_t>(hit.item)].flags & MF_POPUP) == 0)
      choose(t, k, hit.item);
  }
}

// The next selectable item of a level from `from` in direction `step`.
int nextItem(Tracker& t, size_t levelIndex, int from, int step) {
  // Wraps around; starting from -1, it begins at the first item going forward or the last going
  // back. Example: with 4 items, from 3 and step 1, it gives 0, or 1 if item 0 is a separator. It
  // gives -1 for an empty menu or one holding only separators.
  Menu* menu = lookupMenu(t.levels[levelIndex].menu);
  if (menu == nullptr || menu->items.empty()) return -1;
  int n = static_cast<int>(menu->items.size());
  int i = from;
  for (int tries = 0; tries < n; ++tries) {
    i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
    if (!isSeparator(menu->items[static_cast<size_t>(i)])) return i;
  }
  return -1;
}

// Keys act on the deepest level. Escape closes one level, or ends tracking at level 0. Alt and F10
// end tracking only for the menu bar. Up and Down open the selected title's submenu on the bar and
// move the selection in a popup.
void keyDown(Tracker& t, UINT key) {
  size_t deepest = t.levels.size() - 1;
  Level& top = t.levels[deepest];
  switch (key) {
    case VK_ESCAPE:
      if (deepest == 0) t.done = true;
      else closeTo(t, deepest);
      if (t.bar && t.levels.size() == 1 && deepest == 1) return;  // back to the bar's titles
      return;
    case VK_MENU:
    case VK_F10:
      if (t.bar) t.done = true;
      return;
    case VK_UP:
    case VK_DOWN:
      if (top.window == 0) {
        openSelected(t, deepest, true);
      } else {
        select(t, deepest, nextItem(t, deepest, top.selected, key == VK_DOWN ? 1 : -1), false);
      }
      return;
    case VK_LEFT:
    case VK_RIGHT: {
      // Right on an item with a submenu opens it with its first item selected.
      if (key == VK_RIGHT && top.window != 0 && top.selected >= 0) {
        Menu* menu = lookupMenu(top.menu);
        if (menu != nullptr && (menu->items[static_cast<size_t>(top.selected)].flags & MF_POPUP) != 0) {
          openSelected(t, deepest, true);
          return;
        }
      }
      // Left inside a submenu of a popup goes back to its parent.
      if (key == VK_LEFT && deepest >= 2) {
        closeTo(t, deepest);
        return;
      }
      // Without a bar, level 0 is the root popup: Left closes a submenu at level 1, and Right does
      // nothing more.
      if (!t.bar) {
        if (key == VK_LEFT && deepest >= 1) closeTo(t, deepest);
        return;
      }
      // On the bar, Left and Right move to the neighbouring title, wrapping round. The new title's
      // submenu opens, with its first item selected, only if one was open before.
      bool wasOpen = t.levels.size() > 1;
      closeTo(t, 1);
      select(t, 0, nextItem(t, 0, t.levels[0].selected, key == VK_RIGHT ? 1 : -1), false);
      if (wasOpen) openSelected(t, 0, true);
      return;
    }
    case VK_RETURN:
      if (top.selected >= 0) choose(t, deepest, top.selected);
      return;
    default: return;
  }
}

// A character picks an item by mnemonic in the deepest level; with no match there is a beep and
// the loop goes on. On the bar the match opens its title's submenu. In a popup it is chosen, which
// for a popup item opens its submenu.
void character(Tracker& t, char ch) {
  size_t deepest = t.levels.size() - 1;
  Menu* menu = lookupMenu(t.levels[deepest].menu);
  int item = menu != nullptr ? findMnemonic(*menu, ch) : -1;
  if (item < 0) {
    MessageBeep(0);
    return;
  }
  select(t, deepest, item, false);
  if (t.levels[deepest].window == 0) openSelected(t, deepest, true);
  else choose(t, deepest, item);
}

// Runs the loop until `t.done`; messages the loop cannot take (a close of
// the owner, the end of the run) are kept for after it.
void runLoop(Tracker& t) {
  // All mouse input goes to the owner while tracking; positions come from each message's pt, in
  // screen coordinates.
  SetCapture(t.owner);
  bool idleSent = false;
  bool quit = false;
  int quitCode = 0;
  std::vector<MSG> kept;
  MSG m;
  while (!t.done) {
    // WM_ENTERIDLE is sent once each time the queue runs dry, and not again until a message has
    // been taken.
    if (!idleSent && !PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) {
      idleSent = true;
      notify(t, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(t.owner));
      continue;
    }
    // WM_QUIT ends tracking and is posted again after cleanup, so the application's own loop still
    // sees it.
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      quit = true;
      quitCode = static_cast<int>(m.wParam);
      break;
    }
    if (CallMsgFilterA(&m, MSGF_MENU)) continue;  // a WH_MSGFILTER hook took it
    idleSent = false;
    // The loop ends before handling the message if the owner is gone or capture was lost.
    if (!IsWindow(t.owner) || GetCapture() != t.owner) break;
    switch (m.message) {
      // The button state comes from the message, so a move with either button held drags across
      // the bar.
      case WM_MOUSEMOVE: mouseMoved(t, m.pt, (m.wParam & (MK_LBUTTON | MK_RBUTTON)) != 0); break;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
      // A double-click and a non-client press count as presses.
      case WM_NCLBUTTONDOWN: mouseButton(t, m.pt, true); break;
      case WM_LBUTTONUP:
      case WM_NCLBUTTONUP: mouseButton(t, m.pt, false); break;
      case WM_RBUTTONUP:
        // The right button's release counts only with TPM_RIGHTBUTTON, while its press always
        // counts.
        if ((t.flags & TPM_RIGHTBUTTON) != 0) mouseButton(t, m.pt, false);
        break;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        // Translation queues the WM_CHAR that character() later sees for mnemonics.
        TranslateMessage(&m);
        keyDown(t, static_cast<UINT>(m.wParam));
        break;
      case WM_CHAR:
      case WM_SYSCHAR:
        // Only printable ASCII above space reaches the mnemonic search; space and control
        // characters are ignored.
        if (m.wParam > ' ' && m.wParam < 0x7F) character(t, static_cast<char>(m.wParam));
        break;
      case WM_KEYUP:
      case WM_SYSKEYUP: break;
      case WM_SYSCOMMAND:
      case WM_CLOSE:
        // A close or system command for the owner ends tracking and is posted again after the
        // loop, so it is handled outside the loop. For other windows it is dispatched at once.
        if (m.hwnd == t.owner) {
          kept.push_back(m);
          t.done = true;
          break;
        }
        DispatchMessageA(&m);
        break;
      default:
        // Other mouse messages are swallowed so nothing under the menus reacts; everything else,
        // timers and paints included, is dispatched.
        if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) break;
        DispatchMessageA(&m);
        break;
    }
    if (!IsWindow(t.owner)) break;
    if (GetCapture() != t.owner && !t.done) break;  // WM_CANCELMODE or capture taken away
  }
  // Cleanup runs in order: popups close, capture is released if still held, then the kept messages
  // and any quit are posted.
  closeTo(t, 0);
  if (GetCapture() == t.owner) ReleaseCapture();
  for (const MSG& k : kept) PostMessageA(k.hwnd, k.message, k.wParam, k.lParam);
  if (quit) PostQuitMessage(quitCode);
}

// Marks the tracker as the one whose popups paint, for its lifetime.
struct ActiveTracker {
  // Clears active on every return path of the caller, early ones included.
  explicit ActiveTracker(Tracker& t) { active = &t; }
  ~ActiveTracker() { active = nullptr; }
  ActiveTracker(const ActiveTracker&) = delete;
  ActiveTracker& operator=(const ActiveTracker&) = delete;
};

// WM_MENUSELECT with 0xFFFF flags and a null menu tells the owner the menu has closed.
// WM_EXITMENULOOP's wParam is TRUE only for TrackPopupMenu.
void finish(Tracker& t, bool popup) {
  notify(t, WM_MENUSELECT, wordPair(0, 0xFFFF), 0);
  notify(t, WM_EXITMENULOOP, popup ? TRUE : FALSE, 0);
}

}  // namespace

// Only one tracking session runs at a time; a call while one is active is ignored. For
// SC_MOUSEMENU the low four bits of command hold the hit-test code, and HTSYSMENU selects the
// system menu; from the keyboard a space selects it.
void trackMenuBar(HWND window, WPARAM command, LPARAM lParam) {
  Window* w = lookupWindow(window);
  if (w == nullptr || active != nullptr) return;
  bool mouse = (command & 0xFFF0) == SC_MOUSEMENU;
  bool systemMenu = mouse ? (command & 0x000F) == HTSYSMENU : lParam == ' ';
  Tracker t;
  t.owner = window;
  ActiveTracker marked(t);
  if (systemMenu) {
    // A window without WS_SYSMENU has no system menu to open.
    if ((w->style & WS_SYSMENU) == 0) return;
    HMENU menu = GetSystemMenu(window, FALSE);
    t.system = true;
    // The system menu opens at the window's left edge below the caption. When the frame has area
    // above the client, the layout's caption bottom is used.
    RECT anchor{w->window.left, w->window.top + GetSystemMetrics(SM_CYCAPTION), 0, 0};
    if (w->client.top > w->window.top) anchor.top = layoutFrame(*w).caption.bottom + 1;
    notify(t, WM_ENTERMENULOOP, FALSE, 0);
    notify(t, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    if (openLevel(t, menu, 0, anchor, false)) {
      // From the keyboard the first item is selected at once.
      if (!mouse) select(t, 0, nextItem(t, 0, -1, 1), false);
      runLoop(t);
    }
    finish(t, false);
    // The command goes out as WM_SYSCOMMAND, with the full id as wParam.
    if (t.chosen && IsWindow(window)) PostMessageA(window, WM_SYSCOMMAND, t.command, 0);
    return;
  }
  HMENU bar = GetMenu(window);
  Menu* barMenu = lookupMenu(bar);
  // With no bar, or an empty one, there is nothing to track; a beep comes only for a mnemonic key.
  if (barMenu == nullptr || barMenu->items.empty()) {
    if (!mouse && lParam != 0) MessageBeep(0);
    return;
  }
  int first = -1;
  // The mnemonic is resolved before any message goes out, so an unknown letter beeps without
  // entering the loop.
  if (!mouse && lParam != 0) {
    first = findMnemonic(*barMenu, static_cast<char>(lParam));
    if (first < 0) {
      MessageBeep(0);
      return;
    }
  }
  t.bar = true;
  Level level;
  level.menu = bar;
  t.levels.push_back(level);
  notify(t, WM_ENTERMENULOOP, FALSE, 0);
  notify(t, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
  // WM_INITMENU may destroy the window or the bar, so both are checked again before tracking.
  if (IsWindow(window) && lookupMenu(bar) != nullptr) {
    if (mouse) {
      // lParam holds the screen point as two signed 16-bit words, so points left of or above the
      // primary screen stay negative.
      POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      Window* again = lookupWindow(window);
      int item = again != nullptr ? menuBarItemAt(*again, p) : -1;
      if (item >= 0) {
        select(t, 0, item, true);
        openSelected(t, 0, false);
      }
    } else if (lParam != 0) {
      select(t, 0, first, false);
      openSelected(t, 0, true);
    } else {
      // Alt or F10 alone highlights the first title but opens nothing.
      select(t, 0, nextItem(t, 0, -1, 1), false);
    }
    runLoop(t);
  }
  finish(t, false);
  // The command goes in the low word with 0 in the high word, as a menu's WM_COMMAND carries it.
  if (t.chosen && IsWindow(window)) PostMessageA(window, WM_COMMAND, wordPair(static_cast<UINT>(t.command), 0), 0);
}

}  // namespace win

using namespace win;

extern "C" {

BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect) {
  (void)reserved;
  (void)rect;
  // Fails without a live menu and owner, or while another menu is being tracked. Otherwise the
  // menu opens at (x, y), aligned by the TPM_ flags.
  if (lookupMenu(menu) == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (lookupWindow(owner) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (active != nullptr) return FALSE;  // one menu is tracked at a time
  Tracker t;
  ActiveTracker marked(t);
  t.owner = owner;
  t.flags = flags;
  t.notify = (flags & TPM_NONOTIFY) == 0;
  notify(t, WM_ENTERMENULOOP, TRUE, 0);
  notify(t, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  RECT anchor{x, y, x, y};
  if (IsWindow(owner) && openLevel(t, menu, 0, anchor, false)) runLoop(t);
  finish(t, true);
  // With TPM_RETURNCMD, the chosen command is returned (0 when nothing was chosen) and no
  // WM_COMMAND is posted. Otherwise TRUE is returned even when the menu was dismissed, and a
  // choice is posted only while notifications are on.
  if ((flags & TPM_RETURNCMD) != 0) return t.chosen ? static_cast<BOOL>(t.command) : 0;
  if (t.chosen && t.notify && IsWindow(owner))
    PostMessageA(owner, WM_COMMAND, wordPair(static_cast<UINT>(t.command), 0), 0);
  return TRUE;
}

}  // extern "C"
