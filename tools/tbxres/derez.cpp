// tbxres derez FILE [type[(id[:last])]]...: prints the resources of a file
// (all of them, or those selected) as resource source that tbxrez compiles
// back into the same resources, byte for byte. Types with a declaration in
// Types.r or SysTypes.r are printed field by field, others as hex data.
#include "derez.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lang/rez_compiler.h"
#include "lang/rez_decompiler.h"
#include "lang/rez_resource_io.h"

namespace {

using namespace tbx::rez;

struct Selection {
  uint32_t type = 0;
  bool anyId = true;
  long first = 0;
  long last = 0;
};

// Packs the type part, blank-padded to four characters, high byte first: "STR" becomes 'STR '.
// Each character is shifted into the existing value, so `selection` must start with type 0. An id
// part needs a closing parenthesis as the last character and one decimal number, or two joined by
// a colon. "(128)" sets first = last = 128; "(128:130)" sets 128 to 130. An empty id, a missing
// number after the colon, or trailing text fails.
bool parseSelection(const std::string& text, Selection* selection) {
  size_t open = text.find('(');
  std::string type = text.substr(0, open);
  if (type.empty() || type.size() > 4) return false;
  type.resize(4, ' ');
  for (char c : type) selection->type = selection->type << 8 | static_cast<unsigned char>(c);
  if (open == std::string::npos) return true;
  if (text.back() != ')') return false;
  std::string ids = text.substr(open + 1, text.size() - open - 2);
  char* end = nullptr;
  selection->first = std::strtol(ids.c_str(), &end, 10);
  selection->last = selection->first;
  if (end == ids.c_str()) return false;
  if (*end == ':') {
    const char* second = end + 1;
    selection->last = std::strtol(second, &end, 10);
    if (end == second) return false;
  }
  // anyId is cleared before the trailing-text check. On a false return the caller drops the
  // selection anyway.
  selection->anyId = false;
  return *end == 0;
}

// With no selections every resource matches. Otherwise a resource matches when any selection has
// its type and either takes any id or holds the id in its inclusive range. A range with first >
// last matches nothing.
bool selected(const std::vector<Selection>& selections, const CompiledResource& resource) {
  if (selections.empty()) return true;
  for (const Selection& selection : selections) {
    if (selection.type == resource.type &&
        (selection.anyId || (resource.id >= selection.first && resource.id <= selection.last))) {
      return true;
    }
  }
  return false;
}

}  // namespace

int derez(int argc, char** argv) {
  // With no file argument this returns the usage status, 2.
  if (argc < 1) return 2;
  std::vector<Selection> selections;
  for (int i = 1; i < argc; ++i) {
    Selection selection;
    if (!parseSelection(argv[i], &selection)) {
      std::fprintf(stderr, "tbxres: derez: bad selection %s (TYPE, TYPE(id) or TYPE(first:last))\n", argv[i]);
      return 2;
    }
    selections.push_back(selection);
  }
  ResourceManagerFiles files;
  std::vector<CompiledResource> resources;
  if (!files.readAll(argv[0], &resources)) {
    std::fprintf(stderr, "tbxres: cannot read resource file: %s\n", argv[0]);
    return 1;
  }
  // Window, dialog and alert templates may end with the positioning word
  // of later systems: the declarations that fit more of them are used.
  Diagnostics diagnostics;
  SearchPath searchPath;
  searchPath.defaultDirs = standardDeclarationDirs();
  // Two compilers share one diagnostics sink and search path. They differ only in
  // SystemSevenOrLater, which the second one defines.
  Compiler classic(diagnostics, searchPath, &files);
  Compiler positioned(diagnostics, searchPath, &files);
  positioned.define("SystemSevenOrLater", "1");
  const char* declarations = "#include \"Types.r\"\n#include \"SysTypes.r\"\n";
  if (!classic.compileText("<derez>", declarations) || !positioned.compileText("<derez>", declarations)) {
    std::fprintf(stderr, "tbxres: derez: %s\n", diagnostics.firstError().c_str());
    return 1;
  }
  int classicFits = 0;
  int positionedFits = 0;
  for (const CompiledResource& resource : resources) {
    if (!selected(selections, resource) || (resource.type != 'WIND' && resource.type != 'DLOG' && resource.type != 'ALRT')) {
      continue;
    }
    std::string scratch;
    classicFits += Decompiler(classic).decompile(resource, &scratch) ? 1 : 0;
    positionedFits += Decompiler(positioned).decompile(resource, &scratch) ? 1 : 0;
  }
  // Ties go to the classic declarations, including when nothing is selected. Example: 3 templates,
  // classic fits 1 and positioned fits 3, so positioned is used.
  bool usePositioned = positionedFits > classicFits;
  Decompiler decompiler(usePositioned ? positioned : classic);
  // The define is written into the output so that compiling it again picks the same declarations.
  std::string out = usePositioned ? "#define SystemSevenOrLater 1\n" : "";
  out += declarations;
  for (const CompiledResource& resource : resources) {
    if (!selected(selections, resource)) continue;
    out += "\n";
    decompiler.decompile(resource, &out);
  }
  // The whole text is built first and written once. A short write or a failed flush gives status
  // 1.
  bool ok = std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0;
  if (!ok) std::fprintf(stderr, "tbxres: cannot write standard output\n");
  return ok ? 0 : 1;
}
