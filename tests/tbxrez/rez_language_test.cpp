// The resource description language, construct by construct: small sources
// and the bytes each must compile to, and errors with their positions.
// Everything here runs the compiler in memory; nothing is written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "lang/rez_compiler.h"

namespace {

using namespace tbx::rez;

// Everything one compile leaves behind. The resources are taken even when compiling fails.
struct Result {
  bool ok = false;
  std::string error;
  std::vector<std::string> warnings;
  std::vector<CompiledResource> resources;
};

// Each call runs a fresh compiler on a source named "test.r", so positions in errors and warnings
// begin "test.r:line:column".
Result compile(const std::string& source) {
  Result result;
  Diagnostics diagnostics;
  SearchPath searchPath;
  searchPath.defaultDirs.push_back(TBXREZ_RINCLUDES);
  Compiler compiler(diagnostics, searchPath, nullptr);
  result.ok = compiler.compileText("test.r", source);
  result.error = diagnostics.firstError();
  result.warnings = diagnostics.warnings();
  result.resources = compiler.takeResources();
  return result;
}

// Writes two uppercase digits per byte so results compare with the expected strings directly. For
// example, the bytes 0x01 and 0xFE give "01FE".
std::string hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (char c : bytes) {
    text += kDigits[static_cast<unsigned char>(c) >> 4];
    // The low four bits are the same whether char is signed or not, so no cast is needed here.
    text += kDigits[c & 15];
  }
  return text;
}

// The data of resource 'TEST' (1) after the declaration `fields`.
struct Case {
  const char* name;
  const char* fields;
  const char* values;
  const char* expected;
};

// The bitstring row packs 1, 5 and 9 as 1, 101 and 1001, which is 0xD9, and the fill adds 00.
// Named values a, b, c = 7, d give d = 8. The start label sits at bit 16 and end at bit 56, so (56
// - 16) / 8 = 5. In 16 bits, -7 / 2 gives FFFD and ~0 ^ 0xF0 gives FF0F.
const Case kFieldCases[] = {
    {"integer sizes", "byte; integer; longint;", "1, -2, 0x12345678", "01FFFE12345678"},
    {"booleans and bitstrings pack", "boolean; bitstring[3]; unsigned bitstring[4]; fill bit[8];", "1, 5, 9",
     "D900"},
    {"named values count on", "integer a, b, c = 7, d;", "d", "0008"},
    {"a constant takes no value", "integer = 3; byte;", "9", "000309"},
    {"unsigned and radix modifiers", "unsigned hex byte; decimal integer; literal longint;", "0xFF, 2, 'APPL'",
     "FF0002" "4150504C"},
    {"char", "char; char tab = \"\\t\";", "\"A\", tab", "4109"},
    {"string kinds", "string; pstring; wstring; cstring;", "\"a\", \"bc\", \"d\", \"e\"",
     "61" "026263" "000164" "6500"},
    {"fixed strings pad", "string[3]; pstring[2]; cstring[3];", "\"a\", \"b\", \"c\"", "610000" "016200" "630000"},
    {"hex strings", "hex string;", "$\"0A0B 0C\" $\"0D\"", "0A0B0C0D"},
    {"point and rect", "point; rect;", "{1, -1}, {1, 2, 3, 4}", "0001FFFF0001000200030004"},
    {"fill and align", "byte; fill byte[2]; align long; byte; align word;", "1, 2", "01000000" "0200"},
    {"string escapes", "string;", "\"\\r\\n\\t\\\\\\\"\\0x41\\$42\\101\\0d067\\0b01000100\\?\"",
     "0D0A095C22414241434" "47F"},
    {"numbers in every base", "byte; byte; byte; byte; longint;", "0x10, $20, 010, 0b11, 'ab'",
     "10200803" "00006162"},
    {"operators and precedence", "integer; integer; integer; integer; integer; integer;",
     "1 + 2 * 3, (1 + 2) * 3, 1 << 4 | 1, -7 / 2, 7 % 3 == 1 && !0, ~0 ^ 0xF0",
     "0007" "0009" "0011" "FFFD" "0001" "FF0F"},
    {"array counts and indices", "integer = $$CountOf(list); array list { integer = $$ArrayIndex(list); byte; };",
     "{ 7; 8; 9 }", "0003" "000107" "000208" "000309"},
    {"array elements apart by commas", "array { byte; pstring; };", "{ 1, \"a\", 2, \"b\"; 3, \"c\" }",
     "010161" "020162" "030163"},
    {"fixed and nested arrays",
     "array [2] { integer = $$CountOf(inner); array inner { byte; }; };", "{ {1; 2}; {} }", "0002" "0102" "0000"},
    {"switch cases by key",
     "array { switch { case One: key byte = 1; integer; case Two: key byte = 2; pstring; }; };",
     "{ One { 5 }; Two { \"x\" } }", "010005" "020178"},
    {"labels are bit offsets", "integer = (end - start) / 8; start: longint; byte; end:", "1, 2", "0005" "00000001" "02"},
    {"labels in array elements",
     "array elems { s: byte; integer = (e - s) / 8; e: };", "{ 1; 2 }", "010003" "020003"},
    {"reading data back", "a: integer; byte = $$Byte(a) + 1; integer = $$Word(a); byte = $$BitField(a, 12, 4);",
     "0x1234", "1234" "13" "1234" "04"},
    {"reading data written later", "integer = $$Word(b); b: integer = 5;", "", "00050005"},
    {"string length from the data", "n: byte; hex string[$$Byte(n) * 2];", "2, $\"0102\"", "02" "0102" "0000"},
    {"$$Format", "pstring;", "$$Format(\"%d-%03d-%s-%X\", 7, 5, \"z\", 255)", "0A" "372D3030352D7A2D4646"},
    {"resource header functions", "integer = $$ID; literal longint = $$Type; pstring = $$Name;", "",
     "0001" "54455354" "01" "6E"},
};

