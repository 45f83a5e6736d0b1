// The tbxres tool on the fixtures: listing, extracting in file and host
// order, adding, removing and compacting, its errors, and files it writes
// read back by an independent reader (fontTools' macRes).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "TBXLib.h"
#include "resource_fixture.h"
#include "tool_run.h"
#include "resources/resource_map.h"

namespace {

using namespace restest;

using namespace tooltest;

// Runs the built tbxres binary through the shell on fixture resource files and checks its exit
// status and output. Expected bytes come from storedBytes, which reads the fork header and
// resource map through the library rather than through the tool. Each test gets a fresh temporary
// directory for the files it writes or damages, and the whole test is skipped when the binary is
// missing. Damaged inputs are made by finding a resource's stored bytes inside a copied fork with
// std::search and patching them in place.
std::string toolPath() { return toolsFolder() + "tbxres"; }

// Counts newline characters, so a final line without one is not counted; list prints one line per
// resource, so empty output counts as 0.
size_t lines(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// The stored bytes of (type, id) in a fork.
Bytes storedBytes(const Bytes& fork, ResType type, short id) {
  tbx::ForkHeader header = tbx::readForkHeader(fork.data());
  tbx::ResourceMap map;
  // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions returning
  // void.
  EXPECT_EQ(tbx::parseResourceMap(fork.data() + header.mapOffset, header.mapLength, &map, nullptr), noErr);
  const tbx::ResourceEntry* entry = map.findById(type, id);
  // An absent resource gives empty bytes, which then fail any comparison with real data.
  if (entry == nullptr) return {};
  // The entry's offset is relative to the data section; at that position a 4-byte length precedes
  // the data, so with dataOffset 256 and entry offset 10 the length sits at 266 and the data
  // starts at 270.
  uint32_t at = header.dataOffset + entry->dataOffset;
  return Bytes(fork.begin() + at + 4, fork.begin() + at + 4 + TBX_GetByteSwapLONG(fork.data() + at));
}

class TbxresTool : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = toolPath();
    // Skipping here leaves directory_ empty, which TearDown checks before removing anything.
    if (!std::filesystem::exists(tool_)) GTEST_SKIP() << "tbxres is not built";
    char pattern[] = "/tmp/tbxrestool.XXXXXX";
    // mkdtemp rewrites the XXXXXX in pattern, so pattern then holds the new directory's path.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
  }
  // Arguments are passed to the shell as given, so callers must quote every path themselves.
  ToolRun tool(const std::string& arguments) { return run(shellQuoted(tool_) + " " + arguments); }
  std::string local(const std::string& name) const { return directory_ + "/" + name; }

  std::string tool_;
  std::string directory_;
};

TEST_F(TbxresTool, ListsEveryResourceOfTheFixtures) {
  const struct {
    const char* name;
    size_t resources;
  } cases[] = {{"empty.rsrc", 0}, {"testfile.rsrc", 4}, {"Finder Help.rsrc", 80}, {"Finder.rsrc", 483},
               {"Install.rsrc", 1595}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ToolRun r = tool("list " + shellQuoted(outsidePath(c.name)));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(lines(r.out), c.resources);
  }
  ToolRun named = tool("list " + shellQuoted(outsidePath("testfile.rsrc")));
  // Checks the line layout too: the quoted type padded to a column, then the ID right-aligned.
  EXPECT_NE(named.out.find("'STR '    129"), std::string::npos) << named.out;
  EXPECT_NE(named.out.find("The Name with Attributes"), std::string::npos);
}

