// CopyBits, CopyMask and the seed fills, checked by the pixels read back:
// every transfer mode against a table of expected pixels, every depth pair,
// scaling, masks and the port's clip.
#include <algorithm>
#include <set>

#include "color/pixel_engine.h"
#include "colour_fixture.h"

using namespace colourtest;

namespace {

using CopyBitsTest = ColourTest;

// Colours are in the xRGB form that MemoryMap::colour and xrgb return.
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// Takes the arguments in left, top, right, bottom order, while Rect stores top, left, bottom,
// right.
Rect rect(int left, int top, int right, int bottom) {
  return Rect{static_cast<short>(top), static_cast<short>(left), static_cast<short>(bottom), static_cast<short>(right)};
}

// One source pixel over one destination pixel at 32 bits: the result.
uint32_t combineOnePixel(short mode, uint32_t source, uint32_t destination) {
  // The result also depends on the port's colours, OpColor and HiliteColor, so callers set those
  // first. No mask region is passed.
  MemoryMap src(32, 1, 1), dst(32, 1, 1);
  src.setColour(0, 0, source);
  dst.setColour(0, 0, destination);
  Rect r = rect(0, 0, 1, 1);
  CopyBits(src.bits(), dst.bits(), &r, &r, mode, nullptr);
  return dst.colour(0, 0);
}

struct ModeCase {
  const char* name;
  short mode;
  uint32_t source, destination, expected;
};

// Colour sources count black as ink, so modes work on inverted colours. srcOr green over red gives
// 0x00FF00 AND 0xFF0000 = black. srcXor gives NOT(green XOR red) = NOT 0xFFFF00 = blue. With a
// colour source, the pattern modes 8 to 15 give the same results as their source modes.
TEST_F(CopyBitsTest, BooleanModesOnColourSources) {
  // Black is ink: Or paints it (AND of the colours), Bic clears to white.
  const ModeCase cases[] = {
      {"srcCopy", srcCopy, kGreen, kRed, kGreen},         {"srcOr", srcOr, kGreen, kRed, kBlack},
      {"srcXor", srcXor, kGreen, kRed, kBlue},            {"srcBic", srcBic, kGreen, kRed, 0xFF00FF},
      {"notSrcCopy", notSrcCopy, kGreen, kRed, 0xFF00FF}, {"notSrcOr", notSrcOr, kGreen, kRed, kRed},
      {"notSrcXor", notSrcXor, kGreen, kRed, 0xFFFF00},   {"notSrcBic", notSrcBic, kGreen, kRed, 0xFFFF00},
      {"patCopy", patCopy, kGreen, kRed, kGreen},         {"patOr", patOr, kGreen, kRed, kBlack},
      {"patXor", patXor, kGreen, kRed, kBlue},            {"patBic", patBic, kGreen, kRed, 0xFF00FF},
      {"notPatCopy", notPatCopy, kGreen, kRed, 0xFF00FF}, {"notPatOr", notPatOr, kGreen, kRed, kRed},
      {"notPatXor", notPatXor, kGreen, kRed, 0xFFFF00},   {"notPatBic", notPatBic, kGreen, kRed, 0xFFFF00},
      {"srcOr black on white", srcOr, kBlack, kWhite, kBlack},
      {"srcBic black on black", srcBic, kBlack, kBlack, kWhite},
      {"srcXor black on white", srcXor, kBlack, kWhite, kBlack},
      {"srcXor white keeps", srcXor, kWhite, kRed, kRed},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(combineOnePixel(c.mode, c.source, c.destination), c.expected);
  }
}

struct MonoCase {
  const char* name;
  short mode;
  uint32_t overBlack, overWhite;  // results where the source is black / white
};

// The source "#." has a black pixel over column 0 and a white one over column 1. srcCopy turns
// black into the foreground and white into the background. srcOr paints the foreground where the
// source is black and leaves the destination green where it is white.
TEST_F(CopyBitsTest, OneBitSourcesAreColourisedByThePortColours) {
  const uint32_t d = kGreen, fore = kRed, back = kBlue;
  const MonoCase cases[] = {
      {"srcCopy", srcCopy, fore, back},        {"srcOr", srcOr, fore, d},
      {"srcXor", srcXor, 0xFF00FF, d},         {"srcBic", srcBic, back, d},
      {"notSrcCopy", notSrcCopy, back, fore},  {"notSrcOr", notSrcOr, d, fore},
      {"notSrcXor", notSrcXor, d, 0xFF00FF},   {"notSrcBic", notSrcBic, d, back},
      {"patOr", patOr, fore, d},               {"notPatBic", notPatBic, d, back},
  };
  RGBColor foreRGB = rgb(fore), backRGB = rgb(back);
  RGBForeColor(&foreRGB);
  RGBBackColor(&backRGB);
  TextBitMap src({"#."});
  for (const MonoCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryMap dst(32, 2, 1);
    dst.fill(d);
    Rect r = rect(0, 0, 2, 1);
    CopyBits(src.bits(), dst.bits(), &r, &r, c.mode, nullptr);
    EXPECT_EQ(dst.colour(0, 0), c.overBlack);
    EXPECT_EQ(dst.colour(1, 0), c.overWhite);
  }
}

// blend weights by the op colour: red is (0x80 * 0x8080 + 0x40 * 0x7F7F) / 0xFFFF, about 0x60.
// addPin caps each sum at the op colour, so green 0x140 becomes 0xE0. addOver wraps, so 0x140
// becomes 0x40 and 0x13F becomes 0x3F. subPin takes destination minus source but never less than
// the op colour, giving 0x2020BF. subOver wraps, so 0x40 - 0x80 gives 0xC0. addMax and adMin take
// each channel's maximum and minimum.
TEST_F(CopyBitsTest, ArithmeticModes) {
  struct Case {
    const char* name;
    short mode;
    uint32_t op, source, destination, expected;
  };
  const Case cases[] = {
      {"blend half", blend, 0x808080, 0x80C040, 0x4080FF, 0x60A09E},
      {"blend all source", blend, 0xFFFFFF, 0x80C040, 0x4080FF, 0x80C040},
      {"blend none", blend, 0x000000, 0x80C040, 0x4080FF, 0x4080FF},
      {"addPin", addPin, 0xE0E0E0, 0x80C040, 0x4080FF, 0xC0E0E0},
      {"addOver", addOver, 0, 0x80C040, 0x4080FF, 0xC0403F},
      {"subPin", subPin, 0x202020, 0x80C040, 0x4080FF, 0x2020BF},
      {"transparent", transparent, 0, 0x80C040, 0x4080FF, 0x80C040},
      {"transparent background", transparent, 0, kWhite, 0x4080FF, 0x4080FF},
      {"addMax", addMax, 0, 0x80C040, 0x4080FF, 0x80C0FF},
      {"subOver", subOver, 0, 0x80C040, 0x4080FF, 0xC0C0BF},
      {"adMin", adMin, 0, 0x80C040, 0x4080FF, 0x408040},
      {"hilite background", hilite, 0, kBlack, kWhite, 0x3366CC},
      {"hilite highlight", hilite, 0, kBlack, 0x3366CC, kWhite},
      {"hilite other", hilite, 0, kBlack, kRed, kRed},
      {"hilite white source", hilite, 0, kWhite, kWhite, kWhite},
  };
  RGBColor highlight = rgb(0x3366CC);
  HiliteColor(&highlight);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RGBColor op = rgb(c.op);
    OpColor(&op);
    EXPECT_EQ(combineOnePixel(c.mode, c.source, c.destination), c.expected);
  }
}

