/*
 * CopyBits and its companions: StdBits, CopyMask and CopyDeepMask, and the
 * library's transfer calls. Every endpoint pair goes through the pixel
 * engine: device contexts lend a 32-bit copy of the pixels under the
 * destination, written back through the port's clip. The destination
 * rectangle maps the whole source rectangle; clipping only narrows what
 * is written, so no proportion is ever computed over an empty extent.
 */
#include <cstdlib>
#include <cstring>

#include "color/colour_state.h"
#include "color/transfer_endpoints.h"
#include "pictures/picture_internal.h"
#include "pictures/recorder.h"
#include "quickdraw/memory_glue.h"
#include "session/session.h"

namespace tbx {
namespace {

// TBX_SystemValue selector: CopyMask by three CopyBits calls.

bool sameBitMap(const BitMap* bits, GrafPtr port) {
  return port != nullptr && bits == &port->portBits;
}

TransferColours portColours(const PortExtension* ext) {
  TransferColours c;
  if (ext == nullptr) return c;
  c.fore = xrgbOf(ext->foreRGB);
  c.back = xrgbOf(ext->backRGB);
  c.hilite = xrgbOf(loadGlobal<RGBColor>(kSlotHiliteRGB));
  GrafPtr port = ext->port;
  if (port != nullptr && isColourPort(port)) {
    CGrafPtr cport = asColour(port);
    if (cport->grafVars != nullptr && *cport->grafVars != nullptr &&
        qdHandleSize(cport->grafVars) >= static_cast<Size>(sizeof(GrafVars))) {
      const auto* vars = reinterpret_cast<const GrafVars*>(*cport->grafVars);
      c.op = xrgbOf(vars->rgbOpColor);
      c.hilite = xrgbOf(vars->rgbHiliteColor);
    }
  }
  return c;
}

void report(TransferResult result) {
  switch (result) {
    case TransferResult::Done: return;
    case TransferResult::UnknownMode: debugMessage("Undefined RGBCombineProc case"); return;
    case TransferResult::UnknownDepth: debugMessage("Undefined PVToRGBProc case"); return;
    case TransferResult::NoMemory: qdState().qdError = memFullErr; return;
  }
}

bool intersect(const Rect& a, const Rect& b, Rect& out) { return sectRect(a, b, out); }

// What a device context can show, in its device coordinates: its bitmap
// (memory DCs) or the screen. Copies of its pixels never reach past it.
Rect deviceExtent(const Endpoint& e) {
  HDC dc = e.ext->dc;
  return Rect{0, 0, static_cast<short>(GetDeviceCaps(dc, VERTRES)), static_cast<short>(GetDeviceCaps(dc, HORZRES))};
}

// The destination rectangle in the coordinates of the destination view
// (device coordinates for a device context).
Rect destinationRect(const Endpoint& dst, const Rect& r) {
  Rect out = r;
  if (dst.kind == EndpointKind::DeviceContext) localToDevice(*dst.ext, out);
  return out;
}

// One transfer: `extra` adds a per-pixel mask on top of the regions.
using ExtraCoverage = bool (*)(const void* context, const Rect& visible, TransferMask& mask);

void transfer(const BitMap* srcBits, const BitMap* dstBits, const Rect& srcRectIn, const Rect& dstRectIn, int mode,
              RgnHandle maskRgn, const TransferColours* forcedColours, ExtraCoverage extra, const void* context,
              bool clipToPort = true) {
  if (rectEmpty(srcRectIn) || rectEmpty(dstRectIn)) return;
  Endpoint src = resolveEndpoint(srcBits);
  Endpoint dst = resolveEndpoint(dstBits);
  if (src.kind == EndpointKind::Nothing || src.kind == EndpointKind::Rejected ||
      dst.kind == EndpointKind::Nothing || dst.kind == EndpointKind::Rejected)
    return;

  GrafPtr port = currentPort();
  PortExtension* current = currentExtension();
  bool toCurrentPort = clipToPort && (sameBitMap(dstBits, port) || (dst.kind == EndpointKind::DeviceContext &&
                                                                     current != nullptr && dst.ext == current));
  PortExtension* dstExt = dst.kind == EndpointKind::DeviceContext ? dst.ext : nullptr;

  // What may be written, in destination view coordinates.
  Rect dstRect = destinationRect(dst, dstRectIn);
  Rect visible = dstRect;
  if (dst.kind == EndpointKind::Memory && !intersect(visible, dst.view.bounds, visible)) return;
  if (dst.kind == EndpointKind::DeviceContext && !intersect(visible, deviceExtent(dst), visible)) return;
  RgnHandle clip = nullptr;
  if (toCurrentPort && port != nullptr && port->clipRgn != nullptr) {
    Rect clipBox = (**port->clipRgn).rgnBBox;
    if (dstExt != nullptr) localToDevice(*dstExt, clipBox);
    if (!intersect(visible, clipBox, visible)) return;
    if (viewRegion(port->clipRgn).form != RegionForm::Rectangle) clip = port->clipRgn;
  }

  // The source view: a device context lends a copy of the part of the
  // source rectangle it shows (in device coordinates); the engine reads
  // the nearest pixel of that part for anything beyond it.
  Rect srcRect = srcRectIn;
  if (src.kind == EndpointKind::DeviceContext) {
    localToDevice(*src.ext, srcRect);
    Rect captured;
    if (!intersect(srcRect, deviceExtent(src), captured) || !captureDevicePixels(src, captured)) return;
  }
  TransferColours colours = forcedColours != nullptr ? *forcedColours : portColours(current);

  // A device-context destination is copied, combined and written back in
  // bands of 32768 / (width rounded up to a multiple of 4) rows, so that a
  // band of 8-bit pixels stays within 32 KB; memory destinations take one
  // band.
  int32_t visibleWidth = visible.right - visible.left;
  int32_t bandRows = visible.bottom - visible.top;
  if (dst.kind == EndpointKind::DeviceContext)
    bandRows = visibleWidth >= 3 ? 32768 / ((visibleWidth + 3) & ~3) : 32766;
  if (bandRows < 1) bandRows = 1;
  TransferResult result = TransferResult::Done;
  for (int32_t top = visible.top; top < visible.bottom && result == TransferResult::Done; top += bandRows) {
    Rect band = visible;
    band.top = static_cast<short>(top);
    if (top + bandRows < visible.bottom) band.bottom = static_cast<short>(top + bandRows);
    if (dst.kind == EndpointKind::DeviceContext && !captureDevicePixels(dst, band)) {
      result = TransferResult::NoMemory;
      break;
    }
    TransferMask mask;
    bool maskOk = true;
    if (maskRgn != nullptr) maskOk = regionCoverage(maskRgn, dstExt, band, mask);
    if (maskOk && clip != nullptr) maskOk = regionCoverage(clip, dstExt, band, mask);
    if (maskOk && extra != nullptr) maskOk = extra(context, band, mask);
    result = maskOk ? transferPixels(src.view, srcRect, dst.view, dstRect, band, mode, colours, mask)
                    : TransferResult::NoMemory;
    releaseDevicePixels(dst, result == TransferResult::Done);
  }
  report(result);
  releaseDevicePixels(src, false);
}

// ---- CopyMask's mask ----------------------------------------------------------

struct MaskContext {
  const BitMap* maskBits;
  Rect maskRect;
  Rect dstRect;  // destination view coordinates
};

// Coverage where the mask's pixels (scaled from maskRect onto dstRect) are
// not white.
bool maskBitsCoverage(const void* context, const Rect& visible, TransferMask& mask) {
  const auto& m = *static_cast<const MaskContext*>(context);
  Endpoint e = resolveEndpoint(m.maskBits);
  int32_t width = visible.right - visible.left, height = visible.bottom - visible.top;
  Rect maskRect = m.maskRect;
  if (e.kind == EndpointKind::DeviceContext) {
    localToDevice(*e.ext, maskRect);
    Rect captured;
    if (!intersect(maskRect, deviceExtent(e), captured) || !captureDevicePixels(e, captured)) return false;
  } else if (e.kind != EndpointKind::Memory) {
    return false;
  }
  // Read the mask through the engine into a 32-bit scratch view of the
  // visible area, then test each pixel.
  size_t count = static_cast<size_t>(width) * height;
  auto* pixels = static_cast<uint32_t*>(std::malloc(count * sizeof(uint32_t)));
  auto* coverage = static_cast<uint8_t*>(std::malloc(count));
  TransferResult result = TransferResult::NoMemory;
  if (pixels != nullptr && coverage != nullptr) {
    PixelView scratch;
    scratch.base = reinterpret_cast<uint8_t*>(pixels);
    scratch.rowBytes = width * 4;
    scratch.bounds = visible;
    scratch.depth = 32;
    PixelView source = e.view;
    source.monochrome = false;  // the mask's own colours, not the port's
    result = transferPixels(source, maskRect, scratch, m.dstRect, visible, srcCopy, TransferColours{}, TransferMask{});
  }
  releaseDevicePixels(e, false);
  bool ok = result == TransferResult::Done;
  if (ok) {
    for (size_t i = 0; i < count; ++i) coverage[i] = (pixels[i] & 0xFFFFFF) != 0xFFFFFF;
    mask.intersect(coverage, width, height);
  } else {
    std::free(coverage);
  }
  std::free(pixels);
  return ok;
}

void copyMaskDirect(const BitMap* srcBits, const BitMap* maskBits, const BitMap* dstBits, const Rect& srcRect,
                    const Rect& maskRect, const Rect& dstRect) {
  Endpoint dst = resolveEndpoint(dstBits);
  if (dst.kind != EndpointKind::Memory && dst.kind != EndpointKind::DeviceContext) return;
  MaskContext context{maskBits, maskRect, destinationRect(dst, dstRect)};
  // The published result does not depend on the port's colours.
  TransferColours plain;
  transfer(srcBits, dstBits, srcRect, dstRect, srcCopy, nullptr, &plain, maskBitsCoverage, &context);
}

}  // namespace

void transferPlain(const BitMap* srcBits, const BitMap* dstBits, const Rect& srcRect, const Rect& dstRect, int mode) {
  TransferColours plain;
  transfer(srcBits, dstBits, srcRect, dstRect, mode, nullptr, &plain, nullptr, nullptr, false);
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI void CopyBits(const BitMap* srcBits, const BitMap* dstBits, const Rect* srcRect, const Rect* dstRect,
                     short mode, RgnHandle maskRgn) {
  if (srcBits == nullptr || dstBits == nullptr || srcRect == nullptr || dstRect == nullptr) return;
  GrafPtr port = currentPort();
  // The port's own procedure sees transfers onto the port.
  if (port != nullptr && sameBitMap(dstBits, port)) {
    if (void* proc = customProc(port, kBitsProc)) {
      reinterpret_cast<QDBitsProcPtr>(proc)(srcBits, srcRect, dstRect, mode, maskRgn);
      return;
    }
  }
  if (port != nullptr && port->picSave != nullptr) {
    // The clipboard's bitmap picture takes the transfer instead of the port.
    if (copyIntoScrapPicture(srcBits, *srcRect, *dstRect)) return;
    if (maskRgn == nullptr && sameBitMap(dstBits, port)) recordBits(srcBits, *srcRect, *dstRect, mode);
  }
  transfer(srcBits, dstBits, *srcRect, *dstRect, mode, maskRgn, nullptr, nullptr, nullptr);
  resetHiliteMode();
}

TBXAPI void StdBits(const BitMap* srcBits, const Rect* srcRect, const Rect* dstRect, short mode, RgnHandle maskRgn) {
  GrafPtr port = currentPort();
  if (port == nullptr || srcBits == nullptr || srcRect == nullptr || dstRect == nullptr) return;
  transfer(srcBits, &port->portBits, *srcRect, *dstRect, mode, maskRgn, nullptr, nullptr, nullptr);
  resetHiliteMode();
}

TBXAPI void CopyMask(const BitMap* srcBits, const BitMap* maskBits, const BitMap* dstBits, const Rect* srcRect,
                     const Rect* maskRect, const Rect* dstRect) {
  if (srcBits == nullptr || maskBits == nullptr || dstBits == nullptr || srcRect == nullptr || maskRect == nullptr ||
      dstRect == nullptr)
    return;
  if (systemValue(kSelectorCopyMaskByCopyBits) != 0) {
    // Exclusive-or, bit-clear, exclusive-or: exact in ink terms once the
    // colours are black on white, so they are for the three calls.
    TransferColours plain;
    transfer(srcBits, dstBits, *srcRect, *dstRect, srcXor, nullptr, &plain, nullptr, nullptr);
    transfer(maskBits, dstBits, *maskRect, *dstRect, srcBic, nullptr, &plain, nullptr, nullptr);
    transfer(srcBits, dstBits, *srcRect, *dstRect, srcXor, nullptr, &plain, nullptr, nullptr);
  } else {
    copyMaskDirect(srcBits, maskBits, dstBits, *srcRect, *maskRect, *dstRect);
  }
  resetHiliteMode();
}

TBXAPI void CopyDeepMask(const BitMap* srcBits, const BitMap* maskBits, const BitMap* dstBits, const Rect* srcRect,
                         const Rect* maskRect, const Rect* dstRect, short, RgnHandle) {
  CopyMask(srcBits, maskBits, dstBits, srcRect, maskRect, dstRect);
}

TBXAPI void TBX_CopyBitsMacToDIB(const BitMap* srcBits, PixMapHandle dstDIB, const Rect* srcRect,
                                 const Rect* dstRect, short mode) {
  if (dstDIB == nullptr || *dstDIB == nullptr) return;
  CopyBits(srcBits, reinterpret_cast<const BitMap*>(*dstDIB), srcRect, dstRect, mode, nullptr);
}

TBXAPI void TBX_NextWriteIsToScreen(HDC dc) { colourState().nextWriteToScreen = dc != nullptr; }

TBXAPI void TBX_DSSimple(PixMapHandle srcDIB, HDC dc, const Rect* srcRect, const Rect* dstRect, short mode) {
  if (srcDIB == nullptr || *srcDIB == nullptr || dc == nullptr || srcRect == nullptr || dstRect == nullptr) return;
  Endpoint src = resolveEndpoint(reinterpret_cast<const BitMap*>(*srcDIB));
  if (src.kind != EndpointKind::Memory || rectEmpty(*srcRect) || rectEmpty(*dstRect)) return;
  // A packed DIB header over the map's rows (top-down).
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info{};
  const PixelView& v = src.view;
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = v.rowBytes * 8 / v.depth;
  info.header.biHeight = -(v.bounds.bottom - v.bounds.top);
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(v.depth);
  info.header.biClrUsed = v.depth <= 8 ? static_cast<DWORD>(v.colourCount) : 0;
  for (int i = 0; i < v.colourCount && i < 256; ++i)
    info.colours[i] = RGBQUAD{static_cast<BYTE>(v.colours[i]), static_cast<BYTE>(v.colours[i] >> 8),
                              static_cast<BYTE>(v.colours[i] >> 16), 0};
  if (v.rowBytes % 4 != 0) return;  // platform rows are 4-byte aligned
  StretchDIBits(dc, dstRect->left, dstRect->top, dstRect->right - dstRect->left, dstRect->bottom - dstRect->top,
                srcRect->left - v.bounds.left, srcRect->top - v.bounds.top, srcRect->right - srcRect->left,
                srcRect->bottom - srcRect->top, v.base, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS,
                rasterOperationOf(mode, v.monochrome));
}

TBXAPI void TBX_DSNotSimple(PixMapHandle srcDIB, HDC dc, const Rect* srcRect, const Rect* dstRect, short mode,
                            RgnHandle maskRgn) {
  if (maskRgn == nullptr) {
    TBX_DSSimple(srcDIB, dc, srcRect, dstRect, mode);
    return;
  }
  int saved = SaveDC(dc);
  HRGN clip = engineRegionOf(maskRgn);
  if (clip != nullptr) ExtSelectClipRgn(dc, clip, RGN_AND);
  TBX_DSSimple(srcDIB, dc, srcRect, dstRect, mode);
  RestoreDC(dc, saved);
}

TBXAPI void TBX_QDInitTestScreen(void) {
  // The transfers go through the library's own engine on every display, so
  // the probe has nothing left to choose; it only notes the display.
  HDC screen = GetDC(nullptr);
  if (screen != nullptr) ReleaseDC(nullptr, screen);
}

}  // extern "C"
