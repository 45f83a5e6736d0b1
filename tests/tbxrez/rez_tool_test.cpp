// tbxrez and `tbxres derez` as users run them: the round trip over the
// outside fixtures, the classic-style sample read back through the Resource
// Manager, adding to a file, statements that read other files, and what an
// error leaves behind. The tools write only into a temporary folder.
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "TextUtils.h"
#include "lang/rez_compiler.h"
#include "lang/rez_resource_io.h"
#include "resources/resource_fixture.h"
#include "tool_run.h"

namespace {

using namespace restest;
using tbx::rez::CompiledResource;

using namespace tooltest;

// Reads the file as raw bytes, with no newline translation, so offsets found in the text match the
// file.
std::string readText(const std::string& path) {
  Bytes bytes = readBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Host-order fields of loaded resource data, which need not be aligned.
SInt16 wordAt(const void* data, size_t offset) {
  SInt16 value;
  std::memcpy(&value, static_cast<const char*>(data) + offset, sizeof value);
  return value;
}
// Same as wordAt for a 32-bit field, and likewise with no byte swapping.
UInt32 longAt(const void* data, size_t offset) {
  UInt32 value;
  std::memcpy(&value, static_cast<const char*>(data) + offset, sizeof value);
  return value;
}

void writeText(const std::string& path, const std::string& text) { writeBytes(path, Bytes(text.begin(), text.end())); }

// Each test gets its own mkdtemp folder, which TearDown removes. Both tools are looked for in the
// tools folder beside the test executable.
class RezTool : public ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    tools_ = toolsFolder();
    // This skips before the folder is made, so directory_ stays empty and TearDown removes
    // nothing.
    if (!std::filesystem::exists(tools_ + "tbxrez") || !std::filesystem::exists(tools_ + "tbxres")) {
      GTEST_SKIP() << "the tools are not built";
    }
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array. If it fails,
    // the ASSERT ends SetUp with directory_ still empty.
    char pattern[] = "/tmp/tbxreztool.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload reports a failure instead of throwing it during teardown.
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
    ResourceTest::TearDown();
  }
  // The sanitizers' leak report would mix with the tools' output.
  ToolRun rez(const std::string& arguments) {
    return run("ASAN_OPTIONS=detect_leaks=0 " + shellQuoted(tools_ + "tbxrez") + " " + arguments);
  }
  ToolRun derez(const std::string& arguments, const std::string& out) {
    return run("ASAN_OPTIONS=detect_leaks=0 " + shellQuoted(tools_ + "tbxres") + " derez " + arguments, out);
  }
  std::string local(const std::string& name) const { return directory_ + "/" + name; }

  // EXPECT is used rather than ASSERT because ASSERT cannot be used in a function that returns a
  // value. A failed read records a failure and returns the vector as readAll left it.
  static std::vector<CompiledResource> resourcesOf(const std::string& path) {
    tbx::rez::ResourceManagerFiles files;
    std::vector<CompiledResource> resources;
    EXPECT_TRUE(files.readAll(path, &resources)) << path;
    return resources;
  }

  static void expectSameResources(const std::string& expectedPath, const std::string& gotPath) {
    std::vector<CompiledResource> expected = resourcesOf(expectedPath);
    std::vector<CompiledResource> got = resourcesOf(gotPath);
    // Stopping on a size mismatch keeps the loop from indexing past the shorter vector.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      // The trace prints the type as its integer value, alongside the id.
      SCOPED_TRACE(std::to_string(expected[i].type) + " " + std::to_string(expected[i].id));
      EXPECT_EQ(got[i].type, expected[i].type);
      EXPECT_EQ(got[i].id, expected[i].id);
      EXPECT_EQ(got[i].name, expected[i].name);
      EXPECT_EQ(got[i].attributes, expected[i].attributes);
      EXPECT_TRUE(got[i].data == expected[i].data);
    }
  }

  std::string tools_;
  std::string directory_;
};

