/*
 * The bitmaps and brushes of the frames the library draws itself: the
 * close, zoom and restore boxes in the look and on the display in force,
 * the size box, the menu check mark, and the brushes of the grow box,
 * button faces and frames. The images are the library's own (drawn by
 * tools/make_frame_bitmaps.py into frame_bitmaps_data.cpp).
 */
#ifndef TBX_WINDOWS_FRAME_BITMAPS_H
#define TBX_WINDOWS_FRAME_BITMAPS_H

#include <cstdint>

#include "windows.h"

namespace tbx {

// ---- The built-in images -----------------------------------------------------

struct FrameImageColour {
  uint8_t red, green, blue;
};
constexpr int kFrameImagePaletteSize = 4;
extern const FrameImageColour kFrameImagePalette[kFrameImagePaletteSize];

// One image: a palette index per pixel, rows top to bottom.
struct FrameImage {
  const char* name;  // "CloseButtonUp", "ZoomButtonDn3D", "RestoreButtonUpMono"...
  uint8_t width, height;
  const uint8_t* pixels;
};
extern const FrameImage kFrameImages[];
extern const int kFrameImageCount;

// The image of that name, or null.
const FrameImage* findFrameImage(const char* name);

// ---- What InitWindows loads ------------------------------------------------------

enum class FrameBox : uint8_t { Close, Zoom, Restore };
enum class BoxState : uint8_t { Up, Down };

// The variant suffix: "" plain, "3D", "Mono" (one bit per pixel, one
// plane) or "Mono3D".
const char* frameImageSuffix(bool threeD, bool monochromeDisplay);

struct FrameResources {
  bool loaded;
  HBITMAP boxes[3][2];  // by FrameBox, then BoxState
  HBITMAP sizeBox;
  HBITMAP checkMark;
  int checkWidth, checkHeight;
  HBRUSH scrollBar;   // the grow box
  HBRUSH buttonFace;
  HBRUSH buttonShadow;
  HBRUSH frame;       // window frames
  int titleFontHeight;  // the library system font, measured when loaded
};
const FrameResources& frameResources();

// Creates the bitmaps of the look in force and the brushes (a second call
// does nothing); false when one could not be made, in which case what was
// made is kept and drawing falls back to plain fills.
bool loadFrameBitmaps();
void releaseFrameBitmaps();

// The bitmap of a box, loading on first use (null when it cannot be had).
HBITMAP frameBoxBitmap(FrameBox box, BoxState state);

// Caption brushes of the session (active and inactive).
HBRUSH captionBrush(bool active);

}  // namespace tbx

#endif