// Each 1 x 1 bitmap is 32-bit and top-down, since the height is -1. A 32-bit pixel reads as
// 0x00RRGGBB, so it compares directly with combineOnePixel.
TEST_F(CopyBitsTest, RasterOperationsGiveThePublishedResults) {
  // The platform's transfer under each mode's raster operation agrees with
  // the library's own engine, colour source over colour destination.
  HDC srcDC = CreateCompatibleDC(nullptr), dstDC = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{40, 1, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* srcBits = nullptr;
  void* dstBits = nullptr;
  HBITMAP srcBitmap = CreateDIBSection(srcDC, &info, DIB_RGB_COLORS, &srcBits, nullptr, 0);
  HBITMAP dstBitmap = CreateDIBSection(dstDC, &info, DIB_RGB_COLORS, &dstBits, nullptr, 0);
  HGDIOBJ oldSrc = SelectObject(srcDC, srcBitmap), oldDst = SelectObject(dstDC, dstBitmap);
  // Pattern modes use the brush as their source.
  HBRUSH brush = CreateSolidBrush(RGB(0, 0xFF, 0));
  HGDIOBJ oldBrush = SelectObject(dstDC, brush);
  for (short mode = 0; mode < 16; ++mode) {
    SCOPED_TRACE(mode);
    // The raster operation for srcOr uses the selected brush, so it is tested below with a black
    // brush, which must give black.
    if (mode == srcOr) continue;  // drawn with the foreground brush: below
    *static_cast<uint32_t*>(srcBits) = kGreen;
    *static_cast<uint32_t*>(dstBits) = kRed;
    BitBlt(dstDC, 0, 0, 1, 1, srcDC, 0, 0, tbx::rasterOperationOf(mode, false));
    EXPECT_EQ(*static_cast<uint32_t*>(dstBits) & 0xFFFFFF, combineOnePixel(mode, kGreen, kRed));
  }
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  SelectObject(dstDC, black);
  *static_cast<uint32_t*>(srcBits) = kGreen;
  *static_cast<uint32_t*>(dstBits) = kRed;
  BitBlt(dstDC, 0, 0, 1, 1, srcDC, 0, 0, tbx::rasterOperationOf(srcOr, false));
  EXPECT_EQ(*static_cast<uint32_t*>(dstBits) & 0xFFFFFF, kBlack);
  // With its second argument true, srcOr maps to the platform's SRCAND operation.
  EXPECT_EQ(tbx::rasterOperationOf(srcOr, true), 0x8800C6u);
  SelectObject(dstDC, oldBrush);
  DeleteObject(brush);
  DeleteObject(black);
  SelectObject(srcDC, oldSrc);
  SelectObject(dstDC, oldDst);
  DeleteObject(srcBitmap);
  DeleteObject(dstBitmap);
  DeleteDC(srcDC);
  DeleteDC(dstDC);
}

// Indexed maps can only be set to colours in their tables, and the 1-bit and 2-bit tables hold
// only greys, so colours other than black and white are used only when both depths are 8 bits or
// more. Pixels follow the pattern (x + y) mod the number of colours.
TEST_F(CopyBitsTest, EveryDepthPairUnscaledAndScaled) {
  const int depths[] = {1, 2, 4, 8, 16, 32};
  for (int from : depths) {
    for (int to : depths) {
      SCOPED_TRACE(testing::Message() << from << " to " << to);
      std::vector<uint32_t> colours = {kBlack, kWhite};
      if (from >= 8 && to >= 8) colours = {kBlack, kWhite, kRed, kGreen, kBlue};
      const int width = 5, height = 2;
      MemoryMap src(from, width, height);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) src.setColour(x, y, colours[(x + y) % colours.size()]);
      for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        // The destination is one pixel larger and the copy lands at (1, 1), so a white pixel (0,
        // 0) shows that nothing was drawn outside the target. At scale 2, destination pixel (1 +
        // x, 1 + y) comes from source (x / 2, y / 2).
        MemoryMap dst(to, width * scale + 1, height * scale + 1);
        dst.fill(kWhite);
        Rect s = rect(0, 0, width, height), d = rect(1, 1, 1 + width * scale, 1 + height * scale);
        CopyBits(src.bits(), dst.bits(), &s, &d, srcCopy, nullptr);
        for (int y = 0; y < height * scale; ++y)
          for (int x = 0; x < width * scale; ++x)
            ASSERT_EQ(dst.colour(1 + x, 1 + y), src.colour(x / scale, y / scale)) << x << "," << y;
        EXPECT_EQ(dst.colour(0, 0), kWhite);
      }
    }
  }
}

