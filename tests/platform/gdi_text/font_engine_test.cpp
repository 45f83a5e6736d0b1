// The font engine: Windows face names mapped onto installed families, GDI's
// size rules, glyphs drawn crisp and exact into pixel buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gdi/text/font_object.h"
#include "gdi/text/text_render.h"
#include "wingdi_text.h"

namespace {

using win::text::RealizedFont;

// Deletes the font when it goes out of scope. realized() looks up the engine's realization for the
// handle and records a failure if there is none.
struct FontHandle {
  explicit FontHandle(HFONT handle) : font(handle) {}
  ~FontHandle() { DeleteObject(font); }
  RealizedFont& realized() {
    RealizedFont* r = win::text::realizedFontFor(font);
    EXPECT_NE(r, nullptr);
    return *r;
  }
  HFONT font;
};

// Width, escapement and orientation are 0, and the charset is ANSI. Only height, face, weight,
// italic, pitch and family, underline and strike-out vary between tests.
HFONT makeFont(int height, const char* face, int weight = FW_NORMAL, bool italic = false,
               DWORD pitchAndFamily = DEFAULT_PITCH, bool underline = false, bool strike = false) {
  return CreateFontA(height, 0, 0, 0, weight, italic, underline, strike, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, pitchAndFamily, face);
}

TEST(FontEngine, WindowsFacesMapOntoInstalledFamilies) {
  struct Case {
    const char* face;
    DWORD pitchAndFamily;
    // The family sits in the high four bits of tmPitchAndFamily, so the check masks with 0xF0.
    BYTE family;      // high bits of tmPitchAndFamily
    // GDI sets TMPF_FIXED_PITCH for variable-pitch fonts, so a clear bit means fixed pitch.
    bool fixed;       // fixed pitch (TMPF_FIXED_PITCH clear)
    bool trueType;
    BYTE charSet;
    const char* reported;  // GetTextFaceA
  } cases[] = {
      {"Times New Roman", 0, FF_ROMAN, false, true, ANSI_CHARSET, "Times New Roman"},
      {"arial", 0, FF_SWISS, false, true, ANSI_CHARSET, "Arial"},
      {"Courier New", 0, FF_MODERN, true, true, ANSI_CHARSET, "Courier New"},
      {"Symbol", 0, FF_DECORATIVE, false, true, SYMBOL_CHARSET, "Symbol"},
      {"MS Sans Serif", 0, FF_SWISS, false, false, ANSI_CHARSET, "MS Sans Serif"},
      {"Helv", 0, FF_SWISS, false, false, ANSI_CHARSET, "Helv"},
      {"TBX_Mono", 0, FF_MODERN, true, false, ANSI_CHARSET, "TBX_Mono"},
      {"TBX_System", 0, FF_SWISS, false, false, ANSI_CHARSET, "TBX_System"},
      {"No Such Face", FF_ROMAN, FF_ROMAN, false, true, ANSI_CHARSET, "Times New Roman"},
      {"", FIXED_PITCH, FF_MODERN, true, true, ANSI_CHARSET, "Courier New"},
      {"", 0, FF_SWISS, false, true, ANSI_CHARSET, "Arial"},
  };
  // Unknown or empty face names fall back by the requested pitch and family. FF_ROMAN gives Times
  // New Roman, FIXED_PITCH gives Courier New, and neither gives Arial.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    FontHandle font(makeFont(-12, c.face, FW_NORMAL, false, c.pitchAndFamily));
    const TEXTMETRICA& tm = font.realized().metrics();
    EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, c.family);
    EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, c.fixed);
    EXPECT_EQ((tm.tmPitchAndFamily & TMPF_TRUETYPE) != 0, c.trueType);
    EXPECT_EQ(tm.tmCharSet, c.charSet);
    EXPECT_EQ(font.realized().faceName(), c.reported);
    // In a fixed-pitch face a narrow 'i' and a wide 'W' must advance by the same amount.
    if (c.fixed) {
      EXPECT_EQ(font.realized().advance('i'), font.realized().advance('W'));
    }
  }
}

