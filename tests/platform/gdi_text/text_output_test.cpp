// Text through device contexts: alignment, colours and background mode,
// ExtTextOutA's rectangle and widths, justification, clipping, depths.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/gdi_test_util.h"
#include "wingdi_text.h"

namespace {

// Colour of an unpainted canvas in these tests. inkOf counts every pixel that differs from it.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Bounding box of the ink, with right and bottom exclusive. The start values make the first real
// pixel set all four edges. A canvas with no ink keeps them, with pixels 0.
struct InkBox {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int pixels = 0;
  bool operator==(const InkBox& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom && pixels == o.pixels;
  }
};

// Scans every pixel. For example, a single non-background pixel at (3,5) gives left 3, top 5,
// right 4, bottom 6 and pixels 1.
InkBox inkOf(const Canvas& canvas, COLORREF background = kWhite) {
  InkBox box;
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      if (canvas.at(x, y) == background) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
      ++box.pixels;
    }
  }
  return box;
}

// Creates a font of the given height, face and weight and selects it into dc. The destructor
// selects the previous object back before deleting the font, so the font is never deleted while it
// is still selected. The negative heights the tests pass ask for a character height rather than a
// cell height.
struct SelectedFont {
  SelectedFont(HDC dc, int height, const char* face, int weight = FW_NORMAL) : dc(dc) {
    font = CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
    previous = SelectObject(dc, font);
  }
  ~SelectedFont() {
    SelectObject(dc, previous);
    DeleteObject(font);
  }
  HDC dc;
  HFONT font;
  HGDIOBJ previous;
};

// The reference draws "Hxg" at (10,10) with the default top-left alignment. Each alignment case
// moves the reference point by the matching metric, so the drawn mask must be identical to the
// reference.
TEST(TextOut, AlignmentPlacesTheSameInk) {
  Canvas reference(80, 40);
  SelectedFont font(reference.dc, -14, "Arial");
  SetBkMode(reference.dc, TRANSPARENT);
  ASSERT_TRUE(TextOutA(reference.dc, 10, 10, "Hxg", 3));
  InkBox expected = inkOf(reference);
  ASSERT_GT(expected.pixels, 0);
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetricsA(reference.dc, &tm));
  SIZE size;
  ASSERT_TRUE(GetTextExtentPoint32A(reference.dc, "Hxg", 3, &size));
  // The extent height must equal the full cell height, because the bottom case uses tmHeight to
  // place the text.
  EXPECT_EQ(size.cy, tm.tmHeight);

  struct Case {
    const char* name;
    UINT align;
    int x, y;
  } cases[] = {
      {"baseline", TA_BASELINE, 10, 10 + static_cast<int>(tm.tmAscent)},
      {"bottom", TA_BOTTOM, 10, 10 + static_cast<int>(tm.tmHeight)},
      {"right", TA_RIGHT, 10 + static_cast<int>(size.cx), 10},
      {"center", TA_CENTER, 10 + static_cast<int>(size.cx) / 2, 10},
      {"right baseline", TA_RIGHT | TA_BASELINE, 10 + static_cast<int>(size.cx), 10 + static_cast<int>(tm.tmAscent)},
  };
  // For example, with TA_BASELINE the baseline sits at y, so y = 10 + tmAscent puts the cell top
  // back at 10. TA_CENTER uses cx/2, which rounds down when the width is odd.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(80, 40);
    SelectedFont f(canvas.dc, -14, "Arial");
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextAlign(canvas.dc, c.align);
    ASSERT_TRUE(TextOutA(canvas.dc, c.x, c.y, "Hxg", 3));
    // Masks are compared rather than colours, so only where ink falls matters.
    EXPECT_EQ(canvas.mask(), reference.mask());
  }
}

TEST(TextOut, ColoursAndBackgroundMode) {
  struct Case {
    const char* name;
    int mode;
    bool boxFilled;
  } cases[] = {{"opaque", OPAQUE, true}, {"transparent", TRANSPARENT, false}};
  // In OPAQUE mode the whole extent box is filled with the blue background under the red glyphs.
  // TRANSPARENT leaves the box white around the glyphs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(60, 30);
    SelectedFont font(canvas.dc, -12, "Times New Roman");
    SetTextColor(canvas.dc, RGB(255, 0, 0));
    SetBkColor(canvas.dc, RGB(0, 0, 255));
    SetBkMode(canvas.dc, c.mode);
    ASSERT_TRUE(TextOutA(canvas.dc, 5, 5, "Ab", 2));
    SIZE size;
    GetTextExtentPoint32A(canvas.dc, "Ab", 2, &size);
    int red = 0, blue = 0, other = 0;
    for (int y = 0; y < canvas.height; ++y) {
      for (int x = 0; x < canvas.width; ++x) {
        COLORREF p = canvas.at(x, y);
        red += p == RGB(255, 0, 0);
        blue += p == RGB(0, 0, 255);
        // Any colour other than text, background or white would be a blend, and the test expects
        // none.
        other += p != RGB(255, 0, 0) && p != RGB(0, 0, 255) && p != kWhite;
        // The extent box starts at the reference point (5,5) because the default alignment is
        // top-left. Any ink outside it fails at once.
        bool inBox = x >= 5 && x < 5 + size.cx && y >= 5 && y < 5 + size.cy;
        if (!inBox) {
          ASSERT_EQ(p, kWhite) << x << "," << y;
        }
      }
    }
    EXPECT_GT(red, 0);
    EXPECT_EQ(other, 0);
    // In opaque mode, red plus blue must cover exactly cx*cy pixels, which is every pixel of the
    // box.
    EXPECT_EQ(red + blue == size.cx * size.cy, c.boxFilled);
    EXPECT_EQ(blue > 0, c.boxFilled);
  }
}

