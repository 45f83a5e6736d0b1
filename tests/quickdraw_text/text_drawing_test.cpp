// Port text on pixels: each style against the platform's rendering of the
// same logical font, each transfer mode against the glyph mask, and the
// text settings' effect on font rebuilding and the pen.
#include "text_fixture.h"

namespace {

// Every drawing starts its pen here, and referenceMask draws at the same point, so the port's
// surface and the platform reference can be compared pixel for pixel within the 160 by 40 surface.
constexpr short kBaseline = 24;
constexpr short kLeft = 40;

// The platform's rendering of "Hamb" in Times New Roman 14 at the baseline.
std::string referenceMask(int weight, bool italicStyle, bool underlined, bool struck) {
  // The reference gets a surface of its own, so drawing it never touches the port's surface that
  // the tests inspect.
  Surface32 reference;
  // A negative height asks the platform for a character height of 14 pixels, without internal
  // leading, which is how the port's TextSize(14) is expected to build its font; weight, italic,
  // underline and strike-out come straight from the case.
  HFONT font = CreateFontA(-14, 0, 0, 0, weight, italicStyle, underlined, struck, ANSI_CHARSET, 0, 0, 0,
                           VARIABLE_PITCH | FF_ROMAN, "Times New Roman");
  HGDIOBJ previous = SelectObject(reference.dc, font);
  // Transparent background mode inks only glyph pixels, as srcOr does over the white surface.
  SetBkMode(reference.dc, TRANSPARENT);
  // With baseline alignment the y argument is the baseline, the same meaning the pen's v has for
  // DrawString.
  SetTextAlign(reference.dc, TA_BASELINE);
  TextOutA(reference.dc, kLeft, kBaseline, "Hamb", 4);
  // The old font goes back into the DC before the new one is deleted, because a font still
  // selected into a DC cannot be freed.
  SelectObject(reference.dc, previous);
  DeleteObject(font);
  return reference.mask();
}

using TextDrawing = TextTest;

// The pen moves of the shape calls are not needed here: set the pen itself.
void moveTo(short h, short v) {
  // The pen written is the one of whatever port GetPort returns; the tests rely on the fixture's
  // port being current.
  GrafPtr port = nullptr;
  GetPort(&port);
  port->pnLoc.h = h;
  port->pnLoc.v = v;
}

TEST_F(TextDrawing, EachStyleDrawsLikeItsLogicalFont) {
  // Extend is expected to draw as strike-out only while the system value under this selector is
  // on, so the extend case reads it once and expects plain drawing otherwise.
  bool strikeOutOn = tbx::systemValue(tbx::kSelectorStrikeOutStyle) != 0;
  struct Case {
    const char* name;
    short face;
    int weight;
    bool italicStyle, underlined, struck;
  } cases[] = {
      {"plain", normal, FW_NORMAL, false, false, false},
      {"bold", bold, FW_BOLD, false, false, false},
      {"italic", italic, FW_NORMAL, true, false, false},
      {"underline", underline, FW_NORMAL, false, true, false},
      {"bold italic underline", bold | italic | underline, FW_BOLD, true, true, false},
      {"outline draws plain", outline, FW_NORMAL, false, false, false},
      {"shadow draws plain", shadow, FW_NORMAL, false, false, false},
      {"extend is strike-out under selector 45", extend, FW_NORMAL, false, false, strikeOutOn},
      {"condense draws plain", condense, FW_NORMAL, false, false, false},
  };
  // Room for the length byte and the four characters of "Hamb".
  unsigned char text[8];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from white, since srcOr leaves the previous case's ink in place.
    PatBlt(surface_.dc, 0, 0, Surface32::kWidth, Surface32::kHeight, WHITENESS);
    TextFont(times);
    TextSize(14);
    TextFace(c.face);
    TextMode(srcOr);
    moveTo(kLeft, kBaseline);
    DrawString(toPascal("Hamb", text));
    // The whole surface is compared, so a glyph one pixel off or a wrong weight or slant fails the
    // case.
    EXPECT_EQ(surface_.mask(), referenceMask(c.weight, c.italicStyle, c.underlined, c.struck));
  }
}

// What a transfer mode makes of a pixel, by whether a glyph covers it.
struct ModeCase {
  const char* name;
  short mode;
  // glyph is the expected pixel where the reference mask has ink; around is the expected pixel
  // elsewhere inside the text box.
  enum Value { Black, White, Same, Inverse } glyph, around;
};

