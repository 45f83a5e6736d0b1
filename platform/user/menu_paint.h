/*
 * Text helpers the menu bar and the popup menus share (menu_bar.cpp).
 * Item texts are measured and drawn in the menu font, DEFAULT_GUI_FONT.
 */
#ifndef TBXWIN_USER_MENU_PAINT_H
#define TBXWIN_USER_MENU_PAINT_H

#include <string>

#include "wingdi.h"
#include "winuser.h"

namespace win {

// Width of an item's label (without its "&" markers and tab column).
int labelWidth(HDC dc, const std::string& text);
int plainWidth(HDC dc, const std::string& text);
// The label up to the tab, with the mnemonic letter underlined.
void drawLabel(HDC dc, int x, int y, const std::string& text, COLORREF colour);
// A screen DC with the menu font selected, and its release.
HDC measuringDc(HGDIOBJ& oldFont);
void releaseMeasuringDc(HDC dc, HGDIOBJ oldFont);

}  // namespace win

#endif