TEST(TextOut, RasterOperationAndClipApply) {
  Canvas canvas(60, 30);
  SelectedFont font(canvas.dc, -16, "Arial", FW_BOLD);
  SetBkMode(canvas.dc, TRANSPARENT);
  // XOR with yellow changes white pixels. Drawing the same text again XORs them back to white, so
  // the second check expects no ink at all.
  SetROP2(canvas.dc, R2_XORPEN);
  SetTextColor(canvas.dc, RGB(255, 255, 0));
  ASSERT_TRUE(TextOutA(canvas.dc, 2, 2, "Wm", 2));
  EXPECT_GT(inkOf(canvas).pixels, 0);
  ASSERT_TRUE(TextOutA(canvas.dc, 2, 2, "Wm", 2));
  EXPECT_EQ(inkOf(canvas).pixels, 0);

  SetROP2(canvas.dc, R2_COPYPEN);
  // Clips drawing to columns 0 to 9. Deleting the region handle right away still leaves the clip
  // in force, as the check on ink.right shows.
  HRGN clip = CreateRectRgn(0, 0, 10, 30);
  SelectClipRgn(canvas.dc, clip);
  DeleteObject(clip);
  ASSERT_TRUE(TextOutA(canvas.dc, 2, 2, "Wm", 2));
  InkBox ink = inkOf(canvas);
  EXPECT_GT(ink.pixels, 0);
  EXPECT_LE(ink.right, 10);
}

TEST(ExtTextOut, RectangleOptionsAndWidths) {
  Canvas canvas(60, 30);
  SelectedFont font(canvas.dc, -12, "Arial");
  SetBkColor(canvas.dc, RGB(0, 255, 0));
  RECT rect = {4, 4, 20, 12};
  // ETO_OPAQUE with no text only fills rect with the background colour. The rect is 16 by 8 pixels
  // with right and bottom exclusive, giving 128 pixels, left 4 and bottom 12.
  ASSERT_TRUE(ExtTextOutA(canvas.dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr));
  InkBox filled = inkOf(canvas);
  EXPECT_EQ(filled.pixels, 16 * 8);
  EXPECT_EQ(filled.left, 4);
  EXPECT_EQ(filled.bottom, 12);

  // Clipped to the rectangle: nothing outside it, even with a long text.
  Canvas clipped(60, 30);
  SelectedFont f2(clipped.dc, -20, "Arial");
  SetBkMode(clipped.dc, TRANSPARENT);
  RECT limit = {5, 0, 15, 30};
  // ETO_CLIPPED keeps all ink inside limit, even though four large M glyphs starting at x 0 would
  // run past both of its sides.
  ASSERT_TRUE(ExtTextOutA(clipped.dc, 0, 2, ETO_CLIPPED, &limit, "MMMM", 4, nullptr));
  InkBox ink = inkOf(clipped);
  EXPECT_GE(ink.left, 5);
  EXPECT_LE(ink.right, 15);

  // A width array places each character.
  Canvas spaced(60, 30);
  SelectedFont f3(spaced.dc, -12, "Courier New");
  SetBkMode(spaced.dc, TRANSPARENT);
  // dx[i] is the advance after character i. The second "l" therefore starts at 0+25, and its own 0
  // affects nothing because no character follows it.
  INT dx[2] = {25, 0};
  ASSERT_TRUE(ExtTextOutA(spaced.dc, 0, 2, 0, nullptr, "ll", 2, dx));
  Canvas single(60, 30);
  SelectedFont f4(single.dc, -12, "Courier New");
  SetBkMode(single.dc, TRANSPARENT);
  ASSERT_TRUE(TextOutA(single.dc, 0, 2, "l", 1));
  ASSERT_TRUE(TextOutA(single.dc, 25, 2, "l", 1));
  // The result must match two single "l" glyphs drawn at x 0 and x 25.
  EXPECT_EQ(spaced.mask(), single.mask());
}

