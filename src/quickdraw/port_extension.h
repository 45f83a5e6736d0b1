/*
 * The private side of a graphics port: the PortExtension found through the
 * port's patStretch index, its drawing transform, and QuickDraw's
 * session-wide state (current port, shared DCs, marker regions). Every
 * lookup of an extension checks the index and the owner before use.
 */
#ifndef TBX_QUICKDRAW_PORT_EXTENSION_H
#define TBX_QUICKDRAW_PORT_EXTENSION_H

#include <cstdint>

#include "Quickdraw.h"
#include "TBXLib.h"
#include "wingdi.h"

namespace tbx {

// Local to device coordinates. Rotation and flips turn about
// (srcH + centreH, srcV + centreV); scaling maps the source extents onto the
// destination extents; otherwise the source origin moves to the destination
// origin.
struct DrawingTransform {
  int32_t active;
  int32_t scaling;
  int16_t srcWidth, srcHeight;
  int16_t srcH, srcV;
  int16_t centreH, centreV;
  int16_t rotation;  // 0, 90, 180 or 270
  int16_t flip;      // bit 0 mirror horizontally, bit 1 vertically
  int16_t dstWidth, dstHeight;
  int16_t dstH, dstV;
  int16_t devPenV, devPenH;
  int16_t devPenHeight, devPenWidth;
};

enum PortFlag : uint16_t {
  kPortTrueTypeFont = 0x0001,
  kPortColour = 0x0002,
  kPortOwnsDC = 0x0004,
  kPortDialogFont = 0x0010,
  kPortOfWindow = 0x0020,
  kPortDrawsIntoDIB = 0x0080,
};

// Brush kinds, also the index of the port's own pixel patterns.
enum BrushKind : int { kPenBrush = 0, kBackBrush = 1, kFillBrush = 2 };

// Platform handles are 32-bit values; records keep them in 32-bit fields.
inline UInt32 handleBits(const void* handle) {
  return static_cast<UInt32>(reinterpret_cast<uintptr_t>(handle));
}
template <class H>
inline H handleFrom(UInt32 bits) {
  return reinterpret_cast<H>(static_cast<uintptr_t>(bits));
}

constexpr int kUnknownState = -1;

struct BrushCache {
  HBRUSH brush;
  bool patterned;  // a monochrome pattern: needs the text and background colours
  RGBColor fore, back, rgb;
  uint8_t pattern[8];
  int16_t patType;
};
constexpr COLORREF kUnknownColour = 0xFFFFFFFFu;

// What the port's DC holds as far as the port knows; a default value is
// unknown, so one assignment of DCCache{} makes the next drawing call
// select everything again.
struct DCCache {
  int16_t rop2 = kUnknownState;
  int16_t bkMode = kUnknownState;
  int16_t penStyle = kUnknownState;
  int16_t polyFillMode = kUnknownState;
  COLORREF textColour = kUnknownColour;
  COLORREF bkColour = kUnknownColour;
  HGDIOBJ pen = nullptr;    // pen selected in the DC
  HGDIOBJ brush = nullptr;  // brush selected in the DC
};

struct PortExtension {
  uint16_t flags;
  GrafPtr port;
  HWND window;
  HDC dc;
  DrawingTransform transform;

  DCCache dcCache;

  // Pen transfer mode as GDI state.
  int16_t penRop2;
  int16_t penBkMode, textBkMode;
  uint16_t penStale;  // bit 0: rebuild the GDI pen
  HPEN pen;           // the pen built for the port (0 when none)
  RGBColor foreRGB, backRGB;
  uint16_t patternFlags;  // bit 0: the pen pattern is an old-style pattern
  int16_t polyPointCount;  // points of the polygon being recorded
  int32_t modeClass;      // 1 when the pen mode is not a plain mode
  bool clipNotSelected;
  bool clipPending;  // the clip changed while it could not be selected
  bool fontStale;
  HFONT font;
  COLORREF foreColour;
  COLORREF backColour;
  int32_t drawingEnabled;
  int16_t penStyle;
  uint8_t deviceDepth;
  bool onePixelPen;  // TBX_SetFlags switch 0x0002
  bool penScaling;
  Fixed penScale;
  int16_t brushAlign, brushOrgX, brushOrgY;
  bool offscreenShift;
  int16_t offscreenH, offscreenV;
  PixPatHandle ownPatterns[3];  // pen, background, fill, made by OpenCPort

  // The brush last built for each brush kind, and its key.
  BrushCache brushes[3];

  // TBX_SwaphDC: a second DC that receives every selection (mode 1).
  HDC mirrorDC;

