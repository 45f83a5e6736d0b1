// The preprocessor and tokenizer: reads a source file and the files it
// includes, follows #define, #undef, #if, #ifdef, #ifndef, #elif, #else,
// #endif, #include, #printf and #error, expands macros (which may take
// arguments, as in C, without the # and ## operators), and hands the parser
// its tokens. Also finds the files that `read`, `include` and $$Resource
// name, with the same search path.
#pragma once

#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

#include "rez_source.h"

namespace tbx::rez {

struct SearchPath {
  std::vector<std::string> includeDirs;  // -I, in order
  std::vector<std::string> defaultDirs;  // where Types.r and SysTypes.r live
};

// Takes each complete statement (tokens up to a ';' outside braces and
// parentheses) as soon as it is read, so that a long source is never held
// as tokens all at once.
class StatementSink {
 public:
  virtual ~StatementSink() = default;
  virtual bool statement(const std::vector<Token>& tokens) = 0;
};

class Preprocessor {
 public:
  Preprocessor(Diagnostics& diagnostics, const SearchPath& searchPath);

  void define(const std::string& name, const std::string& value);
  // Statements go to `sink` as they end; what is left stays in the output.
  void setSink(StatementSink* sink) { sink_ = sink; }
  // Appends the tokens of the file (or of `text`, named `name`) to `out`.
  bool processFile(const std::string& path, std::vector<Token>* out);
  bool processText(const std::string& name, const std::string& text, std::vector<Token>* out);

  // The path of `name` as seen from the file `fromFile`: absolute names as
  // they are, then the including file's folder (unless `system`), the -I
  // folders and the default folders. Empty when not found.
  std::string findFile(const std::string& name, int fromFile, bool system) const;

 private:
  struct Macro {
    std::vector<Token> body;
    bool functionLike = false;
    std::vector<std::string> params;
  };
  struct Conditional {
    bool active;      // lines of the current branch are used
    bool taken;       // some branch was taken
    bool parentActive;
    bool seenElse;
    SourcePos pos;
  };
  struct Cursor;

  bool processSource(int file, const std::string& text, std::vector<Token>* out, int depth);
  bool directive(Cursor& cursor, std::vector<Conditional>& conditionals, std::vector<Token>* out, int depth);
  bool lexToken(Cursor& cursor, Token* token);
  bool lexString(Cursor& cursor, char quote, std::string* bytes);
  bool lexNumber(Cursor& cursor, Token* token);
  void expand(const Token& token, std::vector<Token>* out, std::vector<std::string>& hidden, int depth);
  void expandList(const std::vector<Token>& tokens, std::vector<Token>* out, std::vector<std::string>& hidden,
                  int depth);
  const Macro* callable(const Token& token, const std::vector<std::string>& hidden, int depth) const;
  bool defineMacro(const std::vector<Token>& line, SourcePos pos);
  bool passStatements(std::vector<Token>* out, size_t before);
  bool awaitArguments(std::vector<Token>* out, size_t before);
  bool evaluateCondition(std::vector<Token>& line, SourcePos pos, bool* result);

  Diagnostics& diagnostics_;
  SearchPath searchPath_;
  std::unordered_map<std::string, Macro> macros_;
  size_t expansionBudget_ = 0;  // tokens one use of a macro may still produce
  StatementSink* sink_ = nullptr;
  std::vector<Token> invocation_;  // a function-like macro's name and its arguments so far
  int invocationNesting_ = 0;
  int nesting_ = 0;  // open braces and parentheses in the output
};

// Evaluates a constant expression made of the given tokens (the #if line).
bool evaluateConstantTokens(const std::vector<Token>& tokens, Diagnostics& diagnostics, int64_t* value);

bool readWholeFile(const std::string& path, std::string* text);

// Where Types.r and SysTypes.r are looked for: $TBXREZ_RINCLUDES, the
// folder installed beside the running tool, then the source tree's.
std::vector<std::string> standardDeclarationDirs();

}  // namespace tbx::rez
