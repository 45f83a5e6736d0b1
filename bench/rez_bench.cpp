// Compiling resource source in memory: a source of N resources of a menu,
// a dialog item list and a string list each, with declarations of the
// standard layout, preprocessed, parsed and built into data. The cost
// should grow linearly with N (20,000 at most 2.2 times 10,000).
#include <benchmark/benchmark.h>

#include <string>

#include "lang/rez_compiler.h"

namespace {

using namespace tbx::rez;

// Declares the layouts of the three resource types each generated resource uses, and defines
// kBase, which every generated ID adds to.
const char kDeclarations[] = R"(
type 'MENU' {
	integer; fill word[2]; integer textMenuProc = 0; fill word;
	unsigned hex bitstring[31] allEnabled = 0x7FFFFFFF; boolean disabled, enabled;
	pstring;
	wide array { pstring; byte noIcon; char noKey = "\0x00"; char noMark = "\0x00"; fill bit; unsigned bitstring[7] plain; };
	byte = 0;
};
type 'DITL' {
	integer = $$CountOf(DITLarray) - 1;
	array DITLarray {
		fill long; rect;
		switch {
		case Button: boolean enabled, disabled; key bitstring[7] = 4; pstring;
		case StaticText: boolean enabled, disabled; key bitstring[7] = 8; pstring;
		case Icon: boolean enabled, disabled; key bitstring[7] = 32; byte = 2; integer;
		};
		align word;
	};
};
type 'STR#' { integer = $$CountOf(StringArray); array StringArray { pstring; }; };
#define kBase 1000
)";

// Builds the source as the declarations followed by one resource statement per line, cycling MENU,
// DITL and STR#. The ID is kBase + i / 3, so each triple shares one ID under three different
// types: i = 0, 1, 2 all get kBase + 0, and i = 3 starts kBase + 1.
std::string source(int resources) {
  std::string text = kDeclarations;
  // Each statement is roughly 160 bytes or less, so this sizes the string once instead of letting
  // the appends regrow it.
  text.reserve(static_cast<size_t>(resources) * 160);
  for (int i = 0; i < resources; ++i) {
    std::string id = "kBase + " + std::to_string(i / 3);
    switch (i % 3) {
      case 0:
        // The loop index also fills the menu's first integer field, so no two MENU resources carry
        // identical data.
        text += "resource 'MENU' (" + id + ", \"Menu\") { " + std::to_string(i) +
                ", textMenuProc, allEnabled, enabled, \"File\", { \"New\", noIcon, \"N\", noMark, plain; "
                "\"Open\\0xC9\", noIcon, \"O\", noMark, plain } };\n";
        break;
      case 1:
        text += "resource 'DITL' (" + id + ") { { {10, 10, 30, 70}, Button { enabled, \"OK\" }; "
                "{40, 10, 60, 200}, StaticText { disabled, \"Message ^0\" }; {8, 8, 40, 40}, Icon { disabled, 1 } } };\n";
        break;
      default:
        text += "resource 'STR#' (" + id + ") { { \"one\"; \"two\"; \"three\" } };\n";
        break;
    }
  }
  return text;
}

// The source is built once outside the timed loop; each iteration makes a fresh Diagnostics and
// Compiler, so nothing compiled earlier carries into the next pass.
void BM_CompileSource(benchmark::State& state) {
  const int resources = static_cast<int>(state.range(0));
  const std::string text = source(resources);
  for (auto _ : state) {
    Diagnostics diagnostics;
    Compiler compiler(diagnostics, SearchPath{}, nullptr);
    bool ok = compiler.compileText("bench.r", text);
    // A run counts only if compilation succeeds and yields exactly one resource per statement;
    // otherwise the benchmark reports the first diagnostic and stops.
    if (!ok || compiler.resourceCount() != static_cast<size_t>(resources)) {
      state.SkipWithError(diagnostics.firstError().c_str());
      break;
    }
    // Taking the resources hands the built data out of the compiler, so the timed work includes
    // producing it.
    benchmark::DoNotOptimize(compiler.takeResources());
  }
  state.SetItemsProcessed(state.iterations() * resources);
  // Throughput is also reported per source byte, since the text length grows with the resource
  // count.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CompileSource)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