  // While OpenRgn records: the point indexes where sub-paths start
  // (32-bit count, 32-bit capacity, then the indexes).
  Handle subPathStarts;
};

struct QuickDrawState {
  bool initialised;
  PortExtension* extensions[256];
  GrafPtr currentPort;
  PortExtension* current;
  HDC currentDC;

  CGrafPtr screenPort;  // library storage, extension slot 0
  HWND mainWindow;
  HDC screenDC;         // held while the screen port is current
  HDC sharedMemoryDC;
  HDC pendingDC;        // OpenPortForHDC
  HDC pendingOffscreenDC;
  bool pendingOffscreenShared;
  int wmgrNesting;

  HRGN rectMarker;   // marks rectangular Toolbox regions
  HRGN maskMarker;   // marks mask regions
  HRGN clipScratch;  // rectangular clips are selected through it
  RgnHandle scratchRgn;

  // The last mask converted to an engine region, kept while that mask
  // lives at that box (a mask clip is converted once).
  Handle cachedMask;
  Rect cachedMaskBox;
  HRGN cachedMaskEngine;
  // The rectangles of a mask being converted, kept for the next one so
  // that a large mask does not map fresh memory every time.
  void* maskRects;
  size_t maskRectsSize;

  // The region handle that owns each engine region and mask, so that a
  // handle copied byte for byte (HandToHand) is told from its original.
  struct RegionOwners* regionOwners;

  GrafPtr* openPorts;  // grown by 20, closed entries are 0
  int openPortCapacity;

  Rect screenBounds;
  int logPixelsX, logPixelsY;
  int16_t qdError;
  int32_t ctSeed;
  int16_t useRectForLine;

  // TBX_SwaphDC
  int swapMode;
  UINT swapSavedAlign;
  HDC swapNewDC;

  // TBX_SetWMgrPortDC
  GrafPtr wmgrSavedPort;
  HDC wmgrSavedDC;
  HWND wmgrSavedWindow;
  Rect wmgrSavedPortRect;
  HGDIOBJ wmgrSavedFont;
  UINT wmgrSavedAlign;
  HDC wmgrDC;