TEST(RezLanguage, FieldsCompileToTheirBytes) {
  for (const Case& c : kFieldCases) {
    SCOPED_TRACE(c.name);
    // Every row uses resource 'TEST' with ID 1 and name "n", which the header-function row reads
    // back as 0001, 54455354 and 01 6E.
    std::string source = std::string("type 'TEST' { ") + c.fields + " };\nresource 'TEST' (1, \"n\") { " + c.values +
                         " };\n";
    Result r = compile(source);
    ASSERT_TRUE(r.ok) << r.error << "\n" << source;
    ASSERT_EQ(r.resources.size(), 1u);
    EXPECT_EQ(hex(r.resources[0].data), c.expected) << source;
  }
}

// Each source compiles under a one-integer type 'T', so the expected value is one 16-bit word. In
// the first row, W is expanded only at use, after V was redefined as 1, so it gives 1 * 2 = 2.
TEST(RezLanguage, PreprocessorChoosesAndExpands) {
  const struct {
    const char* name;
    const char* source;
    const char* expected;
  } cases[] = {
      {"define and undef", "#define V 2 + 3\n#define W V * 2\n#undef V\n#define V 1\nresource 'T' (1) { W };",
       "0002"},
      {"if, elif, else", "#define A 2\n#if A == 1\nresource 'T' (1) { 1 };\n#elif A == 2 && defined(A)\n"
                         "resource 'T' (1) { 2 };\n#else\nresource 'T' (1) { 3 };\n#endif", "0002"},
      {"ifdef and ifndef nest", "#ifdef NOPE\n#if 1\nbroken\n#endif\n#else\n#ifndef NOPE\nresource 'T' (1) { 9 };\n"
                                "#endif\n#endif", "0009"},
      {"macros with arguments", "#define SUM(a, b) ((a) + (b))\n#define TWICE(x) SUM(x, x)\n"
                                "resource 'T' (1) { TWICE(SUM(1, (2))) };", "0006"},
      {"arguments over lines", "#define F(x, y) x - y\n#define G F\nresource 'T' (1) { G\n(9,\n 2) };", "0007"},
      {"a macro name without arguments", "#define F(x) x\n#if defined(F) && F(1)\nresource 'T' (1) { 5 };\n#endif",
       "0005"},
      {"comments and line joins", "/* a\n comment */\n#define X \\\n 4 // trailing\nresource 'T' (1) { X };", "0004"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = compile(std::string("type 'T' { integer; };\n") + c.source + "\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.resources.size(), 1u);
    EXPECT_EQ(hex(r.resources[0].data), c.expected);
  }
}

// Attributes add up as the Resource Manager's bits: purgeable and locked give 0x30, while sysheap,
// preload, protected and changed give 0x4E. A number such as 0x81 is taken as it stands. ID 150
// falls in the (100:199) declaration and so gets a single byte. 'T' (5) is deleted, and 'U' (3)
// becomes 'V' (30), keeping its data and its place, which leaves five resources.
TEST(RezLanguage, StatementsMakeChangeAndDeleteResources) {
  Result r = compile(
      "type 'T' { integer; };\n"
      "type 'T' (100:199) { byte; };\n"
      "type 'U' as 'T';\n"
      "resource 'T' (1, \"one\", purgeable, locked) { 1 };\n"
      "resource 'T' (150) { 2 };\n"
      "resource 'U' (3, sysheap, preload, protected, changed) { 3 };\n"
      "data 'D' (4) { $\"0102\" \"ab\" };\n"
      "resource 'T' (5) { 5 };\n"
      "delete 'T' (5);\n"
      "change 'U' (3) to 'V' (30, \"moved\");\n"
      "resource 'T' (6, 0x81) { 6 };\n");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.resources.size(), 5u);
  const struct {
    const char* type;
    int id;
    const char* name;
    int attributes;
    const char* data;
  } expected[] = {{"T   ", 1, "one", 0x30, "0001"}, {"T   ", 150, "", 0, "02"}, {"D   ", 4, "", 0, "01026162"},
                  {"V   ", 30, "moved", 0x4E, "0003"}, {"T   ", 6, "", 0x81, "0006"}};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const CompiledResource& got = r.resources[i];
    uint32_t type = 0;
    // Packs the four characters, most significant first, into the type code; short types are
    // padded with spaces.
    for (int k = 0; k < 4; ++k) type = type << 8 | static_cast<unsigned char>(expected[i].type[k]);
    EXPECT_EQ(got.type, type);
    EXPECT_EQ(got.id, expected[i].id);
    EXPECT_EQ(got.name, expected[i].name);
    EXPECT_EQ(got.attributes, expected[i].attributes);
    EXPECT_EQ(hex(got.data), expected[i].data);
  }
}