// Halving takes the pixels at even coordinates, which are all red, so no green appears.
TEST_F(CopyBitsTest, ShrinkingTakesEveryOtherPixel) {
  MemoryMap src(8, 4, 4), dst(8, 2, 2);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.setColour(x, y, (x % 2 == 0 && y % 2 == 0) ? kRed : kGreen);
  Rect s = src.bounds(), d = dst.bounds();
  CopyBits(src.bits(), dst.bits(), &s, &d, srcCopy, nullptr);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(dst.colour(x, y), kRed);
}

// None of these pairs may draw anything or divide by a zero width or height.
TEST_F(CopyBitsTest, EmptyAndOutlyingRectanglesNeverDivideByZero) {
  MemoryMap src(32, 4, 4), dst(32, 4, 4);
  src.fill(kRed);
  dst.fill(kWhite);
  const Rect empties[][2] = {
      {rect(0, 0, 0, 4), rect(0, 0, 4, 4)},  // empty source
      {rect(0, 0, 4, 4), rect(2, 2, 2, 4)},  // empty destination
      {rect(0, 0, 4, 4), rect(3, 3, 1, 1)},  // inverted destination
      {rect(0, 0, 4, 4), rect(10, 10, 20, 20)},  // destination outside the map
  };
  for (const auto& pair : empties) {
    CopyBits(src.bits(), dst.bits(), &pair[0], &pair[1], srcCopy, nullptr);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) ASSERT_EQ(dst.colour(x, y), kWhite);
  }
  // Half outside: the inside half is drawn, from the matching source half.
  src.setColour(0, 0, kBlue);
  // The destination (-2, -2) to (2, 2) shows only its last quarter, filled from source (2, 2) to
  // (4, 4), which is red, so the blue at source (0, 0) is not drawn and (2, 2) stays white.
  Rect s = rect(0, 0, 4, 4), d = rect(-2, -2, 2, 2);
  CopyBits(src.bits(), dst.bits(), &s, &d, srcCopy, nullptr);
  EXPECT_EQ(dst.colour(0, 0), kRed);
  EXPECT_EQ(dst.colour(1, 1), kRed);
  EXPECT_EQ(dst.colour(2, 2), kWhite);
  // A source reaching outside its map takes the nearest pixel inside.
  Rect outside = rect(-4, 0, 4, 4), whole = rect(0, 0, 4, 4);
  CopyBits(src.bits(), dst.bits(), &outside, &whole, srcCopy, nullptr);
  EXPECT_EQ(dst.colour(0, 0), kBlue);
}

