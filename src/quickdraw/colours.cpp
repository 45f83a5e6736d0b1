/*
 * Port colours: the eight old-style colours, RGB colours and their platform
 * COLORREFs (with the monochrome reduction), highlight and operation colours,
 * reading pixels back (GetPixe, GetCPixel) and DeviceLoop.
 */
#include <algorithm>
#include <cstring>

#include "quickdraw/host_window.h"
#include "MacErrors.h"
#include "pictures/recorder.h"
#include "quickdraw/port_extension.h"
#include "session/session.h"

namespace tbx {
namespace {

// Pairs an old-style colour constant with the RGB colour that ForeColor and BackColor apply for
// it.
struct OldColour {
  SInt32 constant;
  RGBColor rgb;
};

const OldColour kOldColours[8] = {
    {blackColor, {0x0000, 0x0000, 0x0000}},   {whiteColor, {0xFFFF, 0xFFFF, 0xFFFF}},
    {redColor, {0xDD6B, 0x08C2, 0x06A2}},     {greenColor, {0x0000, 0x8000, 0x11B0}},
    {blueColor, {0x0000, 0x0000, 0xD400}},    {cyanColor, {0x0241, 0xAB54, 0xEAFF}},
    {magentaColor, {0xF2D7, 0x0856, 0x84EC}}, {yellowColor, {0xFC00, 0xF37D, 0x052F}},
};

// Old-style colour by the top bit of each channel: 4 r + 2 g + b.
const SInt32 kReducedColours[8] = {blackColor, blueColor,    greenColor,  cyanColor,
                                   redColor,   magentaColor, yellowColor, whiteColor};

// Tries an exact match first, then a match on the bits under mask 0x1E0, then under 0x1C0. A
// constant that matches none exactly takes the first table entry sharing those bits, and null
// means no entry shares even the narrower bits.
const OldColour* findOldColour(SInt32 constant) {
  for (const OldColour& c : kOldColours)
    if (c.constant == constant) return &c;
  for (SInt32 mask : {0x1E0, 0x1C0})
    for (const OldColour& c : kOldColours)
      if ((c.constant & mask) == (constant & mask)) return &c;
  return nullptr;
}

bool sameRGB(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// On a 1-bit device every colour becomes pure black or white before it is stored, so the pen and
// brushes use only those two.
RGBColor forDevice(const PortExtension& ext, const RGBColor& rgb) {
  return ext.deviceDepth == 1 ? reduceToMonochrome(rgb) : rgb;
}

// An unknown constant changes nothing at all. Only a changed foreground constant sets pen bit 0,
// so pushPen rebuilds the pen once instead of on every call.
void applyOldColour(PortExtension& ext, SInt32 constant, bool fore) {
  const OldColour* entry = findOldColour(constant);
  if (entry == nullptr) return;
  GrafPtr port = ext.port;
  RGBColor rgb = forDevice(ext, entry->rgb);
  if (fore) {
    if (port->fgColor != constant) ext.penStale |= 1;
    port->fgColor = constant;
    ext.foreRGB = rgb;
    ext.foreColour = colourRefOf(rgb);
    // On colour ports the RGB field gets the device form, so on a 1-bit device it reads back as
    // black or white.
    if (isColourPort(port)) asColour(port)->rgbFgColor = rgb;
  } else {
    port->bkColor = constant;
    ext.backRGB = rgb;
    ext.backColour = colourRefOf(rgb);
    if (isColourPort(port)) asColour(port)->rgbBkColor = rgb;
  }
}

// Old ports, or any port while true RGB colours are off, reduce the colour to one of the eight
// constants by the top bit of each channel. Colour ports store the requested RGB in the port and
// the device form in the extension.
void applyRGB(PortExtension& ext, const RGBColor& rgb, bool fore) {
  GrafPtr port = ext.port;
  if (!isColourPort(port) || systemValue(kSelectorTrueRGBColours) == 0) {
    // For example {0xFFFF, 0x8000, 0x0000} gives 4 + 2 + 0 = 6, which is yellowColor.
    int index = 4 * (rgb.red >> 15) + 2 * (rgb.green >> 15) + (rgb.blue >> 15);
    applyOldColour(ext, kReducedColours[index], fore);
    return;
  }
  CGrafPtr cport = asColour(port);
  RGBColor& stored = fore ? cport->rgbFgColor : cport->rgbBkColor;
  // An unchanged colour returns here, so it neither rebuilds the COLORREF nor marks the pen stale.
  if (sameRGB(stored, rgb)) return;
  stored = rgb;
  RGBColor device = forDevice(ext, rgb);
  if (fore) {
    ext.foreRGB = device;
    ext.foreColour = colourRefOf(device);
    ext.penStale |= 1;
  } else {
    ext.backRGB = device;
    ext.backColour = colourRefOf(device);
  }
}

// HSV with 16-bit fractions, hue a fraction of the full circle.
struct HSV {
  uint32_t hue, saturation, value;
};

// Value is the largest channel and saturation is delta * 65535 / max. Hue is the sector position
// divided by 6, so pure blue gives 4 / 6 * 65536 + 0.5, which truncates to 43691.
HSV toHSV(const RGBColor& c) {
  uint32_t r = c.red, g = c.green, b = c.blue;
  uint32_t mx = std::max({r, g, b}), mn = std::min({r, g, b}), delta = mx - mn;
  HSV out{0, mx == 0 ? 0 : delta * 65535 / mx, mx};
  if (delta == 0) return out;
  double h;
  if (mx == r)
    h = (static_cast<double>(g) - b) / delta;
  else if (mx == g)
    h = 2.0 + (static_cast<double>(b) - r) / delta;
  else
    h = 4.0 + (static_cast<double>(r) - g) / delta;
  h /= 6.0;
  // The red-max case is negative when blue exceeds green, and it wraps into the upper end of the
  // circle.
  if (h < 0) h += 1.0;
  // The mask turns a hue that rounds up to 65536 back into 0.
  out.hue = static_cast<uint32_t>(h * 65536.0 + 0.5) & 0xFFFF;
  return out;
}

RGBColor fromHSV(const HSV& in) {
  // Hue is scaled to 0..6, and its whole part picks one of six sectors.
  double v = in.value, s = in.saturation / 65535.0, h = (in.hue & 0xFFFF) / 65536.0 * 6.0;
  int sector = static_cast<int>(h) % 6;
  double f = h - static_cast<int>(h);
  // Clamps to 0..65535 and rounds to the nearest integer.
  auto channel = [](double x) { return static_cast<UInt16>(x < 0 ? 0 : x > 65535 ? 65535 : x + 0.5); };
  double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0: return {channel(v), channel(t), channel(p)};
    case 1: return {channel(q), channel(v), channel(p)};
    case 2: return {channel(p), channel(v), channel(t)};
    case 3: return {channel(p), channel(q), channel(v)};
    case 4: return {channel(t), channel(p), channel(v)};
    default: return {channel(v), channel(p), channel(q)};
  }
}

// Multiplying each byte by 257 spreads 0..255 over the full range: 0xFF becomes 65535 and 0x80
// becomes 32896.
RGBColor fromColourRef(COLORREF c) {
  return RGBColor{static_cast<UInt16>((c & 0xFF) * 257), static_cast<UInt16>(((c >> 8) & 0xFF) * 257),
                  static_cast<UInt16>(((c >> 16) & 0xFF) * 257)};
}

}  // namespace

// Keeps the high byte of each channel, so {0x1234, 0x5678, 0x9ABC} gives 0x9A5612. Any colour that
// is neither near-black nor near-white also gets bit 0x02000000, giving 0x029A5612.
COLORREF colourRefOf(const RGBColor& rgb) {
  COLORREF c = static_cast<COLORREF>((rgb.red >> 8) | ((rgb.green >> 8) << 8) | ((rgb.blue >> 8) << 16));
  // Below 256 the high byte is 0, and above 65279 it is 0xFF, so these are exactly the colours
  // whose bytes are all 0x00 or all 0xFF.
  bool black = rgb.red < 256 && rgb.green < 256 && rgb.blue < 256;
  bool white = rgb.red > 65279 && rgb.green > 65279 && rgb.blue > 65279;
  if (!black && !white) c |= 0x02000000;
  return c;
}

RGBColor reduceToMonochrome(const RGBColor& rgb) {
  // The weights sum to 16. Grey 0x8000 on all channels gives 0x80000, which is not above 0x8000F
  // and so turns black, while 0x8001 gives 0x80010 and turns white.
  uint32_t weight = 5u * rgb.red + 9u * rgb.green + 2u * rgb.blue;
  return weight > 0x8000F ? RGBColor{0xFFFF, 0xFFFF, 0xFFFF} : RGBColor{0, 0, 0};
}

// Sets black on white in the extension only and leaves the port's own colour fields as they are.
void resetColours(PortExtension& ext) {
  ext.foreRGB = RGBColor{0, 0, 0};
  ext.backRGB = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  ext.foreColour = colourRefOf(ext.foreRGB);
  ext.backColour = colourRefOf(ext.backRGB);
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI void ForeColor(SInt32 color) {
  if (PortExtension* ext = currentExtension()) applyOldColour(*ext, color, true);
  // The call is recorded even when there is no current port extension to apply it to.
  recordColourCall(0x0E, nullptr, color);
}

TBXAPI void BackColor(SInt32 color) {
  if (PortExtension* ext = currentExtension()) applyOldColour(*ext, color, false);
  recordColourCall(0x0F, nullptr, color);
}

TBXAPI void RGBForeColor(const RGBColor* color) {
  PortExtension* ext = currentExtension();
  if (ext != nullptr && color != nullptr) applyRGB(*ext, *color, true);
  // A null colour is neither applied nor recorded.
  if (color != nullptr) recordColourCall(0x1A, color, 0);
}

TBXAPI void RGBBackColor(const RGBColor* color) {
  PortExtension* ext = currentExtension();
  if (ext != nullptr && color != nullptr) applyRGB(*ext, *color, false);
  if (color != nullptr) recordColourCall(0x1B, color, 0);
}

// Colour ports report the requested RGB, which on 1-bit devices can differ from what is drawn. Old
// ports report the device form.
TBXAPI void GetForeColor(RGBColor* color) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || color == nullptr) return;
  *color = isColourPort(ext->port) ? asColour(ext->port)->rgbFgColor : ext->foreRGB;
}

