// The font map file: defaults written only where no file exists, entries
// read until a malformed line, numbers given to families and looked up.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "text_fixture.h"

namespace {

// The fixture runs each test in a directory of its own.
class FontMap : public TextTest {
 protected:
  void writeMap(const std::string& text) { std::ofstream(dir_ + "/tbxfont.map", std::ios::binary) << text; }
  std::string readMap() {
    std::ifstream in(dir_ + "/tbxfont.map", std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
  }
  static short number(const char* name) {
    unsigned char buffer[256];
    short result = -99;
    GetFNum(toPascal(name, buffer), &result);
    return result;
  }
  static std::string nameOf(short number) {
    Str255 name;
    GetFontName(number, name);
    return std::string(reinterpret_cast<char*>(name + 1), name[0]);
  }
};

TEST_F(FontMap, MissingFileGetsTheDefaultsWritten) {
  InitFonts();
  std::string text = readMap();
  EXPECT_EQ(text.rfind("systemFont(0):System(Swiss)\r\ntimes(20):Times New Roman(Roman)\r\n", 0), 0u);
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 17u);
  EXPECT_EQ(nameOf(times), "Times New Roman");
  EXPECT_EQ(nameOf(courier), "Courier New");
  EXPECT_EQ(number("times"), times);
  EXPECT_EQ(number("Arial"), helvetica);  // the first number the family was given
  EXPECT_EQ(number("geneva"), geneva);    // a map name without a family of its own
  EXPECT_EQ(number("no such font"), 0);
  // A number nobody holds falls back to the family of applFont.
  EXPECT_EQ(nameOf(1234), nameOf(applFont));
  // -1 marks the unused number slots of a family; no family holds it.
  EXPECT_EQ(nameOf(-1), nameOf(applFont));
}

TEST_F(FontMap, UserFilesAreReadAndNeverOverwritten) {
  struct Case {
    const char* name;
    const char* file;
    short myfont;      // GetFNum("myfont")
    short times;       // GetFNum("times")
  } cases[] = {
      {"an entry of its own", "myfont(200):Arial(Swiss)\r\n", 200, 0},
      {"three faces and blanks", "  myfont(201): No Such Face ,Arial(swiss) trailing words\r\n\r\n", 201, 0},
      {"a malformed line ends the map", "myfont(202):Arial(Swiss)\r\nthis is not an entry\r\ntimes(20):Arial(Roman)\r\n",
       202, 0},
      {"a byte order mark before the first line", "\xEF\xBB\xBFmyfont(203):Arial(Swiss)\n", 203, 0},
      {"nothing usable: the defaults", "garbage\r\n", 0, 20},
      {"an empty file: the defaults", "", 0, 20},
      {"a number out of range", "myfont(99999):Arial(Swiss)\r\n", 0, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeMap(c.file);
    tbx::fontMapForget();
    EXPECT_EQ(number("myfont"), c.myfont);
    EXPECT_EQ(number("times"), c.times);
    EXPECT_EQ(readMap(), c.file);
  }
}

TEST_F(FontMap, LargeNumbersRaiseTheAutomaticCounter) {
  writeMap("myfont(200):Arial(Swiss)\r\nserif(20):Times New Roman(Roman)\r\n");
  tbx::fontMapForget();
  tbx::fontListEnsure();
  short lowestAutomatic = 32767;
  for (const tbx::FontFamily& family : tbx::fontState().families) {
    for (short n : family.numbers) {
      if (n != 200 && n != 20 && n != -1 && n < lowestAutomatic) lowestAutomatic = n;
    }
  }
  EXPECT_EQ(lowestAutomatic, 201);
  EXPECT_EQ(nameOf(200), "Arial");
}

}  // namespace