// The mask region is the union of (0, 0)-(2, 2) and (5, 1)-(8, 4), and only black source pixels
// inside it reach the destination.
TEST_F(CopyBitsTest, MaskRegionLimitsTheTransfer) {
  TextBitMap src({"########", "########", "########", "########"});
  MemoryMap dst(32, 8, 4);
  dst.fill(kWhite);
  RgnHandle a = rectRegion(0, 0, 2, 2), b = rectRegion(5, 1, 8, 4), both = NewRgn();
  UnionRg(a, b, both);
  Rect r = rect(0, 0, 8, 4);
  CopyBits(src.bits(), dst.bits(), &r, &r, srcCopy, both);
  const char* expected[] = {"##......", "##...###", ".....###", ".....###"};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(dst.colour(x, y), expected[y][x] == '#' ? kBlack : kWhite) << x << "," << y;
  DisposeRgn(a);
  DisposeRgn(b);
  DisposeRgn(both);
}

// mask() returns the port's black pixels as rows joined by '|'; the clip keeps only (2, 2) to (6,
// 6).
TEST_F(CopyBitsTest, TransfersOntoThePortClipToItsClipRegion) {
  TextBitMap src(std::vector<std::string>(8, std::string(8, '#')));
  Rect clip = rect(2, 2, 6, 6);
  ClipRect(&clip);
  Rect s = rect(0, 0, 8, 8), d = rect(0, 0, 8, 8);
  CopyBits(src.bits(), &port()->portBits, &s, &d, srcCopy, nullptr);
  EXPECT_EQ(mask(0, 0, 8, 8), "........|........|..####..|..####..|..####..|..####..|........|........");
  clear();
  // A clip that is not a rectangle masks as well.
  RgnHandle l = rectRegion(0, 0, 4, 2), other = rectRegion(0, 0, 2, 6), shape = NewRgn();
  UnionRg(l, other, shape);
  SetClip(shape);
  CopyBits(src.bits(), &port()->portBits, &s, &d, srcCopy, nullptr);
  EXPECT_EQ(mask(0, 0, 6, 6), "####..|####..|##....|##....|##....|##....");
  DisposeRgn(l);
  DisposeRgn(other);
  DisposeRgn(shape);
}

// Paints red into the port at (1, 1)-(3, 3), then reads the port into an 8-bit map, where red is
// an exact table entry.
TEST_F(CopyBitsTest, BetweenThePortAndMemory) {
  RGBColor red = rgb(kRed);
  RGBForeColor(&red);
  Rect painted = rect(1, 1, 3, 3);
  PaintRect(&painted);
  ForeColor(blackColor);
  MemoryMap dst(8, 4, 4);
  dst.fill(kWhite);
  Rect s = rect(0, 0, 4, 4);
  CopyBits(&port()->portBits, dst.bits(), &s, &s, srcCopy, nullptr);
  EXPECT_EQ(dst.colour(0, 0), kWhite);
  EXPECT_EQ(dst.colour(1, 1), kRed);
  EXPECT_EQ(dst.colour(2, 2), kRed);
  // Back onto the port, doubled.
  Rect d = rect(10, 10, 18, 18);
  CopyBits(dst.bits(), &port()->portBits, &s, &d, srcCopy, nullptr);
  EXPECT_EQ(portPixel(11, 11), kWhite);
  EXPECT_EQ(portPixel(12, 12), kRed);
  EXPECT_EQ(portPixel(15, 15), kRed);
  EXPECT_EQ(portPixel(16, 16), kWhite);
}

// An 8-bit source with no colour table must leave the destination untouched, not read through a
// nil handle.
TEST_F(CopyBitsTest, IndexedMapsWithoutATableDrawNothing) {
  MemoryMap src(8, 2, 2), dst(32, 2, 2);
  dst.fill(kGreen);
  PixMap broken = *reinterpret_cast<const PixMap*>(src.bits());
  broken.pmTable = nullptr;
  Rect r = rect(0, 0, 2, 2);
  CopyBits(reinterpret_cast<const BitMap*>(&broken), dst.bits(), &r, &r, srcCopy, nullptr);
  EXPECT_EQ(dst.colour(0, 0), kGreen);
}


// Counts the calls to recordingBitsProc, which draws nothing.
int gBitsCalls = 0;
void recordingBitsProc(const BitMap*, const Rect*, const Rect*, short, RgnHandle) { ++gBitsCalls; }