TEST_F(RezTool, RoundTripsEveryFixtureByteForByte) {
  const struct {
    const char* name;
    bool compressed;  // compressed data cannot be shown field by field
  } cases[] = {{"empty.rsrc", false},          {"testfile.rsrc", false},       {"Finder Help.rsrc", false},
               {"Finder.rsrc", false},         {"Install.rsrc", false},        {"unicode.textClipping.rsrc", false},
               {"compressed/Finder.rsrc", true}, {"compressed/Finder Help.rsrc", true}};
  const std::set<std::string> declared = {"MENU", "MBAR", "WIND", "DLOG", "DITL", "ALRT", "CNTL", "STR ", "STR#",
                                          "TEXT", "styl", "vers", "SIZE", "BNDL", "FREF", "ICON", "ICN#", "ics#",
                                          "icl4", "icl8", "ics4", "ics8", "CURS", "PAT ", "PAT#", "PICT", "clut",
                                          "pltt", "dctb", "wctb", "actb", "cctb", "ppat", "cicn", "TBXD"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string source = local("out.r");
    // Every case reuses out.r and out.rsrc in the test's folder, overwriting the previous case's
    // files.
    ToolRun decompiled = derez(shellQuoted(outsidePath(c.name)), source);
    ASSERT_EQ(decompiled.status, 0) << decompiled.out;
    ToolRun compiled = rez("-o " + shellQuoted(local("out.rsrc")) + " " + shellQuoted(source));
    ASSERT_EQ(compiled.status, 0) << compiled.out;
    // This compares by position, so the tool must write resources back in the order the fixture
    // holds them.
    expectSameResources(outsidePath(c.name), local("out.rsrc"));
    if (c.compressed) continue;
    // Every resource whose type has a declaration is shown field by field.
    std::string text = readText(source);
    // "\ndata '" is 7 characters, so the type starts at at + 7. For "\ndata 'STR#' (128)",
    // substr(at + 7, 4) gives "STR#". A statement on the very first line has no newline before it
    // and is not examined.
    for (size_t at = text.find("\ndata '"); at != std::string::npos; at = text.find("\ndata '", at + 1)) {
      std::string type = text.substr(at + 7, 4);
      // The message shows the first 40 characters of the offending statement, starting after its
      // newline.
      EXPECT_EQ(declared.count(type), 0u) << "shown as data: " << text.substr(at + 1, 40);
    }
  }
}

TEST_F(RezTool, EveryStandardTypeDecompilesFieldByField) {
  std::string sample = std::string(TBX_SOURCE_DIR) + "/tests/tbxrez/sample/types.r";
  ToolRun compiled = rez("-o " + shellQuoted(local("types.rsrc")) + " " + shellQuoted(sample));
  ASSERT_EQ(compiled.status, 0) << compiled.out;
  ToolRun decompiled = derez(shellQuoted(local("types.rsrc")), local("types.r"));
  ASSERT_EQ(decompiled.status, 0) << decompiled.out;
  std::string text = readText(local("types.r"));
  EXPECT_EQ(text.find("\ndata '"), std::string::npos) << text;
  EXPECT_NE(text.find("resource 'cicn' (128)"), std::string::npos);
  ToolRun again = rez("-o " + shellQuoted(local("again.rsrc")) + " " + shellQuoted(local("types.r")));
  ASSERT_EQ(again.status, 0) << again.out;
  expectSameResources(local("types.rsrc"), local("again.rsrc"));
}