// Turns an expected value into a colour for a given background; Inverse flips the low 24 bits, so
// white 0xFFFFFF becomes 0x000000 and black becomes white.
COLORREF expected(ModeCase::Value value, COLORREF dest) {
  switch (value) {
    case ModeCase::Black: return 0x000000;
    case ModeCase::White: return 0xFFFFFF;
    case ModeCase::Same: return dest;
    case ModeCase::Inverse: return dest ^ 0xFFFFFF;
  }
  return dest;
}

TEST_F(TextDrawing, TransferModesCombineGlyphsWithTheDestination) {
  // The pattern modes are expected to treat glyphs exactly as their source counterparts do:
  // patCopy like srcCopy, patXor like srcXor and notPatOr like notSrcOr.
  const ModeCase cases[] = {
      {"srcCopy", srcCopy, ModeCase::Black, ModeCase::White},
      {"srcOr", srcOr, ModeCase::Black, ModeCase::Same},
      {"srcXor", srcXor, ModeCase::Inverse, ModeCase::Same},
      {"srcBic", srcBic, ModeCase::White, ModeCase::Same},
      {"notSrcCopy", notSrcCopy, ModeCase::White, ModeCase::Black},
      {"notSrcOr", notSrcOr, ModeCase::Same, ModeCase::Black},
      {"notSrcXor", notSrcXor, ModeCase::Same, ModeCase::Inverse},
      {"notSrcBic", notSrcBic, ModeCase::Same, ModeCase::White},
      {"patCopy", patCopy, ModeCase::Black, ModeCase::White},
      {"patXor", patXor, ModeCase::Inverse, ModeCase::Same},
      {"notPatOr", notPatOr, ModeCase::Same, ModeCase::Black},
  };
  // The plain-style reference decides, pixel by pixel, whether a glyph covers it.
  std::string glyphs = referenceMask(FW_NORMAL, false, false, false);
  TextFont(times);
  TextSize(14);
  unsigned char text[8];
  // This width is both the horizontal extent of the text box checked and the distance the pen must
  // advance in every mode.
  short width = StringWidth(toPascal("Hamb", text));
  FontInfo info;
  // Ascent and descent bound the rows of the text box.
  GetFontInfo(&info);
  // Two backgrounds are needed because on white, Same and White look alike; on black, srcOr's Same
  // stays black while srcCopy's White turns white.
  for (COLORREF background : {COLORREF{0xFFFFFF}, COLORREF{0x000000}}) {
    for (const ModeCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (background == 0 ? " on black" : " on white"));
      PatBlt(surface_.dc, 0, 0, Surface32::kWidth, Surface32::kHeight, background == 0 ? BLACKNESS : WHITENESS);
      TextMode(c.mode);
      moveTo(kLeft, kBaseline);
      DrawString(toPascal("Hamb", text));
      for (int y = kBaseline - info.ascent; y < kBaseline + info.descent; ++y) {
        for (int x = kLeft; x < kLeft + width; ++x) {
          // Each mask row holds kWidth characters plus a newline, so the stride is kWidth + 1;
          // pixel (40, 24) is at 24 * 161 + 40 = 3904.
          bool glyph = glyphs[static_cast<size_t>(y * (Surface32::kWidth + 1) + x)] == '#';
          // ASSERT stops the case at the first wrong pixel instead of reporting every pixel of the
          // box.
          ASSERT_EQ(surface_.at(x, y), expected(glyph ? c.glyph : c.around, background)) << x << "," << y;
        }
      }
      // Outside the text box (one pixel either side of the advance) only
      // glyphs that overhang it may show.
      for (int y = kBaseline - info.ascent; y < kBaseline + info.descent; ++y) {
        for (int x = 0; x < Surface32::kWidth; ++x) {
          // Skips the text box and a one-pixel margin on each side of it.
          if (x >= kLeft - 1 && x < kLeft + width + 1) continue;
          if (glyphs[static_cast<size_t>(y * (Surface32::kWidth + 1) + x)] == '#') continue;
          ASSERT_EQ(surface_.at(x, y), background) << x << "," << y;
        }
      }
      // Every mode moves the pen by the measured width, whatever it paints.
      EXPECT_EQ(port()->pnLoc.h, kLeft + width);
    }
  }
}