// 150 additions of 1 give 0x96. The 'STR ' resource comes first, because the resources are listed
// in the order they are defined. A sum of 1000 additions is refused with "too many operators".
TEST(RezLanguage, SystemIncludesAndLongExpressionsAreRead) {
  std::string sum = "0";
  for (int i = 0; i < 150; ++i) sum += " + 1";
  Result r = compile("#include <Types.r>\nresource 'STR ' (1) { \"x\" };\ntype 'T' { integer; };\nresource 'T' (1) { " +
                     sum + " };\n");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.resources.size(), 2u);
  EXPECT_EQ(hex(r.resources[1].data), "0096");
  std::string tooLong = "0";
  for (int i = 0; i < 1000; ++i) tooLong += " + 1";
  Result refused = compile("type 'T' { integer; };\nresource 'T' (1) { " + tooLong + " };\n");
  EXPECT_NE(refused.error.find("too many operators"), std::string::npos) << refused.error;
}

TEST(RezLanguage, DatesComeFromTheBuildTime) {
  // SOURCE_DATE_EPOCH of 0 under UTC makes the date functions report Unix time 0.
  setenv("SOURCE_DATE_EPOCH", "0", 1);
  setenv("TZ", "UTC", 1);
  tzset();
  Result r = compile(
      "type 'T' { integer; byte; pstring; pstring; };\n"
      "resource 'T' (1) { $$Year, $$Month, $$Date, $$Time };\n");
  unsetenv("SOURCE_DATE_EPOCH");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.resources.size(), 1u);
  const std::string& data = r.resources[0].data;
  // The year 1970 is 0x07B2 and January is 01. The pstring's length byte sits at offset 3, the
  // 25-character date follows, and the time string starts after its length byte at offset 29.
  EXPECT_EQ(hex(data.substr(0, 3)), "07B201");
  EXPECT_EQ(data.substr(4, 25), "Thursday, January 1, 1970");
  EXPECT_EQ(data.substr(30), "12:00:00 AM");
}

