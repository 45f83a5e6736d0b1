// tbxrez: compiles resource source files into a resource file through the
// library's Resource Manager.
//
//   tbxrez [-I dir]... [-D name[=value]]... [-o out.rsrc] [-a] [-M depfile] file.r...
//
// -a adds to (and may replace resources of) an existing file; -M writes the
// files the output depends on as a make rule, for build systems. The standard
// declarations (Types.r, SysTypes.r) are found in the folder installed
// beside the tool, or in the source tree it was built from. Exits with 0 on
// success, 1 on an error it reports (and then writes nothing), 2 on a usage
// error.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Resources.h"
#include "TBXLib.h"
#include "lang/rez_compiler.h"
#include "lang/rez_resource_io.h"

namespace {

using namespace tbx::rez;

int usage() {
  std::fprintf(stderr, "usage: tbxrez [-I dir]... [-D name[=value]]... [-o out.rsrc] [-a] [-M depfile] file.r...\n");
  return 2;
}

struct Options {
  SearchPath searchPath;
  std::vector<std::pair<std::string, std::string>> defines;
  std::string output;
  std::string depfile;
  bool append = false;
  std::vector<std::string> sources;
};

bool parseArguments(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char* flag) -> const char* {
      if (arg.size() > 2) return argv[i] + 2;
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tbxrez: %s needs a value\n", flag);
        return nullptr;
      }
      return argv[++i];
    };
    if (arg.rfind("-I", 0) == 0) {
      const char* dir = value("-I");
      if (dir == nullptr) return false;
      options->searchPath.includeDirs.push_back(dir);
    } else if (arg.rfind("-D", 0) == 0) {
      const char* definition = value("-D");
      if (definition == nullptr) return false;
      std::string text = definition;
      size_t equals = text.find('=');
      if (equals == std::string::npos) {
        options->defines.emplace_back(text, "1");
      } else {
        options->defines.emplace_back(text.substr(0, equals), text.substr(equals + 1));
      }
    } else if (arg == "-o") {
      if (i + 1 >= argc) return false;
      options->output = argv[++i];
    } else if (arg == "-M") {
      if (i + 1 >= argc) return false;
      options->depfile = argv[++i];
    } else if (arg == "-a") {
      options->append = true;
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "tbxrez: unknown option %s\n", arg.c_str());
      return false;
    } else {
      options->sources.push_back(arg);
    }
  }
  if (options->sources.empty()) return false;
  if (options->output.empty()) {
    std::string first = options->sources[0];
    size_t dot = first.rfind('.');
    size_t slash = first.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) first.resize(dot);
    options->output = first + ".rsrc";
  }
  return true;
}

// "output: input...", with the blanks in names escaped as make wants them.
bool writeDepfile(const std::string& path, const std::string& output, const std::vector<std::string>& inputs) {
  auto escaped = [](const std::string& name) {
    std::string text;
    for (char c : name) {
      if (c == ' ' || c == '#') text += '\\';
      if (c == '$') text += '$';
      text += c;
    }
    return text;
  };
  std::string rule = escaped(output) + ":";
  for (const std::string& input : inputs) {
    if (!input.empty() && input[0] != '<') rule += " \\\n  " + escaped(input);
  }
  rule += "\n";
  FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return false;
  bool ok = std::fwrite(rule.data(), 1, rule.size(), out) == rule.size();
  return std::fclose(out) == 0 && ok;
}

int compile(Options& options) {
  options.searchPath.defaultDirs = standardDeclarationDirs();
  Diagnostics diagnostics;
  ResourceManagerFiles files;
  Compiler compiler(diagnostics, options.searchPath, &files);
  for (const auto& [name, value] : options.defines) compiler.define(name, value);
  short fileAttributes = 0;
  if (options.append && access(options.output.c_str(), F_OK) == 0) {
    std::vector<CompiledResource> existing;
    if (!files.readAll(options.output, &existing)) {
      std::fprintf(stderr, "tbxrez: %s: cannot read it as a resource file\n", options.output.c_str());
      return 1;
    }
    fileAttributes = resourceFileAttributes(options.output);
    compiler.addExisting(existing);
  }
  bool ok = true;
  for (const std::string& source : options.sources) {
    ok = compiler.compileFile(source);
    if (!ok) break;
  }
  for (const std::string& warning : diagnostics.warnings()) std::fprintf(stderr, "%s\n", warning.c_str());
  if (!ok || diagnostics.failed()) {
    std::fprintf(stderr, "%s\n", diagnostics.firstError().c_str());
    return 1;
  }
  std::string error;
  if (!writeResourceFile(options.output, compiler.takeResources(), fileAttributes, &error)) {
    std::fprintf(stderr, "tbxrez: %s\n", error.c_str());
    return 1;
  }
  if (!options.depfile.empty() && !writeDepfile(options.depfile, options.output, diagnostics.files())) {
    std::fprintf(stderr, "tbxrez: cannot write %s\n", options.depfile.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseArguments(argc, argv, &options)) return usage();
  TBX_SessionBlock block = {};
  block.size = sizeof block;
  block.flags = kSessionQuiet | kSessionDirectProcs;
  TBX_InitSession(&block);
  int status = compile(options);
  TBX_ExitSession();
  return status;
}
