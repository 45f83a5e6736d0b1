// Font enumeration and private font files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "wingdi_text.h"

namespace {

// One record per callback call, holding copies of the fields the tests compare, so they stay valid
// after the enumeration returns.
struct Seen {
  std::string face;
  std::string style;
  LONG height;
  DWORD type;
  BYTE pitchAndFamily;
  LONG tmHeight;
};

// Appends one Seen to the vector whose address arrives in data, and returns 1 so the enumeration
// goes on. The LOGFONTA is read as an ENUMLOGFONTA to reach elfStyle, which holds the style name
// such as "Regular" or "Bold Italic".
int CALLBACK collect(const LOGFONTA* logFont, const TEXTMETRICA* metrics, DWORD type, LPARAM data) {
  auto* seen = reinterpret_cast<std::vector<Seen>*>(data);
  const auto* full = reinterpret_cast<const ENUMLOGFONTA*>(logFont);
  seen->push_back({logFont->lfFaceName, reinterpret_cast<const char*>(full->elfStyle), logFont->lfHeight, type,
                   logFont->lfPitchAndFamily, metrics->tmHeight});
  return 1;
}

// Counts calls in the int behind data and returns 1 on the first call and 0 on the second, so the
// enumeration stops after exactly two entries and reports that 0 as its own result.
int CALLBACK stopAtSecond(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM data) {
  return ++*reinterpret_cast<int*>(data) < 2 ? 1 : 0;
}

bool has(const std::vector<Seen>& seen, const char* face) {
  for (const Seen& s : seen) {
    if (s.face == face) return true;
  }
  return false;
}

TEST(FontEnumeration, ListsFamiliesThenStylesOrSizes) {
  std::vector<Seen> families;
  // A null family name lists one entry per family, and the call returns 1 when no callback stopped
  // it.
  EXPECT_EQ(EnumFontFamiliesA(nullptr, nullptr, collect, reinterpret_cast<LPARAM>(&families)), 1);
  for (const char* face : {"Arial", "Times New Roman", "Courier New", "Symbol", "MS Sans Serif", "DejaVu Sans"}) {
    SCOPED_TRACE(face);
    EXPECT_TRUE(has(families, face));
  }
  // Private names appear only when a font file brings them.
  EXPECT_FALSE(has(families, "TBX_System"));

  struct Case {
    const char* family;
    size_t count;
    DWORD type;
  } cases[] = {
      {"Arial", 4, TRUETYPE_FONTTYPE},
      {"ms sans serif", 6, RASTER_FONTTYPE},
      {"No Such Family", 0, 0},
  };
  // A named family lists that family's styles (TrueType) or sizes (raster) instead. The lower-case
  // "ms sans serif" shows that the family name is matched without regard to case. An unknown
  // family gives no calls but still returns 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    std::vector<Seen> seen;
    EXPECT_EQ(EnumFontFamiliesA(nullptr, c.family, collect, reinterpret_cast<LPARAM>(&seen)), 1);
    ASSERT_EQ(seen.size(), c.count);
    for (const Seen& s : seen) {
      EXPECT_EQ(s.type, c.type);
      // For each entry, the LOGFONT height must equal the TEXTMETRIC cell height.
      EXPECT_EQ(s.height, s.tmHeight);
    }
  }
  std::vector<Seen> styles;
  EnumFontFamiliesA(nullptr, "Arial", collect, reinterpret_cast<LPARAM>(&styles));
  ASSERT_EQ(styles.size(), 4u);
  // Styles come in a fixed order: the plain style first and the combined bold italic style last.
  EXPECT_EQ(styles[0].style, "Regular");
  EXPECT_EQ(styles[3].style, "Bold Italic");

  int calls = 0;
  EXPECT_EQ(EnumFontFamiliesA(nullptr, nullptr, stopAtSecond, reinterpret_cast<LPARAM>(&calls)), 0);
  EXPECT_EQ(calls, 2);
  // A null callback is refused and returns 0.
  EXPECT_EQ(EnumFontFamiliesA(nullptr, nullptr, nullptr, 0), 0);
}

TEST(FontEnumeration, AddedFontFilesComeAndGo) {
  // A real font file under a Windows path, and a file that is not a font.
  const char* fontPath = "C:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSansMono.ttf";
  // mkstemp replaces the XXXXXX in place, so afterwards junkName holds the real host path that
  // both the C: path and the final std::remove use.
  char junkName[] = "/tmp/tbx_not_a_font_XXXXXX";
  int fd = mkstemp(junkName);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "not a font at all", 17), 17);
  close(fd);
  // Putting "C:" in front of the host path gives a Windows-style path to the same junk file.
  std::string junk = std::string("C:") + junkName;

  struct Case {
    const char* path;
    bool added;
  } cases[] = {{fontPath, true}, {junk.c_str(), false}, {"C:\\no\\such\\file.fon", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Each path is added and then removed. Removal succeeds only for a path that was added, so a
    // refused add must also make the matching remove fail.
    EXPECT_EQ(AddFontResourceA(c.path) > 0, c.added);
    EXPECT_EQ(RemoveFontResourceA(c.path) != FALSE, c.added);
  }
  // A null path adds nothing and returns 0.
  EXPECT_EQ(AddFontResourceA(nullptr), 0);
  std::remove(junkName);
}

}  // namespace
