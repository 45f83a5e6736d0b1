/*
 * The text side's view of a device context: its surface and clip, colours
 * as pixel values of the surface, alignment, justification and position.
 */
#include "gdi/text/dc_bridge.h"

#include "gdi/gdi_objects.h"

namespace win::text {
namespace {

// Used as the target's read and write callbacks; context is the Surface pointer dcTextState
// stores, so they work only while that surface exists.
uint32_t readSurface(const void* context, int32_t x, int32_t y) {
  return gdi::readPixel(*static_cast<const gdi::Surface*>(context), x, y);
}

void writeSurface(const void* context, int32_t x, int32_t y, uint32_t value) {
  gdi::writePixel(*static_cast<const gdi::Surface*>(context), x, y, value);
}

}  // namespace

bool dcTextState(HDC dc, DcTextState* state) {
  gdi::DeviceContext* d = gdi::lookupDc(dc);
  if (d == nullptr) return false;
  const gdi::DcState& s = d->state;
  state->font = s.font;
  // The origin is where logical (0, 0) lands on the surface under the DC's current window and
  // viewport origins, read at call time.
  state->originX = gdi::toSurfaceX(*d, 0);
  state->originY = gdi::toSurfaceY(*d, 0);
  state->rop2 = s.rop2;
  state->backgroundMode = s.bkMode;
  state->textAlign = s.textAlign;
  state->breakExtra = s.breakExtra;
  state->breakCount = s.breakCount;
  state->currentPosition = s.position;
  state->drawable = d->surface != nullptr && d->dcKind != gdi::DcKind::Information;
  // An undrawable DC keeps the default target and colours, so callers must test drawable before
  // using them.
  if (!state->drawable) return true;
  const gdi::Surface& surface = *d->surface;
  TextTarget& target = state->target;
  target.width = surface.width;
  target.height = surface.height;
  target.rowZero = surface.rowZero;
  target.stride = surface.stride;
  target.bitsPerPixel = surface.bitsPerPixel;
  target.readPixel = readSurface;
  target.writePixel = writeSurface;
  target.context = &surface;
  const gdi::Region& clip = gdi::drawingClip(*d);
  // Set true even for a DC without a selected clip, so text is always drawn through the boxes
  // drawingClip returns.
  target.clipped = true;
  target.clipBoxes = clip.boxes();
  target.clipCount = clip.count();
  // Colours become pixel values of this surface's format, so they only suit this target.
  state->textPixel = gdi::pixelForColor(surface, s.textColor);
  state->backPixel = gdi::pixelForColor(surface, s.bkColor);
  return true;
}

// Reads only font and justification, skipping the surface, clip and colour work of dcTextState.
bool dcSelectedFont(HDC dc, HGDIOBJ* font, int* breakExtra, int* breakCount) {
  gdi::DeviceContext* d = gdi::lookupDc(dc);
  if (d == nullptr) return false;
  *font = d->state.font;
  *breakExtra = d->state.breakExtra;
  *breakCount = d->state.breakCount;
  return true;
}

void dcSetCurrentPosition(HDC dc, POINT position) {
  // A handle that is not a DC is ignored without any report.
  if (gdi::DeviceContext* d = gdi::lookupDc(dc)) d->state.position = position;
}

bool dcSetJustification(HDC dc, int breakExtra, int breakCount) {
  gdi::DeviceContext* d = gdi::lookupDc(dc);
  if (d == nullptr) return false;
  // Values are stored as given, with no range check.
  d->state.breakExtra = breakExtra;
  d->state.breakCount = breakCount;
  return true;
}

}  // namespace win::text