// A negative height sets the character height, tmHeight - tmInternalLeading; for example, -12
// gives 12. A positive height sets the whole cell, tmHeight. A height of 0 is expected to give a
// 16-pixel cell.
TEST(FontEngine, HeightIsCellWhenPositiveAndCharacterWhenNegative) {
  struct Case {
    int height;
    int cell;       // expected tmHeight, or 0
    int character;  // expected tmHeight - tmInternalLeading, or 0
  } cases[] = {
      {-12, 0, 12}, {-9, 0, 9}, {-24, 0, 24}, {20, 20, 0}, {13, 13, 0}, {0, 16, 0},
  };
  for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(face) + " " + std::to_string(c.height));
      FontHandle font(makeFont(c.height, face));
      const TEXTMETRICA& tm = font.realized().metrics();
      // Whichever rule applies, the cell must be exactly ascent plus descent.
      EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
      if (c.cell != 0) {
        EXPECT_EQ(tm.tmHeight, c.cell);
      }
      if (c.character != 0) {
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, c.character);
      }
      EXPECT_GT(tm.tmAveCharWidth, 0);
      EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    }
  }
}

TEST(FontEngine, StylesChangeWeightSlantAndDecorationFlags) {
  FontHandle plain(makeFont(-12, "Arial"));
  FontHandle bold(makeFont(-12, "Arial", FW_BOLD));
  FontHandle italic(makeFont(-12, "Arial", FW_NORMAL, true));
  FontHandle lined(makeFont(-12, "Arial", FW_NORMAL, false, 0, true, true));
  EXPECT_EQ(plain.realized().metrics().tmWeight, FW_NORMAL);
  EXPECT_EQ(bold.realized().metrics().tmWeight, FW_BOLD);
  EXPECT_EQ(italic.realized().metrics().tmItalic, 1);
  EXPECT_EQ(lined.realized().metrics().tmUnderlined, 1);
  EXPECT_EQ(lined.realized().metrics().tmStruckOut, 1);
  int plainWidth = 0;
  int boldWidth = 0;
  // Summing the advances over a long sample word makes a small per-glyph widening show up in the
  // total.
  for (char c : std::string("Hamburgefonstiv")) {
    plainWidth += plain.realized().advance(static_cast<uint8_t>(c));
    boldWidth += bold.realized().advance(static_cast<uint8_t>(c));
  }
  EXPECT_GT(boldWidth, plainWidth);
  // Underline and strike-out share the glyphs of the plain font.
  EXPECT_EQ(lined.realized().advance('H'), plain.realized().advance('H'));
}

TEST(FontEngine, SameLogicalFontSharesOneRealization) {
  FontHandle a(makeFont(-15, "Courier New"));
  FontHandle b(makeFont(-15, "courier new"));
  // Face names match without regard to case, so the two handles must share one realized object,
  // compared by address.
  EXPECT_EQ(&a.realized(), &b.realized());
}

TEST(FontEngine, GetObjectGivesTheLogicalFontBack) {
  char longName[40];
  // A 39-character name is longer than LF_FACESIZE (32). GetObjectA must return it cut to 31
  // characters plus the terminator.
  std::memset(longName, 'x', sizeof longName);
  longName[39] = '\0';
  FontHandle font(makeFont(-17, longName, FW_BOLD, true));
  LOGFONTA logFont = {};
  EXPECT_EQ(GetObjectA(font.font, sizeof logFont, &logFont), static_cast<int>(sizeof(LOGFONTA)));
  EXPECT_EQ(logFont.lfHeight, -17);
  EXPECT_EQ(logFont.lfWeight, FW_BOLD);
  EXPECT_EQ(logFont.lfItalic, 1);
  EXPECT_EQ(std::strlen(logFont.lfFaceName), static_cast<size_t>(LF_FACESIZE - 1));
  EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
  // Something that is not a font draws with the system font.
  EXPECT_EQ(win::text::realizedFontFor(nullptr)->faceName(), "System");
}