TBXAPI void GetBackColor(RGBColor* color) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || color == nullptr) return;
  *color = isColourPort(ext->port) ? asColour(ext->port)->rgbBkColor : ext->backRGB;
}

TBXAPI void OpColor(const RGBColor* color) {
  PortExtension* ext = currentExtension();
  // Old ports and ports without grafVars ignore the call without any error.
  if (ext == nullptr || color == nullptr || !isColourPort(ext->port)) return;
  Handle vars = asColour(ext->port)->grafVars;
  if (vars != nullptr && *vars != nullptr) reinterpret_cast<GrafVars*>(*vars)->rgbOpColor = *color;
}

TBXAPI void HiliteColor(const RGBColor* color) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || color == nullptr || !isColourPort(ext->port)) return;
  Handle vars = asColour(ext->port)->grafVars;
  if (vars != nullptr && *vars != nullptr) reinterpret_cast<GrafVars*>(*vars)->rgbHiliteColor = *color;
}

TBXAPI void InvertColor(RGBColor* color) {
  if (color == nullptr) return;
  HSV hsv = toHSV(*color);
  // Adds almost half a circle, plus 2 more when the top hue bit is set, and keeps saturation and
  // value. Hue 0 becomes 0x7FFF, and hue 0x8000 becomes 0x10001 & 0xFFFF = 1.
  hsv.hue = (hsv.hue + 0x7FFF + 2 * ((hsv.hue >> 15) & 1)) & 0xFFFF;
  *color = fromHSV(hsv);
}