TEST(TextOut, JustificationAndCurrentPosition) {
  Canvas canvas(100, 30);
  SelectedFont font(canvas.dc, -12, "Arial");
  SIZE natural, justified;
  ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc, "a b c", 5, &natural));
  // Nine extra pixels are spread over the two break characters (the spaces in "a b c"), so the
  // extent grows by exactly 9. Passing 0,0 removes the extra space again, and a negative break
  // count is refused.
  ASSERT_TRUE(SetTextJustification(canvas.dc, 9, 2));
  ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc, "a b c", 5, &justified));
  EXPECT_EQ(justified.cx, natural.cx + 9);
  ASSERT_TRUE(SetTextJustification(canvas.dc, 0, 0));
  ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc, "a b c", 5, &justified));
  EXPECT_EQ(justified.cx, natural.cx);
  EXPECT_FALSE(SetTextJustification(canvas.dc, 3, -1));

  // With TA_UPDATECP, TextOutA ignores its (50,50) argument and draws at the current position
  // (7,3). It then moves x on by the natural width, since justification was reset above, and
  // leaves y unchanged.
  SetTextAlign(canvas.dc, TA_UPDATECP);
  MoveToEx(canvas.dc, 7, 3, nullptr);
  ASSERT_TRUE(TextOutA(canvas.dc, 50, 50, "a b c", 5));
  POINT position;
  GetCurrentPositionEx(canvas.dc, &position);
  EXPECT_EQ(position.x, 7 + natural.cx);
  EXPECT_EQ(position.y, 3);
}

TEST(TextOut, DrawsOnEveryDepthAndHonoursTheOrigin) {
  for (int depth : {1, 8, 32}) {
    SCOPED_TRACE(depth);
    Canvas canvas(40, 24, depth);
    SelectedFont font(canvas.dc, -14, "Arial");
    SetBkMode(canvas.dc, TRANSPARENT);
    // The viewport origin maps logical x 0 to device x 10, so no ink may fall left of column 10.
    SetViewportOrgEx(canvas.dc, 10, 0, nullptr);
    ASSERT_TRUE(TextOutA(canvas.dc, 0, 2, "H", 1));
    InkBox ink = inkOf(canvas);
    EXPECT_GT(ink.pixels, 0);
    EXPECT_GE(ink.left, 10);
    // At 1, 8 and 32 bits per pixel only white and black may appear, so glyphs are drawn without
    // blending at every depth.
    for (int y = 0; y < canvas.height; ++y) {
      for (int x = 0; x < canvas.width; ++x) {
        COLORREF p = canvas.at(x, y);
        ASSERT_TRUE(p == kWhite || p == RGB(0, 0, 0)) << x << "," << y;
      }
    }
  }
}

TEST(TextMeasure, CallsAgreeAndRefuseBadInput) {
  Canvas canvas(20, 20);
  SelectedFont font(canvas.dc, -13, "Arial");
  INT widths[3];
  // The range 'a' to 'c' is inclusive and fills three entries. Their sum must equal the extent of
  // "abc".
  ASSERT_TRUE(GetCharWidthA(canvas.dc, 'a', 'c', widths));
  SIZE size;
  ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc, "abc", 3, &size));
  EXPECT_EQ(size.cx, widths[0] + widths[1] + widths[2]);
  ABC abc[3];
  ASSERT_TRUE(GetCharABCWidthsA(canvas.dc, 'a', 'c', abc));
  // For each character, A + B + C must add up to its advance width.
  EXPECT_EQ(abc[1].abcA + static_cast<int>(abc[1].abcB) + abc[1].abcC, widths[1]);
  char face[LF_FACESIZE];
  EXPECT_EQ(GetTextFaceA(canvas.dc, sizeof face, face), 5);
  EXPECT_STREQ(face, "Arial");

  // Each call runs while the array is being initialised, and expected[] is paired with the cases
  // by index. Only the empty text with count 0 succeeds.
  struct Case {
    const char* name;
    bool result;
  } cases[] = {
      {"no DC", GetTextMetricsA(nullptr, nullptr) != FALSE},
      {"negative count", TextOutA(canvas.dc, 0, 0, "a", -1) != FALSE},
      {"null text", TextOutA(canvas.dc, 0, 0, nullptr, 3) != FALSE},
      {"backwards range", GetCharWidthA(canvas.dc, 'c', 'a', widths) != FALSE},
      {"past 255", GetCharWidthA(canvas.dc, 250, 300, widths) != FALSE},
      {"empty text", TextOutA(canvas.dc, 0, 0, "", 0) != FALSE},
  };
  bool expected[] = {false, false, false, false, false, true};
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(cases[i].result, expected[i]);
  }

  // ABC widths exist for TrueType fonts only.
  SelectedFont raster(canvas.dc, -13, "MS Sans Serif");
  // Once a raster font is selected, integer ABC widths are refused while the float form still
  // succeeds.
  EXPECT_FALSE(GetCharABCWidthsA(canvas.dc, 'a', 'c', abc));
  ABCFLOAT abcFloat[3];
  EXPECT_TRUE(GetCharABCWidthsFloatA(canvas.dc, 'a', 'c', abcFloat));
}

}  // namespace
