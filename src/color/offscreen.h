/*
 * Offscreen drawing shared by the colour files: application pixels bound to
 * a device context through a 32-bit shadow section, the offscreen slots that
 * old-style ports use for SetPortBits, and the hooks QuickDraw calls when a
 * port becomes current or closes.
 *
 * A bound pixel map keeps its binding in its library fields: pmMemDC the
 * memory DC, pmBitmap the shadow section (selected, pmPrevBitmap the object
 * it replaced), pmDIBBits the section's pixels, pmOwnerDC the port's DC
 * before the binding, and kShadowPixels in pmLibReserved. CopyBits reads and
 * writes the shadow while the binding lasts; ending it writes the shadow back
 * into the application's memory.
 */
#ifndef TBX_COLOR_OFFSCREEN_H
#define TBX_COLOR_OFFSCREEN_H

#include "Quickdraw.h"
#include "quickdraw/port_extension.h"

namespace tbx {

constexpr uint16_t kLibNewPixMap = 0x0010;
constexpr uint16_t kLibHasDIB = 0x0020;
constexpr uint16_t kLibBitmapSelected = 0x0040;
constexpr uint16_t kLibReversedIndices = 0x0100;
constexpr uint16_t kLibFromDIB = 0x0200;
constexpr uint16_t kLibOwnSection = 0x0400;
// pmLibReserved bits: pmDIBBits is a 32-bit shadow of a binding; baseAddr
// (a NewPtr block) and pmDIB belong to the pixel map and go with it.
constexpr UInt32 kShadowPixels = 1;
constexpr UInt32 kOwnedPixels = 2;
constexpr UInt32 kBoundBitmap = 4;  // pmBitmap, the pixel map's own, is selected in pmMemDC

constexpr int kOffscreenSlots = 32;
constexpr int kMaxPixMapRowBytes = 0x3FFE;

// The pixel map bound to offscreen slot `slot`, or nullptr.
PixMapHandle offscreenSlotPixMap(int slot);
// Ends the port's slot binding, writing the pixels back (ClosePort).
void endPortBinding(GrafPtr port);
// Selects the bitmap of a world that shares its DC when the port becomes
// current.
void offscreenPortBecameCurrent(PortExtension& ext);

// Makes `dc` the port's DC: the port's pen, brush and font leave the old
// one, and everything is selected again into the new one, clip first.
void pointPortAt(PortExtension& ext, HDC dc);

// Binds `pm` (pixels in application memory) to a new memory DC that becomes
// the port's DC. False, with nothing changed, when the DC or section cannot
// be made.
bool bindPixels(PortExtension& ext, PixMapHandle pm);
// Ends the binding: writes the shadow back when `writeBack`, puts the port's
// DC back and frees the DC and section.
void unbindPixels(PortExtension& ext, PixMapHandle pm, bool writeBack);

// Frees the pixels a pixel map owns (DisposePixMap).
void releaseOwnedPixels(PixMap& m);

// Row bytes of `width` pixels of `depth` bits in a top-down section.
inline int32_t sectionStride(int depth, int32_t width) { return ((width * depth + 31) / 32) * 4; }

}  // namespace tbx

#endif