// 300 in a byte keeps its low 8 bits, 300 - 256 = 44 = 0x2C. "abc" in pstring[2] keeps its length
// byte 02 and "ab". Each cut gives a warning, and the first is placed at column 20, where 300
// begins.
TEST(RezLanguage, ValuesTooWideAreWarnedAbout) {
  Result r = compile("type 'T' { byte; pstring[2]; };\nresource 'T' (1) { 300, \"abc\" };\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(hex(r.resources[0].data), "2C026162");
  ASSERT_EQ(r.warnings.size(), 2u);
  EXPECT_NE(r.warnings[0].find("test.r:2:20: warning"), std::string::npos) << r.warnings[0];
}

TEST(RezLanguage, ErrorsGiveTheirPlace) {
  const struct {
    const char* name;
    const char* source;
    const char* error;
  } cases[] = {
      {"unknown statement", "frob 'T';", "test.r:1:1: error: unknown statement 'frob'"},
      {"no declaration", "resource 'NONE' (1) { };", "test.r:1:10: error: no type declaration for 'NONE'"},
      {"missing value", "type 'T' { integer; integer; };\nresource 'T' (1) { 1 };",
       "test.r:2:20: error: missing value: a number expected"},
      {"too many values", "type 'T' { integer; };\nresource 'T' (1) { 1, 2 };",
       "test.r:2:23: error: too many values for the type"},
      {"positioning without its declaration",
       "#include \"Types.r\"\nresource 'DLOG' (1) { {0, 0, 1, 1}, dBoxProc, visible, noGoAway, 0, 1, \"\", centerMainScreen };",
       "test.r:2:76: error: too many values for the type (a positioning word needs SystemSevenOrLater"},
      {"undefined name", "type 'T' { integer a; };\nresource 'T' (1) { b };", "test.r:2:20: error: undefined name b"},
      {"duplicate resource", "type 'T' { integer; };\nresource 'T' (1) { 1 };\nresource 'T' (1) { 2 };",
       "test.r:3:1: error: the resource 'T   ' (1) is already defined"},
      {"ID out of range", "data 'T' (40000) { };", "test.r:1:11: error: a resource ID is between -32768 and 32767"},
      {"unterminated string", "data 'T' (1) { \"abc };", "test.r:1:16: error: unterminated string"},
      {"bad escape", "data 'T' (1) { \"a\\q\" };", "test.r:1:19: error: bad escape sequence \\q"},
      {"odd hex string", "data 'T' (1) { $\"ABC\" };", "test.r:1:16: error: hex string with an odd number of digits"},
      {"missing brace", "type 'T' { integer;\n", "error: expected '}' but found the end of the input"},
      {"unknown case", "type 'T' { switch { case A: key byte = 1; }; };\nresource 'T' (1) { B { } };",
       "test.r:2:20: error: no case named B"},
      {"fixed array count", "type 'T' { array [2] { byte; }; };\nresource 'T' (1) { { 1 } };",
       "test.r:2:20: error: the array takes 2 elements, not 1"},
      {"unterminated if", "#if 1\n", "test.r:1:1: error: #if without #endif"},
      {"error directive", "\n  #error not for this system", "test.r:2:3: error: #error not for this system"},
      {"missing include", "#include \"nowhere.r\"", "test.r:1:1: error: cannot find the include file \"nowhere.r\""},
      {"division by zero", "type 'T' { integer; };\nresource 'T' (1) { 1 / 0 };",
       "test.r:2:22: error: division by zero"},
      {"undefined label", "type 'T' { integer = nowhere; };\nresource 'T' (1) { };",
       "test.r:1:22: error: undefined name nowhere"},
      {"nesting beyond reason", "data 'T' (1) { {{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{"
                               "{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{"
                               "{{{{{{{{{{{{{ } };", "error: the values are nested too deeply"},
      {"macros expanding beyond reason",
       "#define A B B B B\n#define B C C C C\n#define C D D D D\n#define D E E E E\n#define E F F F F\n"
       "#define F G G G G\n#define G H H H H\n#define H I I I I\n#define I J J J J\n#define J K K K K\nA",
       "test.r:11:1: error: the macro expands into too many tokens"},
      {"macro arguments miscounted", "#define F(x) x\ndata 'T' (F(1, 2)) { };", "test.r:2:11: error: F takes 1 arguments, not 2"},
      {"macro arguments unended", "#define F(x) x\ndata 'T' (F(1 { };", "test.r:2:11: error: the arguments of F do not end"},
      {"key without value", "type 'T' { switch { case A: key byte; }; };", "test.r:1:29: error: a key field needs a value"},
  };
  // The expected text must appear somewhere in the first error. In "too many values", column 23 is
  // where the extra value 2 stands.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = compile(c.source);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

// Sources cut and changed at random compile or fail with a placed error;
// the sanitizers watch that nothing goes out of bounds on the way.
TEST(RezLanguage, MangledSourcesFailCleanly) {
  // Reads a sample file whole in binary mode; a file that cannot be opened gives an empty string.
  auto readSample = [](const char* name) {
    std::ifstream in(std::string(TBX_SOURCE_DIR) + "/tests/tbxrez/sample/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  std::string original = readSample("app.r");
  const std::string include = "#include \"sample_ids.h\"";
  ASSERT_NE(original.find(include), std::string::npos);
  // Pastes sample_ids.h into the source with kSampleMinor defined, since the in-memory compile has
  // no path to that header.
  original.replace(original.find(include), include.size(), "#define kSampleMinor 2\n" + readSample("include/sample_ids.h"));
  // The unmangled source must compile, so any later failure comes from the mangling.
  ASSERT_TRUE(compile(original).ok) << compile(original).error;
  const char kAlphabet[] = "{}()[];,:=+-*/$\"'\\#\n 0x7Fabc";
  std::mt19937 random(25);
  for (int round = 0; round < 150; ++round) {
    std::string source = original;
    // Makes 1 to 4 edits per round, as 1 + round % 4. Each edit erases up to 8 characters, inserts
    // one character from kAlphabet, or cuts the source off at a random point.
    for (int k = 0; k < 1 + round % 4; ++k) {
      size_t at = random() % source.size();
      switch (random() % 3) {
        case 0: source.erase(at, 1 + random() % 8); break;
        // Leaves out the array's terminating NUL from the characters that can be picked.
        case 1: source.insert(at, 1, kAlphabet[random() % (sizeof kAlphabet - 1)]); break;
        default: source.resize(at); break;
      }
      // An empty source becomes "x", so the next random() % source.size() never divides by zero.
      if (source.empty()) source = "x";
    }
    Result r = compile(source);
    // Compiling must succeed, or its error must begin with "test.r:" or with the includes
    // directory, which places it in the source or in an included file.
    bool placed = r.ok || r.error.rfind("test.r:", 0) == 0 || r.error.rfind(TBXREZ_RINCLUDES, 0) == 0;
    EXPECT_TRUE(placed) << r.error;
  }
}

}  // namespace
