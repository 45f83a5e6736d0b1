// Source text, positions, tokens and diagnostics of the resource description
// language, shared by the preprocessor, the parser, the compiler and the
// decompiler. Errors stop the compilation: the first one is kept with its
// file, line and column, and every stage checks `failed()` to unwind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tbx::rez {

struct SourcePos {
  int file = -1;  // index into Diagnostics::files
  int line = 0;
  int column = 0;
};

class Diagnostics {
 public:
  int addFile(const std::string& path) {
    files_.push_back(path);
    return static_cast<int>(files_.size()) - 1;
  }
  std::string fileName(int index) const;

  void error(SourcePos pos, const std::string& message);
  void warning(SourcePos pos, const std::string& message);
  bool failed() const { return failed_; }
  // "file:line:column: error: message" of the first error.
  const std::string& firstError() const { return firstError_; }
  const std::vector<std::string>& warnings() const { return warnings_; }
  // Every file named so far: sources, includes, and files read by statements.
  const std::vector<std::string>& files() const { return files_; }

 private:
  std::string format(SourcePos pos, const char* kind, const std::string& message) const;
  std::vector<std::string> files_;
  bool failed_ = false;
  std::string firstError_;
  std::vector<std::string> warnings_;
};

enum class TokenKind {
  kEnd,
  kIdentifier,  // also keywords and $$Functions
  kNumber,      // decimal, 0x, $, 0b and octal numbers and 'char' constants
  kString,      // "text" with its escapes decoded
  kHexString,   // $"0A0B"
  kPunct,       // operators and separators
};

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string text;  // identifier, punctuation, or the bytes of a string
  int64_t number = 0;
  SourcePos pos;
};

// Case-insensitive comparison, as the language compares keywords and names.
bool sameName(const std::string& a, const std::string& b);
std::string lowerCase(const std::string& text);

}  // namespace tbx::rez
