// The region screen: two regions recorded from shapes and their four
// combinations, regions recorded from several shapes at once, the region
// verbs with pens and patterns, regions as clips, and a region traced from
// a bitmap.
#include "Quickdraw.h"
#include "screens.h"

namespace {

const Pattern kGray = {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
const Pattern kLtGray = {{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}};
const Pattern kBricks = {{0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08}};
const Pattern kDiagonal = {{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}};

constexpr short kLeft = 20, kTop = 50, kCellWidth = 160, kCellHeight = 220;

// The cell of a column and row, with room for its label below.
Rect cellRect(short column, short row) {
  short left = static_cast<short>(kLeft + column * (kCellWidth + 6));
  short top = static_cast<short>(kTop + row * (kCellHeight + 10));
  return Rect{top, left, static_cast<short>(top + kCellHeight - 30), static_cast<short>(left + kCellWidth)};
}

void labelCell(const Rect& cell, const char* text) {
  drawLabel(cell.left, static_cast<short>(cell.bottom + 18), text);
}

RgnHandle ovalRegion(const Rect& cell) {
  RgnHandle rgn = NewRgn();
  OpenRgn();
  Rect oval{static_cast<short>(cell.top + 10), static_cast<short>(cell.left + 10),
            static_cast<short>(cell.bottom - 50), static_cast<short>(cell.right - 40)};
  FrameOval(&oval);
  CloseRgn(rgn);
  return rgn;
}

RgnHandle roundRectRegion(const Rect& cell) {
  RgnHandle rgn = NewRgn();
  OpenRgn();
  Rect box{static_cast<short>(cell.top + 60), static_cast<short>(cell.left + 50),
           static_cast<short>(cell.bottom - 10), static_cast<short>(cell.right - 10)};
  FrameRoundRect(&box, 40, 30);
  CloseRgn(rgn);
  return rgn;
}

// First row: A, B and what the four combinations make of them.
void drawCombinations() {
  using Combine = void (*)(RgnHandle, RgnHandle, RgnHandle);
  struct Column {
    const char* label;
    Combine combine;
    SInt32 colour;
  };
  static const Column kColumns[] = {
      {"A: oval", nullptr, blueColor},        {"B: round rectangle", nullptr, redColor},
      {"UnionRgn(A, B)", UnionRg, greenColor}, {"SectRgn(A, B)", SectRgn, magentaColor},
      {"DiffRgn(A, B)", DiffRgn, cyanColor},    {"XorRgn(A, B)", XorRg, blackColor},
  };
  RgnHandle result = NewRgn();
  for (short column = 0; column < 6; ++column) {
    Rect cell = cellRect(column, 0);
    RgnHandle a = ovalRegion(cell);
    RgnHandle b = roundRectRegion(cell);
    const Column& c = kColumns[column];
    if (c.combine != nullptr)
      c.combine(a, b, result);
    else
      CopyRg(column == 0 ? a : b, result);
    ForeColor(c.colour);
    PaintRg(result);
    ForeColor(blackColor);
    FrameRg(a);
    PenPat(&kGray);
    FrameRg(b);
    PenNormal();
    labelCell(cell, c.label);
    DisposeRgn(a);
    DisposeRgn(b);
  }
  DisposeRgn(result);
}

// A region recorded from a rectangle, an oval and a polygon at once.
RgnHandle recordedRegion(const Rect& cell) {
  RgnHandle rgn = NewRgn();
  OpenRgn();
  Rect box = cell;
  InsetRec(&box, 20, 20);
  FrameRec(&box);
  Rect oval{cell.top, static_cast<short>(cell.left + 30), static_cast<short>(cell.top + 70),
            static_cast<short>(cell.right - 30)};
  FrameOval(&oval);
  MoveT(static_cast<short>(cell.left), static_cast<short>(cell.bottom));
  LineT(static_cast<short>(cell.left + 40), static_cast<short>(cell.bottom - 80));
  LineT(static_cast<short>(cell.left + 80), static_cast<short>(cell.bottom));
  LineT(static_cast<short>(cell.left), static_cast<short>(cell.bottom));
  CloseRgn(rgn);
  return rgn;
}

// Second row: the verbs on one recorded region, and the region inset.
void drawVerbs() {
  for (short column = 0; column < 6; ++column) {
    Rect cell = cellRect(column, 1);
    RgnHandle rgn = recordedRegion(cell);
    const char* label = "";
    switch (column) {
      case 0:
        FrameRg(rgn);
        label = "FrameRgn";
        break;
      case 1:
        PenSize(4, 3);
        PenPat(&kBricks);
        FrameRg(rgn);
        label = "FrameRgn, 4 x 3 pen";
        break;
      case 2:
        FillRg(rgn, &kBricks);
        label = "FillRgn, bricks";
        break;
      case 3: {
        Rect stripes = cell;
        stripes.right = static_cast<short>((cell.left + cell.right) / 2);
        FillRec(&stripes, &kDiagonal);
        InvertRg(rgn);
        label = "InvertRgn";
        break;
      }
      case 4: {
        RgnHandle inner = NewRgn();
        CopyRg(rgn, inner);
        InsetRg(inner, 8, 8);
        FillRg(rgn, &kLtGray);
        EraseRgn(inner);
        FrameRg(inner);
        DisposeRgn(inner);
        label = "InsetRgn by 8";
        break;
      }
      default: {
        Rect block = cell;
        InsetRec(&block, -4, -4);
        FillRec(&block, &kGray);
        EraseRgn(rgn);
        label = "EraseRgn";
        break;
      }
    }
    PenNormal();
    labelCell(cell, label);
    DisposeRgn(rgn);
  }
}

// A fan of lines from the cell's top left corner.
void drawFan(const Rect& cell) {
  for (short x = cell.left; x <= cell.right + 120; x = static_cast<short>(x + 6)) {
    MoveT(cell.left, cell.top);
    LineT(x, cell.bottom);
  }
}

// Third row: regions as clips, under a moved origin, and traced from bits.
void drawClipsAndBits() {
  RgnHandle savedClip = NewRgn();
  GetClip(savedClip);

  Rect cell = cellRect(0, 2);
  RgnHandle oval = ovalRegion(cell);
  RgnHandle box = roundRectRegion(cell);
  RgnHandle both = NewRgn();
  XorRg(oval, box, both);
  SetClip(both);
  drawFan(cell);
  SetClip(savedClip);
  labelCell(cell, "lines clipped to A xor B");

  // The same region, drawn after SetOrigin: the picture moves with it.
  cell = cellRect(1, 2);
  Rect previousCell = cellRect(0, 2);
  short dh = static_cast<short>(previousCell.left - cell.left);
  SetOrigin(dh, 0);
  FillRg(both, &kGray);
  FrameRg(both);
  SetOrigin(0, 0);
  labelCell(cell, "SetOrigin, same region");

  // A clip that is a region with a hole in it.
  cell = cellRect(2, 2);
  RgnHandle ring = NewRgn();
  RgnHandle hole = NewRgn();
  Rect outer = cell;
  InsetRec(&outer, 10, 10);
  OpenRgn();
  FrameOval(&outer);
  CloseRgn(ring);
  InsetRec(&outer, 30, 30);
  RectRgn(hole, &outer);
  DiffRgn(ring, hole, ring);
  SetClip(ring);
  ForeColor(redColor);
  drawFan(cell);
  ForeColor(blackColor);
  SetClip(savedClip);
  FrameRg(ring);
  labelCell(cell, "clip with a hole");

  // A region traced from a one-bit picture: a checked disc.
  cell = cellRect(3, 2);
  static unsigned char bits[64 * 8];
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      int dx = x - 32, dy = y - 32;
      bool inDisc = dx * dx + dy * dy < 30 * 30;
      bool checked = ((x / 8) + (y / 8)) % 2 == 0;
      if (inDisc && checked) bits[y * 8 + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
    }
  BitMap map{};
  map.baseAddr = reinterpret_cast<Ptr>(bits);
  map.rowBytes = 8;
  map.bounds = Rect{0, 0, 64, 64};
  RgnHandle traced = NewRgn();
  if (BitMapToRegion(traced, &map) == noErr) {
    OffsetRg(traced, static_cast<short>(cell.left + 40), static_cast<short>(cell.top + 50));
    ForeColor(blueColor);
    PaintRg(traced);
    ForeColor(blackColor);
    InsetRg(traced, -2, -2);
    FrameRg(traced);
  }
  labelCell(cell, "BitMapToRegion");

  // Hit testing: a dot wherever a grid point lies in A xor B.
  cell = cellRect(4, 2);
  Rect home = cellRect(0, 2);
  OffsetRg(both, static_cast<short>(cell.left - home.left), 0);
  for (short v = cell.top; v < cell.bottom; v = static_cast<short>(v + 5))
    for (short h = cell.left; h < cell.right; h = static_cast<short>(h + 5)) {
      Point pt{v, h};
      Rect dot{v, h, static_cast<short>(v + 3), static_cast<short>(h + 3)};
      if (PtInRgn(pt, both)) PaintOval(&dot);
    }
  labelCell(cell, "PtInRgn on a grid");

  DisposeRgn(traced);
  DisposeRgn(ring);
  DisposeRgn(hole);
  DisposeRgn(both);
  DisposeRgn(oval);
  DisposeRgn(box);
  DisposeRgn(savedClip);
}

}  // namespace

void drawRegionScreen() {
  drawLabel(kLeft, 30, "Regions: recorded from shapes, combined, drawn with every verb, used as clips");
  drawCombinations();
  drawVerbs();
  drawClipsAndBits();
}
