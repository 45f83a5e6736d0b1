// The preprocessor and tokenizer of resource source files (see
// rez_preprocessor.h). Directives are recognised where '#' is the first
// character of a line apart from blanks; a directive line may continue over
// a backslash at its end. Macros take no arguments, as in the classic tools.
#include "rez_preprocessor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include <cctype>
#include <cstdio>

namespace tbx::rez {

namespace {

// Bounds the nesting of #include. Each included file is processed at one level deeper, and the
// directive refuses once the depth reaches 32, so a file that includes itself ends with an error
// rather than recursing without end.
constexpr int kMaxIncludeDepth = 32;
// The depth passed through expand, expandList and callable. At 64, a name is no longer looked up
// as a macro and is output as written.
constexpr int kMaxExpansionDepth = 64;
// Macros that use each other twice over grow exponentially; no real source
// expands one name into more tokens than this.
constexpr size_t kMaxExpansionTokens = 1 << 20;

// The cast to unsigned char keeps bytes above 127 in the range that the <cctype> functions accept.
bool isIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Gives the value of a digit in any base up to 16. Callers refuse a value at or above their base,
// so '8' yields 8 and is then rejected in octal.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only regular files count, so a directory with the wanted name is passed over.
bool fileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// "/a/b.r" gives "/a". "/b.r" gives "/", because a slash at index 0 is kept. A name without a
// slash gives ".".
std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

// Appends to text rather than replacing it, reading in binary 64 KiB chunks. It fails if the file
// cannot be opened or a read error occurs; in the second case, what was read before the error
// stays appended.
bool readWholeFile(const std::string& path, std::string* text) {
  FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return false;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) text->append(buffer, got);
  bool ok = !std::ferror(in);
  std::fclose(in);
  return ok;
}

// Order of the result: the TBXREZ_RINCLUDES environment variable, then share/tbxrez/rincludes
// beside the executable's folder, then the compile-time TBXREZ_RINCLUDES. A failed readlink simply
// leaves out the middle entry.
std::vector<std::string> standardDeclarationDirs() {
  std::vector<std::string> dirs;
  if (const char* env = std::getenv("TBXREZ_RINCLUDES")) dirs.push_back(env);
  char self[PATH_MAX];
  // readlink does not terminate what it writes, so one byte is held back for the 0 stored below.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    self[n] = 0;
    std::string folder(self);
    // "/usr/bin/tbxrez" becomes "/usr/bin", which yields "/usr/bin/../share/tbxrez/rincludes".
    folder = folder.substr(0, folder.rfind('/'));
    dirs.push_back(folder + "/../share/tbxrez/rincludes");
  }
#ifdef TBXREZ_RINCLUDES
  dirs.push_back(TBXREZ_RINCLUDES);
#endif
  return dirs;
}

// A read position in one source text.
struct Preprocessor::Cursor {
  int file;
  // Held by reference, so the string must outlive the cursor. define copies the macro value into a
  // local for this reason.
  const std::string& text;
  size_t at = 0;
  int line = 1;
  int column = 1;
  bool lineStart = true;  // only blanks since the start of the line

  // Reading past the end gives '\0', so lookahead needs no bounds checks. A real NUL byte reads
  // the same, which is why loops test atEnd as well.
  char peek(size_t ahead = 0) const { return at + ahead < text.size() ? text[at + ahead] : '\0'; }
  bool atEnd() const { return at >= text.size(); }
  // Does no bounds check; callers test atEnd or peek first. The column counts bytes, and a newline
  // resets it and marks the start of a line.
  char next() {
    char c = text[at++];
    if (c == '\n') {
      ++line;
      column = 1;
      lineStart = true;
    } else {
      ++column;
    }
    return c;
  }
  SourcePos pos() const { return SourcePos{file, line, column}; }
};

Preprocessor::Preprocessor(Diagnostics& diagnostics, const SearchPath& searchPath)
    : diagnostics_(diagnostics), searchPath_(searchPath) {}

// The value is lexed as a file of its own named "<command line>", so its errors point there. The
// result is always object-like and replaces any macro of the same name. Lexing stops at the first
// newline, at a // comment or on a lex error.
void Preprocessor::define(const std::string& name, const std::string& value) {
  int file = diagnostics_.addFile("<command line>");
  std::vector<Token> body;
  std::string text = value;
  Cursor cursor{file, text};
  Token token;
  while (lexToken(cursor, &token) && token.kind != TokenKind::kEnd) body.push_back(token);
  macros_[name] = Macro{std::move(body)};
}

