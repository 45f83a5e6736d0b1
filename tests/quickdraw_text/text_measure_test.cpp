// Measuring port text: widths, MeasureText, GetFontInfo's composition,
// FontMetrics and its cache, OutlineMetrics, and the shared fonts.
#include <cmath>

#include "quickdraw/memory_glue.h"
#include "text_fixture.h"

namespace {

using TextMeasure = TextTest;

TEST_F(TextMeasure, WidthsAddUpCharacterByCharacter) {
  TextFont(courier);
  TextSize(12);
  // Three entries for two characters: locs[0] is 0 and each next entry is the running width up to
  // that character.
  short locs[3] = {-1, -1, -1};
  MeasureText(2, "ab", locs);
  EXPECT_EQ(locs[0], 0);
  EXPECT_EQ(locs[1], CharWidth('a'));
  EXPECT_EQ(locs[2], CharWidth('a') + CharWidth('b'));
  unsigned char text[16];
  EXPECT_EQ(StringWidth(toPascal("abc", text)), TextWidth("abc", 0, 3));
  EXPECT_EQ(TextWidth("abc", 0, 0), 0);
  // A null text measures 0 instead of being read.
  EXPECT_EQ(TextWidth(nullptr, 0, 3), 0);

  struct Case {
    const char* name;
    Fixed extra;
    int added;  // to the width of "a b c", two spaces
  } cases[] = {{"none", 0, 0}, {"two pixels", 2 << 16, 4}, {"a half", 0x8000, 1}, {"minus one", -(1 << 16), -2}};
  short natural = StringWidth(toPascal("a b c", text));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpaceExtra(c.extra);
    EXPECT_EQ(StringWidth(toPascal("a b c", text)), natural + c.added);
  }
  SpaceExtra(0);
  EXPECT_EQ(StringWidth(toPascal("a b c", text)), natural);
  // Cleared in the port record itself, without SpaceExtra.
  SpaceExtra(2 << 16);
  EXPECT_EQ(StringWidth(toPascal("a b c", text)), natural + 4);
  // The field is read at each measurement, so clearing it in the record works without SpaceExtra.
  port()->spExtra = 0;
  EXPECT_EQ(StringWidth(toPascal("a b c", text)), natural);
}