// Text drawn after other text in an inverse mode leaves the earlier text
// alone: every mode paints at most its own box.
TEST_F(TextDrawing, InverseModesLeaveTheTextBeforeThemAlone) {
  TextFont(times);
  TextSize(14);
  unsigned char text[8];
  // notPatCopy and the two source modes are included next to the inverse modes as controls.
  for (short mode : {notSrcCopy, notSrcOr, notSrcXor, notSrcBic, notPatCopy, srcCopy, srcXor}) {
    SCOPED_TRACE(mode);
    PatBlt(surface_.dc, 0, 0, Surface32::kWidth, Surface32::kHeight, WHITENESS);
    TextMode(srcOr);
    moveTo(kLeft, kBaseline);
    // The first text ends the pen at the point where the second text's box begins.
    DrawString(toPascal("AB", text));
    short end = port()->pnLoc.h;
    std::string before = surface_.mask();
    TextMode(mode);
    DrawString(toPascal("CD", text));
    std::string after = surface_.mask();
    for (int y = 0; y < Surface32::kHeight; ++y) {
      // The column just before the end of "AB" is left out, giving the second text the same
      // one-pixel margin the previous test allows.
      for (int x = 0; x < end - 1; ++x) {
        size_t at = static_cast<size_t>(y * (Surface32::kWidth + 1) + x);
        ASSERT_EQ(after[at], before[at]) << x << "," << y;
      }
    }
  }
}

// Lines start where the text left the pen.
TEST_F(TextDrawing, ALineStartsWhereTheTextEnded) {
  struct Case {
    const char* name;
    // Each entry draws through a different call from the same pen position.
    void (*draw)();
  } cases[] = {
      {"DrawString", [] { DrawString(reinterpret_cast<const unsigned char*>("\004Hamb")); }},
      {"DrawChar", [] { DrawChar('H'); }},
      {"DrawText", [] { DrawTex("xHamb", 1, 4); }},
  };
  TextFont(times);
  TextSize(14);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PatBlt(surface_.dc, 0, 0, Surface32::kWidth, Surface32::kHeight, WHITENESS);
    moveTo(kLeft, kBaseline);
    c.draw();
    short end = port()->pnLoc.h;
    ASSERT_GT(end, kLeft);
    Line(0, 12);
    // The line is vertical at the pen, below the text's descent.
    for (int x = 0; x < Surface32::kWidth; ++x)
      EXPECT_EQ(surface_.at(x, kBaseline + 8) != 0xFFFFFF, x == end) << x;
    // Line leaves the pen at its end point, 12 rows below the baseline.
    EXPECT_EQ(port()->pnLoc.h, end);
    EXPECT_EQ(port()->pnLoc.v, kBaseline + 12);
  }
}

// What one character measures is how far drawing it moves the pen.
TEST_F(TextDrawing, OneCharacterMeasuresAsFarAsItMovesThePen) {
  TextFont(geneva);
  TextSize(12);
  // Control characters, NUL, a letter, a space and a high byte are all checked, so special cases
  // in drawing and measuring must agree.
  for (int ch : {13, 9, 0, 0x12, int{'A'}, int{' '}, 0xA5}) {
    SCOPED_TRACE(ch);
    moveTo(10, 20);
    DrawChar(static_cast<char>(ch));
    EXPECT_EQ(port()->pnLoc.h - 10, CharWidth(static_cast<char>(ch)));
    // Both entries start at -1, so one left unwritten by MeasureText fails.
    short locs[2] = {-1, -1};
    const char text[1] = {static_cast<char>(ch)};
    MeasureText(1, text, locs);
    EXPECT_EQ(locs[1], CharWidth(static_cast<char>(ch)));
  }
}

TEST_F(TextDrawing, ControlCharactersDrawNothingAndKeepThePen) {
  TextFont(geneva);
  moveTo(10, 20);
  // A carriage return neither inks a pixel nor moves the pen.
  DrawChar(13);
  EXPECT_EQ(surface_.inked(), 0);
  EXPECT_EQ(port()->pnLoc.h, 10);
  DrawChar('A');
  EXPECT_GT(surface_.inked(), 0);
  EXPECT_EQ(port()->pnLoc.h, 10 + CharWidth('A'));
  DrawTex("xAy", 1, 0);  // nothing at all for a zero count
  EXPECT_EQ(port()->pnLoc.h, 10 + CharWidth('A'));
  // Offset 1 and count 2 draw "Ay"; the pen advances by TextWidth of the same slice.
  DrawTex("xAy", 1, 2);
  EXPECT_EQ(port()->pnLoc.h, 10 + CharWidth('A') + TextWidth("xAy", 1, 2));
}