TEST(FontEngine, CodePage1252CharactersHaveTheirGlyphs) {
  FontHandle font(makeFont(-16, "Arial"));
  RealizedFont& r = font.realized();
  // The euro sign, the ellipsis and e-acute are real glyphs, each different
  // from the box drawn for an undefined code.
  const win::text::Glyph& missing = r.glyph(0x81);
  for (uint8_t code : {uint8_t{0x80}, uint8_t{0x85}, uint8_t{0xE9}}) {
    SCOPED_TRACE(code);
    const win::text::Glyph& g = r.glyph(code);
    EXPECT_GT(g.width, 0);
    // Glyphs match only if their width, height and one coverage byte per pixel (width * height
    // bytes) are all equal.
    bool same = g.width == missing.width && g.height == missing.height &&
                std::memcmp(r.coverage(g), r.coverage(missing), size_t{g.width} * g.height) == 0;
    EXPECT_FALSE(same);
  }
}

// ---- Drawing into a buffer --------------------------------------------------

struct Canvas {
  // A 64x32 buffer of 32-bit pixels, each starting white (0x00FFFFFF). The stride is kWidth * 4
  // bytes, with rows stored top to bottom.
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 32;
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kWidth * kHeight, 0x00FFFFFF);
  win::text::TextTarget target() {
    win::text::TextTarget t;
    t.width = kWidth;
    t.height = kHeight;
    t.rowZero = reinterpret_cast<uint8_t*>(pixels.data());
    t.stride = kWidth * 4;
    return t;
  }
  uint32_t at(int x, int y) const { return pixels[y * kWidth + x]; }
  int count(uint32_t value) const {
    int n = 0;
    for (uint32_t p : pixels) n += p == value;
    return n;
  }
};

// Lays the run out with the font's advances, then draws it at x = 2 with y = 20 as the baseline.
// The tests treat 20 - tmAscent as the top of the cell.
void draw(Canvas& canvas, RealizedFont& font, const char* text, const win::text::TextPaint& paint,
          win::text::TextDecoration decoration = {}, const RECT* clip = nullptr) {
  win::text::TextRun run;
  run.text = reinterpret_cast<const uint8_t*>(text);
  run.count = static_cast<int>(std::strlen(text));
  std::vector<int> advances(run.count);
  win::text::layoutRun(font, run, advances.data());
  win::text::drawRun(font, canvas.target(), paint, 2, 20, run, advances.data(), decoration, nullptr, clip);
}

TEST(TextRender, MonochromeGlyphsUseOnlyTheTextColour) {
  FontHandle font(makeFont(-14, "Arial"));
  Canvas canvas;
  win::text::TextPaint paint;
  paint.textPixel = 0x00123456;
  draw(canvas, font.realized(), "Wg", paint);
  int inked = canvas.count(0x00123456);
  EXPECT_GT(inked, 20);
  // Every pixel must be either the text colour or the untouched white, with no blended shades
  // between them.
  EXPECT_EQ(inked + canvas.count(0x00FFFFFF), Canvas::kWidth * Canvas::kHeight);
  // Nothing above the ascent or below the descent.
  const TEXTMETRICA& tm = font.realized().metrics();
  for (int y = 0; y < Canvas::kHeight; ++y) {
    // Rows from 20 - ascent up to 20 + descent may hold ink. Every other row must stay white.
    if (y >= 20 - tm.tmAscent && y < 20 + tm.tmDescent) continue;
    for (int x = 0; x < Canvas::kWidth; ++x) EXPECT_EQ(canvas.at(x, y), 0x00FFFFFFu) << x << "," << y;
  }
}

TEST(TextRender, DrawingIsDeterministic) {
  FontHandle font(makeFont(-13, "Times New Roman", FW_BOLD, true));
  Canvas first, second;
  win::text::TextPaint paint;
  draw(first, font.realized(), "Quill", paint);
  draw(second, font.realized(), "Quill", paint);
  // Two separate draws of the same run with the same paint must give identical buffers, pixel for
  // pixel.
  EXPECT_EQ(first.pixels, second.pixels);
}

