// Shapes, lines and pens read back from the surface: which pixels each verb
// covers with pens of several sizes, modes and patterns.
#include <algorithm>

#include "quickdraw/qd_fixture.h"

namespace {

using Shapes = QuickDrawTest;

// Copies the Pattern stored in the given toolbox global slot. The tests below use kSlotQuickDraw3
// as gray.
Pattern globalPattern(tbx::GlobalSlot slot) { return tbx::loadGlobal<Pattern>(slot); }

// Builds the mask() text of an untouched area: height rows of width dots, joined by '|'. For
// example, blank(3, 2) is "...|...".
std::string blank(int width, int height) {
  std::string row(width, '.'), out;
  for (int y = 0; y < height; ++y) out += (y ? "|" : "") + row;
  return out;
}

// Records a closed polygon of five points, the last repeating the first, with coordinates given in
// h, v order. The caller disposes of it with KillPoly.
PolyHandle boxPolygon(short left, short top, short right, short bottom) {
  PolyHandle poly = OpenPoly();
  MoveT(left, top);
  LineT(right, top);
  LineT(right, bottom);
  LineT(left, bottom);
  LineT(left, top);
  ClosePoly();
  return poly;
}

struct ShapeCase {
  const char* name;
  // A captureless lambda that draws on the current port, starting from a normal pen and a zero
  // origin.
  void (*draw)();
  const char* expected;  // columns 0-9, rows 0-7
};

const ShapeCase kShapeCases[] = {
    {"frame with a 1x1 pen covers the last row and column",
     [] {
       Rect r{1, 1, 6, 8};
       FrameRec(&r);
     },
     "..........|.#######..|.#.....#..|.#.....#..|.#.....#..|.#######..|..........|.........."},
    {"paint covers the rectangle's pixels",
     [] {
       Rect r{1, 1, 6, 8};
       PaintRect(&r);
     },
     "..........|.#######..|.#######..|.#######..|.#######..|.#######..|..........|.........."},
    {"thick frame pen hangs inside",
     [] {
       // 1,1,7,9 spans columns 1 to 8 and rows 1 to 6. The 2 by 2 pen stays inside, covering two
       // rows and two columns on each side.
       PenSize(2, 2);
       Rect r{1, 1, 7, 9};
       FrameRec(&r);
     },
     "..........|.########.|.########.|.##....##.|.##....##.|.########.|.########.|.........."},
    {"xor frame wider than half the shape inverts each pixel once",
     [] {
       // The 4 by 4 bands overlap on a 5 by 7 rectangle. Xor still leaves every pixel black, so
       // overlapping bands are inverted once, not once per band.
       PenMode(patXor);
       PenSize(4, 4);
       Rect r{1, 1, 6, 8};
       FrameRec(&r);
     },
     "..........|.#######..|.#######..|.#######..|.#######..|.#######..|..........|.........."},
    {"xor frame twice leaves nothing",
     [] {
       PenMode(patXor);
       PenSize(2, 3);
       Rect r{1, 1, 6, 8};
       FrameRec(&r);
       FrameRec(&r);
     },
     "..........|..........|..........|..........|..........|..........|..........|.........."},
    {"horizontal line with a 3x2 pen spans the pen",
     [] {
       // The pen hangs right of and below the pen position. A line from column 1 to 5 with a pen 3
       // wide therefore reaches column 5 + 3 - 1 = 7, over 2 rows.
       MoveT(1, 1);
       PenSize(3, 2);
       LineT(5, 1);
     },
     "..........|.#######..|.#######..|..........|..........|..........|..........|.........."},
    {"vertical line with a 2x3 pen hangs right and below",
     [] {
       MoveT(2, 1);
       PenSize(2, 3);
       // Line is relative: it goes from 2,1 down to 2,4. The pen, 3 tall, reaches row 4 + 3 - 1 =
       // 6.
       Line(0, 3);
     },
     "..........|..##......|..##......|..##......|..##......|..##......|..##......|.........."},
    {"leftward line covers the same pixels",
     [] {
       MoveT(5, 1);
       PenSize(3, 2);
       LineT(1, 1);
     },
     "..........|.#######..|.#######..|..........|..........|..........|..........|.........."},
    {"diagonal with a 2x2 pen covers the swept hexagon with both end squares",
     [] {
       MoveT(1, 1);
       PenSize(2, 2);
       LineT(4, 4);
     },
     "..........|.##.......|.###......|.####.....|..####....|...###....|..........|.........."},
    {"thin diagonal includes both ends",
     [] {
       MoveT(1, 1);
       LineT(4, 4);
     },
     "..........|.#........|..#.......|...#......|....#.....|..........|..........|.........."},
    {"zero pen draws nothing",
     [] {
       // The zero-sized pen suppresses both the line and the frame.
       PenSize(0, 0);
       MoveT(1, 1);
       LineT(5, 1);
       Rect r{1, 1, 6, 8};
       FrameRec(&r);
     },
     "..........|..........|..........|..........|..........|..........|..........|.........."},
    {"gray follows the device origin, not the local one",
     [] {
       // Origin 3,0 puts local column 3 at device column 0, so the rectangle covers device columns
       // 0 to 9. The pattern's first dot lands on device column 0.
       SetOrigin(3, 0);
       Rect r{0, 3, 2, 13};
       Pattern gray = globalPattern(tbx::kSlotQuickDraw3);
       FillRec(&r, &gray);
     },
     "#.#.#.#.#.|.#.#.#.#.#|..........|..........|..........|..........|..........|.........."},
    {"patterned pen paints with the pattern",
     [] {
       Pattern gray = globalPattern(tbx::kSlotQuickDraw3);
       PenPat(&gray);
       Rect r{0, 0, 2, 6};
       PaintRect(&r);
     },
     "#.#.#.....|.#.#.#....|..........|..........|..........|..........|..........|.........."},
    {"invert flips what is there",
     [] {
       // a covers rows 1-2, columns 1-4, and b covers rows 2-3, columns 3-7. In row 2, their
       // overlap at columns 3-4 turns white.
       Rect a{1, 1, 3, 5}, b{2, 3, 4, 8};
       PaintRect(&a);
       InvertRec(&b);
     },
     "..........|.####.....|.##..###..|...#####..|..........|..........|..........|.........."},
    {"erase paints the background",
     [] {
       // The erased block is rows 2-3, columns 2-4.
       Rect a{1, 1, 5, 8}, b{2, 2, 4, 5};
       PaintRect(&a);
       EraseRect(&b);
     },
     "..........|.#######..|.#...###..|.#...###..|.#######..|..........|..........|.........."},
    {"polygon paint covers the interior pixels",
     [] {
       // Paint covers columns 1 to 6 and rows 1 to 4, stopping short of the right and bottom edges
       // as a rectangle does. The frame below reaches column 7 and row 5 because the pen hangs
       // below and to the right of each point.
       PolyHandle poly = boxPolygon(1, 1, 7, 5);
       PaintPoly(poly);
       KillPoly(poly);
     },
     "..........|.######...|.######...|.######...|.######...|..........|..........|.........."},
    {"polygon frame with a 1x1 pen",
     [] {
       PolyHandle poly = boxPolygon(1, 1, 7, 5);
       FramePoly(poly);
       KillPoly(poly);
     },
     "..........|.#######..|.#.....#..|.#.....#..|.#.....#..|.#######..|..........|.........."},
    {"polygon frame with a 2x2 pen matches the rectangle frame",
     [] {
       PolyHandle poly = boxPolygon(1, 1, 7, 5);
       PenSize(2, 2);
       FramePoly(poly);
       KillPoly(poly);
     },
     "..........|.########.|.########.|.##....##.|.##....##.|.########.|.########.|.........."},
    {"open polygon frame ends on its last point",
     [] {
       // The polygon is not closed back to its start, so only the two recorded segments are
       // framed.
       PolyHandle poly = OpenPoly();
       MoveT(1, 1);
       LineT(8, 1);
       LineT(8, 5);
       ClosePoly();
       FramePoly(poly);
       KillPoly(poly);
     },
     "..........|.########.|........#.|........#.|........#.|........#.|..........|.........."},
    {"thin arc is its oval's frame inside the wedge, ends included",
     [] {
       Rect r{0, 0, 8, 8};
       // Start 90 is 3 o'clock and the arc sweeps 90 clockwise. Only the bottom-right quarter of
       // the 8 by 8 oval's frame is drawn.
       FrameArc(&r, 90, 90);
     },
     "..........|..........|..........|..........|.......#..|.......#..|......#...|....##...."},
    {"empty oval draws nothing",
     [] {
       // Top and bottom are both 4, so the oval has zero height.
       Rect r{4, 4, 4, 9};
       PaintOval(&r);
       FrameOval(&r);
     },
     "..........|..........|..........|..........|..........|..........|..........|.........."},
};

TEST_F(Shapes, CoversTheToolboxPixels) {
  for (const ShapeCase& c : kShapeCases) {
    SCOPED_TRACE(c.name);
    // Cases change the pen's size, mode and pattern, and the origin. Each case therefore starts
    // again from the fixture's port, a normal pen, origin 0,0 and a cleared surface.
    SetPort(port());
    PenNormal();
    SetOrigin(0, 0);
    clear();
    c.draw();
    EXPECT_EQ(mask(0, 0, 10, 8), c.expected);
  }
}

// Curves are compared with their own kind: properties that hold whatever
// the polygon rasteriser does at the edges.
TEST_F(Shapes, CurvesStayInsideTheirRectangle) {
  struct Curve {
    const char* name;
    void (*draw)(const Rect*);
  };
  const Curve curves[] = {
      {"paint oval", [](const Rect* r) { PaintOval(r); }},
      {"frame oval", [](const Rect* r) { FrameOval(r); }},
      {"thick frame oval",
       [](const Rect* r) {
         PenSize(3, 3);
         FrameOval(r);
       }},
      {"round rect", [](const Rect* r) { PaintRoundRect(r, 6, 6); }},
      {"thick round rect frame",
       [](const Rect* r) {
         PenSize(2, 3);
         FrameRoundRect(r, 8, 6);
       }},
      {"wedge", [](const Rect* r) { PaintArc(r, 45, 270); }},
      {"thick arc", [](const Rect* r) {
         PenSize(2, 2);
         FrameArc(r, -90, 180);
       }},
  };
  // The box is columns 4 to 23 and rows 3 to 18.
  const Rect box{3, 4, 19, 24};
  for (const Curve& c : curves) {
    SCOPED_TRACE(c.name);
    PenNormal();
    clear();
    c.draw(&box);
    int inside = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // This is a half-open test: the right and bottom edges are outside.
        bool in = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
        // Only pure white counts as untouched.
        bool inked = pixel(x, y) != 0xFFFFFF;
        if (!in) {
          EXPECT_FALSE(inked) << "pixel " << x << "," << y;
        }
        inside += inked ? 1 : 0;
      }
    // Requiring more than ten inked pixels inside rules out a curve that drew nothing.
    EXPECT_GT(inside, 10);
    // The corners of the box stay clear of every curve.
    EXPECT_EQ(pixel(box.left, box.top), 0xFFFFFFu);
  }
}