// Search order: an absolute name as it stands; for a quoted include, the including file's folder;
// then includeDirs; then defaultDirs. Last comes the bare name relative to the working folder, but
// only for lookups not made from a file. An empty result means not found.
std::string Preprocessor::findFile(const std::string& name, int fromFile, bool system) const {
  if (name.empty()) return "";
  if (name[0] == '/') return fileExists(name) ? name : "";
  if (!system && fromFile >= 0) {
    std::string candidate = folderOf(diagnostics_.fileName(fromFile)) + "/" + name;
    if (fileExists(candidate)) return candidate;
  }
  for (const auto* dirs : {&searchPath_.includeDirs, &searchPath_.defaultDirs}) {
    for (const std::string& dir : *dirs) {
      std::string candidate = dir + "/" + name;
      if (fileExists(candidate)) return candidate;
    }
  }
  if (fromFile < 0 && fileExists(name)) return name;
  return "";
}

bool Preprocessor::processFile(const std::string& path, std::vector<Token>* out) {
  std::string text;
  int file = diagnostics_.addFile(path);
  if (!readWholeFile(path, &text)) {
    diagnostics_.error(SourcePos{file, 0, 0}, "cannot read the file");
    return false;
  }
  return processSource(file, text, out, 0);
}

bool Preprocessor::processText(const std::string& name, const std::string& text, std::vector<Token>* out) {
  return processSource(diagnostics_.addFile(name), text, out, 0);
}

// Turns one source text into tokens appended to out, handling directives and macros as it goes.
// The #if stack is local, so every #if must be closed within the same file. When a sink is set,
// finished statements are handed on after each step.
bool Preprocessor::processSource(int file, const std::string& text, std::vector<Token>* out, int depth) {
  Cursor cursor{file, text};
  std::vector<Conditional> conditionals;
  for (;;) {
    // Blanks and comments; a '#' first on a line starts a directive.
    char c = cursor.peek();
    if (cursor.atEnd()) break;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      cursor.next();
      continue;
    }
    if (c == '\n') {
      cursor.next();
      continue;
    }
    // lexToken clears lineStart on every token, so a '#' after other text on the line is not taken
    // as a directive.
    if (c == '#' && cursor.lineStart) {
      if (!directive(cursor, conditionals, out, depth)) return false;
      continue;
    }
    bool active = conditionals.empty() || conditionals.back().active;
    if (!active) {
      // Lines of a branch not taken are skipped whole.
      while (!cursor.atEnd() && cursor.peek() != '\n') cursor.next();
      continue;
    }
    Token token;
    if (!lexToken(cursor, &token)) return false;
    // lexToken returns kEnd at a newline or at the end when only blanks or comments came before
    // it.
    if (token.kind == TokenKind::kEnd) continue;  // a comment ran to the end of the line or file
    // Where this step's output begins; passStatements scans only from here, and awaitArguments
    // looks only at tokens added since.
    size_t before = out->size();
    std::vector<std::string> hidden;
    // A function-like macro name, followed by the argument tokens collected so far, can span
    // several source tokens and lines.
    if (!invocation_.empty()) {
      // A function-like macro's name waits for its arguments in parentheses;
      // without them it stays a plain name.
      bool opens = token.kind == TokenKind::kPunct && token.text == "(";
      // Only the name is pending and the next token is not '(', so the name is output as a plain
      // name. The current token then still falls through to the normal handling below.
      if (invocation_.size() == 1 && !opens) {
        out->push_back(invocation_[0]);
        invocation_.clear();
      } else {
        invocation_.push_back(token);
        if (opens) ++invocationNesting_;
        if (token.kind == TokenKind::kPunct && token.text == ")") --invocationNesting_;
        // Waits until the parentheses balance. For F ( a , ( b ) ), the nesting goes 1, 2, 1, 0,
        // and only then is the call expanded.
        if (invocationNesting_ > 0) continue;
        // Each top-level expansion gets a fresh budget of 1 << 20 tokens.
        expansionBudget_ = kMaxExpansionTokens;
        std::vector<Token> call = std::move(invocation_);
        invocation_.clear();
        expandList(call, out, hidden, 0);
        // If the expansion ends with another function-like name, that name starts a new wait for
        // arguments before the statements are passed on.
        if (diagnostics_.failed() || !awaitArguments(out, before) || !passStatements(out, before)) return false;
        continue;
      }
    }
    // A function-like name taken straight from the source is not expanded yet, because its
    // arguments are in tokens still to be read.
    if (callable(token, hidden, 0) != nullptr) {
      invocation_.push_back(token);
      invocationNesting_ = 0;
      if (!passStatements(out, before)) return false;
      continue;
    }
    expansionBudget_ = kMaxExpansionTokens;
    expand(token, out, hidden, 0);
    if (diagnostics_.failed() || !awaitArguments(out, before) || !passStatements(out, before)) return false;
  }
  // invocation_ is shared across included files, so only the outermost source settles it. A lone
  // name is output as it is, while a name with unfinished arguments is an error.
  if (depth == 0 && !invocation_.empty()) {
    if (invocation_.size() > 1) {
      diagnostics_.error(invocation_[0].pos, "the arguments of " + invocation_[0].text + " do not end");
      return false;
    }
    out->push_back(invocation_[0]);
    invocation_.clear();
  }
  if (!conditionals.empty()) {
    diagnostics_.error(conditionals.back().pos, "#if without #endif");
    return false;
  }
  return !diagnostics_.failed();
}