TEST(TextRender, RasterOperationsCombineWithTheDestination) {
  FontHandle font(makeFont(-14, "Arial"));
  struct Case {
    const char* name;
    int rop2;
    // For example, R2_XORPEN with a black pen over white gives 0 ^ FFFFFF = FFFFFF.
    uint32_t inkedOnWhite;  // what a glyph pixel becomes over 0xFFFFFF
  } cases[] = {
      {"copy", R2_COPYPEN, 0x00000000},      {"xor", R2_XORPEN, 0x00FFFFFF},
      {"not", R2_NOT, 0x00000000},           {"merge", R2_MERGEPEN, 0x00FFFFFF},
      {"mask", R2_MASKPEN, 0x00000000},      {"notcopy", R2_NOTCOPYPEN, 0x00FFFFFF},
      {"white", R2_WHITE, 0x00FFFFFF},       {"nop", R2_NOP, 0x00FFFFFF},
  };
  Canvas reference;
  win::text::TextPaint black;
  // The reference uses the default paint, and the loop below treats its 0 pixels as the glyph's
  // ink. Each case must change exactly those pixels and leave all others white.
  draw(reference, font.realized(), "Hi", black);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas;
    win::text::TextPaint paint;
    paint.rop2 = c.rop2;
    paint.textPixel = 0x00000000;
    draw(canvas, font.realized(), "Hi", paint);
    for (size_t i = 0; i < canvas.pixels.size(); ++i) {
      uint32_t expected = reference.pixels[i] == 0 ? c.inkedOnWhite : 0x00FFFFFF;
      ASSERT_EQ(canvas.pixels[i], expected) << i;
    }
  }
  // XOR twice restores the destination exactly.
  Canvas canvas;
  win::text::TextPaint xorPaint;
  xorPaint.rop2 = R2_XORPEN;
  // XOR with 0xFF00FF changes white ink pixels to 0x00FF00. A second identical draw XORs them
  // back, so every pixel is white again.
  xorPaint.textPixel = 0x00FF00FF;
  draw(canvas, font.realized(), "Hi", xorPaint);
  EXPECT_NE(canvas.count(0x00FFFFFF), Canvas::kWidth * Canvas::kHeight);
  draw(canvas, font.realized(), "Hi", xorPaint);
  EXPECT_EQ(canvas.count(0x00FFFFFF), Canvas::kWidth * Canvas::kHeight);
}

TEST(TextRender, OpaqueBackgroundFillsTheTextBox) {
  FontHandle font(makeFont(-12, "Arial"));
  Canvas canvas;
  win::text::TextPaint paint;
  paint.opaque = true;
  paint.backPixel = 0x000000FF;
  draw(canvas, font.realized(), "ab", paint);
  const TEXTMETRICA& tm = font.realized().metrics();
  int width = font.realized().advance('a') + font.realized().advance('b');
  // The opaque box must cover exactly the run's total advance times tmHeight. Each of its pixels
  // is either background or black ink.
  EXPECT_EQ(canvas.count(0x000000FF) + canvas.count(0), width * tm.tmHeight);
  EXPECT_EQ(canvas.at(2, 20 - tm.tmAscent) == 0x000000FF || canvas.at(2, 20 - tm.tmAscent) == 0, true);
  // The row just above the cell top and the column just past the run's end must stay white.
  EXPECT_EQ(canvas.at(2, 20 - tm.tmAscent - 1), 0x00FFFFFFu);
  EXPECT_EQ(canvas.at(2 + width, 20), 0x00FFFFFFu);
}

