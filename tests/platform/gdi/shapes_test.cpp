// Pixel rules of the drawing primitives, as text masks.
#include <gtest/gtest.h>

#include <functional>

#include "gdi_test_util.h"

namespace {

// expected is a text mask built with rows, one string per canvas row; in the cases, '#' marks a
// drawn pixel and '.' an untouched one.
struct ShapeCase {
  const char* name;
  std::function<void(HDC)> draw;
  std::string expected;
};

// Selecting the stock null pen leaves only the brush to draw.
void nullPen(HDC dc) { SelectObject(dc, GetStockObject(NULL_PEN)); }
void blackBrush(HDC dc) { SelectObject(dc, GetStockObject(BLACK_BRUSH)); }

// Each case draws on a fresh 8x6 canvas. For example, Rectangle(1,1,6,5) with the default pen
// outlines x 1..5 and y 1..4. With the null pen the fill stops one pixel short on the right and
// bottom (x 1..4, y 1..3).
TEST(Shapes, PixelRules) {
  const ShapeCase cases[] = {
      {"Rectangle with a one-pixel pen covers left..right-1",
       [](HDC dc) { Rectangle(dc, 1, 1, 6, 5); },
       rows({"........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........"})},
      {"Rectangle with the null pen fills one pixel short",
       [](HDC dc) { nullPen(dc); blackBrush(dc); Rectangle(dc, 1, 1, 6, 5); },
       rows({"........", ".####...", ".####...", ".####...", "........", "........"})},
      {"LineTo leaves out its end point",
       [](HDC dc) { MoveToEx(dc, 1, 1, nullptr); LineTo(dc, 6, 1); },
       rows({"........", ".#####..", "........", "........", "........", "........"})},
      {"LineTo leftwards leaves out its end point",
       [](HDC dc) { MoveToEx(dc, 6, 2, nullptr); LineTo(dc, 1, 2); },
       rows({"........", "........", "..#####.", "........", "........", "........"})},
      {"Diagonal line",
       [](HDC dc) { MoveToEx(dc, 0, 0, nullptr); LineTo(dc, 4, 4); },
       rows({"#.......", ".#......", "..#.....", "...#....", "........", "........"})},
      {"Vertical line",
       [](HDC dc) { MoveToEx(dc, 3, 5, nullptr); LineTo(dc, 3, 1); },
       rows({"........", "........", "...#....", "...#....", "...#....", "...#...."})},
      {"Polygon with the null pen covers pixel centres inside",
       [](HDC dc) {
         nullPen(dc); blackBrush(dc);
         POINT p[] = {{1, 1}, {6, 1}, {6, 4}, {1, 4}};
         Polygon(dc, p, 4);
       },
       rows({"........", ".#####..", ".#####..", ".#####..", "........", "........"})},
      {"Polygon with a pen includes its outline",
       [](HDC dc) {
         POINT p[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
         Polygon(dc, p, 4);
       },
       rows({"........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........"})},
      {"Ellipse with a pen",
       [](HDC dc) { Ellipse(dc, 0, 0, 8, 6); },
       rows({"..####..", ".#....#.", "#......#", "#......#", ".#....#.", "..####.."})},
      {"Ellipse with the null pen keeps its size",
       [](HDC dc) { nullPen(dc); blackBrush(dc); Ellipse(dc, 0, 0, 8, 6); },
       rows({"..####..", ".######.", "########", "########", ".######.", "..####.."})},
      {"FillRect covers left..right-1",
       [](HDC dc) { RECT r{2, 1, 5, 3}; FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH)); },
       rows({"........", "..###...", "..###...", "........", "........", "........"})},
      {"FrameRect",
       [](HDC dc) { RECT r{1, 1, 5, 5}; FrameRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH)); },
       rows({"........", ".####...", ".#..#...", ".#..#...", ".####...", "........"})},
      {"InvertRect",
       [](HDC dc) { RECT r{0, 0, 2, 2}; InvertRect(dc, &r); },
       rows({"##......", "##......", "........", "........", "........", "........"})},
      {"Dotted pen in transparent mode",
       [](HDC dc) {
         HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
         HGDIOBJ old = SelectObject(dc, pen);
         SetBkMode(dc, TRANSPARENT);
         MoveToEx(dc, 0, 0, nullptr);
         LineTo(dc, 8, 0);
         SelectObject(dc, old);
         DeleteObject(pen);
       },
       rows({"###...##", "........", "........", "........", "........", "........"})},
      {"Wide pen is centred on the rectangle outline, corners round",
       [](HDC dc) {
         HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
         HGDIOBJ old = SelectObject(dc, pen);
         SelectObject(dc, GetStockObject(NULL_BRUSH));
         Rectangle(dc, 1, 1, 7, 6);
         SelectObject(dc, old);
         DeleteObject(pen);
       },
       rows({".######.", "########", "########", "###..###", "########", "########"})},
      {"Clip region limits drawing",
       [](HDC dc) {
         HRGN clip = CreateRectRgn(2, 0, 4, 6);
         SelectClipRgn(dc, clip);
         // SelectClipRgn keeps its own copy of the region, so deleting the handle right away
         // leaves the clip in force, as the mask shows.
         DeleteObject(clip);
         nullPen(dc); blackBrush(dc);
         Rectangle(dc, 0, 0, 9, 7);
       },
       rows({"..##....", "..##....", "..##....", "..##....", "..##....", "..##...."})},
      {"Window origin moves drawing",
       [](HDC dc) {
         // A window origin of (-2,-1) maps logical (0,0) to device (2,1), so the 2x2 black patch
         // lands at x 2..3, y 1..2.
         SetWindowOrgEx(dc, -2, -1, nullptr);
         PatBlt(dc, 0, 0, 2, 2, BLACKNESS);
       },
       rows({"........", "..##....", "..##....", "........", "........", "........"})},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new canvas for each case, so no pen, brush, clip or origin carries over from one case to
    // the next.
    Canvas canvas(8, 6);
    c.draw(canvas.dc);
    EXPECT_EQ(canvas.mask(), c.expected);
  }
}

