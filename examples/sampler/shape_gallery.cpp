// Beside the shape sampler: large shapes in colour, a pie of wedges, pens
// of growing size, a burst of thick lines, and the patterns.
#include "Quickdraw.h"
#include "screens.h"

namespace {

// Twelve patterns, one swatch each in drawPatterns, in this order; drawColouredShapes fills with
// kPatterns[2], so reordering the table also changes that fill.
const Pattern kPatterns[] = {
    {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}}, {{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}},
    {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}}, {{0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}},
    {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}, {{0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08}},
    {{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}}, {{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
    {{0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00}}, {{0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}},
    {{0x18, 0x3C, 0x7E, 0xFF, 0x7E, 0x3C, 0x18, 0x00}}, {{0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}},
};

// Takes left and top first, but Rect is stored top, left, bottom, right: rectAt(380, 90, 150, 100)
// gives {90, 380, 190, 530}.
Rect rectAt(short left, short top, short width, short height) {
  return Rect{top, left, static_cast<short>(top + height), static_cast<short>(left + width)};
}

// Three shapes side by side at left, left + 170 and left + 340, each 100 pixels high; the pen is
// returned to normal before the polygon and again at the end, so no size from here reaches later
// drawing.
void drawColouredShapes(short left, short top) {
  Rect oval = rectAt(left, top, 150, 100);
  ForeColor(redColor);
  PaintOval(&oval);
  ForeColor(blackColor);
  PenSize(2, 2);
  FrameOval(&oval);

  Rect box = rectAt(static_cast<short>(left + 170), top, 150, 100);
  ForeColor(blueColor);
  PenSize(6, 6);
  FrameRoundRect(&box, 40, 40);
  // Insetting by 16 on each side keeps the fill clear of the 6-pixel frame: the 150 x 100 box
  // becomes 118 x 68.
  InsetRec(&box, 16, 16);
  ForeColor(cyanColor);
  FillRoundRect(&box, 20, 20, &kPatterns[2]);

  Rect diamondBox = rectAt(static_cast<short>(left + 340), top, 120, 100);
  PenNormal();
  // The line calls between OpenPoly and ClosePoly become the polygon's vertices; the last LineT
  // returns to the first point, so the diamond is closed.
  PolyHandle diamond = OpenPoly();
  short midH = static_cast<short>((diamondBox.left + diamondBox.right) / 2);
  short midV = static_cast<short>((diamondBox.top + diamondBox.bottom) / 2);
  MoveT(midH, diamondBox.top);
  LineT(diamondBox.right, midV);
  LineT(midH, diamondBox.bottom);
  LineT(diamondBox.left, midV);
  LineT(midH, diamondBox.top);
  ClosePoly();
  ForeColor(greenColor);
  PaintPoly(diamond);
  ForeColor(blackColor);
  PenSize(3, 3);
  FramePoly(diamond);
  KillPoly(diamond);
  PenNormal();
}

// A pie chart: wedges that add up to the whole circle.
void drawPie(short left, short top) {
  struct Wedge {
    short angle;
    SInt32 colour;
  };
  // The angles add up to 360, so start takes the values 0, 90, 150, 195, 270 and 300 and the last
  // wedge ends where the first began.
  static const Wedge kWedges[] = {
      {90, redColor}, {60, yellowColor}, {45, greenColor}, {75, cyanColor}, {30, blueColor}, {60, magentaColor},
  };
  Rect circle = rectAt(left, top, 180, 180);
  short start = 0;
  for (const Wedge& wedge : kWedges) {
    ForeColor(wedge.colour);
    PaintArc(&circle, start, wedge.angle);
    ForeColor(blackColor);
    FrameArc(&circle, start, wedge.angle);
    start = static_cast<short>(start + wedge.angle);
  }
  FrameOval(&circle);
}

// Rectangles framed with pens from 1 x 1 to 8 x 8, and thick lines.
void drawPens(short left, short top) {
  // Boxes are 44 pixels wide at a 52-pixel step, leaving an 8-pixel gap: the 1 x 1 box starts at
  // left, the 8 x 8 box at left + 364.
  for (short size = 1; size <= 8; ++size) {
    short x = static_cast<short>(left + (size - 1) * 52);
    Rect box = rectAt(x, top, 44, 44);
    PenSize(size, size);
    FrameRec(&box);
  }
  PenNormal();

  short centreH = static_cast<short>(left + 90), centreV = static_cast<short>(top + 150);
  // Offsets from the centre (left + 90, top + 150), used with the relative Line, so each stroke is
  // about 80 pixels long.
  static const short kEnds[][2] = {{80, 0}, {70, 40}, {40, 70}, {0, 80}, {-40, 70}, {-70, 40},
                                   {-80, 0}, {-70, -40}, {-40, -70}, {0, -80}, {40, -70}, {70, -40}};
  PenSize(3, 2);
  for (const auto& end : kEnds) {
    // MoveT returns the pen to the centre before each stroke, since Line starts at the current pen
    // location.
    MoveT(centreH, centreV);
    Line(end[0], end[1]);
  }
  PenNormal();
}

void drawPatterns(short left, short top) {
  short column = 0;
  for (const Pattern& pattern : kPatterns) {
    // Each 40-pixel swatch sits at a 46-pixel step, so the twelve span 12 * 46 - 6 = 546 pixels.
    Rect swatch = rectAt(static_cast<short>(left + column * 46), top, 40, 40);
    FillRec(&swatch, &pattern);
    FrameRec(&swatch);
    ++column;
  }
}

}  // namespace

// All positions are fixed port coordinates; the pattern row at 480 starts at the left margin,
// under the other pieces.
void drawShapeGallery() {
  drawLabel(380, 70, "Colours, pens of 1 to 8 pixels, a pie of wedges, patterns");
  drawColouredShapes(380, 90);
  drawPie(380, 220);
  drawPens(600, 220);
  drawPatterns(20, 480);
}