// The pixels drawn, by row, as [first, last] column pairs.
struct InkBox {
  // The bounds are inclusive. Left and top start high and right and bottom start at -1, so the
  // first inked pixel sets all four. With no ink, they keep these values.
  int left = 1000, top = 1000, right = -1, bottom = -1;
};

// A filled curve reaches every edge of its rectangle, as its frame does;
// ovals and rounded rectangles are symmetric from top to bottom.
TEST_F(Shapes, FilledCurvesReachEveryEdgeOfTheirRectangle) {
  struct Curve {
    const char* name;
    void (*draw)(const Rect*);
    bool symmetric = true;
  };
  const Curve curves[] = {
      {"frame oval", [](const Rect* r) { FrameOval(r); }},
      {"paint oval", [](const Rect* r) { PaintOval(r); }},
      {"thick frame oval",
       [](const Rect* r) {
         PenSize(2, 2);
         FrameOval(r);
       }},
      {"paint round rect", [](const Rect* r) { PaintRoundRect(r, 6, 4); }},
      {"thick frame round rect",
       [](const Rect* r) {
         PenSize(2, 3);
         FrameRoundRect(r, 6, 4);
       }},
      {"wedges of the four quarters",
       [](const Rect* r) {
         // Four 90-degree wedges starting at 0, 90, 180 and 270 together make the whole oval.
         for (short start = 0; start < 360; start += 90) PaintArc(r, start, 90);
       }},
  };
  // The boxes are an even 10 by 10, an odd 9 by 9, and a 17 by 23 box away from the origin.
  const Rect boxes[] = {{1, 1, 11, 11}, {1, 1, 10, 10}, {2, 3, 19, 26}};
  for (const Curve& c : curves)
    for (const Rect& r : boxes) {
      SCOPED_TRACE(testing::Message() << c.name << " in " << r.left << "," << r.top << "," << r.right << ","
                                      << r.bottom);
      PenNormal();
      clear();
      c.draw(&r);
      InkBox ink;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          if (pixel(x, y) != 0xFFFFFF) {
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
          }
      // The inked extent is inclusive, so its right and bottom are one less than the rectangle's
      // exclusive edges.
      EXPECT_EQ(ink.left, r.left);
      EXPECT_EQ(ink.top, r.top);
      EXPECT_EQ(ink.right, r.right - 1);
      EXPECT_EQ(ink.bottom, r.bottom - 1);
      // Row y is compared with its mirror row, top + bottom - 1 - y. In 1,1,11,11, row 1 pairs
      // with row 10 and row 5 with row 6.
      for (int y = r.top; y < r.bottom && c.symmetric; ++y)
        EXPECT_EQ(mask(r.left, y, r.right, y + 1), mask(r.left, r.top + r.bottom - 1 - y, r.right, r.top + r.bottom - y))
            << "row " << y;
      // Every row must also read the same reversed, so each curve is symmetric left to right.
      for (int y = r.top; y < r.bottom; ++y) {
        const std::string row = mask(r.left, y, r.right, y + 1);
        EXPECT_EQ(row, std::string(row.rbegin(), row.rend())) << "row " << y;
      }
    }
}

