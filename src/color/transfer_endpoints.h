/*
 * What CopyBits and the mask calls transfer between: a BitMap or PixMap
 * resolved into a pixel view over memory, or over a 32-bit copy of a
 * device context's pixels that is written back when the transfer ends.
 */
#ifndef TBX_COLOR_TRANSFER_ENDPOINTS_H
#define TBX_COLOR_TRANSFER_ENDPOINTS_H

#include "color/pixel_engine.h"
#include "quickdraw/port_extension.h"

namespace tbx {

enum class EndpointKind { Nothing, Memory, DeviceContext, Rejected };

struct Endpoint {
  EndpointKind kind = EndpointKind::Nothing;
  PixelView view;
  PortExtension* ext = nullptr;  // DeviceContext: the port whose DC it is
  Rect bounds{0, 0, 0, 0};       // the bitmap's bounds, in local coordinates
  // DeviceContext: the copy of the DC's pixels.
  HDC copyDC = nullptr;
  HBITMAP copyBitmap = nullptr;
  HGDIOBJ copyPrevious = nullptr;
  Rect deviceRect{0, 0, 0, 0};
};

// Classifies `bits` (a BitMap, a PixMap, or a colour port's portBits).
Endpoint resolveEndpoint(const BitMap* bits);
// Local to device coordinates of a port's DC.
void localToDevice(const PortExtension& ext, Rect& r);
// Copies the DC's pixels under `deviceRect` so that the view addresses them.
bool captureDevicePixels(Endpoint& e, const Rect& deviceRect);
// Writes the copied pixels back into the DC (when `write`) and frees the copy.
void releaseDevicePixels(Endpoint& e, bool write);

// Coverage of `visible` (device or view coordinates) by a region given in
// local coordinates of `ext` (or of the view when ext is null).
bool regionCoverage(RgnHandle rgn, const PortExtension* ext, const Rect& visible, TransferMask& mask);

// CopyBits without the port's colours, procedures or clip: the library's
// own transfers between maps (masks, colour masks).
void transferPlain(const BitMap* srcBits, const BitMap* dstBits, const Rect& srcRect, const Rect& dstRect, int mode);

}  // namespace tbx

#endif