TEST_F(TextMeasure, FontInfoComposesAscentAndLeadingFromFlags) {
  TEXTMETRICA tm{};
  // With ascent 10, internal leading 3 and external leading 2, each flag's effect shows as a
  // distinct number.
  tm.tmAscent = 10;
  tm.tmInternalLeading = 3;
  tm.tmExternalLeading = 2;
  struct Case {
    uint8_t flags;
    long ascent, leading;
  } cases[] = {
      {0x20, 10, 2},  // normal mode default: ascent, external leading
      {0x02, 12, 0},  // width-table default: external leading in the ascent
      {0x01, 13, 0}, {0x04, 7, 0}, {0x08, 8, 0}, {0x10, 10, 3},
      {0x30, 10, 5}, {0x50, 10, 0}, {0xA0, 10, 0}, {0x00, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    long ascent = 0, leading = 0;
    tbx::composeAscentLeading(tm, c.flags, &ascent, &leading);
    EXPECT_EQ(ascent, c.ascent);
    EXPECT_EQ(leading, c.leading);
  }

  TextFont(times);
  TextSize(18);
  FontInfo info;
  GetFontInfo(&info);
  const TEXTMETRICA& port = tbx::portTextMetrics(*ext());
  long ascent = 0, leading = 0;
  // GetFontInfo is expected to compose with the flags held under system value 47.
  tbx::composeAscentLeading(port, static_cast<uint8_t>(tbx::systemValue(47)), &ascent, &leading);
  EXPECT_EQ(info.ascent, ascent);
  EXPECT_EQ(info.leading, leading);
  EXPECT_EQ(info.descent, port.tmDescent);
  EXPECT_EQ(info.widMax, port.tmMaxCharWidth);
  // For size 18 the em height, the cell height less internal leading, is exactly 18 pixels.
  EXPECT_EQ(port.tmHeight - port.tmInternalLeading, 18);
}

TEST_F(TextMeasure, FontMetricsFollowsEveryInputOfItsResult) {
  InitFonts();
  TextFont(times);
  TextSize(14);
  FMetricRec plain;
  FontMetrics(&plain);
  ASSERT_NE(plain.wTabHandle, nullptr);
  const auto* table = reinterpret_cast<const WidthTable*>(*plain.wTabHandle);
  // Widths are 16.16 Fixed, so the high word is whole pixels; a carriage return has width 0.
  EXPECT_EQ(table->tabData['a'] >> 16, CharWidth('a'));
  EXPECT_EQ(table->tabData[13], 0);
  EXPECT_EQ(table->hOutput, 256);
  const TEXTMETRICA& tm = tbx::portTextMetrics(*ext());
  EXPECT_EQ(plain.ascent, static_cast<Fixed>(tm.tmAscent << 16));
  EXPECT_EQ(plain.leading, static_cast<Fixed>(tm.tmExternalLeading << 16));

  // Width-table mode changes the result, so the cached one must not serve.
  TBX_ExtDrawText(1, nullptr, 0);
  // In width-table mode the external leading moves into the ascent and the leading becomes 0, as
  // with flag 0x02 above.
  FMetricRec widthMode;
  FontMetrics(&widthMode);
  EXPECT_EQ(widthMode.ascent, static_cast<Fixed>((tm.tmAscent + tm.tmExternalLeading) << 16));
  EXPECT_EQ(widthMode.leading, 0);
  // Back in normal mode the result must equal the first one, not the width-table one.
  TBX_ExtDrawText(0, nullptr, 0);
  FMetricRec again;
  FontMetrics(&again);
  EXPECT_EQ(again.ascent, plain.ascent);

  // A new size must give new metrics, not the cached ones.
  TextSize(28);
  FMetricRec larger;
  FontMetrics(&larger);
  EXPECT_GT(larger.ascent, plain.ascent);
}

TEST_F(TextMeasure, WidthTableModePlacesTextByTheTable) {
  InitFonts();
  TextFont(helvetica);
  TextSize(12);
  FMetricRec metrics;
  FontMetrics(&metrics);
  // A table of its own: every character 7.5 pixels wide.
  Handle table = tbx::qdNewHandle(sizeof(WidthTable));
  ASSERT_NE(table, nullptr);
  auto* widths = reinterpret_cast<WidthTable*>(*table);
  // 0x78000 is 7.5 in 16.16, so four characters measure 30.
  for (Fixed& w : widths->tabData) w = 0x78000;
  short natural = TextWidth("abcd", 0, 4);
  // The font's own width must differ from 30, or the check below would not prove the table is
  // used.
  ASSERT_NE(natural, 30);
  // Bit 15 saves the mode in force (off) before switching it on.
  TBX_ExtDrawText(static_cast<short>(0x8001), table, 0);
  EXPECT_EQ(TextWidth("abcd", 0, 4), 30);
  // Point is v then h, so the pen starts at h 5 and must end at 5 + 30 = 35.
  port()->pnLoc = Point{20, 5};
  DrawTex("abcd", 0, 4);
  EXPECT_EQ(port()->pnLoc.h, 35);
  // 0x8000 alone brings the saved mode back.
  TBX_ExtDrawText(static_cast<short>(0x8000), nullptr, 0);
  EXPECT_EQ(TextWidth("abcd", 0, 4), natural);
  tbx::qdDisposeHandle(table);
}

// A port whose transform scales 72 local units to 300 device pixels, as a
// printer's does.
void scaleTo300Dots(tbx::PortExtension& ext, bool on) {
  tbx::DrawingTransform& t = ext.transform;
  // On, 72 local units map to 300 device pixels, about 4.17 pixels a unit; off restores 1 to 1.
  t.scaling = on ? 1 : 0;
  t.srcWidth = t.srcHeight = on ? 72 : 1;
  t.dstWidth = t.dstHeight = on ? 300 : 1;
  tbx::transformUpdateActive(t);
  // Marking the font stale makes the next text call rebuild it for the new transform.
  ext.fontStale = true;
}

TEST_F(TextMeasure, ScaledWidthsKeepTheirFractions) {
  InitFonts();
  TextFont(times);
  TextSize(12);
  scaleTo300Dots(*ext(), true);
  FMetricRec metrics;
  FontMetrics(&metrics);
  const auto* table = reinterpret_cast<const WidthTable*>(*metrics.wTabHandle);
  for (char c : {'m', 'i', 'W', ' '}) {
    SCOPED_TRACE(c);
    SIZE device{};
    // Measures with the font the port selected into the surface DC, built at device size.
    ASSERT_TRUE(GetTextExtentPoint32A(surface_.dc, &c, 1, &device));
    // Back in device pixels, the local width gives the device width again.
    EXPECT_EQ(std::lround(table->tabData[static_cast<uint8_t>(c)] / 65536.0 * 300 / 72), device.cx);
  }
  // Measured text rounds to the nearest local unit.
  SIZE device{};
  ASSERT_TRUE(GetTextExtentPoint32A(surface_.dc, "mmm", 3, &device));
  // For example, 100 device pixels are 100 * 72 / 300 = 24 local units.
  EXPECT_EQ(TextWidth("mmm", 0, 3), std::lround(device.cx * 72 / 300.0));
  scaleTo300Dots(*ext(), false);
}

TEST_F(TextMeasure, WidthTableModeScalesWithThePort) {
  InitFonts();
  TextFont(helvetica);
  TextSize(12);
  Handle table = tbx::qdNewHandle(sizeof(WidthTable));
  ASSERT_NE(table, nullptr);
  auto* widths = reinterpret_cast<WidthTable*>(*table);
  // Six local units a character: whole device pixels at 300 dots.
  for (Fixed& w : widths->tabData) w = 6 << 16;
  // Mode 1 turns width-table mode on with this table.
  TBX_ExtDrawText(1, table, 0);
  struct Case {
    const char* name;
    bool scaled;
    Fixed extra;
    // Five characters of 6 units give 30; space extra 3 widens the one space to 33. At 300 dots a
    // unit is 25 device pixels.
    short width;  // of "ab cd" in local units
  } cases[] = {
      {"plain", false, 0, 30},
      {"scaled to 300 dots", true, 0, 30},
      {"space extra widens the space", false, 3 << 16, 33},
      {"space extra, scaled", true, 3 << 16, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scaleTo300Dots(*ext(), c.scaled);
    SpaceExtra(c.extra);
    EXPECT_EQ(TextWidth("ab cd", 0, 5), c.width);
    // The pen starts at h 6, so it must end at 6 plus the width.
    port()->pnLoc = Point{24, 6};
    DrawTex("ab cd", 0, 5);
    EXPECT_EQ(port()->pnLoc.h, 6 + c.width);
  }
  SpaceExtra(0);
  scaleTo300Dots(*ext(), false);
  TBX_ExtDrawText(0, nullptr, 0);
  tbx::qdDisposeHandle(table);
}

TEST_F(TextMeasure, FontMetricsFollowsTheCharacterConversion) {
  InitFonts();
  TextFont(times);
  TextSize(14);
  // Selector 24 is read and restored at the end, so the test leaves the setting as it found it.
  intptr_t saved = TBX_SystemValue(0, 24, 0);
  // Macintosh 0xA5 is a bullet, Windows 0xA5 a yen sign.
  for (intptr_t converting : {1, 0, 1}) {
    SCOPED_TRACE(converting);
    TBX_SystemValue(1, 24, converting);
    FMetricRec metrics;
    FontMetrics(&metrics);
    const auto* table = reinterpret_cast<const WidthTable*>(*metrics.wTabHandle);
    EXPECT_EQ(table->tabData[0xA5] >> 16, CharWidth(static_cast<char>(0xA5)));
  }
  TBX_SystemValue(1, 24, saved);
}

TEST_F(TextMeasure, OutlineMetricsAndIsOutline) {
  Point one = {1, 1};
  struct Case {
    const char* name;
    short font;
    OSErr result;
    bool outline;
  } cases[] = {{"TrueType", times, noErr, true}, {"raster", systemFont, memFullErr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextFont(c.font);
    TextSize(12);
    Fixed advances[3] = {}, bearings[3] = {};
    EXPECT_EQ(OutlineMetrics(3, "fig", one, one, nullptr, nullptr, advances, bearings, nullptr), c.result);
    EXPECT_EQ(IsOutline(one, one) != 0, c.outline);
    if (c.result == noErr) {
      // The whole parts of the three Fixed advances must add up to the integer width.
      EXPECT_EQ((advances[0] + advances[1] + advances[2]) >> 16, TextWidth("fig", 0, 3));
    }
  }
  SetFractEnable(true);
  TextFont(times);
  Fixed fractional[1] = {};
  EXPECT_EQ(OutlineMetrics(1, "f", one, one, nullptr, nullptr, fractional, nullptr, nullptr), noErr);
  // With fractions enabled the advance may differ from the integer width by up to one pixel.
  EXPECT_NEAR(fractional[0] / 65536.0, CharWidth('f'), 1.0);
  SetFractEnable(false);
}

TEST_F(TextMeasure, SharedFontsServeDialogsAndNeverGetDeleted) {
  // Creates the session's shared fonts; their handles are compared below.
  tbx::sessionFontsCreate();
  tbx::FontState& fs = tbx::fontState();
  struct Case {
    const char* name;
    bool dialogMode;
    short font, size;
    // A null expectation means no shared font: the port builds a font of its own.
    HFONT expected;
  } cases[] = {
      {"dialog font", true, systemFont, 12, fs.dialogFont},
      {"monaco 10", true, monaco, 10, fs.mono10},
      {"monaco 9", true, monaco, 9, fs.mono8},
      {"monaco 14 is not shared", true, monaco, 14, nullptr},
      {"system font outside dialogs", false, systemFont, 12, nullptr},
      {"font -2", false, -2, 12, fs.systemFont},
      {"font -3", false, -3, 12, fs.smallDialogFont},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBX_DialogFontMode(port(), c.dialogMode);
    TextFont(c.font);
    TextSize(c.size);
    // The LOGFONT is followed by 64 characters, where the call also writes the full face name.
    struct {
      LOGFONTA logFont;
      char fullName[64];
    } plus{};
    EXPECT_EQ(TBX_GetBindTextAttributesHFONT(&plus.logFont), c.expected);
    unsigned char text[4];
    DrawString(toPascal("x", text));
    // Drawing must select the shared font itself into the port.
    if (c.expected != nullptr) {
      EXPECT_EQ(ext()->font, c.expected);
    }
  }
  TBX_DialogFontMode(port(), 0);
  TextFont(times);
  // Bold gives the weight, while extend gives strike-out only under the strike-out selector.
  TextFace(bold | extend);
  struct {
    LOGFONTA logFont;
    char fullName[64];
  } plus{};
  EXPECT_EQ(TBX_GetBindTextAttributesHFONT(&plus.logFont), nullptr);
  EXPECT_STREQ(plus.logFont.lfFaceName, "Times New Roman");
  EXPECT_STREQ(plus.fullName, "Times New Roman");
  EXPECT_EQ(plus.logFont.lfWeight, FW_BOLD);
  EXPECT_EQ(plus.logFont.lfStrikeOut != 0, tbx::systemValue(tbx::kSelectorStrikeOutStyle) != 0);
  // The shared fonts survive the ports that used them.
  LOGFONTA logFont;
  // GetObjectA fills the whole LOGFONT only for a live font, so the shared font still exists.
  EXPECT_EQ(GetObjectA(fs.mono10, sizeof logFont, &logFont), static_cast<int>(sizeof logFont));
}

}  // namespace