// Once the port has grafProcs, CopyBits onto that port goes through its bitsProc. The recording
// procedure draws nothing, so the port stays blank until StdBits is called. procs is local, so
// grafProcs is cleared before the test returns.
TEST_F(CopyBitsTest, ThePortsBitsProcedureSeesTransfersOntoThePort) {
  CQDProcs procs;
  SetStdCProcs(&procs);
  procs.bitsProc = recordingBitsProc;
  port_.grafProcs = &procs;
  TextBitMap src({"##", "##"});
  Rect r = rect(0, 0, 2, 2);
  gBitsCalls = 0;
  CopyBits(src.bits(), &port()->portBits, &r, &r, srcCopy, nullptr);
  EXPECT_EQ(gBitsCalls, 1);
  EXPECT_EQ(mask(0, 0, 2, 2), "..|..");
  StdBits(src.bits(), &r, &r, srcCopy, nullptr);  // the standard procedure draws
  EXPECT_EQ(mask(0, 0, 2, 2), "##|##");
  // Transfers between other maps do not go through it.
  MemoryMap dst(32, 2, 2);
  CopyBits(src.bits(), dst.bits(), &r, &r, srcCopy, nullptr);
  EXPECT_EQ(gBitsCalls, 1);
  port_.grafProcs = nullptr;
}

// CopyMask draws whatever the source holds where the mask is set, with either setting of the
// system value; mask "##.#" leaves pixel 2 grey and copies the black source pixel at 3. The value
// is put back to 0 afterwards.
TEST_F(CopyBitsTest, CopyMaskIgnoresThePortColours) {
  RGBColor fore = rgb(kRed), back = rgb(kBlue);
  for (int threeCopies : {0, 1}) {
    SCOPED_TRACE(threeCopies);
    TBX_SystemValue(1, 37, threeCopies);
    RGBForeColor(&fore);
    RGBBackColor(&back);
    MemoryMap src(32, 4, 1), dst(32, 4, 1);
    src.fill(kGreen);
    src.setColour(3, 0, kBlack);
    dst.fill(0x808080);
    TextBitMap maskBits({"##.#"});
    Rect r = rect(0, 0, 4, 1);
    CopyMask(src.bits(), maskBits.bits(), dst.bits(), &r, &r, &r);
    EXPECT_EQ(dst.colour(0, 0), kGreen);
    EXPECT_EQ(dst.colour(1, 0), kGreen);
    EXPECT_EQ(dst.colour(2, 0), 0x808080u);
    EXPECT_EQ(dst.colour(3, 0), kBlack);
  }
  TBX_SystemValue(1, 37, 0);
  // A mask of another size is scaled onto the destination.
  MemoryMap src(32, 4, 4), dst(32, 4, 4);
  src.fill(kRed);
  dst.fill(kWhite);
  TextBitMap small({"#.", ".#"});
  Rect s = rect(0, 0, 4, 4), m = rect(0, 0, 2, 2);
  // The 2 x 2 mask is stretched over 4 x 4: destination (1, 1) reads mask (0, 0), which is set,
  // and srcXor of red onto white gives red; destination (2, 1) reads mask (1, 0), which is clear,
  // and stays white.
  CopyDeepMask(src.bits(), small.bits(), dst.bits(), &s, &m, &s, srcXor, nullptr);
  EXPECT_EQ(dst.colour(1, 1), kRed);
  EXPECT_EQ(dst.colour(2, 1), kWhite);
  EXPECT_EQ(dst.colour(3, 3), kRed);
}

TEST_F(CopyBitsTest, SeedFillFillsTheInsideOfAnOutline) {
  TextBitMap src({
      "................",
      ".######.........",
      ".#....#.........",
      ".#....######....",
      ".#.........#....",
      ".###########....",
      "................",
  });
  TextBitMap dst(std::vector<std::string>(7, std::string(16, '.')));
  // The arguments are the two maps, their row bytes, the height in rows, the width in 16-bit words
  // (here 1, so 16 pixels) and the seed's column and row. Only the white pixels connected to the
  // seed are set, not the outline.
  SeedFill(src.data(), dst.data(), src.rowBytes(), dst.rowBytes(), 7, 1, 3, 3);
  std::vector<std::string> expected = {
      "................", "................", "..####..........", "..####..........",
      "..#########.....", "................", "................",
  };
  EXPECT_EQ(dst.rows(), expected);
  // From a black seed nothing is filled.
  SeedFill(src.data(), dst.data(), src.rowBytes(), dst.rowBytes(), 7, 1, 1, 1);
  EXPECT_EQ(dst.rows(), std::vector<std::string>(7, std::string(16, '.')));
}

TEST_F(CopyBitsTest, SeedFillStopsWhenItsStackOverflows) {
  // A comb: each tooth's gap is a separate pending segment.
  const int width = 16 * 32, height = 1100;
  std::vector<std::string> rows(height, std::string(width, '.'));
  for (int y = 1; y < height; y += 2)
    for (int x = 0; x < width; x += 2) rows[y][x] = '#';
  TextBitMap src(rows);
  TextBitMap dst(std::vector<std::string>(height, std::string(width, '.')));
  SeedFill(src.data(), dst.data(), src.rowBytes(), dst.rowBytes(), height, width / 16, 1, 0);
  int filled = 0;
  for (const std::string& row : dst.rows()) filled += static_cast<int>(std::count(row.begin(), row.end(), '#'));
  int white = 0;
  for (const std::string& row : rows) white += static_cast<int>(std::count(row.begin(), row.end(), '.'));
  EXPECT_GT(filled, 0);
  // The fill keeps the pixels it has already filled but cannot reach every white pixel.
  EXPECT_LT(filled, white);  // stopped early, with what it had
}

