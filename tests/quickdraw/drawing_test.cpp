// Region drawing read back from the surface: origins, clips, patterns,
// colours, pixel reads, scrolling and the cost in DC state calls.
#include <cstring>

#include "qd_fixture.h"

namespace {

using Drawing = QuickDrawTest;

// Builds a rectangle region with its arguments in left, top, right, bottom order (not Rect's top,
// left, bottom, right order), paints it with the current pen, and disposes of it so that no case
// leaves a region behind.
void paintBox(short left, short top, short right, short bottom) {
  RgnHandle rgn = rectRegion(left, top, right, bottom);
  PaintRg(rgn);
  DisposeRgn(rgn);
}

// UnionRg writes into `a` in place: columns 1-2 over rows 1-4, plus a bar over columns 1-5 on rows
// 3-4. The result is not one rectangle, and the caller must dispose of it.
RgnHandle lShape() {
  RgnHandle a = rectRegion(1, 1, 3, 5), b = rectRegion(1, 3, 6, 5);
  UnionRg(a, b, a);
  DisposeRgn(b);
  return a;
}

// One drawing scenario. `draw` runs on a freshly reopened port, and `expected` is the mask string,
// with rows separated by '|' and '#' for each painted pixel.
struct DrawCase {
  const char* name;
  void (*draw)();
  const char* expected;  // columns 0-7, rows 0-5
};

const DrawCase kDrawCases[] = {
    {"paint a rectangle", [] { paintBox(1, 1, 4, 3); },
     "........|.###....|.###....|........|........|........"},
    {"origin moves local coordinates",
     [] {
       // With local (10,20) at the device's top-left corner, the box at 11..14, 21..23 lands on
       // device columns 1-3 and rows 1-2, the same pixels as in the first case.
       SetOrigin(10, 20);
       paintBox(11, 21, 14, 23);
     },
     "........|.###....|.###....|........|........|........"},
    {"clip rectangle",
     [] {
       // Rect fields are top, left, bottom, right, so this clip is column 2 alone over rows 0-5.
       // Cut against the box, it leaves column 2 on rows 1 and 2.
       Rect clip{0, 2, 6, 3};
       ClipRect(&clip);
       paintBox(1, 1, 4, 3);
     },
     "........|..#.....|..#.....|........|........|........"},
    {"clip set while the pen is hidden",
     [] {
       // A clip set while the pen is hidden must still hold once ShowPen has made the pen visible
       // again.
       HidePen();
       Rect clip{0, 2, 6, 3};
       ClipRect(&clip);
       ShowPen();
       paintBox(1, 1, 4, 3);
     },
     "........|..#.....|..#.....|........|........|........"},
    {"clip after origin",
     [] {
       // Local column -2 becomes device column 0, so the box from local -2 to 4 on row 1 keeps
       // only device columns 0 and 1 once it is clipped.
       SetOrigin(-2, 0);
       Rect clip{0, -2, 6, 0};  // device columns 0 and 1
       ClipRect(&clip);
       paintBox(-2, 1, 4, 2);
     },
     "........|##......|........|........|........|........"},
    {"hidden pen draws nothing",
     [] {
       HidePen();
       paintBox(1, 1, 4, 3);
       ShowPen();
     },
     "........|........|........|........|........|........"},
    {"fill with gray",
     [] {
       // Row 0 comes out as #.#. and row 1 as .#.#, so the pattern's rows alternate from one row
       // to the next.
       RgnHandle rgn = rectRegion(0, 0, 8, 2);
       Pattern gray = tbx::loadGlobal<Pattern>(tbx::kSlotQuickDraw3);
       FillRg(rgn, &gray);
       DisposeRgn(rgn);
     },
     "#.#.#.#.|.#.#.#.#|........|........|........|........"},
    {"paint an engine region",
     [] {
       RgnHandle rgn = lShape();
       PaintRg(rgn);
       DisposeRgn(rgn);
     },
     "........|.##.....|.##.....|.#####..|.#####..|........"},
    {"frame an engine region",
     [] {
       // The frame follows the hole's edges as well: pixels beside (2,2) are painted, while (3,3),
       // which touches the hole only at a corner, stays clear.
       RgnHandle rgn = rectRegion(1, 1, 5, 5);
       RgnHandle hole = rectRegion(2, 2, 3, 3);
       DiffRgn(rgn, hole, rgn);  // not a rectangle any more
       FrameRg(rgn);
       DisposeRgn(rgn);
       DisposeRgn(hole);
     },
     "........|.####...|.#.##...|.##.#...|.####...|........"},
    {"frame a rectangle",
     [] {
       RgnHandle rgn = rectRegion(1, 1, 6, 5);
       FrameRg(rgn);
       DisposeRgn(rgn);
     },
     "........|.#####..|.#...#..|.#...#..|.#####..|........"},
    {"erase and invert",
     [] {
       // After the full paint, the erase clears columns 1-2 on rows 1-2. SetRectRg then reuses the
       // same handle for columns 5-7 on every row, and inverting turns those painted pixels clear.
       paintBox(0, 0, 8, 6);
       RgnHandle rgn = rectRegion(1, 1, 3, 3);
       EraseRgn(rgn);
       SetRectRg(rgn, 5, 0, 8, 6);
       InvertRg(rgn);
       DisposeRgn(rgn);
     },
     "#####...|#..##...|#..##...|#####...|#####...|#####..."},
    {"InitCPort restores the pen and background patterns",
     [] {
       // Pen and background both become gray. After InitCPort, the box at 0..4 must paint solid
       // and the erase over 2..6 must leave white, which proves both patterns were restored.
       Pattern gray = tbx::loadGlobal<Pattern>(tbx::kSlotQuickDraw3);
       PenPat(&gray);
       BackPat(&gray);
       GrafPtr port;
       GetPort(&port);
       InitCPort(reinterpret_cast<CGrafPtr>(port));
       paintBox(0, 0, 4, 2);
       RgnHandle rgn = rectRegion(2, 0, 6, 2);
       EraseRgn(rgn);
       DisposeRgn(rgn);
     },
     "##......|##......|........|........|........|........"},
    {"aligned pattern runs on from a region into a rectangle",
     [] {
       // With the origin at 3, the region at local 3..7 covers device columns 0-3 and the
       // rectangle at local 7..10 covers columns 4-7. Row 0 reads .#.#.#.#, one pixel out of phase
       // with the unaligned fill case and unbroken across the join.
       TBX_BrushAlign(1);
       SetOrigin(3, 0);  // the brush origin moves off a multiple of 8
       Pattern gray = tbx::loadGlobal<Pattern>(tbx::kSlotQuickDraw3);
       RgnHandle left = rectRegion(3, 0, 7, 2);
       FillRg(left, &gray);
       DisposeRgn(left);
       Rect right{0, 7, 2, 11};
       FillRec(&right, &gray);
       TBX_BrushAlign(-1);
     },
     ".#.#.#.#|#.#.#.#.|........|........|........|........"},
    {"xor mode through TBX_ChangeThePortAttr",
     [] {
       // pnMode is written straight into the port record, and TBX_ChangeThePortAttr is then
       // called. The second box XORs columns 2-3 clear and paints columns 4-5.
       paintBox(0, 0, 4, 2);
       GrafPtr port;
       GetPort(&port);
       port->pnMode = patXor;
       TBX_ChangeThePortAttr();
       paintBox(2, 0, 6, 2);
     },
     "##..##..|##..##..|........|........|........|........"},
};

// Each case starts from a blank surface and a reopened port, so that origin, clip, pen and mode
// set by the case before it are gone. ASSERT stops the loop if the port cannot be reopened.
TEST_F(Drawing, RegionsDrawWhereTheyShould) {
  for (const DrawCase& c : kDrawCases) {
    SCOPED_TRACE(c.name);
    clear();
    CloseCPort(&port_);
    ASSERT_EQ(OpenPortForHDC(&port_, dc_), 1);
    c.draw();
    EXPECT_EQ(mask(0, 0, 8, 6), c.expected);
  }
}

TEST_F(Drawing, MaskRegionsPaintTheirPixels) {
  // These are 1-bit rows of 2 bytes each. 0x80, 0x40 and 0x20 set x=0, 1 and 2 on rows 0-2, and
  // 0xF0 sets x=0..3 on row 3. OffsetRg then shifts everything by one pixel right and down.
  uint8_t rows[4][2] = {{0x80, 0}, {0x40, 0}, {0x20, 0}, {0xF0, 0}};
  BitMap bm{reinterpret_cast<Ptr>(rows), 2, Rect{0, 0, 4, 4}};
  RgnHandle rgn = NewRgn();
  ASSERT_EQ(BitMapToRegion(rgn, &bm), noErr);
  OffsetRg(rgn, 1, 1);
  PaintRg(rgn);
  EXPECT_EQ(mask(0, 0, 6, 6), "......|.#....|..#...|...#..|.####.|......");
  DisposeRgn(rgn);
}

TEST_F(Drawing, ColoursReachThePixelsAndReadBack) {
  ForeColor(redColor);
  paintBox(0, 0, 2, 2);
  // A COLORREF keeps red in its low byte: red 0xDD, green 0x08, blue 0x06. GetCPixel widens each
  // byte by repeating it, so 0xDD reads back as 0xDDDD.
  EXPECT_EQ(pixel(0, 0), 0x0608DDu);
  RGBColor rgb;
  GetCPixel(0, 0, &rgb);
  EXPECT_EQ(rgb.red, 0xDDDD);
  EXPECT_EQ(rgb.green, 0x0808);
  EXPECT_EQ(rgb.blue, 0x0606);

  ForeColor(blackColor);
  paintBox(4, 0, 6, 2);
  struct Case {
    short h, v;
    Boolean black;
    UInt16 channel;
  } cases[] = {{4, 0, 1, 0}, {10, 10, 0, 0xFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    EXPECT_EQ(GetPixe(c.h, c.v), c.black);
    GetCPixel(c.h, c.v, &rgb);
    EXPECT_EQ(rgb.red, c.channel);
    EXPECT_EQ(rgb.green, c.channel);
    EXPECT_EQ(rgb.blue, c.channel);
  }
}

TEST_F(Drawing, ScrollRectMovesPixelsAndErasesTheGap) {
  // The box at column 1 covers rows 0-3. Scrolling rows 0-3 and columns 0-7 right by 2 moves it to
  // column 3, and the two vacated columns 0-1 form the update region checked below.
  paintBox(1, 0, 2, 4);
  RgnHandle update = NewRgn();
  Rect r{0, 0, 4, 8};
  ScrollRect(&r, 2, 0, update);
  EXPECT_EQ(mask(0, 0, 8, 4), "...#....|...#....|...#....|...#....");
  const Rect& box = (**update).rgnBBox;
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 2);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.bottom, 4);
  DisposeRgn(update);
}

