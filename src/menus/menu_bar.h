/*
 * What the Event Manager asks of the menu bar (menu_list.cpp): whether the
 * bar is being redrawn or a menu tracked, while which the windows under it
 * keep their content (TBX_WindChange's WM_ERASEBKGND).
 */
#ifndef TBX_MENUS_MENU_BAR_H
#define TBX_MENUS_MENU_BAR_H

namespace tbx {

bool menuTrackingRunning();

}  // namespace tbx

#endif