// An expansion that ends with a function-like macro's name leaves it to
// take its arguments from the source that follows.
bool Preprocessor::awaitArguments(std::vector<Token>* out, size_t before) {
  // Checked with no names hidden. The name is moved from out into invocation_, so it reaches the
  // sink only once its arguments are known.
  if (out->size() > before && callable(out->back(), std::vector<std::string>(), 0) != nullptr) {
    invocation_.push_back(out->back());
    invocationNesting_ = 0;
    out->pop_back();
  }
  return true;
}

// Hands the statements the output now completes to the sink, keeping what
// follows the last of them.
bool Preprocessor::passStatements(std::vector<Token>* out, size_t before) {
  // Without a sink, tokens simply accumulate in out.
  if (sink_ == nullptr) return true;
  size_t end = 0;  // one past the last ';' that ends a statement
  for (size_t i = before; i < out->size(); ++i) {
    const Token& added = (*out)[i];
    if (added.kind != TokenKind::kPunct) continue;
    // nesting_ is a member that persists across calls, so a '{' seen in one step still counts in
    // later ones. In "type 'ABCD' { int; };", the inner ';' falls at nesting 1, and only the last
    // one ends the statement.
    if (added.text == "{" || added.text == "(") ++nesting_;
    if (added.text == "}" || added.text == ")") --nesting_;
    if (added.text == ";" && nesting_ <= 0) {
      end = i + 1;
      // The reset keeps a stray ')' or '}' from leaving a negative count that would affect later
      // statements.
      nesting_ = 0;
    }
  }
  if (end == 0) return true;
  // The completed prefix goes to the sink; the tokens after the last ';' stay in out for later
  // steps. The sink's result becomes the result.
  std::vector<Token> statements(out->begin(), out->begin() + static_cast<std::ptrdiff_t>(end));
  out->erase(out->begin(), out->begin() + static_cast<std::ptrdiff_t>(end));
  return sink_->statement(statements);
}

const Preprocessor::Macro* Preprocessor::callable(const Token& token, const std::vector<std::string>& hidden,
                                                  int depth) const {
  // Returns the macro only when the token is an identifier naming a function-like macro that is
  // not hidden and the depth is under the limit.
  if (token.kind != TokenKind::kIdentifier || depth >= kMaxExpansionDepth) return nullptr;
  auto found = macros_.find(token.text);
  if (found == macros_.end() || !found->second.functionLike) return nullptr;
  for (const std::string& name : hidden) {
    if (name == token.text) return nullptr;
  }
  return &found->second;
}