TEST(Shapes, ArcsStayInsideTheirBox) {
  Canvas canvas(20, 20);
  SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH));
  // Both radial points are taken from the centre (10,10): the start (18,10) points right and the
  // end (10,2) points up. Going counterclockwise between them fills the upper-right quarter.
  // (14,6) lies in it, (5,14) lies in the lower-left, and (1,1) lies outside the box.
  Pie(canvas.dc, 2, 2, 18, 18, 18, 10, 10, 2);  // the upper-right quarter
  EXPECT_EQ(canvas.at(14, 6), RGB(0, 0, 0));
  EXPECT_EQ(canvas.at(5, 14), RGB(255, 255, 255));
  EXPECT_EQ(canvas.at(1, 1), RGB(255, 255, 255));
  Canvas chord(20, 20);
  SelectObject(chord.dc, GetStockObject(BLACK_BRUSH));
  // The checks expect ink at (10,16), below the chord, and none at (10,4), above it.
  Chord(chord.dc, 0, 0, 20, 20, 0, 10, 20, 10);  // lower half (counterclockwise from left)
  EXPECT_EQ(chord.at(10, 16), RGB(0, 0, 0));
  EXPECT_EQ(chord.at(10, 4), RGB(255, 255, 255));
}

TEST(Shapes, ArcOnAHugeBoxStillDraws) {
  // Tracing a box this size pixel by pixel would cost gigabytes.
  Canvas canvas(8, 8);
  // The box is about 2^27 pixels across and its edge is far outside the 8x8 canvas. The call must
  // return TRUE and leave every pixel untouched.
  const int big = 1 << 26;
  EXPECT_TRUE(Arc(canvas.dc, 4 - big, -big, 4 + big, big, 4, -2 * big, 4, 2 * big));
  EXPECT_EQ(canvas.mask(), rows({"........", "........", "........", "........", "........",
                                 "........", "........", "........"}));
  // Equal start and end points give a full ellipse on the 8x8 box, so some pixel must change after
  // the huge arc drew none.
  EXPECT_TRUE(Arc(canvas.dc, 0, 0, 8, 8, 8, 4, 8, 4));
  EXPECT_NE(canvas.mask(), rows({"........", "........", "........", "........", "........",
                                 "........", "........", "........"}));
}