TBXAPI void TBX_GetSysColor(short index, RGBColor* color) {
  if (color != nullptr) *color = fromColourRef(systemColour(index));
}

// Answers true for any device pixel that is not pure white. A failed read returns CLR_INVALID,
// whose low 24 bits are all set, so it reads as white and the answer is false.
TBXAPI Boolean GetPixe(short h, short v) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || ext->dc == nullptr) return 0;
  transformPoint(ext->transform, h, v);
  COLORREF c = GetPixel(ext->dc, h, v);
  return (c & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
}

TBXAPI void GetCPixel(short h, short v, RGBColor* color) {
  PortExtension* ext = currentExtension();
  if (color == nullptr) return;
  *color = fromColourRef(0x808080);
  if (ext == nullptr || ext->dc == nullptr) return;
  transformPoint(ext->transform, h, v);
  // The platform returns the pixel itself; black stays black.
  COLORREF c = GetPixel(ext->dc, h, v);
  // NOT YET: reading outside the clip box from the desktop for window ports.
  if (c == CLR_INVALID) return;
  *color = fromColourRef(c);
}

TBXAPI void SetCPixel(short, short, const RGBColor*) { reportUnsupported("SetCPixel"); }

// Every colour is exact on the library's direct-colour surfaces, so the
// answer is true.
TBXAPI Boolean RealColor(const RGBColor*) {
  reportUnsupported("RealColor");
  return 1;
}

TBXAPI void AllocCursor(void) { reportUnsupported("AllocCursor"); }

// Nothing is drawn, and the caller is told so.
TBXAPI OSErr PlotIconMethod(const Rect*, IconAlignmentType, IconTransformType, IconGetterUPP, void*) {
  reportUnsupported("PlotIconMethod");
  return unimpErr;
}

// Calls the drawing procedure exactly once with the main device's pixel size and flags, and
// ignores the region and flags arguments. Depth falls back to 8, or to the current port's device
// depth when there is no main device.
TBXAPI void DeviceLoop(RgnHandle, DeviceLoopDrawingUPP drawingProc, SInt32 userData,
                       DeviceLoopFlags) {
  if (drawingProc == nullptr) return;
  GDHandle device = loadGlobal<GDHandle>(kSlotMainDevice);
  short depth = 8, flags = 0;
  if (device != nullptr && *device != nullptr) {
    flags = (**device).gdFlags;
    PixMapHandle pm = (**device).gdPMap;
    if (pm != nullptr && *pm != nullptr) depth = (**pm).pixelSize;
  } else if (PortExtension* ext = currentExtension()) {
    depth = ext->deviceDepth;  // NOT YET: the main graphics device
  }
  // NOT YET: wrapping the procedure through the session's makeProc.
  drawingProc(depth, flags, device, userData);
}

}  // extern "C"