// The sample is compiled by the build with tbx_rez_compile.
TEST_F(RezTool, SampleApplicationReadsItsResourcesBack) {
  // A positive reference number means the file opened. Otherwise the Resource Manager's last error
  // is printed.
  short refNum = open(TBXREZ_SAMPLE_RSRC);
  ASSERT_GT(refNum, 0) << ResError();

  // GetResource searches every open resource file, while Get1Resource below looks only in the
  // current one.
  Handle menuBar = GetResource(fourCC("MBAR"), 128);
  ASSERT_NE(menuBar, nullptr);
  // MBAR holds a menu count and then one ID per word. Offset 4 is the second ID, 129, the File
  // menu.
  EXPECT_EQ(wordAt(*menuBar, 0), 3);
  EXPECT_EQ(wordAt(*menuBar, 4), 129);

  Handle file = Get1Resource(fourCC("MENU"), 129);
  ASSERT_NE(file, nullptr);
  const unsigned char* menu = reinterpret_cast<const unsigned char*>(*file);
  // MENU layout as read here: the ID at 0, the enable flags long at 10, the title length byte at
  // 14 and the title from 15.
  EXPECT_EQ(wordAt(menu, 0), 129);
  EXPECT_EQ(longAt(menu, 10), 0xFFFFFFFFu);  // all items and the menu enabled
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(menu + 15), menu[14]), "File");
  const unsigned char* item = menu + 15 + menu[14];
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(item + 1), item[0]), "New");
  // An item is a length byte, its text, an icon byte and then the key equivalent. For "New",
  // item[0] is 3, so item[5] is the key 'N'.
  EXPECT_EQ(item[1 + item[0] + 1], 'N');
  Str255 name;
  short id = 0;
  ResType type = 0;
  GetResInfo(file, &id, &type, name);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "File");
  // The Edit menu, ID 130, must carry the preload attribute. Other attribute bits are masked off.
  EXPECT_EQ(GetResAttrs(Get1Resource(fourCC("MENU"), 130)) & resPreload, resPreload);

  Handle window = GetResource(fourCC("WIND"), 128);
  ASSERT_NE(window, nullptr);
  // WIND layout: the bounds rectangle is top, left, bottom, right at 0..7, so offset 0 is top 40
  // and offset 6 is right 490. The procID is at 8. After visible, goAway and refCon, the title
  // length byte lands at 18.
  EXPECT_EQ(wordAt(*window, 0), 40);
  EXPECT_EQ(wordAt(*window, 6), 490);
  EXPECT_EQ(wordAt(*window, 8), 8);  // zoomDocProc
  EXPECT_EQ(std::string(*window + 19, static_cast<size_t>((*window)[18])), "Untitled");

  Handle dialog = GetResource(fourCC("DLOG"), 200);
  ASSERT_NE(dialog, nullptr);
  // DLOG shares WIND's layout up to 18, where the item list ID replaces the title.
  EXPECT_EQ(wordAt(*dialog, 18), 200);  // the item list
  Handle items = GetResource(fourCC("DITL"), 200);
  ASSERT_NE(items, nullptr);
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(*items);
  // The first word is the item count minus one, so 10 means the eleven kinds listed below.
  ASSERT_EQ(wordAt(bytes, 0), 10);
  const unsigned char kinds[] = {4, 4, 5, 6, 6, 7, 0x88, 16, 0xA0, 0xC0, 0x80};
  size_t at = 2;
  for (unsigned char kind : kinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    ASSERT_LE(at + 14, static_cast<size_t>(GetHandleSize(items)));
    EXPECT_EQ(bytes[at + 12], kind);
    // Each item is a 4-byte placeholder, an 8-byte rectangle, the kind at 12 and a data length at
    // 13, with the data padded to an even size. A length of 5 advances at by 14 + 6 = 20.
    at += 14 + ((bytes[at + 13] + 1u) & ~1u);
  }
  // Ending exactly at the handle size shows no bytes follow the last item.
  EXPECT_EQ(at, static_cast<size_t>(GetHandleSize(items)));

  Handle alert = GetResource(fourCC("ALRT"), 300);
  ASSERT_NE(alert, nullptr);
  // ALRT holds its item list ID at 8, right after the 8-byte rectangle.
  EXPECT_EQ(wordAt(*alert, 8), 300);

  Str255 text;
  // Indices are 1-based. "^0" must survive compilation as literal text.
  GetIndString(text, 128, 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "The document \"^0\" could not be opened.");
  GetIndString(text, 128, 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "Version 1.2");

  Handle version = GetResource(fourCC("vers"), 1);
  ASSERT_NE(version, nullptr);
  // The vers layout read here: the major version at 0, the stage at 2 and the short version
  // string's length byte at 6.
  EXPECT_EQ(static_cast<unsigned char>((*version)[0]), 0x01);
  EXPECT_EQ(static_cast<unsigned char>((*version)[2]), 0x60);  // beta
  EXPECT_EQ(std::string(*version + 7, static_cast<size_t>((*version)[6])), "1.2b3");

  Handle size = GetResource(fourCC("SIZE"), -1);
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(GetHandleSize(size), 10);
  Handle extension = GetResource(fourCC("TBXD"), 200);
  ASSERT_NE(extension, nullptr);
  EXPECT_EQ(wordAt(*extension, 2), 3);  // entries, host order
  CloseResFile(refNum);
}