// Expands a list of tokens, where a function-like macro finds its
// arguments in the tokens that follow it.
void Preprocessor::expandList(const std::vector<Token>& tokens, std::vector<Token>* out,
                              std::vector<std::string>& hidden, int depth) {
  for (size_t i = 0; i < tokens.size() && !diagnostics_.failed(); ++i) {
    const Token& token = tokens[i];
    const Macro* macro = callable(token, hidden, depth);
    // A function-like name is called only when '(' is the very next token in this list; otherwise
    // it is output like any other name.
    bool called = macro != nullptr && i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::kPunct &&
                  tokens[i + 1].text == "(";
    if (!called) {
      expand(token, out, hidden, depth);
      continue;
    }
    std::vector<std::vector<Token>> args(1);
    int level = 0;
    size_t close = i + 1;
    for (; close < tokens.size(); ++close) {
      const Token& part = tokens[close];
      bool punct = part.kind == TokenKind::kPunct;
      // The level counts parentheses. The opening '(' is not stored, and commas split arguments
      // only at level 1, so F(a,(b,c)) gives the two arguments a and (b,c).
      if (punct && part.text == "(" && level++ == 0) continue;
      if (punct && part.text == ")" && --level == 0) break;
      if (punct && part.text == "," && level == 1) {
        args.emplace_back();
        continue;
      }
      args.back().push_back(part);
    }
    // No closing ')' before the end of the list.
    if (close >= tokens.size()) {
      diagnostics_.error(token.pos, "the arguments of " + token.text + " do not end");
      return;
    }
    // F() gives one empty argument. For a macro without parameters this counts as zero arguments,
    // while a one-parameter macro receives one empty argument.
    if (macro->params.empty() && args.size() == 1 && args[0].empty()) args.clear();
    if (args.size() != macro->params.size()) {
      diagnostics_.error(token.pos, token.text + " takes " + std::to_string(macro->params.size()) +
                                        " arguments, not " + std::to_string(args.size()));
      return;
    }
    // As in C, the arguments are expanded before they are put in the body,
    // and the result is scanned again with the macro's own name hidden.
    for (std::vector<Token>& arg : args) {
      std::vector<Token> expandedArg;
      expandList(arg, &expandedArg, hidden, depth + 1);
      arg = std::move(expandedArg);
    }
    std::vector<Token> substituted;
    // Each body token that names a parameter is replaced by the expanded argument; other tokens
    // are copied. Every substituted token takes the call's position, so diagnostics point at the
    // use.
    for (const Token& part : macro->body) {
      size_t param = 0;
      while (param < macro->params.size() &&
             !(part.kind == TokenKind::kIdentifier && part.text == macro->params[param])) {
        ++param;
      }
      const std::vector<Token> single(1, part);
      for (Token inner : param < macro->params.size() ? args[param] : single) {
        inner.pos = token.pos;
        substituted.push_back(inner);
      }
    }
    hidden.push_back(token.text);
    expandList(substituted, out, hidden, depth + 1);
    hidden.pop_back();
    // Continues after the call's closing ')'.
    i = close;
  }
}

void Preprocessor::expand(const Token& token, std::vector<Token>* out, std::vector<std::string>& hidden, int depth) {
  // The budget counts every token passed through here. When it runs out, the error is reported
  // once, and all later tokens are dropped without further messages.
  if (expansionBudget_ == 0) return;
  if (--expansionBudget_ == 0) {
    diagnostics_.error(token.pos, "the macro expands into too many tokens");
    return;
  }
  // An object-like macro's body is copied with the use's position and expanded as a list, so a
  // function-like call inside the body finds its arguments in the body.
  if (token.kind == TokenKind::kIdentifier && depth < kMaxExpansionDepth) {
    auto found = macros_.find(token.text);
    if (found != macros_.end() && !found->second.functionLike) {
      bool isHidden = false;
      for (const std::string& name : hidden) isHidden = isHidden || name == token.text;
      if (!isHidden) {
        hidden.push_back(token.text);
        std::vector<Token> body = found->second.body;
        for (Token& inner : body) inner.pos = token.pos;
        expandList(body, out, hidden, depth + 1);
        hidden.pop_back();
        return;
      }
    }
  }
  // Plain tokens, hidden names, function-like names and anything reached at the depth limit are
  // output unchanged.
  out->push_back(token);
}