TEST(Shapes, PolygonFillModes) {
  // A five-pointed star: its centre is outside with ALTERNATE, inside with WINDING.
  POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  for (int mode : {ALTERNATE, WINDING}) {
    SCOPED_TRACE(mode);
    Canvas canvas(21, 21);
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH));
    SetPolyFillMode(canvas.dc, mode);
    Polygon(canvas.dc, star, 5);
    // (10,11) is in the central pentagon, and (10,3) is inside the top point.
    EXPECT_EQ(canvas.at(10, 11) == RGB(0, 0, 0), mode == WINDING);
    EXPECT_EQ(canvas.at(10, 3), RGB(0, 0, 0));
  }
}

TEST(Shapes, EveryRop2OnPenAndDestination) {
  // The red bytes F0 and AA pair pen and destination bits as 1/1, 1/0, 0/1 and 0/0, so each
  // operation sees every bit combination. For example, R2_XORPEN gives red F0 ^ AA = 5A.
  const COLORREF pen = RGB(0xF0, 0xCC, 0x0F), dest = RGB(0xAA, 0x3C, 0x55);
  struct Rop2Case {
    int rop;
    uint8_t (*f)(uint8_t p, uint8_t d);
  };
  const Rop2Case cases[] = {
      {R2_BLACK, [](uint8_t, uint8_t) { return uint8_t(0); }},
      {R2_NOTMERGEPEN, [](uint8_t p, uint8_t d) { return uint8_t(~(p | d)); }},
      {R2_MASKNOTPEN, [](uint8_t p, uint8_t d) { return uint8_t(~p & d); }},
      {R2_NOTCOPYPEN, [](uint8_t p, uint8_t) { return uint8_t(~p); }},
      {R2_MASKPENNOT, [](uint8_t p, uint8_t d) { return uint8_t(p & ~d); }},
      {R2_NOT, [](uint8_t, uint8_t d) { return uint8_t(~d); }},
      {R2_XORPEN, [](uint8_t p, uint8_t d) { return uint8_t(p ^ d); }},
      {R2_NOTMASKPEN, [](uint8_t p, uint8_t d) { return uint8_t(~(p & d)); }},
      {R2_MASKPEN, [](uint8_t p, uint8_t d) { return uint8_t(p & d); }},
      {R2_NOTXORPEN, [](uint8_t p, uint8_t d) { return uint8_t(~(p ^ d)); }},
      {R2_NOP, [](uint8_t, uint8_t d) { return d; }},
      {R2_MERGENOTPEN, [](uint8_t p, uint8_t d) { return uint8_t(~p | d); }},
      {R2_COPYPEN, [](uint8_t p, uint8_t) { return p; }},
      {R2_MERGEPENNOT, [](uint8_t p, uint8_t d) { return uint8_t(p | ~d); }},
      {R2_MERGEPEN, [](uint8_t p, uint8_t d) { return uint8_t(p | d); }},
      {R2_WHITE, [](uint8_t, uint8_t) { return uint8_t(0xFF); }},
  };
  // Each case fills the 4x1 canvas with dest, then draws a pen line from x 0 toward 3 under the
  // chosen ROP2.
  for (const Rop2Case& c : cases) {
    SCOPED_TRACE(c.rop);
    Canvas canvas(4, 1);
    HBRUSH fill = CreateSolidBrush(dest);
    RECT all{0, 0, 4, 1};
    FillRect(canvas.dc, &all, fill);
    DeleteObject(fill);
    HPEN p = CreatePen(PS_SOLID, 1, pen);
    HGDIOBJ old = SelectObject(canvas.dc, p);
    SetROP2(canvas.dc, c.rop);
    MoveToEx(canvas.dc, 0, 0, nullptr);
    LineTo(canvas.dc, 3, 0);
    SelectObject(canvas.dc, old);
    DeleteObject(p);
    // Builds the expected colour by applying the case's function to each channel separately.
    COLORREF expected = RGB(c.f(GetRValue(pen), GetRValue(dest)), c.f(GetGValue(pen), GetGValue(dest)),
                            c.f(GetBValue(pen), GetBValue(dest)));
    EXPECT_EQ(canvas.at(1, 0), expected);
    // LineTo leaves out its end point, so pixel 3 must keep the destination colour whatever the
    // operation.
    EXPECT_EQ(canvas.at(3, 0), dest);  // the end point is left out
  }
}

}  // namespace
