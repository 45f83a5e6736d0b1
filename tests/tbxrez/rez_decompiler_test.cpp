// The decompiler on damaged data: every standard type's sample resource cut
// short and with bytes changed. Whatever it prints must compile back to the
// same bytes, and nothing may read outside the data.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "lang/rez_compiler.h"
#include "lang/rez_decompiler.h"

namespace {

using namespace tbx::rez;

// Puts the directory holding Types.r and SysTypes.r on the search path.
SearchPath standardPath() {
  SearchPath searchPath;
  searchPath.defaultDirs.push_back(TBXREZ_RINCLUDES);
  return searchPath;
}

// Decompiles one resource and compiles the text back.
std::string roundTrip(Compiler& declarations, const CompiledResource& resource, bool* typed, std::string* error) {
  std::string text = "#include \"Types.r\"\n#include \"SysTypes.r\"\n";
  *typed = Decompiler(declarations).decompile(resource, &text);
  Diagnostics diagnostics;
  Compiler compiler(diagnostics, standardPath(), nullptr);
  if (!compiler.compileText("derez.r", text)) {
    *error = diagnostics.firstError() + "\n" + text;
    return "";
  }
  std::vector<CompiledResource> back = compiler.takeResources();
  if (back.size() != 1) {
    *error = "not one resource:\n" + text;
    return "";
  }
  return back[0].data;
}

// Each sample must come back byte for byte, typed. It is then cut at about 16 lengths, with step =
// size / 16 and at least 1. A 40-byte resource is tried at lengths 0, 2, ... 38. Up to four copies
// with three random bytes changed follow, and for the damaged data only the bytes are checked, not
// typed.
TEST(RezDecompiler, DamagedDataStillRoundTrips) {
  Diagnostics diagnostics;
  Compiler samples(diagnostics, standardPath(), nullptr);
  ASSERT_TRUE(samples.compileFile(std::string(TBX_SOURCE_DIR) + "/tests/tbxrez/sample/types.r"))
      << diagnostics.firstError();
  std::vector<CompiledResource> resources = samples.takeResources();
  ASSERT_GT(resources.size(), 30u);

  Diagnostics declarationDiagnostics;
  Compiler declarations(declarationDiagnostics, standardPath(), nullptr);
  ASSERT_TRUE(declarations.compileText("decl.r", "#include \"Types.r\"\n#include \"SysTypes.r\"\n"));

  // A fixed seed of 25 changes the same bytes on every run.
  std::mt19937 random(25);
  for (const CompiledResource& original : resources) {
    SCOPED_TRACE(Decompiler::header(original));
    bool typed = false;
    std::string error;
    EXPECT_EQ(roundTrip(declarations, original, &typed, &error), original.data) << error;
    EXPECT_TRUE(typed);
    size_t step = std::max<size_t>(1, original.data.size() / 16);
    for (size_t length = 0; length < original.data.size(); length += step) {
      CompiledResource cut = original;
      cut.data.resize(length);
      EXPECT_EQ(roundTrip(declarations, cut, &typed, &error), cut.data) << "cut to " << length << "\n" << error;
    }
    // Empty data is skipped, since picking a position would take the modulo of zero.
    for (int round = 0; round < 4 && !original.data.empty(); ++round) {
      CompiledResource changed = original;
      for (int k = 0; k < 3; ++k) {
        changed.data[random() % changed.data.size()] = static_cast<char>(random());
      }
      EXPECT_EQ(roundTrip(declarations, changed, &typed, &error), changed.data) << error;
    }
  }
}

}  // namespace