// Angles start at 12 o'clock and grow clockwise; a negative arc goes back.
TEST_F(Shapes, WedgesLieWhereTheirAnglesPoint) {
  struct Case {
    short start, arc;
    InkBox expected;  // left, top, right, bottom (inclusive)
  };
  // The quarters of the 10 by 10 rectangle: 0+90 is the top-right (columns 5-9, rows 0-4) and
  // 90+90 the bottom-right. 0-90 and -90+90 both land on the top-left quarter, like 270+90. 450
  // wraps to 90. An arc of 720 covers everything.
  const Case cases[] = {
      {0, 90, {5, 0, 9, 4}},    {90, 90, {5, 5, 9, 9}},    {180, 90, {0, 5, 4, 9}},
      {270, 90, {0, 0, 4, 4}},  {0, -90, {0, 0, 4, 4}},    {-90, 90, {0, 0, 4, 4}},
      {450, 90, {5, 5, 9, 9}},  {90, 180, {0, 5, 9, 9}},   {45, 720, {0, 0, 9, 9}},
  };
  const Rect r{0, 0, 10, 10};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << "+" << c.arc);
    clear();
    PaintArc(&r, c.start, c.arc);
    InkBox ink;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (pixel(x, y) != 0xFFFFFF) {
          ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
          ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
        }
    EXPECT_EQ(ink.left, c.expected.left);
    EXPECT_EQ(ink.top, c.expected.top);
    EXPECT_EQ(ink.right, c.expected.right);
    EXPECT_EQ(ink.bottom, c.expected.bottom);
  }
}

