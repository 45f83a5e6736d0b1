/*
 * What the shape files share: point lists in device coordinates (ellipse
 * points from whole-degree tables, the outline a rectangular pen sweeps),
 * and the verb drawing steps that turn them into platform calls with the
 * port's cached state.
 */
#ifndef TBX_QUICKDRAW_SHAPE_INTERNAL_H
#define TBX_QUICKDRAW_SHAPE_INTERNAL_H

#include <cstdint>

#include "quickdraw/port_extension.h"

namespace tbx {

// A growable list of device points; `ok` turns false when memory ran out,
// and a shape whose list failed draws nothing.
struct PointList {
  POINT* points = nullptr;
  int count = 0;
  int capacity = 0;
  bool ok = true;

  PointList() = default;
  PointList(const PointList&) = delete;
  PointList& operator=(const PointList&) = delete;
  ~PointList();
  void reserve(int n);
  void add(int32_t x, int32_t y);
};

// Nearest integer, halves rounded up, for negative values as well.
int32_t roundToInt(double value);

// The fill outline of the pixels of a rectangle with rounded corners (an
// oval when the corner radii are half the size): `r` holds the outermost
// pixels' positions, right and bottom inclusive, and (rx, ry) are the
// corner radii through those pixels. A staircase along pixel edges, so the
// shape is its own mirror image whatever the platform's fill rules.
void curvedBoxOutline(const Rect& r, double rx, double ry, PointList& out);
// The part of a curved box outline (`outer`, from curvedBoxOutline over
// `box`) inside the wedge from `start` over `arc` degrees; with `inner`
// (the outline of the box inset by the pen) the band between the two.
// Appends polygons to `out` with their point counts in `counts` (three at
// most), to be filled with the even-odd rule. Wedges of one box that share
// a side share its pixels out between them, and together make the box.
void sectorOutline(const PointList& outer, const PointList* inner, const Rect& box, int start, int arc,
                   PointList& out, INT* counts, int& polygons);
// The outline a pen of w x h sweeps along the path (top left corner of the
// pen on the path), to be filled with the winding rule.
void penSweep(const POINT* path, int count, int w, int h, PointList& out);

// ---- Drawing (shape_draw.cpp) ----------------------------------------------

// What a shape call does, in the order of the published verb numbers
// (frame 0 to fill 4); the standard procedures take the number and pass
// this on once they have checked it.
enum class Verb : uint8_t { Frame, Paint, Erase, Invert, Fill };
inline Verb verbOf(short number) { return static_cast<Verb>(number); }
inline bool validVerb(short number) { return number >= frame && number <= fill; }

// Fills a device rectangle by verb; frame is the pen's paint.
void fillRectByVerb(PortExtension& ext, Verb verb, const Rect& r);
// Inverts a device rectangle, or highlights it while HiliteMode bit 7 is
// clear on a colour device.
void invertRectangle(PortExtension& ext, const Rect& r);
// The frame strips of a device rectangle: every pixel at most once.
void frameRectStrips(PortExtension& ext, const Rect& r);
// Fills polygons by verb (paint, erase, invert, fill) with the even-odd rule.
void fillPolygonsByVerb(PortExtension& ext, Verb verb, const POINT* points, const INT* counts,
                        int polygons);
// Fills a pen-sweep outline with the pen pattern.
void fillSweep(PortExtension& ext, const PointList& outline);
// Draws a thin open path with the platform's one-pixel pen.
void strokeThin(PortExtension& ext, const POINT* points, int count);
void pushPolyFillMode(PortExtension& ext, int mode);
// Selects a pattern brush, aligned to the screen while TBX_BrushAlign asks.
void pushShapeBrush(PortExtension& ext, BrushKind kind);
// True when strokes use the platform's one-pixel pen rather than a sweep.
bool thinPen(const PortExtension& ext);
// The brush kind and raster operation of a filling verb.
struct VerbState {
  bool usesBrush;
  BrushKind kind;
  int rop2;
};
VerbState verbState(const PortExtension& ext, Verb verb);

// ---- What picture playback calls (shape_calls.cpp, polygon.cpp) ------------

// Fills with a given pixel pattern in place of the port's fill pattern.
void fillRectWithPixPat(const Rect& r, PixPatHandle ppat);
void fillOvalWithPixPat(const Rect& r, PixPatHandle ppat);
void fillRoundRectWithPixPat(const Rect& r, short ovalWidth, short ovalHeight, PixPatHandle ppat);
void fillArcWithPixPat(const Rect& r, short startAngle, short arcAngle, PixPatHandle ppat);
void fillPolyWithPixPat(PolyHandle poly, PixPatHandle ppat);
// The invert verb of arcs, which has no Toolbox call of its own.
void invertArc(const Rect& r, short startAngle, short arcAngle);

}  // namespace tbx

#endif