TEST_F(CopyBitsTest, CalcMaskMarksWhatTheOutsideCannotReach) {
  TextBitMap src({
      "................",
      "..#####.........",
      "..#...#....#....",
      "..#####.........",
      "................",
  });
  TextBitMap dst(std::vector<std::string>(5, std::string(16, '.')));
  // Every pixel that a fill from the border cannot reach is marked: the outline, its enclosed
  // hole, and the single black pixel.
  CalcMask(src.data(), dst.data(), src.rowBytes(), dst.rowBytes(), 5, 1);
  std::vector<std::string> expected = {
      "................", "..#####.........", "..#####....#....", "..#####.........", "................",
  };
  EXPECT_EQ(dst.rows(), expected);
}

// Builds a red rectangle outline, columns 1 to 4 on rows 1 to 3, on white. With white as the seed
// colour, the mask covers the outline and the white inside it, since the edges cannot reach them.
TEST_F(CopyBitsTest, CalcCMaskWallsOffTheSeedColour) {
  MemoryMap src(32, 6, 5);
  src.fill(kWhite);
  for (int x = 1; x <= 4; ++x) {
    src.setColour(x, 1, kRed);
    src.setColour(x, 3, kRed);
  }
  src.setColour(1, 2, kRed);
  src.setColour(4, 2, kRed);
  TextBitMap dst(std::vector<std::string>(5, std::string(6, '.')));
  RGBColor seed = rgb(kWhite);
  Rect r = rect(0, 0, 6, 5);
  CalcCMask(src.bits(), dst.bits(), &r, &r, &seed, nullptr, 0);
  std::vector<std::string> expected = {"......", ".####.", ".####.", ".####.", "......"};
  EXPECT_EQ(dst.rows(), expected);
}

TEST_F(CopyBitsTest, CreateMaskMarksSetPixels) {
  TextBitMap src({"#..#", ".##."});
  // The rows are 2 bytes long, so byte 2 starts the second row: "#..#" is 0x90 and ".##." is 0x60.
  Handle rows = TBX_CreateMask(src.bits(), false, false);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(static_cast<uint8_t>((*rows)[0]), 0x90);
  EXPECT_EQ(static_cast<uint8_t>((*rows)[2]), 0x60);
  DisposeHandle(rows);
  Handle widened = TBX_CreateMask(src.bits(), true, false);
  EXPECT_EQ(GetHandleSize(widened), 2 * 3);  // 12 pixels in one word, 3 rows
  DisposeHandle(widened);
  auto region = reinterpret_cast<RgnHandle>(TBX_CreateMask(src.bits(), false, true));
  ASSERT_NE(region, nullptr);
  // Point is vertical then horizontal, so out is row 0, column 1, which is a white pixel.
  Point in{0, 0}, out{0, 1};
  EXPECT_TRUE(PtInRgn(in, region));
  EXPECT_FALSE(PtInRgn(out, region));
  DisposeRgn(region);
}

}  // namespace

namespace {

TEST_F(CopyBitsTest, DitherCopyMixesTheNearestLevels) {
  MemoryMap src(32, 8, 8);
  // 0x19 lies about half way between the cube's levels 0x00 and 0x33. Plain srcCopy must give one
  // colour, and dithering a mix of them. The low byte summed is the blue channel.
  src.fill(0x191919);  // half way between two levels of the 8-bit cube
  for (short mode : {static_cast<short>(srcCopy), static_cast<short>(srcCopy | ditherCopy)}) {
    SCOPED_TRACE(mode);
    MemoryMap dst(8, 8, 8);
    Rect r = src.bounds();
    CopyBits(src.bits(), dst.bits(), &r, &r, mode, nullptr);
    std::set<uint32_t> seen;
    int sum = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        seen.insert(dst.colour(x, y));
        sum += static_cast<int>(dst.colour(x, y) & 0xFF);
      }
    if (mode == srcCopy) {
      EXPECT_EQ(seen.size(), 1u);
    } else {
      // Several levels, averaging out near the colour asked for.
      EXPECT_GT(seen.size(), 1u);
      EXPECT_NEAR(sum / 64, 0x19, 6);
    }
  }
}