// Wedges of adjoining angles share no pixel, and together cover their
// oval; so do thick arcs and their oval's thick frame.
TEST_F(Shapes, AdjoiningWedgesTileTheOval) {
  struct Kind {
    const char* name;
    void (*whole)(const Rect*);
    void (*part)(const Rect*, short, short);
  };
  const Kind kinds[] = {
      {"wedges", [](const Rect* r) { PaintOval(r); }, [](const Rect* r, short s, short a) { PaintArc(r, s, a); }},
      {"thin arcs", [](const Rect* r) { FrameOval(r); },
       [](const Rect* r, short s, short a) { FrameArc(r, s, a); }},
      {"thick arcs",
       [](const Rect* r) {
         PenSize(3, 2);
         FrameOval(r);
       },
       [](const Rect* r, short s, short a) {
         PenSize(3, 2);
         FrameArc(r, s, a);
       }},
  };
  const Rect boxes[] = {{1, 1, 11, 11}, {0, 0, 9, 9}, {2, 3, 19, 26}, {-5, -7, 12, 14}};
  struct Split {
    short start, first, second;
  };
  // Each split's two arcs sum to 360. For example, 32+200 ends at 232, and 232+160 ends at 392,
  // one full turn past 32.
  const Split splits[] = {{0, 90, 270}, {44, 136, 224}, {32, 200, 160}, {30, 200, 160}, {45, 135, 225}};
  for (const Kind& kind : kinds)
    for (const Rect& r : boxes)
      for (const Split& split : splits) {
        SCOPED_TRACE(testing::Message() << kind.name << " in " << r.left << "," << r.top << " split at "
                                        << split.start << "+" << split.first);
        PenNormal();
        clear();
        kind.part(&r, split.start, split.first);
        // The second part starts where the first ends. The cast is needed because short + short is
        // int.
        kind.part(&r, static_cast<short>(split.start + split.first), split.second);
        const std::string covered = mask(0, 0, kWidth, kHeight);
        PenNormal();
        clear();
        kind.whole(&r);
        // Together, the two parts must cover exactly the whole shape's pixels.
        EXPECT_EQ(covered, mask(0, 0, kWidth, kHeight));
        PenNormal();
        clear();
        // Under xor, any pixel drawn by both parts would turn white again, so matching the union
        // shows that the parts are disjoint.
        PenMode(patXor);
        kind.part(&r, split.start, split.first);
        PenMode(patXor);
        kind.part(&r, static_cast<short>(split.start + split.first), split.second);
        EXPECT_EQ(mask(0, 0, kWidth, kHeight), covered) << "no pixel painted twice";
      }
}