// Adding with -a applies second.r to file.rsrc. TEXT 2 is deleted and TEXT 1 is renumbered to 10
// with a name and purgeable. STR 3 is new and TEXT 4 is replaced, which leaves three resources.
TEST_F(RezTool, AddsToAnExistingFile) {
  writeText(local("first.r"), "data 'TEXT' (1) { \"one\" };\ndata 'TEXT' (2) { \"two\" };\ndata 'TEXT' (4) { \"4\" };\n");
  ASSERT_EQ(rez("-o " + shellQuoted(local("file.rsrc")) + " " + shellQuoted(local("first.r"))).status, 0);
  writeText(local("second.r"),
            "#include \"Types.r\"\n"
            "delete 'TEXT' (2);\n"
            "change 'TEXT' (1) to 'TEXT' (10, \"renamed\", purgeable);\n"
            "resource 'STR ' (3) { \"three\" };\n"
            "data 'TEXT' (4) { \"four\" };\n");
  ToolRun added = rez("-a -o " + shellQuoted(local("file.rsrc")) + " " + shellQuoted(local("second.r")));
  ASSERT_EQ(added.status, 0) << added.out;
  std::vector<CompiledResource> resources = resourcesOf(local("file.rsrc"));
  ASSERT_EQ(resources.size(), 3u);
  EXPECT_EQ(resources[0].id, 10);
  EXPECT_EQ(resources[0].name, "renamed");
  EXPECT_EQ(resources[0].attributes, resPurgeable);
  EXPECT_EQ(resources[0].data, "one");
  EXPECT_EQ(resources[1].id, 4);  // replaced; the map keeps a type's resources together
  EXPECT_EQ(resources[1].data, "four");
  // 'STR ' from Types.r is a Pascal string: the length byte 5, then "three".
  EXPECT_EQ(resources[2].data, std::string("\x05three"));
}

// #include finds defs.h only through -I. kBase makes the read resource RAW 100. The renaming
// include gives COPY $$ID + kBase = 5 + 100 = 105 and keeps the name "prefs". PART joins PREF's 4
// bytes with raw.bin's 5, 9 bytes in all.
TEST_F(RezTool, StatementsReadOtherFiles) {
  writeText(local("other.r"), "data 'PREF' (5, \"prefs\") { $\"0102 0304\" };\n");
  ASSERT_EQ(rez("-o " + shellQuoted(local("other.rsrc")) + " " + shellQuoted(local("other.r"))).status, 0);
  // The length is given because the text begins with a NUL byte.
  writeText(local("raw.bin"), std::string("\0\1raw", 5));
  std::filesystem::create_directories(local("inc"));
  writeText(local("inc/defs.h"), "#define kBase 100\n");
  writeText(local("main.r"),
            "#include \"defs.h\"\n"
            "read 'RAW ' (kBase) \"raw.bin\";\n"
            "include \"other.rsrc\";\n"
            "include \"other.rsrc\" 'PREF' (5) as 'COPY' ($$ID + kBase, $$Name);\n"
            "data 'PART' (1) { $$Resource(\"other.rsrc\", 'PREF', 5) $$Read(\"raw.bin\") };\n");
  // -D UNUSED=1 is never referred to in main.r; it only checks that the option is accepted.
  ToolRun compiled = rez("-I " + shellQuoted(local("inc")) + " -D UNUSED=1 -o " + shellQuoted(local("main.rsrc")) +
                         " " + shellQuoted(local("main.r")));
  ASSERT_EQ(compiled.status, 0) << compiled.out;
  std::vector<CompiledResource> resources = resourcesOf(local("main.rsrc"));
  ASSERT_EQ(resources.size(), 4u);
  EXPECT_EQ(resources[0].id, 100);
  EXPECT_EQ(resources[0].data, std::string("\0\1raw", 5));
  EXPECT_EQ(resources[1].name, "prefs");
  EXPECT_EQ(resources[2].type, fourCC("COPY"));
  EXPECT_EQ(resources[2].id, 105);
  EXPECT_EQ(resources[2].name, "prefs");
  EXPECT_EQ(resources[3].data, std::string("\1\2\3\4\0\1raw", 9));
}