// A 1000 x 100 map in 10-row stripes is copied onto a port over the screen. The rows sampled
// include the stripe edges 9/10 and the rows around 32 and 64.
TEST_F(CopyBitsTest, WideTransfersOntoADeviceGoInBands) {
  HDC screen = GetDC(nullptr);
  CGrafPort screenPort{};
  ASSERT_EQ(OpenPortForHDC(&screenPort, screen), 1);
  MemoryMap src(8, 1000, 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 1000; ++x) src.setColour(x, y, (y / 10) % 2 == 0 ? kRed : kBlue);
  Rect r = src.bounds();
  CopyBits(src.bits(), &reinterpret_cast<GrafPtr>(&screenPort)->portBits, &r, &r, srcCopy, nullptr);
  for (int y : {0, 9, 10, 31, 32, 33, 63, 64, 99})
    for (int x : {0, 500, 999})
      EXPECT_EQ(GetPixel(screen, x, y), (y / 10) % 2 == 0 ? RGB(255, 0, 0) : RGB(0, 0, 255)) << x << "," << y;
  // Closing the screen port leaves no current port, so the test's port is set again.
  CloseCPort(&screenPort);
  SetPort(port());
  ReleaseDC(nullptr, screen);
}

}  // namespace

namespace {

// The PixMap is a stack copy reached through a local pointer, which gives a handle without
// allocating. notSrcCopy turns red into 0x00FFFF and white into black.
TEST_F(CopyBitsTest, LibraryTransfersToADeviceUseThePublishedOperations) {
  MemoryMap src(8, 4, 2);
  src.fill(kRed);
  src.setColour(1, 0, kWhite);
  PixMap map = *reinterpret_cast<const PixMap*>(src.bits());
  PixMapPtr mapPtr = &map;
  PixMapHandle handle = &mapPtr;
  Rect s = src.bounds(), d = rect(0, 0, 4, 2);
  TBX_DSSimple(handle, dc_, &s, &d, notSrcCopy);
  EXPECT_EQ(portPixel(0, 0), 0x00FFFFu);
  EXPECT_EQ(portPixel(1, 0), kBlack);
  clear();
  // notSrcOr: white source pixels paint black, black ones keep the destination.
  TBX_DSSimple(handle, dc_, &s, &d, notSrcOr);
  EXPECT_EQ(portPixel(0, 0), kWhite & ~kRed);
  EXPECT_EQ(portPixel(1, 0), kBlack);
  // Through a mask region.
  clear();
  // Only the right half, columns 2 to 3, may change: column 0 stays white.
  RgnHandle only = rectRegion(2, 0, 4, 2);
  TBX_DSNotSimple(handle, dc_, &s, &d, srcCopy, only);
  EXPECT_EQ(portPixel(0, 0), kWhite);
  EXPECT_EQ(portPixel(2, 0), kRed);
  DisposeRgn(only);
}

}  // namespace

namespace {

// With the origin at (10, 20), local (12, 22)-(16, 26) lands at device (2, 2)-(6, 6). The mask
// keeps local rows 22 to 23, so only device rows 2 and 3 of the doubled square are drawn.
TEST_F(CopyBitsTest, PortCoordinatesFollowTheOrigin) {
  SetOrigin(10, 20);
  Rect everywhere = rect(-1000, -1000, 1000, 1000);
  ClipRect(&everywhere);
  TextBitMap src({"##", "##"});
  Rect s = rect(0, 0, 2, 2), d = rect(12, 22, 16, 26);
  RgnHandle topHalf = rectRegion(12, 22, 16, 24);
  CopyBits(src.bits(), &port()->portBits, &s, &d, srcCopy, topHalf);
  EXPECT_EQ(mask(0, 0, 8, 6), "........|........|..####..|..####..|........|........");
  // And back from the port into memory, through the same origin.
  MemoryMap back(32, 4, 4);
  back.fill(kWhite);
  Rect from = rect(12, 22, 16, 26), to = back.bounds();
  // The same local rectangle read back gives black for rows 22 to 23 and white for rows 24 to 25,
  // which land on row 2 and below of the 4 x 4 map.
  CopyBits(&port()->portBits, back.bits(), &from, &to, srcCopy, nullptr);
  EXPECT_EQ(back.colour(0, 0), kBlack);
  EXPECT_EQ(back.colour(0, 2), kWhite);
  DisposeRgn(topHalf);
  SetOrigin(0, 0);
}

}  // namespace

namespace {

// A new pixel map used without setting its colours must read through the standard 8-bit table: 0
// is white, 255 is black and 215 is 0xEE0000.
TEST_F(CopyBitsTest, NewPixelMapsWithoutColoursUseTheStandardTable) {
  PixMapHandle pm = NewPixMap();
  ASSERT_NE(pm, nullptr);
  uint8_t pixels[4 * 2] = {0, 255, 215, 0, 0, 0, 0, 0};
  (**pm).baseAddr = reinterpret_cast<Ptr>(pixels);
  (**pm).rowBytes = static_cast<short>(0x8000 | 4);
  (**pm).bounds = rect(0, 0, 4, 2);
  (**pm).pixelSize = 8;
  (**pm).pixelType = 0;
  MemoryMap dst(32, 4, 2);
  Rect r = rect(0, 0, 4, 2);
  CopyBits(reinterpret_cast<const BitMap*>(*pm), dst.bits(), &r, &r, srcCopy, nullptr);
  EXPECT_EQ(dst.colour(0, 0), kWhite);
  EXPECT_EQ(dst.colour(1, 0), kBlack);
  EXPECT_EQ(dst.colour(2, 0), 0xEE0000u);
  (**pm).baseAddr = nullptr;
  DisposePixMap(pm);
}

}  // namespace

