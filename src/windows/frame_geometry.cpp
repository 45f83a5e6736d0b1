/*
 * The layout of a library-drawn frame (frame_geometry.h).
 *
 *   sizing frame                         thin border
 *   +--------------------------------+   +[x]------ title -------[z]+
 *   | +[x]------ title -------[z]+ |   |                            |
 *   | |  client                  | |   |  client                    |
 *
 * The title bar's frame lies on the innermost lines of the border (with a
 * thin border, on the border itself, so the title text is inset by that
 * pixel). Boxes are squares as high as the title bar with its frame; they
 * share their edges with that frame.
 */
#include "windows/frame_geometry.h"

namespace tbx {
namespace {

constexpr int kProcIDZoomBit = 8;

RECT box(int left, int top, int side) { return RECT{left, top, left + side, top + side}; }

}  // namespace

int libraryTitleHeight(int fontHeight, int procID) {
  if (procID == kPopupProcID) return 0;
  int height = fontHeight + 2;
  return (height % 2 == 0) ? height + 1 : height;
}

bool procIDHasZoomBox(int procID) { return (procID & kProcIDZoomBit) != 0; }

FrameGeometry frameGeometry(const FrameSpec& frameSpec) {
  FrameGeometry g = {};
  g.titleHeight = libraryTitleHeight(frameSpec.fontHeight, frameSpec.procID);
  g.borderX = frameSpec.sizingFrame ? frameSpec.frameWidth : 1;
  g.borderY = frameSpec.sizingFrame ? frameSpec.frameHeight : 1;
  if (g.titleHeight == 0) return g;

  // The title bar's frame lies on the border's innermost lines.
  g.titleBar = RECT{g.borderX - 1, g.borderY - 1, frameSpec.width - g.borderX + 1, g.borderY + g.titleHeight};
  const RECT& bar = g.titleBar;
  const int side = bar.bottom - bar.top;
  const bool threeD = frameSpec.look == FrameLook::ThreeD;

  // With the three-dimensional look the boxes stand at the right, one
  // pixel in from the border, the zoom box one pixel left of the close
  // box's place whether or not there is a close box.
  const int closeRight = frameSpec.width - g.borderX - 1;
  if (frameSpec.closeBox) g.closeBox = threeD ? box(closeRight - side, bar.top, side) : box(bar.left, bar.top, side);
  if (procIDHasZoomBox(frameSpec.procID))
    g.zoomBox = threeD ? box(closeRight - side - 1 - side, bar.top, side) : box(bar.right - side, bar.top, side);

  g.textArea = bar;
  if (!frameSpec.sizingFrame) {
    g.textArea.left += 1;
    g.textArea.top += 1;
    g.textArea.right -= 1;
    g.textArea.bottom -= 1;
  }
  if (frameSpec.closeBox && !threeD) g.textArea.left += side - 1;
  if (procIDHasZoomBox(frameSpec.procID)) g.textArea.right -= side - 1;
  return g;
}

RECT frameClientRect(const FrameGeometry& g, const RECT& outer) {
  RECT client{outer.left + g.borderX, outer.top + g.borderY + g.titleHeight, outer.right - g.borderX,
              outer.bottom - g.borderY};
  if (client.right < client.left) client.right = client.left;
  if (client.bottom < client.top) client.bottom = client.top;
  return client;
}

RECT frameOuterRect(const FrameGeometry& g, const RECT& client) {
  return RECT{client.left - g.borderX, client.top - g.borderY - g.titleHeight, client.right + g.borderX,
              client.bottom + g.borderY};
}

}  // namespace tbx