  // Pattern bitmaps of the five global patterns (white, black, gray,
  // ltGray, dkGray).
  HBITMAP patternBitmaps[5];
};

QuickDrawState& qdState();

// ---- Ports -------------------------------------------------------------------

inline bool isColourPort(const GrafPort* port) {
  return (static_cast<uint16_t>(port->portBits.rowBytes) & 0x8000) != 0;
}
inline CGrafPtr asColour(GrafPtr port) { return reinterpret_cast<CGrafPtr>(port); }

// The extension of an open port, or nullptr. patStretch is checked against
// the table and the extension's owner, so a stale or forged index is never
// followed.
PortExtension* extensionOf(const GrafPort* port);

// The current port and its extension; nullptr before InitGraf. A current
// port whose extension went bad is reported as "Bad port".
GrafPtr currentPort();
PortExtension* currentExtension();

// Resets an extension's cached DC state to unknown, so the next drawing call
// selects everything again.
void forgetDCState(PortExtension& ext);

// Binds colour state after a port becomes current (current DC).
void bindColourState(PortExtension& ext);

// Releases the pen, font and brush the port selected into `dc`.
void releaseGDIObjects(PortExtension& ext, HDC dc);

// ---- Transform (transform.cpp) -------------------------------------------------

void transformReset(PortExtension& ext);
void transformUpdateActive(DrawingTransform& t);
void transformPoint(const DrawingTransform& t, int16_t& h, int16_t& v);
void transformPointBack(const DrawingTransform& t, int16_t& h, int16_t& v);
// Transforms a rectangle to device coordinates, normalised.
void transformRect(const DrawingTransform& t, Rect& r);
void transformRectBack(const DrawingTransform& t, Rect& r);
int16_t scaleLengthH(const DrawingTransform& t, int16_t length);
int16_t scaleLengthV(const DrawingTransform& t, int16_t length);
void updateDevicePen(PortExtension& ext);

// ---- Pen, mode and colour (pen_state.cpp, colours.cpp) --------------------

struct ModeState {
  int16_t rop2;
  int16_t bkMode;
  int32_t modeClass;
};
// GDI state of a transfer mode already reduced by reduceMode.
ModeState modeState(int mode);
int16_t reduceMode(int mode);
COLORREF colourRefOf(const RGBColor& rgb);
// True when all 8 bytes of a pattern are `value` (0xFF all black, 0x00
// all white).
inline bool allBytes(const uint8_t bytes[8], uint8_t value) {
  for (int i = 0; i < 8; ++i)
    if (bytes[i] != value) return false;
  return true;
}
// Stores a pattern as the port's pen, background or fill pattern (on a
// colour port, into the port's own pixel pattern, which it installs).
void storePattern(PortExtension& ext, BrushKind kind, const uint8_t bytes[8]);
// The port's own pixel patterns (ports.cpp): made at opening or on first
// need, disposed of with the port.
PixPatHandle newPortPixPat(const uint8_t bytes[8]);
void disposePortPixPat(PixPatHandle pp);
RGBColor reduceToMonochrome(const RGBColor& rgb);
void resetColours(PortExtension& ext);

// ---- DC state (dc_state.cpp) -------------------------------------------------

// Each pushes one piece of state through the cache; no platform call is made
// when the DC already holds the value.
void pushRop2(PortExtension& ext, int rop2);
void pushBkMode(PortExtension& ext, int mode);
void pushTextColour(PortExtension& ext, COLORREF colour);
void pushBkColour(PortExtension& ext, COLORREF colour);
void pushNullPen(PortExtension& ext);
void pushPen(PortExtension& ext);
void pushBrush(PortExtension& ext, HBRUSH brush);
// True when drawing may happen: pen visible, drawing enabled, plain mode,
// clip selected (selecting a clip that is still pending first).
bool drawingAllowed(PortExtension& ext);
// Selects the brush of `kind` (and, for a monochrome pattern, the colours it
// needs) into the DC.
void pushPatternBrush(PortExtension& ext, BrushKind kind);
HBRUSH patternBrush(PortExtension& ext, BrushKind kind);
void dropCachedBrushes(PortExtension& ext);
// Fills a device rectangle with the selected brush under a binary raster
// operation.
void fillDeviceRect(PortExtension& ext, const Rect& r, int rop2);
// Sets bit 7 of the low-memory HiliteMode byte.
void resetHiliteMode();

// Recomputes and selects the port's clip.
void clipChanged(GrafPtr port);

// ---- Regions (region.cpp) ------------------------------------------------------

enum class RegionForm { Rectangle, Engine, Mask };

struct RegionView {
  RegionForm form;
  Rect box;
  HRGN engine;  // Engine form only
  Handle mask;  // Mask form only (may be 0)
};

RegionView viewRegion(RgnHandle rgn);
bool regionsReady();
void createMarkers();
void releaseMarkers();
// Makes `rgn` rectangular with `box`, releasing whatever it held.
void setRegionRect(RgnHandle rgn, const Rect& box);
// The engine region of a mask region's pixels, converted once while the
// mask is unchanged; owned by the cache (the caller must not delete it).
HRGN cachedMaskEngine(const RegionView& view);
// Gives `rgn` an engine region (made from its box when rectangular); 0 when
// it cannot.
HRGN engineRegionOf(RgnHandle rgn);
void refreshBox(RgnHandle rgn);
// Selects a region as the DC's clip: 1 empty, 2 rectangle, 3 engine region.
short selectClipRegion(HDC dc, RgnHandle rgn);
// Creates a new rectangular region with each coordinate clamped.
RgnHandle newRectRegion(const Rect& r);
// Moves a region to device coordinates and back (drawing).
void regionToDevice(RgnHandle rgn, const DrawingTransform& t, Rect& savedBox);
void regionFromDevice(RgnHandle rgn, const DrawingTransform& t, const Rect& savedBox);
// Adds an engine region to the region being recorded (exclusive-or).
void recordRegionShape(GrafPtr port, HRGN shape);
// Point recording during OpenRgn, called by the pen moves.
void recordPenMove(GrafPtr port, Point pt, bool startsSubPath);

// ---- Bottleneck procedures (bottleneck.cpp) ------------------------------------

enum BottleneckIndex : int {
  kTextProc, kLineProc, kRectProc, kRRectProc, kOvalProc, kArcProc, kPolyProc, kRgnProc,
  kBitsProc, kCommentProc, kTxMeasProc, kGetPicProc, kPutPicProc, kOpcodeProc,
};
// The application's procedure installed for `index` in the port's grafProcs,
// or nullptr when the standard procedure is to run.
void* customProc(GrafPtr port, int index);

// ---- Polygon and region recording (region_record.cpp) -------------------------

// The polygon recorder behind OpenPoly and OpenRgn: a 10-byte Polygon handle
// in polySave that grows by one point per pen move; the pen is hidden while
// it records.
PolyHandle polygonBegin(GrafPtr port);
void polygonAppend(GrafPtr port, Point pt);
PolyHandle polygonEnd(GrafPtr port);

// Rectangle helpers that follow the Toolbox rules.
inline bool rectEmpty(const Rect& r) { return r.top >= r.bottom || r.left >= r.right; }
bool sectRect(const Rect& a, const Rect& b, Rect& out);
Rect unionRect(const Rect& a, const Rect& b);

}  // namespace tbx

#endif