namespace {

// Stretches 2 x 2 to 60000 x 60000 centred on the origin, so the visible port lies inside the
// enlarged bottom-right pixel, which is black.
TEST_F(CopyBitsTest, HugeRectanglesOnADeviceCopyOnlyWhatItShows) {
  Rect everywhere = rect(-32000, -32000, 32000, 32000);
  ClipRect(&everywhere);
  TextBitMap src({"#.", ".#"});
  Rect s = rect(0, 0, 2, 2), d = rect(-30000, -30000, 30000, 30000);
  CopyBits(src.bits(), &port()->portBits, &s, &d, srcCopy, nullptr);
  // The port shows a corner of the enlarged bottom-right pixel.
  EXPECT_EQ(mask(0, 0, 4, 2), "####|####");
  EXPECT_EQ(portPixel(31, 23), kBlack);
  // A source rectangle far larger than the device reads only what is there.
  MemoryMap back(32, 2, 2);
  back.fill(kRed);
  // Reading a rectangle far larger than the device onto 2 x 2: pixel (1, 1) takes the quarter from
  // 0 to 30000, the black area the port shows.
  Rect huge = rect(-30000, -30000, 30000, 30000), to = back.bounds();
  CopyBits(&port()->portBits, back.bits(), &huge, &to, srcCopy, nullptr);
  EXPECT_EQ(back.colour(1, 1), kBlack);
}

}  // namespace

namespace {

// The mask is read from the port's own pixels: black at columns 1 and 2 lets green through, and
// the white columns leave the destination white.
TEST_F(CopyBitsTest, CopyMaskTakesItsMaskFromThePort) {
  Rect painted = rect(1, 0, 3, 1);
  PaintRect(&painted);
  MemoryMap src(32, 4, 1), dst(32, 4, 1);
  src.fill(kGreen);
  dst.fill(kWhite);
  Rect r = rect(0, 0, 4, 1);
  CopyMask(src.bits(), &port()->portBits, dst.bits(), &r, &r, &r);
  EXPECT_EQ(dst.colour(0, 0), kWhite);
  EXPECT_EQ(dst.colour(1, 0), kGreen);
  EXPECT_EQ(dst.colour(2, 0), kGreen);
  EXPECT_EQ(dst.colour(3, 0), kWhite);
}

}  // namespace

namespace {

TEST_F(CopyBitsTest, BetweenTwoPortsOnBitmaps) {
  // A second port on an 8-bit device-independent bitmap.
  HDC otherDC = CreateCompatibleDC(nullptr);
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info{};
  // 8 pixels wide, top-down (height -8), 8 bits, 256 colours whose palette is copied from the
  // standard 8-bit table, so pixel values can be looked up in eight. Each row is 8 bytes.
  info.header = BITMAPINFOHEADER{40, 8, -8, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
  CTabHandle eight = GetCTable(8);
  for (int i = 0; i < 256; ++i) {
    const RGBColor& c = (**eight).ctTable[i].rgb;
    info.colours[i] = RGBQUAD{static_cast<BYTE>(c.blue >> 8), static_cast<BYTE>(c.green >> 8),
                              static_cast<BYTE>(c.red >> 8), 0};
  }
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(otherDC, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(otherDC, bitmap);
  // Index 0 of the standard table is white, so the 64 bytes start all white.
  std::memset(bits, 0, 64);  // index 0: white
  CGrafPort other{};
  ASSERT_EQ(OpenPortForHDC(&other, otherDC), 1);
  SetPort(port());
  RGBColor red = rgb(kRed);
  RGBForeColor(&red);
  Rect painted = rect(0, 0, 2, 2);
  PaintRect(&painted);
  ForeColor(blackColor);
  // The 4 x 4 port area is doubled to 8 x 8, so red at port (0, 0)-(2, 2) covers (0, 0) to (3, 3),
  // while (4, 4) comes from the white port pixel (2, 2).
  Rect s = rect(0, 0, 4, 4), d = rect(0, 0, 8, 8);
  CopyBits(&port()->portBits, &reinterpret_cast<GrafPtr>(&other)->portBits, &s, &d, srcCopy, nullptr);
  const auto* pixels = static_cast<const uint8_t*>(bits);
  EXPECT_EQ(xrgb((**eight).ctTable[pixels[0]].rgb), kRed);
  EXPECT_EQ(xrgb((**eight).ctTable[pixels[3 * 8 + 3]].rgb), kRed);
  EXPECT_EQ(pixels[4 * 8 + 4], 0);
  CloseCPort(&other);
  SetPort(port());
  SelectObject(otherDC, previous);
  DeleteObject(bitmap);
  DeleteDC(otherDC);
  DisposeCTable(eight);
}

}  // namespace