TEST(TextRender, UnderlineAndStrikeOutSpanTheRun) {
  FontHandle font(makeFont(-16, "Arial"));
  RealizedFont& r = font.realized();
  struct Case {
    const char* name;
    win::text::TextDecoration decoration;
    int row;
  } cases[] = {
      {"underline", {true, false}, 20 + r.underlineOffset()},
      {"strike-out", {false, true}, 20 + r.strikeOffset()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas;
    win::text::TextPaint paint;
    // Spaces have no ink, so only the decoration line marks the row. It must run from x = 2 across
    // the four space advances.
    draw(canvas, r, "    ", paint, c.decoration);  // spaces: only the line is drawn
    int width = 4 * r.advance(' ');
    for (int x = 0; x < Canvas::kWidth; ++x) {
      EXPECT_EQ(canvas.at(x, c.row), (x >= 2 && x < 2 + width) ? 0u : 0x00FFFFFFu) << x;
    }
  }
}

TEST(TextRender, ClipRectanglesLimitEveryPixel) {
  FontHandle font(makeFont(-20, "Arial", FW_BOLD));
  Canvas canvas;
  // The clip boxes allow x 0..7 and 20..23. The clip rectangle (0,0,22,32) cuts the second box to
  // 20..21, so no pixel outside those columns may change. Both underline and strike-out are on, so
  // their lines are clipped too.
  win::gdi::Box clips[] = {{0, 0, 8, 32}, {20, 0, 24, 32}};
  win::text::TextTarget target = canvas.target();
  target.clipped = true;
  target.clipBoxes = clips;
  target.clipCount = 2;
  win::text::TextPaint paint;
  paint.opaque = true;
  paint.backPixel = 0x00FF0000;
  win::text::TextRun run;
  run.text = reinterpret_cast<const uint8_t*>("MMM");
  run.count = 3;
  int advances[3];
  win::text::layoutRun(font.realized(), run, advances);
  RECT only = {0, 0, 22, 32};
  win::text::drawRun(font.realized(), target, paint, 2, 20, run, advances, {true, true}, nullptr, &only);
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) {
      bool inside = x < 8 || (x >= 20 && x < 22);
      if (!inside) {
        ASSERT_EQ(canvas.at(x, y), 0x00FFFFFFu) << x << "," << y;
      }
    }
  }
  // At least one pixel must change, so the test cannot pass by drawing nothing at all.
  EXPECT_LT(canvas.count(0x00FFFFFF), Canvas::kWidth * Canvas::kHeight);
}

TEST(TextLayout, JustificationSpreadsTheExtraOverBreaks) {
  FontHandle font(makeFont(-12, "Arial"));
  RealizedFont& r = font.realized();
  struct Case {
    const char* text;
    int extra, breaks;
    int expectedExtra;  // added to the natural width
  } cases[] = {
      {"a b c d", 7, 3, 7}, {"a b c d", -3, 3, -3}, {"a b", 7, 3, 2}, {"abcd", 5, 1, 0}, {"a b c", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    win::text::TextRun run;
    run.text = reinterpret_cast<const uint8_t*>(c.text);
    run.count = static_cast<int>(std::strlen(c.text));
    std::vector<int> advances(run.count);
    int natural = win::text::layoutRun(r, run, advances.data());
    run.breakExtra = c.extra;
    run.breakCount = c.breaks;
    EXPECT_EQ(win::text::layoutRun(r, run, advances.data()), natural + c.expectedExtra);
  }
  // A width array replaces the font's advances.
  win::text::TextRun run;
  run.text = reinterpret_cast<const uint8_t*>("abc");
  run.count = 3;
  // The width array replaces the font's advances: 10 + 0 + 5 = 15, whatever the glyph widths are.
  INT dx[3] = {10, 0, 5};
  run.dx = dx;
  int advances[3];
  EXPECT_EQ(win::text::layoutRun(r, run, advances), 15);
}

TEST(TextMetrics, AbcWidthsAddUpToTheAdvance) {
  FontHandle font(makeFont(-24, "Times New Roman", FW_NORMAL, true));
  RealizedFont& r = font.realized();
  // The glyphs are taken from an italic face, where A or C widths may be negative. The sum must
  // still equal the advance exactly in integers, and within 1e-3 in floating point.
  for (uint8_t code : {uint8_t{'f'}, uint8_t{'W'}, uint8_t{' '}, uint8_t{'.'}}) {
    SCOPED_TRACE(code);
    ABC abc = r.abcWidths(code);
    EXPECT_EQ(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC, r.advance(code));
    ABCFLOAT f = r.abcFloatWidths(code);
    EXPECT_NEAR(f.abcfA + f.abcfB + f.abcfC, r.advance(code), 1e-3);
  }
}

}  // namespace