// A failed compile must leave an existing output file byte-identical, whether replacing or adding.
// It must create no output when none existed and leave no temporary file. Usage errors exit with
// 2, compile errors with 1.
TEST_F(RezTool, ErrorsWriteNothing) {
  writeText(local("good.r"), "data 'TEXT' (1) { \"kept\" };\n");
  ASSERT_EQ(rez("-o " + shellQuoted(local("kept.rsrc")) + " " + shellQuoted(local("good.r"))).status, 0);
  Bytes before = readBytes(local("kept.rsrc"));
  writeText(local("bad.r"), "data 'TEXT' (2) { \"new\" };\n\ndata 'TEXT' (3) { oops };\n");
  const struct {
    const char* name;
    std::string arguments;
  } cases[] = {{"replacing", "-o " + shellQuoted(local("kept.rsrc"))},
               {"adding", "-a -o " + shellQuoted(local("kept.rsrc"))}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ToolRun r = rez(c.arguments + " " + shellQuoted(local("bad.r")));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(local("bad.r") + ":3:19: error:"), std::string::npos) << r.out;
    EXPECT_TRUE(readBytes(local("kept.rsrc")) == before);
  }
  std::string many;
  // 3000 resources of one type make the tool refuse, with a message that starts with the counts.
  for (int id = 0; id < 3000; ++id) many += "data 'MANY' (" + std::to_string(id) + ") { };\n";
  writeText(local("many.r"), many);
  ToolRun tooMany = rez("-o " + shellQuoted(local("kept.rsrc")) + " " + shellQuoted(local("many.r")));
  EXPECT_EQ(tooMany.status, 1);
  EXPECT_NE(tooMany.out.find("3000 resources of 1 types are more than"), std::string::npos) << tooMany.out;
  EXPECT_TRUE(readBytes(local("kept.rsrc")) == before);
  ToolRun fresh = rez("-o " + shellQuoted(local("fresh.rsrc")) + " " + shellQuoted(local("bad.r")));
  EXPECT_EQ(fresh.status, 1);
  EXPECT_FALSE(std::filesystem::exists(local("fresh.rsrc")));
  // Only good.r, kept.rsrc, bad.r and many.r may remain, so a leftover temporary file would make
  // five.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory_), {}), 4);  // no stray temporary file
  EXPECT_EQ(rez("").status, 2);
  EXPECT_EQ(derez("", local("none.r")).status, 2);
}

// 'STR#(128:129)' selects an ID range of one type, and a bare `vers` selects the whole type.
// "\nresource '" is 11 characters, which places the type at at + 11.
TEST_F(RezTool, DerezSelectsResources) {
  ToolRun r = derez(shellQuoted(outsidePath("Finder.rsrc")) + " 'STR#(128:129)' vers", local("some.r"));
  ASSERT_EQ(r.status, 0) << r.out;
  std::string text = readText(local("some.r"));
  size_t statements = 0;
  for (size_t at = text.find("\nresource '"); at != std::string::npos; at = text.find("\nresource '", at + 1)) {
    std::string type = text.substr(at + 11, 4);
    EXPECT_TRUE(type == "STR#" || type == "vers") << type;
    ++statements;
  }
  EXPECT_GE(statements, 2u);
  // A malformed range is a usage error (2), while an unreadable input file is an ordinary failure
  // (1).
  EXPECT_EQ(derez(shellQuoted(outsidePath("Finder.rsrc")) + " 'STR#(x)'", local("bad.r")).status, 2);
  EXPECT_EQ(derez(shellQuoted(local("missing.rsrc")), local("missing.r")).status, 1);
}

}  // namespace
