/*
 * What the text calls read from and write to a device context. The DC
 * belongs to the GDI; this is the one place that knows its layout.
 */
#ifndef TBXWIN_GDI_TEXT_DC_BRIDGE_H
#define TBXWIN_GDI_TEXT_DC_BRIDGE_H

#include "gdi/text/text_render.h"

namespace win::text {

struct DcTextState {
  HGDIOBJ font = nullptr;  // the selected font
  TextTarget target;       // pixels and clip, device coordinates
  int originX = 0;         // device position of logical (0, 0)
  int originY = 0;
  int rop2 = R2_COPYPEN;
  int backgroundMode = OPAQUE;
  uint32_t textPixel = 0;  // text and background colours as target pixels
  uint32_t backPixel = 0;
  UINT textAlign = TA_TOP | TA_LEFT;
  int breakExtra = 0;
  int breakCount = 0;
  POINT currentPosition = {0, 0};  // logical
  bool drawable = false;   // false for information contexts and DCs without pixels
};

// The text state of `dc`; false when `dc` is not a device context.
bool dcTextState(HDC dc, DcTextState* state);
// Only the selected font (cheaper, for measuring); false when not a DC.
bool dcSelectedFont(HDC dc, HGDIOBJ* font, int* breakExtra, int* breakCount);
void dcSetCurrentPosition(HDC dc, POINT position);
bool dcSetJustification(HDC dc, int breakExtra, int breakCount);

}  // namespace win::text

#endif
