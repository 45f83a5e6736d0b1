/*
 * Where the parts of a library-drawn frame lie: the title bar, the
 * borders, the close and zoom boxes and the title text, for the plain and
 * the three-dimensional looks. A pure calculation, in window coordinates
 * (the outer rectangle's top-left is 0, 0).
 */
#ifndef TBX_WINDOWS_FRAME_GEOMETRY_H
#define TBX_WINDOWS_FRAME_GEOMETRY_H

#include "windows.h"

namespace tbx {

enum class FrameLook : bool { Plain, ThreeD };

// The procID of the library's popup windows, which have no title bar.
constexpr int kPopupProcID = 255;

struct FrameSpec {
  int fontHeight;     // the library system font
  int procID;
  bool sizingFrame;   // window flag 0x1000
  bool closeBox;      // goAwayFlag
  FrameLook look;
  int frameWidth;     // SM_CXFRAME
  int frameHeight;    // SM_CYFRAME
  int width, height;  // the outer rectangle
};

struct FrameGeometry {
  int titleHeight;
  int borderX, borderY;
  RECT titleBar;  // with its frame; empty without a title bar
  RECT closeBox;  // empty when absent
  RECT zoomBox;   // empty when absent
  RECT textArea;
};

// The font height + 2, made odd so that text centres; 0 for popups.
int libraryTitleHeight(int fontHeight, int procID);
bool procIDHasZoomBox(int procID);

FrameGeometry frameGeometry(const FrameSpec& frameSpec);

// The client rectangle of an outer rectangle (any coordinates), and the
// outer rectangle of a client rectangle.
RECT frameClientRect(const FrameGeometry& geometry, const RECT& outer);
RECT frameOuterRect(const FrameGeometry& geometry, const RECT& client);

}  // namespace tbx

#endif