// Errors and damage are reported with a status, in words, with the
// resource and what is wrong, on standard error only; --help is no error.
TEST_F(TbxresTool, ErrorsAreReportedWithAStatus) {
  Bytes fork = readBytes(outsidePath("compressed/Finder Help.rsrc"));
  // victim is the data after the length word, so at points to the stored data's first byte.
  const Bytes victim = storedBytes(fork, fourCC("hmnu"), 1252);
  auto at = std::search(fork.begin(), fork.end(), victim.begin(), victim.end());
  ASSERT_NE(at, fork.end());
  at[14] = 0x00;
  at[15] = 0x07;  // an unknown decompressor
  writeBytes(local("bad.rsrc"), fork);
  const std::string bad = shellQuoted(local("bad.rsrc"));

  Bytes cut = readBytes(outsidePath("testfile.rsrc"));
  tbx::ForkHeader header = tbx::readForkHeader(cut.data());
  // Writing 0x7F to this map byte pushes the offset far past the map, which the "a map in words"
  // case expects to be reported as mapReadErr.
  cut[header.mapOffset + 26] = 0x7F;  // the name list far past the map
  writeBytes(local("badmap.rsrc"), cut);

  Bytes longer = readBytes(outsidePath("testfile.rsrc"));
  const Bytes first = storedBytes(longer, fourCC("STR "), 128);
  auto data = std::search(longer.begin(), longer.end(), first.begin(), first.end());
  ASSERT_NE(data, longer.end());
  // data[-4..-1] is the length word in high-to-low byte order; a short string's upper bytes are
  // zero, so writing 0x10 into the second byte adds 0x100000.
  data[-3] = 0x10;  // its length now runs a megabyte past the file
  writeBytes(local("long.rsrc"), longer);
  const std::string pastTheEnd = shellQuoted(local("long.rsrc"));

  // Usage mistakes exit with 2 and runtime failures with 1. An empty message always matches, since
  // find("") returns 0, so the --raw case checks only its status.
  const struct {
    const char* name;
    std::string arguments;
    int status;
    const char* message;
  } cases[] = {
      {"no arguments", "", 2, "usage"},
      {"unknown command", "frob x", 2, "usage"},
      {"type too long", "extract x TYPES 1", 2, "usage"},
      {"ID not a number", "extract x TEXT one", 2, "usage"},
      {"missing file", "list " + shellQuoted(local("missing.rsrc")), 1, "cannot open"},
      {"not a resource file", "list " + shellQuoted(TBX_SOURCE_DIR "/tools/make_rsrc.py"), 1, "cannot open"},
      {"no such resource", "extract " + shellQuoted(outsidePath("testfile.rsrc")) + " TEXT 1", 1, "no such resource"},
      {"data file missing", "add " + shellQuoted(local("new.rsrc")) + " TEXT 1 " + shellQuoted(local("none")), 1,
       "cannot read"},
      {"list flags the resource", "list " + bad, 1, "damaged: "},
      {"with its type, ID and fault", "list " + bad, 1, "'hmnu' 1252: unknown decompressor"},
      {"extract says damaged", "extract " + bad + " hmnu 1252", 1, "'hmnu' 1252: unknown decompressor"},
      {"extract --host says damaged", "extract " + bad + " hmnu 1252 --host", 1, "CantDecompress (-186)"},
      {"--raw still gives the bytes", "extract " + bad + " hmnu 1252 --raw", 0, ""},
      {"list flags a length past the file", "list " + pastTheEnd, 1,
       "'STR ' 128: data length runs past the end of the file"},
      {"extract says so too", "extract " + pastTheEnd + " 'STR ' 128", 1, "data length runs past the end"},
      {"a map in words", "list " + shellQuoted(local("badmap.rsrc")), 1, "mapReadErr (-199)"},
      {"a missing file in words", "list " + shellQuoted(local("none.rsrc")), 1, "fnfErr (-43)"},
      {"help", "--help", 0, "usage: tbxres list FILE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ToolRun r = tool(c.arguments);
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
  // With standard error discarded, both the damage report and the usage message leave out empty,
  // so neither is written to standard output.
  EXPECT_EQ(run("{ " + shellQuoted(tool_) + " extract " + bad + " hmnu 1252 2>/dev/null; }").out, "");
  EXPECT_EQ(run("{ " + shellQuoted(tool_) + " frob 2>/dev/null; }").out, "");
}

TEST_F(TbxresTool, ExtractsInFileOrderOrHostOrder) {
  const std::string path = ourPath("typed.rsrc");
  const Bytes fork = readBytes(path);
  tbx::ForkHeader header = tbx::readForkHeader(fork.data());
  tbx::ResourceMap map;
  ASSERT_EQ(tbx::parseResourceMap(fork.data() + header.mapOffset, header.mapLength, &map, nullptr), noErr);
  const tbx::ResourceEntry* dlog = map.findById(fourCC("DLOG"), 128);
  ASSERT_NE(dlog, nullptr);
  uint32_t at = header.dataOffset + dlog->dataOffset;
  // The stored bytes in file order, read directly from the fork, are what plain extract must
  // reproduce.
  Bytes file(fork.begin() + at + 4, fork.begin() + at + 4 + TBX_GetByteSwapLONG(fork.data() + at));

  ASSERT_EQ(tool("extract " + shellQuoted(path) + " DLOG 128 " + shellQuoted(local("file.bin"))).status, 0);
  EXPECT_EQ(readBytes(local("file.bin")), file);
  ASSERT_EQ(tool("extract " + shellQuoted(path) + " DLOG 128 " + shellQuoted(local("host.bin")) + " --host").status, 0);
  Bytes host = file;
  // --host output must equal the file-order bytes after the library's own swap for this type and
  // ID.
  TBX_ByteSwap(1, fourCC("DLOG"), 128, static_cast<SInt32>(host.size()), host.data());
  EXPECT_EQ(readBytes(local("host.bin")), host);
  // No output path, so the data goes to standard output; the three-letter STR names the 'STR '
  // resource.
  ToolRun toStdout = tool("extract " + shellQuoted(outsidePath("testfile.rsrc")) + " STR 129");
  EXPECT_EQ(toStdout.status, 0);
  EXPECT_NE(toStdout.out.find("name and no attributes"), std::string::npos);
}

// Files the tool writes, read by fontTools' reader with the system Python.
TEST_F(TbxresTool, WrittenFilesReadBackElsewhere) {
  writeBytes(local("one.bin"), {'f', 'i', 'r', 's', 't'});
  writeBytes(local("two.bin"), {'s', 'e', 'c', 'o', 'n', 'd'});
  // Forty bytes of a resource file serve as data; the comment's point is that zzzz gets no
  // type-specific handling.
  Bytes dlog = readBytes(ourPath("typed.rsrc"));  // any bytes will do for an unknown type
  dlog.resize(40);
  writeBytes(local("three.bin"), dlog);
  const std::string file = shellQuoted(local("made.rsrc"));
  // The trailing First becomes the resource's name; the entries added without one read back as
  // None.
  ASSERT_EQ(tool("add " + file + " TEXT 128 " + shellQuoted(local("one.bin")) + " First").status, 0);
  ASSERT_EQ(tool("add " + file + " TEXT 129 " + shellQuoted(local("two.bin"))).status, 0);
  ASSERT_EQ(tool("add " + file + " zzzz 7 " + shellQuoted(local("three.bin"))).status, 0);
  ASSERT_EQ(tool("add " + file + " TEXT 130 " + shellQuoted(local("two.bin"))).status, 0);
  ASSERT_EQ(tool("remove " + file + " TEXT 130").status, 0);
  // Re-adding an existing type and ID must succeed and replace the data, so TEXT 129 ends up
  // holding one.bin's bytes, as does TEXT 128.
  ASSERT_EQ(tool("add " + file + " TEXT 129 " + shellQuoted(local("one.bin"))).status, 0) << "replaces";
  ASSERT_EQ(tool("compact " + file).status, 0);
  // Removing a resource that is absent fails with status 1 and changes nothing, leaving the three
  // entries checked below.
  EXPECT_EQ(tool("remove " + file + " TEXT 999").status, 1);

  ToolRun listed = tool("list " + file);
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(lines(listed.out), 3u) << listed.out;

  const char* script =
      "import sys\n"
      "from fontTools.misc.macRes import ResourceReader\n"
      "r = ResourceReader(sys.argv[1])\n"
      "for t in sorted(r.keys()):\n"
      "    for res in sorted(r[t], key=lambda x: x.id):\n"
      "        print(t, res.id, res.name, res.data.hex())\n";
  writeBytes(local("read.py"), Bytes(script, script + std::strlen(script)));
  // The script prints type, ID, name and data as hex in sorted order, so expected is built in the
  // same order: the two TEXT entries, then zzzz.
  ToolRun read = run("/usr/bin/python3 " + shellQuoted(local("read.py")) + " " + file);
  ASSERT_EQ(read.status, 0) << read.out;
  std::string expected = "TEXT 128 First 6669727374\nTEXT 129 None 6669727374\nzzzz 7 None ";
  for (unsigned char b : dlog) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", b);
    expected += hex;
  }
  EXPECT_EQ(read.out, expected + "\n");
}

// extract writes the data as stored (decompressed), --raw the stored
// bytes, never the in-memory fix-ups; list shows both sizes.
TEST_F(TbxresTool, ExtractsWhatIsStored) {
  const std::string typed = ourPath("typed.rsrc");
  ASSERT_EQ(tool("extract " + shellQuoted(typed) + " MENU 128 " + shellQuoted(local("menu.bin"))).status, 0);
  // MENU output must equal the bytes as stored in the file, not a form fixed up in memory.
  EXPECT_EQ(readBytes(local("menu.bin")), storedBytes(readBytes(typed), fourCC("MENU"), 128));

  const std::string packed = outsidePath("compressed/Finder Help.rsrc");
  const std::string plain = outsidePath("Finder Help.rsrc");
  ASSERT_EQ(tool("extract " + shellQuoted(packed) + " hmnu 1251 " + shellQuoted(local("data.bin"))).status, 0);
  // Decompressed output of the packed fork must match what the uncompressed fixture stores for the
  // same resource.
  EXPECT_EQ(readBytes(local("data.bin")), storedBytes(readBytes(plain), fourCC("hmnu"), 1251));
  ASSERT_EQ(tool("extract " + shellQuoted(packed) + " hmnu 1251 " + shellQuoted(local("raw.bin")) + " --raw").status, 0);
  const Bytes raw = storedBytes(readBytes(packed), fourCC("hmnu"), 1251);
  EXPECT_EQ(readBytes(local("raw.bin")), raw);
  // Confirms that --raw and plain extract really differ for a compressed resource, so the two
  // checks above are not trivially equal.
  EXPECT_NE(raw, readBytes(local("data.bin")));

  ToolRun listed = tool("list " + shellQuoted(packed));
  EXPECT_EQ(listed.status, 0);
  // The listing shows the expanded size, 120, followed by the 116 bytes actually stored.
  EXPECT_NE(listed.out.find("'hmnu'   1251      120  attrs 0x21  compressed, 116 stored"), std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find("'hmnu' -16490       36  attrs 0x20"), std::string::npos);
}

}  // namespace