// A thin frame is one set of pixels: an arc over the whole turn is the
// oval's frame at every size, and a patterned frame shows its pattern on
// exactly the solid frame's pixels.
TEST_F(Shapes, ThinCurveFramesAreOnePixelSet) {
  for (short height = 1; height <= 9; ++height)
    for (short width = 1; width <= 15; ++width) {
      SCOPED_TRACE(testing::Message() << width << " x " << height);
      const Rect r{3, 2, static_cast<short>(3 + height), static_cast<short>(2 + width)};
      PenNormal();
      clear();
      FrameOval(&r);
      const std::string solid = mask(0, 0, kWidth, kHeight);
      clear();
      // A full forward turn from 0 and a full backward turn from 270 must both equal the oval's
      // frame.
      FrameArc(&r, 0, 360);
      ASSERT_EQ(mask(0, 0, kWidth, kHeight), solid);
      clear();
      FrameArc(&r, 270, -360);
      ASSERT_EQ(mask(0, 0, kWidth, kHeight), solid);
    }
  struct Frame {
    const char* name;
    void (*draw)(const Rect*);
  } frames[] = {
      {"oval", [](const Rect* r) { FrameOval(r); }},
      {"rounded rectangle", [](const Rect* r) { FrameRoundRect(r, 8, 6); }},
      {"arc", [](const Rect* r) { FrameArc(r, 30, 200); }},
  };
  const Rect r{2, 3, 19, 28};
  const Pattern gray = globalPattern(tbx::kSlotQuickDraw3);
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.name);
    PenNormal();
    clear();
    f.draw(&r);
    const std::string solid = mask(0, 0, kWidth, kHeight);
    clear();
    PenPat(&gray);
    f.draw(&r);
    const std::string patterned = mask(0, 0, kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // Each mask row is kWidth characters followed by a '|' separator, hence the kWidth + 1
        // stride.
        size_t at = static_cast<size_t>(y * (kWidth + 1) + x);
        // Takes row y & 7 of the 8 by 8 pattern, with the leftmost pixel in the high bit. At
        // origin 0,0, device and local coordinates agree.
        bool black = (gray.pat[y & 7] & (0x80 >> (x & 7))) != 0;
        // A patterned pixel is inked only where the solid frame is inked and the pattern bit is
        // set.
        ASSERT_EQ(patterned[at], solid[at] == '#' && black ? '#' : '.') << x << "," << y;
      }
  }
}