bool Preprocessor::directive(Cursor& cursor, std::vector<Conditional>& conditionals, std::vector<Token>* out,
                             int depth) {
  SourcePos pos = cursor.pos();
  cursor.next();  // '#'
  // Cleared so that continuation lines, which pass a newline, are still read as part of this
  // directive.
  cursor.lineStart = false;
  while (cursor.peek() == ' ' || cursor.peek() == '\t') cursor.next();
  std::string name;
  while (isIdentifierChar(cursor.peek())) name += cursor.next();
  // The rest of the line as tokens; a backslash before the newline joins lines.
  std::vector<Token> line;
  bool active = conditionals.empty() || conditionals.back().active;
  std::string systemName;  // #include <name>, taken as written
  // <name> is read as raw characters, because tokenizing would split it at '<', '.' or '/'.
  if (name == "include" && active) {
    while (cursor.peek() == ' ' || cursor.peek() == '\t') cursor.next();
    if (cursor.peek() == '<') {
      cursor.next();
      while (!cursor.atEnd() && cursor.peek() != '>' && cursor.peek() != '\n') systemName += cursor.next();
      if (cursor.peek() != '>' || systemName.empty()) {
        diagnostics_.error(pos, "#include needs a file name");
        return false;
      }
      cursor.next();
    }
  }
  // In skipped branches, only conditional directives are tokenized, since the #if stack must still
  // be kept. Other lines are passed over character by character.
  bool lexLine = active || name == "if" || name == "elif" || name == "ifdef" || name == "ifndef";
  for (;;) {
    char c = cursor.peek();
    if (cursor.atEnd() || c == '\n') break;
    // A backslash before a newline, or before \r\n, joins the next line to this directive.
    if (c == '\\' && (cursor.peek(1) == '\n' || (cursor.peek(1) == '\r' && cursor.peek(2) == '\n'))) {
      cursor.next();
      while (cursor.peek() != '\n') cursor.next();
      cursor.next();
      cursor.lineStart = false;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      cursor.next();
      continue;
    }
    // A // comment ends the directive. Block comments are skipped by lexToken and may span lines.
    if (c == '/' && cursor.peek(1) == '/') {
      while (!cursor.atEnd() && cursor.peek() != '\n') cursor.next();
      break;
    }
    if (!lexLine) {
      cursor.next();
      continue;
    }
    Token token;
    if (!lexToken(cursor, &token)) return false;
    if (token.kind == TokenKind::kEnd) break;
    line.push_back(token);
    cursor.lineStart = false;
  }

  if (name == "if" || name == "ifdef" || name == "ifndef") {
    bool value = false;
    if (active) {
      if (name == "if") {
        if (!evaluateCondition(line, pos, &value)) return false;
      } else {
        if (line.size() != 1 || line[0].kind != TokenKind::kIdentifier) {
          diagnostics_.error(pos, "#" + name + " needs one macro name");
          return false;
        }
        // The value is true when the defined state matches the directive: #ifndef X with X
        // undefined gives (false) == (false), which is true.
        value = (macros_.count(line[0].text) != 0) == (name == "ifdef");
      }
    }
    // Inside a skipped branch, the new entry has value false and parentActive false, so none of
    // its #elif or #else branches can become active.
    conditionals.push_back(Conditional{active && value, value, active, false, pos});
    return true;
  }
  if (name == "elif" || name == "else" || name == "endif") {
    if (conditionals.empty()) {
      diagnostics_.error(pos, "#" + name + " without #if");
      return false;
    }
    Conditional& top = conditionals.back();
    if (name == "endif") {
      conditionals.pop_back();
      return true;
    }
    if (top.seenElse) {
      diagnostics_.error(pos, "#" + name + " after #else");
      return false;
    }
    if (name == "else") {
      top.seenElse = true;
      // An #else is active only when the enclosing branch is and no earlier branch was taken.
      top.active = top.parentActive && !top.taken;
      top.taken = true;
      return true;
    }
    bool value = false;
    // The condition is evaluated only when this branch could be taken, so conditions after a taken
    // branch are never checked.
    if (top.parentActive && !top.taken && !evaluateCondition(line, pos, &value)) return false;
    top.active = top.parentActive && !top.taken && value;
    top.taken = top.taken || value;
    return true;
  }
  if (!active) return true;

  if (name == "define") {
    if (line.empty() || line[0].kind != TokenKind::kIdentifier) {
      diagnostics_.error(pos, "#define needs a macro name");
      return false;
    }
    return defineMacro(line, pos);
  }
  if (name == "undef") {
    if (line.size() != 1 || line[0].kind != TokenKind::kIdentifier) {
      diagnostics_.error(pos, "#undef needs one macro name");
      return false;
    }
    // Undefining an unknown name does nothing and raises no error.
    macros_.erase(line[0].text);
    return true;
  }
  if (name == "include") {
    bool system = false;
    std::string fileName;
    // Exactly one form is accepted: <name> with nothing after it, or a single string token.
    if (!systemName.empty() && line.empty()) {
      system = true;
      fileName = systemName;
    } else if (systemName.empty() && line.size() == 1 && line[0].kind == TokenKind::kString) {
      fileName = line[0].text;
    } else {
      diagnostics_.error(pos, "#include needs a file name");
      return false;
    }
    std::string path = findFile(fileName, cursor.file, system);
    if (path.empty()) {
      diagnostics_.error(pos, "cannot find the include file \"" + fileName + "\"");
      return false;
    }
    // Checked after the file is found, so a missing file is reported before the depth.
    if (depth >= kMaxIncludeDepth) {
      diagnostics_.error(pos, "#include nested too deeply");
      return false;
    }
    std::string text;
    int file = diagnostics_.addFile(path);
    if (!readWholeFile(path, &text)) {
      diagnostics_.error(pos, "cannot read the include file \"" + path + "\"");
      return false;
    }
    // Included tokens go to the same output and share the macros and any pending macro call.
    return processSource(file, text, out, depth + 1);
  }
  if (name == "printf") {
    std::string text;
    for (const Token& token : line) {
      // Only string tokens make up the printed text; every other token is ignored.
      if (token.kind == TokenKind::kString) text += token.text;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
    return true;
  }
  if (name == "error") {
    std::string message;
    for (const Token& token : line) message += (message.empty() ? "" : " ") + token.text;
    diagnostics_.error(pos, "#error " + message);
    return false;
  }
  if (name == "pragma" || name == "line") return true;
  diagnostics_.error(pos, "unknown directive #" + name);
  return false;
}

// NAME body, or NAME(params) body when '(' touches the name.
bool Preprocessor::defineMacro(const std::vector<Token>& line, SourcePos pos) {
  Macro macro;
  size_t body = 1;
  const Token& name = line[0];
  if (line.size() > 1 && line[1].kind == TokenKind::kPunct && line[1].text == "(" &&
      line[1].pos.line == name.pos.line && line[1].pos.column == name.pos.column + static_cast<int>(name.text.size())) {
    macro.functionLike = true;
    body = 2;
    // "F()" declares a function-like macro without parameters.
    bool closed = body < line.size() && line[body].text == ")";
    while (!closed) {
      if (body >= line.size() || line[body].kind != TokenKind::kIdentifier) {
        diagnostics_.error(pos, "bad parameter list of " + name.text);
        return false;
      }
      macro.params.push_back(line[body++].text);
      if (body < line.size() && line[body].text == ",") {
        ++body;
      } else if (body < line.size() && line[body].text == ")") {
        closed = true;
      } else {
        diagnostics_.error(pos, "bad parameter list of " + name.text);
        return false;
      }
    }
    ++body;  // the ')'
  }
  macro.body.assign(line.begin() + static_cast<std::ptrdiff_t>(body), line.end());
  // A redefinition silently replaces the earlier macro.
  macros_[name.text] = std::move(macro);
  return true;
}

// defined is answered before expansion, so the name it tests is never expanded. With A defined,
// "defined(A) && B" becomes "1 && B", and then B is expanded.
bool Preprocessor::evaluateCondition(std::vector<Token>& line, SourcePos pos, bool* result) {
  std::vector<Token> prepared;  // `defined` answered
  std::vector<Token> expanded;
  for (size_t i = 0; i < line.size(); ++i) {
    const Token& token = line[i];
    if (token.kind == TokenKind::kIdentifier && token.text == "defined") {
      bool parens = i + 1 < line.size() && line[i + 1].text == "(";
      size_t nameAt = i + (parens ? 2 : 1);
      if (nameAt >= line.size() || line[nameAt].kind != TokenKind::kIdentifier ||
          (parens && (nameAt + 1 >= line.size() || line[nameAt + 1].text != ")"))) {
        diagnostics_.error(token.pos, "defined needs a macro name");
        return false;
      }
      Token value;
      value.kind = TokenKind::kNumber;
      value.number = macros_.count(line[nameAt].text) != 0;
      value.pos = token.pos;
      prepared.push_back(value);
      // Skips the name and, with parentheses, the closing ')'.
      i = nameAt + (parens ? 1 : 0);
      continue;
    }
    prepared.push_back(token);
  }
  std::vector<std::string> hidden;
  expansionBudget_ = kMaxExpansionTokens;
  expandList(prepared, &expanded, hidden, 0);
  if (diagnostics_.failed()) return false;
  // Names left after expansion count as 0, as in C.
  for (Token& token : expanded) {
    // Identifiers beginning with "$$" are left as identifiers for the expression evaluator.
    if (token.kind == TokenKind::kIdentifier && token.text.rfind("$$", 0) != 0) {
      token.kind = TokenKind::kNumber;
      token.number = 0;
    }
  }
  // Also reached when the condition's macros expand to nothing.
  if (expanded.empty()) {
    diagnostics_.error(pos, "#if needs an expression");
    return false;
  }
  int64_t value = 0;
  if (!evaluateConstantTokens(expanded, diagnostics_, &value)) return false;
  *result = value != 0;
  return true;
}

// Appends the bytes of a quoted literal to bytes, with escapes decoded to single bytes. A literal
// may not run past the end of its line.
bool Preprocessor::lexString(Cursor& cursor, char quote, std::string* bytes) {
  SourcePos start = cursor.pos();
  cursor.next();  // opening quote
  for (;;) {
    if (cursor.atEnd() || cursor.peek() == '\n') {
      diagnostics_.error(start, quote == '"' ? "unterminated string" : "unterminated character constant");
      return false;
    }
    char c = cursor.next();
    if (c == quote) return true;
    if (c != '\\') {
      *bytes += c;
      continue;
    }
    SourcePos escapePos = cursor.pos();
    // A backslash at the very end gives '\0', which reaches the default case and is reported.
    char e = cursor.atEnd() ? '\0' : cursor.next();
    int value = -1;
    // Needs exactly count digits below base; a shorter run gives -1 and an error. "\0d065" gives
    // 65, and "\$4" followed by a non-digit fails.
    auto digits = [&](int base, int count) {
      int v = 0;
      for (int i = 0; i < count; ++i) {
        int d = hexDigit(cursor.peek());
        if (d < 0 || d >= base) return -1;
        cursor.next();
        v = v * base + d;
      }
      return v;
    };
    switch (e) {
      case 'b': value = 0x08; break;
      case 't': value = 0x09; break;
      case 'r': value = 0x0D; break;
      case 'n': value = 0x0A; break;
      case 'f': value = 0x0C; break;
      case 'v': value = 0x0B; break;
      case '?': value = 0x7F; break;
      case '\\': case '\'': case '"': value = static_cast<unsigned char>(e); break;
      case '$': value = digits(16, 2); break;
      case '0':
        if (cursor.peek() == 'x' || cursor.peek() == 'X') {
          cursor.next();
          value = digits(16, 2);
        } else if (cursor.peek() == 'd' || cursor.peek() == 'D') {
          cursor.next();
          value = digits(10, 3);
        } else if (cursor.peek() == 'b' || cursor.peek() == 'B') {
          cursor.next();
          value = digits(2, 8);
        } else {
          // "\0" alone gives 0, and up to two more octal digits follow: "\012" gives 10.
          value = 0;
          for (int i = 0; i < 2 && cursor.peek() >= '0' && cursor.peek() <= '7'; ++i) value = value * 8 + (cursor.next() - '0');
        }
        break;
      case '1': case '2': case '3':
        // Up to two octal digits follow, so "\101" gives 65 and the largest value, "\377", gives
        // 255.
        value = e - '0';
        for (int i = 0; i < 2 && cursor.peek() >= '0' && cursor.peek() <= '7'; ++i) value = value * 8 + (cursor.next() - '0');
        break;
      // Any other escaped character leaves -1 and is reported, for example "\q".
      default: break;
    }
    if (value < 0 || value > 255) {
      diagnostics_.error(escapePos, std::string("bad escape sequence \\") + e);
      return false;
    }
    *bytes += static_cast<char>(value);
  }
}

bool Preprocessor::lexNumber(Cursor& cursor, Token* token) {
  token->kind = TokenKind::kNumber;
  uint64_t value = 0;
  int base = 10;
  bool anyDigit = false;
  // '$' and 0x start hexadecimal. 0b counts only when a 0 or 1 follows, so "0b" alone becomes
  // octal 0 followed by 'b' and is rejected. Any other leading 0 means octal, so "010" is 8.
  if (cursor.peek() == '$') {
    cursor.next();
    base = 16;
  } else if (cursor.peek() == '0' && (cursor.peek(1) == 'x' || cursor.peek(1) == 'X')) {
    cursor.next();
    cursor.next();
    base = 16;
  } else if (cursor.peek() == '0' && (cursor.peek(1) == 'b' || cursor.peek(1) == 'B') &&
             (cursor.peek(2) == '0' || cursor.peek(2) == '1')) {
    cursor.next();
    cursor.next();
    base = 2;
  } else if (cursor.peek() == '0') {
    base = 8;
  }
  for (;;) {
    int d = hexDigit(cursor.peek());
    if (d < 0 || d >= base) break;
    cursor.next();
    anyDigit = true;
    // Stops before value * base could pass 64 bits; the 32-bit limit is checked after the digits.
    if (value > (UINT64_MAX >> 4)) {
      diagnostics_.error(token->pos, "number too large");
      return false;
    }
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
  }
  // A digit that does not fit the base ends the digits and then fails here: "09" stops at 9 and is
  // reported as malformed.
  if (!anyDigit || isIdentifierChar(cursor.peek())) {
    diagnostics_.error(token->pos, "malformed number");
    return false;
  }
  // "$FFFFFFFF" is accepted and "$100000000" is rejected, so the stored number is never negative.
  if (value > 0xFFFFFFFFull) {
    diagnostics_.error(token->pos, "number does not fit in 32 bits");
    return false;
  }
  token->number = static_cast<int64_t>(value);
  return true;
}

// Returns true with kind kEnd at the end of the text, at a newline (left unconsumed) or after a //
// comment. Block comments are skipped and may span lines.
bool Preprocessor::lexToken(Cursor& cursor, Token* token) {
  *token = Token{};
  for (;;) {
    char c = cursor.peek();
    if (cursor.atEnd()) return true;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == '\n') {
      if (c == '\n') return true;  // lines end tokens only for directives; the caller skips it
      cursor.next();
      continue;
    }
    if (c == '/' && cursor.peek(1) == '/') {
      while (!cursor.atEnd() && cursor.peek() != '\n') cursor.next();
      return true;
    }
    if (c == '/' && cursor.peek(1) == '*') {
      SourcePos start = cursor.pos();
      cursor.next();
      cursor.next();
      while (!cursor.atEnd() && !(cursor.peek() == '*' && cursor.peek(1) == '/')) cursor.next();
      if (cursor.atEnd()) {
        diagnostics_.error(start, "unterminated comment");
        return false;
      }
      cursor.next();
      cursor.next();
      continue;
    }
    break;
  }
  token->pos = cursor.pos();
  cursor.lineStart = false;
  char c = cursor.peek();
  if (c == '"') {
    token->kind = TokenKind::kString;
    return lexString(cursor, '"', &token->text);
  }
  if (c == '\'') {
    std::string bytes;
    if (!lexString(cursor, '\'', &bytes)) return false;
    if (bytes.empty() || bytes.size() > 4) {
      diagnostics_.error(token->pos, "a character constant holds 1 to 4 characters");
      return false;
    }
    token->kind = TokenKind::kNumber;
    uint32_t value = 0;
    // Bytes are packed first to last into the high to low bytes: 'AB' gives 0x4142, and four
    // characters fill 32 bits.
    for (char b : bytes) value = value << 8 | static_cast<unsigned char>(b);
    token->number = value;
    token->text = bytes;  // kept so that a literal shows as characters again
    return true;
  }
  // Escapes are decoded first; then blanks are ignored, and each pair of hex digits makes one
  // byte, so $"41 42" gives the two bytes 0x41 and 0x42.
  if (c == '$' && cursor.peek(1) == '"') {
    cursor.next();
    std::string raw;
    if (!lexString(cursor, '"', &raw)) return false;
    token->kind = TokenKind::kHexString;
    int high = -1;
    for (char h : raw) {
      if (h == ' ' || h == '\t' || h == '\r' || h == '\n') continue;
      int d = hexDigit(h);
      if (d < 0) {
        diagnostics_.error(token->pos, "bad digit in hex string");
        return false;
      }
      if (high < 0) {
        high = d;
      } else {
        token->text += static_cast<char>(high << 4 | d);
        high = -1;
      }
    }
    if (high >= 0) {
      diagnostics_.error(token->pos, "hex string with an odd number of digits");
      return false;
    }
    return true;
  }
  // A "$$" name becomes one identifier, including the following identifier characters.
  if (c == '$' && cursor.peek(1) == '$') {
    cursor.next();
    cursor.next();
    token->kind = TokenKind::kIdentifier;
    token->text = "$$";
    while (isIdentifierChar(cursor.peek())) token->text += cursor.next();
    return true;
  }
  // '$' starts a number only before a hex digit; a lone '$' ends as an unexpected character.
  if ((c >= '0' && c <= '9') || (c == '$' && hexDigit(cursor.peek(1)) >= 0)) return lexNumber(cursor, token);
  if (isIdentifierStart(c)) {
    token->kind = TokenKind::kIdentifier;
    while (isIdentifierChar(cursor.peek())) token->text += cursor.next();
    return true;
  }
  // Two-character operators are tried first so that "<=" is not split into '<' and '='.
  static const char* const kTwoCharacter[] = {"<=", ">=", "==", "!=", "<<", ">>", "&&", "||"};
  token->kind = TokenKind::kPunct;
  for (const char* op : kTwoCharacter) {
    if (c == op[0] && cursor.peek(1) == op[1]) {
      cursor.next();
      cursor.next();
      token->text = op;
      return true;
    }
  }
  if (std::string("{}()[];,:=+-*/%!~<>&|^?").find(c) != std::string::npos) {
    token->text = std::string(1, cursor.next());
    return true;
  }
  diagnostics_.error(token->pos, std::string("unexpected character '") + c + "'");
  return false;
}

}  // namespace tbx::rez
