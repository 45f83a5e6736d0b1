/*
 * Owner-drawn menu items: the owner-draw table their Windows items carry an
 * index of, and TBX_MenuUserItem, which measures and draws them in the
 * Macintosh manner (icons, text styles, marks, command keys, the disabled
 * look) when the frame window forwards WM_MEASUREITEM and WM_DRAWITEM.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Icons.h"
#include "MacMemory.h"
#include "Quickdraw.h"
#include "Resources.h"
#include "menus/menu_records.h"
#include "menus/menu_state.h"
#include "session/session.h"

using namespace tbx;

namespace tbx {
namespace {

constexpr ResType kIconType = 0x49434F4E;  // 'ICON'
constexpr ResType kSmallIconType = 0x5349434E;  // 'SICN'
constexpr uint8_t kStyleBold = 1, kStyleItalic = 2, kStyleUnderline = 4, kStyleExtend = 0x40;
constexpr int kLeftMargin = 4, kRightMargin = 4;
constexpr int kIconGap = 6, kKeyGap = 12, kKeyFromRight = 15;
constexpr int kExtraBoldWeight = 800;  // FW_EXTRABOLD
constexpr COLORREF kSeparatorGray = RGB(0x80, 0x80, 0x80);

// Holds the entries whose index each owner-drawn Windows item carries as its item data. A freed
// entry keeps its slot with a null menu, so the indices of the others stay valid until
// clearOwnerDrawEntries empties the table.
std::vector<OwnerDrawEntry>& table() {
  static auto* t = new std::vector<OwnerDrawEntry>;  // lives for the process
  return *t;
}

struct ItemFacts {
  std::string text;  // Windows text, without mnemonic
  std::string key;   // command-key text
  uint8_t icon = 0, key8 = 0, mark = 0, style = 0;
  bool enabled = true;
};

// Returns false only when the item is not in the record. The text is cut to 255 bytes and
// converted with a null mnemonic array, so no mnemonic is added. The command-key text is filled
// only for key bytes above 30. The item counts as enabled only when both it and the whole menu
// (item 0) are enabled.
bool itemFacts(MenuHandle menu, int item, ItemFacts& out) {
  MenuItemView view;
  if (!findMenuItem(menu, item, view)) return false;
  const uint8_t* p = menuBytes(menu);
  out.icon = p[view.bytesOffset + kIconByte];
  out.key8 = p[view.bytesOffset + kKeyByte];
  out.mark = p[view.bytesOffset + kMarkByte];
  out.style = p[view.bytesOffset + kStyleByte];
  std::string text = menuItemText(menu, view);
  unsigned char counted[256];
  counted[0] = static_cast<unsigned char>(std::min<size_t>(text.size(), 255));
  std::memcpy(counted + 1, text.data(), counted[0]);
  char converted[1026];
  TBX_CopyMacPtoWinC(counted, converted, nullptr);
  out.text = converted;
  if (out.key8 > 30) out.key = commandKeyText(menu, item);
  out.enabled = itemEnabled(menu, item) && itemEnabled(menu, 0);
  return true;
}

// An icon the item shows: 'SICN' for command code 30, else a 'cicn', else
// 'ICON' (shown at 16 by 16 for command code 29). None when the resource is
// missing or too short for its bits.
struct ItemIcon {
  Handle bits = nullptr;
  CIconHandle colour = nullptr;  // a 'cicn', disposed with the ItemIcon
  // 16 for 'SICN', 32 for 'ICON'; zero for a 'cicn'.
  int source = 0;                // side of the resource's square
  int shown = 0;                 // side drawn (the 'cicn''s height)
  int width = 0;
  ItemIcon() = default;
  ItemIcon(const ItemIcon&) = delete;
  ItemIcon& operator=(const ItemIcon&) = delete;
  // Only the 'cicn' is disposed; the bits stay with the resource. Copying is deleted so the same
  // 'cicn' cannot be disposed twice.
  ~ItemIcon() {
    if (colour != nullptr) DisposeCIcon(colour);
  }
};

// Leaves `icon` empty when the icon byte is zero, has bit 7 set, or the system selector turns
// icons into command keys. The resource ID is 256 plus the byte, so byte 5 looks for ID 261. Key
// code 30 reads a 'SICN'. Key code 29 skips the 'cicn' and reads a 32-pixel 'ICON'. Any other key
// code tries a 'cicn' first.
void findItemIcon(const ItemFacts& facts, ItemIcon& icon) {
  if (facts.icon == 0 || (facts.icon & 0x80) != 0 || systemValue(kSelectorMenuIconCommandKey) != 0) return;
  short id = static_cast<short>(256 + facts.icon);
  bool small = facts.key8 == 30;
  if (!small && facts.key8 != 29) {
    if (CIconHandle c = GetCIcon(id); c != nullptr) {
      const Rect& b = (**c).iconPMap.bounds;
      icon.colour = c;
      icon.width = std::clamp(b.right - b.left, 0, 256);
      icon.shown = std::clamp(b.bottom - b.top, 0, 256);
      return;
    }
  }
  Handle h = GetResource(small ? kSmallIconType : kIconType, id);
  if (h != nullptr && (*h == nullptr || GetHandleSize(h) == 0)) LoadResourc(h);  // found with loading off
  int side = small ? 16 : 32;
  // One bit per pixel: 16*16/8 = 32 bytes for a 'SICN', 32*32/8 = 128 for an 'ICON'.
  size_t needed = static_cast<size_t>(side * side / 8);
  if (h == nullptr || *h == nullptr || static_cast<size_t>(std::max<Size>(GetHandleSize(h), 0)) < needed) return;
  icon.bits = h;
  icon.source = side;
  // Code 29 shows the 32-pixel 'ICON' at 16, so drawIcon samples it with a step of 2.
  icon.shown = icon.width = small || facts.key8 == 29 ? 16 : 32;
}

// The menu font, with the item's style when `style` is given.
HFONT makeItemFont(uint8_t style) {
  LOGFONTA lf = {};
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  const OwnerDrawFont& chosen = ownerDrawFont();
  if (!chosen.face.empty()) {
    std::strncpy(lf.lfFaceName, chosen.face.c_str(), sizeof lf.lfFaceName - 1);
    if (chosen.size > 0) lf.lfHeight = -chosen.size;
  }
  if ((style & kStyleBold) != 0) {
    int normal = lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL;
    // With the system face, bold doubles the weight (400 becomes 800, capped at 1000). With a
    // chosen face it is always extra-bold.
    lf.lfWeight = chosen.face.empty() ? std::min(normal * 2, 1000) : kExtraBoldWeight;
  }
  lf.lfItalic = (style & kStyleItalic) != 0;
  lf.lfUnderline = (style & kStyleUnderline) != 0;
  // The extend style has no Windows counterpart, so it is shown as strike-out.
  lf.lfStrikeOut = (style & kStyleExtend) != 0;
  return CreateFontIndirectA(&lf);
}

SIZE textSize(HDC dc, const std::string& text) {
  SIZE size = {};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

int checkMarkWidth() {
  if (isWindows4OrLater()) return GetSystemMetrics(SM_CXMENUCHECK);
  return LOWORD(GetMenuCheckMarkDimensions());
}

// Builds the width from several parts added together. A lone space measures as zero wide and 16
// high. A command key adds its width plus a 12-pixel gap, and an icon adds its width plus 6 when
// there is text. Then the check-mark column, both margins and 17 are added, with 2 on the height.
// For example, text 50 by 13 with a 13-pixel check column gives 88 by 15.
SIZE measureItem(MenuHandle menu, int item) {
  ItemFacts facts;
  if (!itemFacts(menu, item, facts)) return SIZE{};
  HWND frame = sessionBlock().hwndMain;
  HDC dc = GetDC(frame);
  HFONT font = makeItemFont(facts.style);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE text = textSize(dc, facts.text);
  if (facts.text.size() == 1 && facts.text[0] == ' ') text = SIZE{0, 16};
  int width = static_cast<int>(text.cx), height = static_cast<int>(text.cy);
  if (!facts.key.empty()) {
    SIZE key = textSize(dc, facts.key);
    width += static_cast<int>(key.cx) + kKeyGap;
    height = std::max(height, static_cast<int>(key.cy));
  }
  ItemIcon icon;
  findItemIcon(facts, icon);
  if (icon.bits != nullptr || icon.colour != nullptr) {
    width += icon.width + (facts.text.empty() ? 0 : kIconGap);
    height = std::max(height, icon.shown);
  }
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(frame, dc);
  // The 17 extra pixels are added on top of the margins and check column.
  return SIZE{width + checkMarkWidth() + kLeftMargin + kRightMargin + 17, height + 2};
}

// For columns 0 to 6 the offset runs 0, 1, 2, 1, 0, -1, -2: down three rows, then up past the
// centre. Each column is two pixels tall.
void drawCheckMark(HDC dc, int left, int top, int height, COLORREF colour) {
  // A tick seven pixels wide, centred on the item's height.
  int y = top + height / 2;
  for (int i = 0; i < 7; ++i) {
    int dy = i < 3 ? i : 2 - (i - 2);
    for (int k = 0; k < 2; ++k) SetPixelV(dc, left + i, y + dy + k, colour);
  }
}

// The handle is locked so it cannot move while the bits are read through its pointer. Only set
// bits are plotted, over the background drawItem already filled. For a 32-pixel source shown at
// 16, step is 2 and rowBytes 4.
void drawIcon(HDC dc, const ItemIcon& icon, int left, int top, COLORREF colour) {
  // The bits are rows of big-endian bits, set for black; shown smaller by
  // taking every other pixel.
  HLock(icon.bits);
  const uint8_t* bits = reinterpret_cast<const uint8_t*>(*icon.bits);
  int step = icon.source / icon.shown, rowBytes = icon.source / 8;
  for (int y = 0; y < icon.shown; ++y)
    for (int x = 0; x < icon.shown; ++x) {
      int sx = x * step, sy = y * step;
      if ((bits[sy * rowBytes + sx / 8] & (0x80 >> (sx % 8))) != 0) SetPixelV(dc, left + x, top + y, colour);
    }
  HUnlock(icon.bits);
}

// The separator "-" ignores selection and draws a one-pixel gray line across the middle. Other
// items are disabled when either the record or Windows says so.
void drawItem(HDC dc, const RECT& r, MenuHandle menu, int item, bool selected, bool grayed) {
  ItemFacts facts;
  if (!itemFacts(menu, item, facts)) return;
  int height = r.bottom - r.top;
  if (facts.text == "-") {
    FillRect(dc, &r, GetSysColorBrush(COLOR_MENU));
    HPEN pen = CreatePen(PS_SOLID, 1, kSeparatorGray);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    int y = r.top + height / 2;
    MoveToEx(dc, r.left, y, nullptr);
    LineTo(dc, r.right, y);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    return;
  }
  bool disabled = !facts.enabled || grayed;
  FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  COLORREF colour = GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  COLORREF oldColour = SetTextColor(dc, colour);
  int oldMode = SetBkMode(dc, TRANSPARENT);
  // An item with a submenu uses its mark byte for the submenu's ID, so no tick is drawn for it.
  if (facts.mark != 0 && facts.key8 != hMenuCmd) drawCheckMark(dc, r.left + kLeftMargin, r.top, height, colour);
  int x = r.left + kLeftMargin + checkMarkWidth();
  ItemIcon icon;
  findItemIcon(facts, icon);
  if (icon.bits != nullptr) {
    // A disabled bitmap icon takes the gray text colour; otherwise it is drawn in black even when
    // selected.
    drawIcon(dc, icon, x, r.top + (height - icon.shown) / 2, disabled ? colour : RGB(0, 0, 0));
    x += icon.width + kIconGap;
  } else if (icon.colour != nullptr) {
    // QuickDraw plots it, with the screen port lent to the item's DC.
    int top = r.top + (height - icon.shown) / 2;
    Rect where{static_cast<short>(top), static_cast<short>(x), static_cast<short>(top + icon.shown),
               static_cast<short>(x + icon.width)};
    Rect item{static_cast<short>(r.top), static_cast<short>(r.left), static_cast<short>(r.bottom),
              static_cast<short>(r.right)};
    // When the port cannot be lent, no icon is plotted, but x still advances, keeping the text
    // where it would be with the icon.
    if (TBX_SetWMgrPortDC(1, WindowFromDC(dc), dc, &item) != nullptr) {
      PlotCIcon(&where, icon.colour);
      TBX_SetWMgrPortDC(0, nullptr, nullptr, nullptr);
    }
    x += icon.width + kIconGap;
  }
  HFONT font = makeItemFont(facts.style);
  HGDIOBJ oldFont = SelectObject(dc, font);
  // Measuring a sample with tall letters and descenders gives the full line height, so every
  // item's text is centred the same way.
  int textHeight = static_cast<int>(textSize(dc, "ABCjpq").cy);
  int y = r.top + (height - textHeight) / 2;
  // Italic is moved one pixel left to allow for its slant.
  if ((facts.style & kStyleItalic) != 0) --x;
  TextOutA(dc, x, y, facts.text.c_str(), static_cast<int>(facts.text.size()));
  SelectObject(dc, oldFont);
  DeleteObject(font);
  if (!facts.key.empty()) {
    // The command key is always drawn in the plain font, right-aligned 15 pixels inside the item's
    // right edge.
    HFONT plain = makeItemFont(0);
    oldFont = SelectObject(dc, plain);
    SIZE key = textSize(dc, facts.key);
    TextOutA(dc, r.right - kKeyFromRight - static_cast<int>(key.cx), y, facts.key.c_str(),
             static_cast<int>(facts.key.size()));
    SelectObject(dc, oldFont);
    DeleteObject(plain);
  }
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
}

}  // namespace

SIZE measureMenuItem(MenuHandle menu, int item) { return measureItem(menu, item); }

void paintMenuItem(HDC dc, const RECT& r, MenuHandle menu, int item, bool selected) {
  // Passing grayed as false means only the record's enable flags decide the disabled look.
  drawItem(dc, r, menu, item, selected, false);
}

OwnerDrawFont& ownerDrawFont() {
  static auto* f = new OwnerDrawFont;  // lives for the process
  return *f;
}

// The icon test matches the first check in findItemIcon. A missing resource still makes the item
// owner-drawn, and it is then drawn without an icon. Any of the four style bits also makes the
// item owner-drawn.
bool itemIsOwnerDrawn(MenuHandle menu, int item) {
  MenuItemView view;
  if (!findMenuItem(menu, item, view)) return false;
  const uint8_t* p = menuBytes(menu);
  uint8_t icon = p[view.bytesOffset + kIconByte], style = p[view.bytesOffset + kStyleByte];
  bool hasIcon = icon != 0 && (icon & 0x80) == 0 && systemValue(kSelectorMenuIconCommandKey) == 0;
  return hasIcon || (style & (kStyleBold | kStyleItalic | kStyleUnderline | kStyleExtend)) != 0;
}

// The same menu and command reuse their entry, with the submenu replaced. Otherwise the first
// freed slot is taken before the table grows. The returned index is what the Windows item carries.
int ownerDrawEntryFor(MenuHandle menu, int command, HMENU submenu) {
  auto& entries = table();
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].menu == menu && entries[i].command == command) {
      entries[i].submenu = submenu;
      return static_cast<int>(i);
    }
  OwnerDrawEntry entry{menu, command, submenu};
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].menu == nullptr) {
      entries[i] = entry;
      return static_cast<int>(i);
    }
  entries.push_back(entry);
  return static_cast<int>(entries.size()) - 1;
}

// Returns null for an index past the table or for a freed slot, so stale item data draws nothing.
const OwnerDrawEntry* ownerDrawEntry(ULONG_PTR index) {
  auto& entries = table();
  if (index >= entries.size() || entries[index].menu == nullptr) return nullptr;
  return &entries[index];
}

void forgetOwnerDrawEntries(MenuHandle menu) {
  for (OwnerDrawEntry& e : table())
    if (e.menu == menu) e = OwnerDrawEntry{};
}

void clearOwnerDrawEntries() { table().clear(); }

}  // namespace tbx

extern "C" {

// The result is 1 for every message. Items that are not menu items, and entries no longer in the
// table, are left undrawn. The item number is the command's low byte plus one, matching the
// item-minus-one encoding of commandFor.
LRESULT TBX_MenuUserItem(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)hwnd;
  (void)wParam;
  if (lParam == 0 || (message != WM_MEASUREITEM && message != WM_DRAWITEM)) return 1;
  auto* mis = message == WM_MEASUREITEM ? reinterpret_cast<MEASUREITEMSTRUCT*>(lParam) : nullptr;
  auto* dis = message == WM_DRAWITEM ? reinterpret_cast<DRAWITEMSTRUCT*>(lParam) : nullptr;
  // When mis is null the message must be WM_DRAWITEM, so dis is set.
  bool isMenu = mis != nullptr ? mis->CtlType == ODT_MENU : dis->CtlType == ODT_MENU;
  const OwnerDrawEntry* entry = isMenu ? ownerDrawEntry(mis != nullptr ? mis->itemData : dis->itemData) : nullptr;
  if (entry == nullptr) return 1;
  MenuHandle menu = entry->menu;
  int item = (entry->command & 0xFF) + 1;
  // The item's icons come from the file registered for its menu.
  short previous = CurResFile();
  short file = menuResFile(menu);
  // A file of 0 leaves the current resource file in use. Otherwise the previous file is restored
  // after drawing.
  if (file != 0) UseResFile(file);
  // Menus with a definition are measured and drawn by it as one item, instead of by the item code
  // here.
  if (mis != nullptr && menuHasDefinition(menu)) {
    measureDefinitionMenu(*mis, menu);
  } else if (mis != nullptr) {
    SIZE size = measureItem(menu, item);
    mis->itemWidth = static_cast<UINT>(size.cx);
    mis->itemHeight = static_cast<UINT>(size.cy);
  } else if (menuHasDefinition(menu)) {
    drawDefinitionMenu(*dis, menu);
  } else {
    drawItem(dis->hDC, dis->rcItem, menu, item, (dis->itemState & ODS_SELECTED) != 0,
             (dis->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0);
  }
  if (file != 0) UseResFile(previous);
  return 1;
}

}  // extern "C"