TEST_F(Shapes, RoundRectOvalsOutsideTheRectangleUseItsSize) {
  const Rect r{2, 2, 18, 14};
  // r is 12 wide and 16 tall, so this oval is the rectangle's full size.
  FrameRoundRect(&r, 12, 16);
  const std::string full = mask(0, 0, 16, 20);
  EXPECT_NE(full, blank(16, 20));
  const struct {
    short width, height;
  } cases[] = {{0, 0}, {-3, 40}, {200, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    clear();
    FrameRoundRect(&r, c.width, c.height);
    EXPECT_EQ(mask(0, 0, 16, 20), full);
  }
}

TEST_F(Shapes, XorOvalTwiceLeavesNothing) {
  PenMode(patXor);
  Rect r{2, 2, 20, 28};
  // A 12-pixel pen is more than half the 18-pixel height, so the bands overlap. Two of each frame
  // under xor still return the surface to blank.
  for (short pen : {1, 3, 12}) {
    SCOPED_TRACE(pen);
    PenSize(pen, pen);
    FrameOval(&r);
    FrameRoundRect(&r, 10, 8);
    FrameOval(&r);
    FrameRoundRect(&r, 10, 8);
    EXPECT_EQ(mask(0, 0, kWidth, kHeight), blank(kWidth, kHeight));
  }
}

TEST_F(Shapes, UnchangedLineStateCostsNoStateCall) {
  PenSize(2, 2);
  MoveT(0, 0);
  LineT(10, 0);
  LineT(15, 5);
  PenSize(1, 1);
  LineT(20, 10);
  // The counter is zeroed after the first lines have set the pen on the DC. Later lines with the
  // same 1 by 1 pen must make no state call.
  win::gdi::resetStateCallCount(dc_);
  for (int i = 0; i < 100; ++i) {
    LineT(static_cast<short>(i % 20), 3);
    LineT(static_cast<short>(i % 20), 12);
    LineT(static_cast<short>(i % 7), 20);
  }
  EXPECT_EQ(win::gdi::stateCallCount(dc_), 0u);
}

TEST_F(Shapes, FramesRecordIntoAnOpenRegion) {
  RgnHandle rgn = NewRgn();
  OpenRgn();
  Rect r{2, 3, 9, 12};
  // While a region is open, FrameRec records the rectangle's outline instead of drawing it.
  FrameRec(&r);
  CloseRgn(rgn);
  EXPECT_EQ(EmptyRgn(rgn), false);
  EXPECT_TRUE(EqualRec(&(**rgn).rgnBBox, &r));
  EXPECT_EQ(mask(0, 0, 14, 10), blank(14, 10)) << "recording draws nothing";
  Rect oval{0, 0, 10, 20};
  // Recording again into the same region replaces its bounding box with the oval's.
  OpenRgn();
  FrameOval(&oval);
  CloseRgn(rgn);
  EXPECT_TRUE(EqualRec(&(**rgn).rgnBBox, &oval));
  DisposeRgn(rgn);
}

// A shape framed into a region covers the pixels the shape's paint covers.
TEST_F(Shapes, RecordedCurvesPaintLikeTheirShapes) {
  struct Curve {
    const char* name;
    void (*frame)(const Rect*);
    void (*paint)(const Rect*);
  };
  const Curve curves[] = {
      {"oval", [](const Rect* r) { FrameOval(r); }, [](const Rect* r) { PaintOval(r); }},
      {"round rect", [](const Rect* r) { FrameRoundRect(r, 9, 6); }, [](const Rect* r) { PaintRoundRect(r, 9, 6); }},
      {"arc records its oval", [](const Rect* r) { FrameArc(r, 20, 90); }, [](const Rect* r) { PaintOval(r); }},
  };
  // The boxes are 10 by 10, 9 by 9, 17 by 23 away from the origin, and a narrow one 19 wide and 7
  // tall.
  const Rect boxes[] = {{1, 1, 11, 11}, {1, 1, 10, 10}, {2, 3, 19, 26}, {1, 1, 8, 20}};
  for (const Curve& c : curves)
    for (const Rect& r : boxes) {
      SCOPED_TRACE(testing::Message() << c.name << " in " << r.left << "," << r.top << "," << r.right << ","
                                      << r.bottom);
      clear();
      c.paint(&r);
      const std::string painted = mask(0, 0, kWidth, kHeight);
      clear();
      RgnHandle rgn = NewRgn();
      OpenRgn();
      // The frame is recorded into the region without drawing. PaintRg then fills the recorded
      // outline.
      c.frame(&r);
      CloseRgn(rgn);
      PaintRg(rgn);
      DisposeRgn(rgn);
      EXPECT_EQ(mask(0, 0, kWidth, kHeight), painted);
    }
}

TEST_F(Shapes, FramesRecordIntoAnOpenPolygon) {
  PolyHandle poly = OpenPoly();
  ASSERT_NE(poly, nullptr);
  Rect r{2, 3, 9, 12};
  FrameRec(&r);
  ClosePoly();
  // Five points at 4 bytes each after the 10-byte header make 30 bytes.
  ASSERT_EQ((**poly).polySize, 10 + 4 * 5);
  EXPECT_TRUE(EqualRec(&(**poly).polyBBox, &r));
  // The points in v,h are top-left, top-right, bottom-right, bottom-left, then back to top-left.
  // They use the rectangle's own right and bottom values.
  const Point expected[5] = {{2, 3}, {2, 12}, {9, 12}, {9, 3}, {2, 3}};
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(EqualPt((**poly).polyPoints[i], expected[i])) << i;
  KillPoly(poly);
}

}  // namespace

