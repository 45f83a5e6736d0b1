/*
 * The menu bar in a top-level window's frame: where each title lies and
 * how the bar is drawn in the system colours (a highlighted title in the
 * highlight colours, a grayed one in the gray text colour), the rows the
 * bar wraps into when its titles do not fit, and the label painter the
 * popup menus share: "&" underlines the next letter.
 */
#include <algorithm>

#include "user/menu.h"
#include "user/menu_paint.h"
#include "user/nonclient.h"
#include "winbase.h"

namespace win {

namespace {
constexpr int kBarPadding = 6;  // each side of a title
}

int labelWidth(HDC dc, const std::string& text) {
  std::string label, column;
  char mnemonic = 0;
  splitItemText(text, label, column, mnemonic);
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, label.c_str(), static_cast<int>(std::min<size_t>(label.size(), 4096)), &size);
  return size.cx;
}

int plainWidth(HDC dc, const std::string& text) {
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(std::min<size_t>(text.size(), 4096)), &size);
  return size.cx;
}

void drawLabel(HDC dc, int x, int y, const std::string& text, COLORREF colour) {
  std::string label;
  int underline = -1;
  for (size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != '&' && underline < 0) underline = static_cast<int>(label.size());
    }
    label += text[i];
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  int n = static_cast<int>(std::min<size_t>(label.size(), 4096));
  TextOutA(dc, x, y, label.c_str(), n);
  if (underline >= 0 && underline < n) {
    SIZE before{0, 0}, through{0, 0};
    GetTextExtentPoint32A(dc, label.c_str(), underline, &before);
    GetTextExtentPoint32A(dc, label.c_str(), underline + 1, &through);
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    RECT line{x + before.cx, y + tm.tmAscent + 1, x + through.cx, y + tm.tmAscent + 2};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &line, brush);
    DeleteObject(brush);
  }
}

HDC measuringDc(HGDIOBJ& oldFont) {
  HDC dc = GetDC(nullptr);
  oldFont = dc != nullptr ? SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT)) : nullptr;
  return dc;
}

void releaseMeasuringDc(HDC dc, HGDIOBJ oldFont) {
  if (dc == nullptr) return;
  SelectObject(dc, oldFont);
  ReleaseDC(nullptr, dc);
}

namespace {

// Titles laid out in rows of the bar's width, from (0, 0); a title that
// does not fit after another starts a new row (MF_MENUBARBREAK and
// MF_MENUBREAK do too), and one wider than the bar is cut off.
std::vector<RECT> layoutTitles(const Menu& menu, int width) {
  std::vector<RECT> rects;
  HGDIOBJ oldFont = nullptr;
  HDC dc = measuringDc(oldFont);
  int rowHeight = GetSystemMetrics(SM_CYMENU), x = 0, y = 0;
  for (const MenuItem& item : menu.items) {
    int titleWidth = (item.flags & MF_OWNERDRAW) != 0 && item.measured ? static_cast<int>(item.ownerSize.cx)
                     : isSeparator(item)                                ? kBarPadding
                                                                        : labelWidth(dc, item.text) + 2 * kBarPadding;
    bool breakHere = (item.flags & (MF_MENUBARBREAK | MF_MENUBREAK)) != 0 || x + titleWidth > width;
    if (breakHere && x > 0) {
      x = 0;
      y += rowHeight;
    }
    int right = std::min(x + titleWidth, std::max(width, 0));
    rects.push_back(RECT{x, y, std::max(x, right), y + rowHeight});
    x = right;
  }
  releaseMeasuringDc(dc, oldFont);
  return rects;
}

}  // namespace

int menuBarRows(const Window& w, int width) {
  Menu* menu = lookupMenu(reinterpret_cast<HMENU>(w.id));
  if (menu == nullptr || !hasMenuBar(w)) return 1;
  std::vector<RECT> rects = layoutTitles(*menu, width);
  if (rects.empty()) return 1;
  return static_cast<int>(rects.back().bottom / std::max(GetSystemMetrics(SM_CYMENU), 1));
}

std::vector<RECT> menuBarItemRects(const Window& w) {
  std::vector<RECT> rects;
  Menu* menu = lookupMenu(reinterpret_cast<HMENU>(w.id));
  if (menu == nullptr || !hasMenuBar(w)) return rects;
  RECT bar = layoutFrame(w).menuBar;
  rects = layoutTitles(*menu, bar.right - bar.left);
  for (RECT& r : rects) r = RECT{r.left + bar.left, r.top + bar.top, r.right + bar.left, r.bottom + bar.top};
  return rects;
}

int menuBarItemAt(const Window& w, POINT p) {
  std::vector<RECT> rects = menuBarItemRects(w);
  for (size_t i = 0; i < rects.size(); ++i)
    if (p.x >= rects[i].left && p.x < rects[i].right && p.y >= rects[i].top && p.y < rects[i].bottom)
      return static_cast<int>(i);
  return -1;
}

void paintMenuBar(Window& w, HDC dc, const RECT& bar) {
  FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
  Menu* menu = lookupMenu(reinterpret_cast<HMENU>(w.id));
  if (menu == nullptr) return;
  std::vector<RECT> rects = menuBarItemRects(w);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  for (size_t i = 0; i < rects.size() && i < menu->items.size(); ++i) {
    const MenuItem& item = menu->items[i];
    if (isSeparator(item) || (item.flags & MF_OWNERDRAW) != 0) continue;
    RECT r{rects[i].left - w.window.left, rects[i].top - w.window.top, rects[i].right - w.window.left,
           rects[i].bottom - w.window.top};
    bool hilite = (item.flags & MF_HILITE) != 0;
    if (hilite) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    int colour = (item.flags & MF_GRAYED) != 0 ? COLOR_GRAYTEXT : hilite ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
    drawLabel(dc, r.left + kBarPadding, r.top + (r.bottom - r.top - tm.tmHeight) / 2, item.text, GetSysColor(colour));
  }
  SelectObject(dc, oldFont);
}

}  // namespace win