// A plain function pointer carries no context, so the call count lives in a global that is reset
// before use.
int customCalls = 0;

void countingRgnProc(short verb, RgnHandle rgn) {
  ++customCalls;
  StdRgn(verb, rgn);  // the standard procedure draws; it does not call back
}

TEST_F(Drawing, CustomRegionProcedureRunsOnceAndMayCallTheStandardOne) {
  // Only rgnProc is replaced, while the rest of the table keeps the standard routines. The table
  // is a local, so grafProcs is cleared before the test returns.
  CQDProcs procs;
  SetStdCProcs(&procs);
  procs.rgnProc = countingRgnProc;
  port_.grafProcs = &procs;
  customCalls = 0;
  paintBox(1, 0, 3, 1);
  EXPECT_EQ(customCalls, 1);
  EXPECT_EQ(mask(0, 0, 4, 1), ".##.");
  port_.grafProcs = nullptr;
}

TEST_F(Drawing, SwappedDeviceContextsReceiveTheDrawing) {
  // An 8x8 white memory surface. After the swap, the box appears only there, and the fixture's
  // surface stays white at (1,0). Swapping back returns `other`, and the later box shows only on
  // the fixture's surface.
  HDC other = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc_, 8, 8);
  HGDIOBJ old = SelectObject(other, bitmap);
  PatBlt(other, 0, 0, 8, 8, WHITENESS);
  HDC previous = TBX_SwaphDC(other, 2);
  EXPECT_EQ(previous, dc_);
  EXPECT_EQ(TBX_GetCurrentDC(), other);
  paintBox(0, 0, 2, 1);
  EXPECT_EQ(win::gdi::surfacePixel(other, 1, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(pixel(1, 0), 0xFFFFFFu);
  EXPECT_EQ(TBX_SwaphDC(previous, 0), other);
  paintBox(4, 0, 5, 1);
  EXPECT_EQ(mask(0, 0, 6, 1), "....#.");
  // The original bitmap is selected back before the bitmap is deleted, because GDI does not delete
  // a bitmap that is still selected into a DC.
  SelectObject(other, old);
  DeleteObject(bitmap);
  DeleteDC(other);
}

TEST_F(Drawing, UnchangedStateCostsNoStateCall) {
  // Both regions are painted once before the counter is reset, so that the brush and the other DC
  // state are already in place. The 100 repaints then change nothing.
  RgnHandle rgn = rectRegion(2, 2, 10, 10);
  RgnHandle engine = lShape();
  PaintRg(rgn);
  PaintRg(engine);
  win::gdi::resetStateCallCount(dc_);
  for (int i = 0; i < 100; ++i) PaintRg(rgn);
  EXPECT_EQ(win::gdi::stateCallCount(dc_), 0u);
  ForeColor(redColor);  // only now must the brush change
  PaintRg(rgn);
  EXPECT_GT(win::gdi::stateCallCount(dc_), 0u);
  DisposeRgn(rgn);
  DisposeRgn(engine);
}

}  // namespace