namespace {

TEST_F(Shapes, InvertHighlightsWhileHiliteModeIsCleared) {
  const RGBColor yellow{0xFFFF, 0xFFFF, 0};
  // Pixels read back as 0x00BBGGRR, so yellow is 0x00FFFF.
  HiliteColor(&yellow);
  Rect black{0, 0, 2, 2};
  PaintRect(&black);
  uint8_t mode = tbx::loadGlobal<uint8_t>(tbx::kSlotHiliteMode);
  // Clearing bit 7 of the hilite mode byte makes the next InvertRec highlight rather than invert.
  tbx::storeGlobal<uint8_t>(tbx::kSlotHiliteMode, static_cast<uint8_t>(mode & 0x7F));
  Rect r{0, 0, 4, 4};
  InvertRec(&r);
  EXPECT_NE(tbx::loadGlobal<uint8_t>(tbx::kSlotHiliteMode) & 0x80, 0) << "bit 7 set again";
  EXPECT_EQ(pixel(0, 0), 0x000000u) << "other colours stay";
  // Highlighting swaps the white background with the highlight colour and leaves black as it is.
  EXPECT_EQ(pixel(3, 3), 0x00FFFFu) << "background becomes the highlight colour";
  // The previous InvertRec set bit 7 again, so this call complements every channel. Black becomes
  // white, and 0x00FFFF becomes 0xFF0000.
  InvertRec(&r);  // plain inversion now
  EXPECT_EQ(pixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(pixel(3, 3), 0xFF0000u);
}

}  // namespace

namespace {

// A curve that reaches below zero in device coordinates has the same
// pixels as the same curve moved into positive coordinates.
TEST_F(Shapes, CurvePointsRoundAlikeBelowZero) {
  struct Curve {
    const char* name;
    void (*draw)(const Rect*);
  };
  const Curve curves[] = {
      {"paint oval", [](const Rect* r) { PaintOval(r); }},
      {"frame oval", [](const Rect* r) { FrameOval(r); }},
      {"wedge", [](const Rect* r) { PaintArc(r, 200, 140); }},
      {"round rect", [](const Rect* r) { FrameRoundRect(r, 9, 7); }},
  };
  for (const Curve& c : curves) {
    SCOPED_TRACE(c.name);
    clear();
    // above is below moved 8 rows down and 20 columns right. The visible part of below (columns
    // 0-8, rows 0-12) corresponds to columns 20-28, rows 8-20 of above.
    Rect below{-3, -9, 13, 9}, above{5, 11, 21, 29};
    c.draw(&below);
    c.draw(&above);
    EXPECT_EQ(mask(0, 0, 9, 13), mask(20, 8, 29, 21));
  }
}

}  // namespace

namespace {

TEST_F(Shapes, PolyPolygonDrawsOnlyOnTheCurrentDC) {
  const POINT points[8] = {{1, 1}, {7, 1}, {7, 5}, {1, 5}, {3, 2}, {5, 2}, {5, 4}, {3, 4}};
  const INT counts[2] = {4, 4};
  HDC other = CreateCompatibleDC(nullptr);
  // A DC other than the current port's returns 0 and draws nothing, and so does a count of zero.
  EXPECT_EQ(TBX_PolyPolygon(other, points, counts, 2), 0);
  EXPECT_EQ(TBX_PolyPolygon(dc_, points, counts, 0), 0);
  EXPECT_EQ(mask(0, 0, 10, 8), blank(10, 8));
  // The inner ring, wound the same way as the outer, stays unpainted: columns 3-4 of rows 2-3 are
  // blank inside the block of columns 1-6 and rows 1-4.
  EXPECT_NE(TBX_PolyPolygon(dc_, points, counts, 2), 0);
  EXPECT_EQ(mask(0, 0, 10, 8),
            "..........|.######...|.##..##...|.##..##...|.######...|..........|..........|..........");
  DeleteDC(other);
}

}  // namespace

namespace {

// A thin frame of an oval or rounded rectangle is the edge of the pixels
// its paint covers: no frame pixel outside the paint, every painted pixel
// with a side neighbour outside the paint framed, and nothing else.
TEST_F(Shapes, ThinCurveFramesAreTheEdgeOfThePaint) {
  struct Curve {
    const char* name;
    void (*paint)(const Rect*);
    void (*frame)(const Rect*);
  };
  const Curve curves[] = {
      {"oval", [](const Rect* r) { PaintOval(r); }, [](const Rect* r) { FrameOval(r); }},
      {"round rect", [](const Rect* r) { PaintRoundRect(r, 9, 7); },
       [](const Rect* r) { FrameRoundRect(r, 9, 7); }},
  };
  for (const Curve& c : curves)
    for (short w = 1; w <= 28; w = static_cast<short>(w + 3))
      for (short h = 1; h <= 20; h = static_cast<short>(h + 3)) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(w) + "x" + std::to_string(h));
        Rect r{2, 2, static_cast<short>(2 + h), static_cast<short>(2 + w)};
        clear();
        c.paint(&r);
        std::string painted = mask(0, 0, kWidth, kHeight);
        clear();
        c.frame(&r);
        std::string framed = mask(0, 0, kWidth, kHeight);
        // Positions off the surface read as unpainted, so painted pixels on the surface border
        // count as edge.
        auto at = [](const std::string& m, int x, int y) {
          return x >= 0 && y >= 0 && x < kWidth && y < kHeight &&
                 m[static_cast<size_t>(y * (kWidth + 1) + x)] == '#';
        };
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
          for (int x = 0; x < kWidth; ++x) {
            // A painted pixel is an edge pixel when any of its four side neighbours is unpainted.
            // Diagonal neighbours do not count.
            bool edge = at(painted, x, y) && (!at(painted, x - 1, y) || !at(painted, x + 1, y) ||
                                              !at(painted, x, y - 1) || !at(painted, x, y + 1));
            // Counts both frame pixels that are not edge pixels and edge pixels that the frame
            // misses.
            wrong += edge != at(framed, x, y);
          }
        EXPECT_EQ(wrong, 0) << "paint " << painted << "\nframe " << framed;
      }
}

}  // namespace