// Text that is not drawn still moves the pen past itself.
TEST_F(TextDrawing, AHiddenPenStillMovesPastTheText) {
  struct Case {
    const char* name;
    void (*begin)();
    void (*end)();
  } cases[] = {
      {"pen hidden", [] { HidePen(); }, [] { ShowPen(); }},
      {"region recording", [] { OpenRgn(); },
       [] {
         // Closing the recording into a fresh region ends it; the region itself is not needed.
         RgnHandle rgn = NewRgn();
         CloseRgn(rgn);
         DisposeRgn(rgn);
       }},
  };
  TextFont(times);
  TextSize(14);
  unsigned char text[8];
  short width = StringWidth(toPascal("Hamb", text));
  ASSERT_GT(width, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PatBlt(surface_.dc, 0, 0, Surface32::kWidth, Surface32::kHeight, WHITENESS);
    moveTo(kLeft, kBaseline);
    c.begin();
    DrawString(toPascal("Hamb", text));
    // Added after the string, to check that a control character also keeps the pen while drawing
    // is suppressed.
    DrawChar(13);
    c.end();
    EXPECT_EQ(surface_.inked(), 0);
    EXPECT_EQ(port()->pnLoc.h, kLeft + width);
    // Text moves the pen only horizontally.
    EXPECT_EQ(port()->pnLoc.v, kBaseline);
  }
}

TEST_F(TextDrawing, SettersMarkTheFontStaleOnlyOnChange) {
  // A size of 0 is stored in the port as 12.
  TextSize(0);
  EXPECT_EQ(port()->txSize, 12);
  TextFont(times);
  unsigned char text[8];
  DrawString(toPascal("a", text));
  // The first text call builds the port's font; its handle is kept to show that a later setter
  // alone does not replace it.
  HFONT built = ext()->font;
  ASSERT_NE(built, nullptr);
  EXPECT_FALSE(ext()->fontStale);
  // Setting the face it already has leaves the font current.
  TextFace(normal);  // unchanged
  EXPECT_FALSE(ext()->fontStale);
  TextFace(bold);
  EXPECT_TRUE(ext()->fontStale);
  EXPECT_EQ(ext()->font, built);  // nothing rebuilt before the next text call
  DrawString(toPascal("a", text));
  EXPECT_FALSE(ext()->fontStale);
  LOGFONTA logFont{};
  // The rebuilt font's own LOGFONT shows that the bold face reached the platform font.
  GetObjectA(ext()->font, sizeof logFont, &logFont);
  EXPECT_EQ(logFont.lfWeight, FW_BOLD);
}

TEST_F(TextDrawing, ScaledTextWithAZeroFactorDrawsNothing) {
  TextFont(times);
  TextSize(12);
  struct Case {
    const char* name;
    Point numer, denom;
    bool draws;
  } cases[] = {
      {"zero denominator", {1, 1}, {0, 1}, false}, {"zero numerator", {0, 1}, {1, 1}, false},
      {"negative scale", {-2, 1}, {1, 1}, false},  {"double", {2, 1}, {1, 1}, true},
      {"equal", {5, 5}, {5, 5}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PatBlt(surface_.dc, 0, 0, Surface32::kWidth, Surface32::kHeight, WHITENESS);
    moveTo(5, 30);
    StdText(2, "Hi", c.numer, c.denom);
    EXPECT_EQ(surface_.inked() > 0, c.draws);
    // Scaled drawing leaves the port's size as it was, in every case.
    EXPECT_EQ(port()->txSize, 12);
    // Copies are passed because StdTxMeas takes its factors by pointer; the case's own values stay
    // as written.
    Point numer = c.numer, denom = c.denom;
    short width = StdTxMeas(2, "Hi", &numer, &denom, nullptr);
    EXPECT_EQ(width > 0, c.draws);
  }
  Point two = {2, 1}, one = {1, 1};
  Point n = two, d = one;
  short doubled = StdTxMeas(2, "Hi", &n, &d, nullptr);
  // Twice the plain width, with 2 pixels allowed for rounding.
  EXPECT_GE(doubled, 2 * TextWidth("Hi", 0, 2) - 2);
}

TEST_F(TextDrawing, XorTextDrawnTwiceLeavesNothing) {
  TextFont(helvetica);
  TextSize(18);
  // XOR with the same glyphs twice restores every pixel, so the second drawing must hit exactly
  // the pixels of the first.
  TextMode(srcXor);
  unsigned char text[8];
  moveTo(5, 30);
  DrawString(toPascal("Xor!", text));
  EXPECT_GT(surface_.inked(), 0);
  moveTo(5, 30);
  DrawString(toPascal("Xor!", text));
  EXPECT_EQ(surface_.inked(), 0);
}

}  // namespace
