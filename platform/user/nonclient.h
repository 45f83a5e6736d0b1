/*
 * The window frame DefWindowProc draws and hit-tests: where the borders,
 * caption, caption buttons, menu bar, scroll bars and size box of a window
 * lie (screen coordinates), for WM_NCHITTEST and WM_NCPAINT.
 */
#ifndef TBXWIN_USER_NONCLIENT_H
#define TBXWIN_USER_NONCLIENT_H

#include "user/window.h"

namespace win {

struct FrameLayout {
  RECT inner = {};    // inside the borders
  RECT caption = {};  // empty without a caption
  RECT systemMenu = {}, closeButton = {}, maximizeButton = {}, minimizeButton = {};
  RECT menuBar = {};
  RECT verticalBar = {}, horizontalBar = {}, sizeBox = {};
  RECT clientEdge = {};  // the client area with its sunken edge, when it has one
  int borderX = 0, borderY = 0;
};

FrameLayout layoutFrame(const Window& w);
LRESULT hitTest(const Window& w, POINT screen);
void paintFrame(Window& w, bool active);

}  // namespace win

#endif
