// pascal_strings: the pre-pass that gives GCC the Pascal string literals
// ("\pHello") classic sources use; clang takes them itself with
// -fpascal-strings. It copies a C or C++ source and rewrites each "\p..."
// literal into an ordinary one whose first byte is the length ("\005Hello").
// In C++ a literal that does not initialise an array is cast to
// const unsigned char*, the type such literals have. A #line directive
// keeps diagnostics pointing at the original file.
//
//   pascal_strings c|c++ <input> <output>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool isIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool isOctal(char c) { return c >= '0' && c <= '7'; }
bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int utf8Length(unsigned long codePoint) {
  if (codePoint < 0x80) return 1;
  if (codePoint < 0x800) return 2;
  if (codePoint < 0x10000) return 3;
  return 4;
}

class Rewriter {
 public:
  Rewriter(const std::string& text, bool cxx, std::string name) : in_(text), cxx_(cxx), name_(std::move(name)) {}

  // Returns false (after a message) when a literal cannot be converted.
  bool run(std::string& out) {
    out = "#line 1 \"" + escaped(name_) + "\"\n";
    while (pos_ < in_.size()) {
      char c = in_[pos_];
      if (c == '\n') {
        ++line_;
        atLineStart_ = true;
        // A macro definition ends with its line unless the line continues.
        if (inDirective_ && !(pos_ > 0 && in_[pos_ - 1] == '\\')) {
          inDirective_ = false;
          statementStart_ = pos_ + 1;
          last_ = ';';
        }
        out += c;
        ++pos_;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        out += c;
        ++pos_;
        continue;
      }
      // Directives and comments are no part of the declaration that
      // follows them. Macro definitions ("#define kName "\pName"") are
      // converted like code; file names and messages are not.
      if (atLineStart_ && c == '#') {
        if (keepsItsStrings()) {
          copyDirective(out);
          statementStart_ = pos_;
          continue;
        }
        atLineStart_ = false;
        inDirective_ = true;
        last_ = c;
        out += c;
        ++pos_;
        continue;
      }
      atLineStart_ = false;
      if (c == '/' && peek(1) == '/') {
        copyUntil(out, "\n", false);
        statementStart_ = pos_;
        continue;
      }
      if (c == '/' && peek(1) == '*') {
        copyUntil(out, "*/", true);
        statementStart_ = pos_;
        continue;
      }
      if (c == '\'') {
        copyQuoted(out, '\'');
        last_ = '\'';
        continue;
      }
      if (c == '"') {
        bool prefixed = pos_ > 0 && isIdentifierChar(in_[pos_ - 1]);
        if (cxx_ && prefixed && in_[pos_ - 1] == 'R') {
          copyRaw(out);
        } else if (!prefixed && peek(1) == '\\' && peek(2) == 'p') {
          if (!convert(out)) return false;
        } else {
          copyQuoted(out, '"');
        }
        last_ = '"';
        continue;
      }
      if (c == '{') {
        // A brace after '=' or inside an initialiser opens an initialiser.
        bool initialiser = last_ == '=' || insideInitialiser();
        brackets_.push_back(initialiser ? 'i' : '{');
        if (!initialiser) statementStart_ = pos_ + 1;
      } else if (c == '(' || c == '[') {
        brackets_.push_back(c);
      } else if ((c == ')' || c == ']' || c == '}') && !brackets_.empty()) {
        bool closesBlock = brackets_.back() == '{';
        brackets_.pop_back();
        if (closesBlock) statementStart_ = pos_ + 1;
      } else if (c == ';') {
        statementStart_ = pos_ + 1;
      }
      last_ = c;
      out += c;
      ++pos_;
    }
    return true;
  }

 private:
  char peek(size_t ahead) const { return pos_ + ahead < in_.size() ? in_[pos_ + ahead] : '\0'; }

  static std::string escaped(const std::string& s) {
    std::string r;
    for (char c : s) {
      if (c == '"' || c == '\\') r += '\\';
      r += c;
    }
    return r;
  }

  void countLines(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
      if (in_[i] == '\n') ++line_;
  }

  void copyUntil(std::string& out, const char* end, bool includeEnd) {
    size_t found = in_.find(end, pos_ + 2);
    size_t stop = found == std::string::npos ? in_.size() : found + (includeEnd ? std::strlen(end) : 0);
    countLines(pos_, stop);
    out.append(in_, pos_, stop - pos_);
    pos_ = stop;
  }

  // Whether the directive at pos_ names a file or a message.
  bool keepsItsStrings() const {
    size_t i = pos_ + 1;
    while (i < in_.size() && (in_[i] == ' ' || in_[i] == '\t')) ++i;
    size_t start = i;
    while (i < in_.size() && isIdentifierChar(in_[i])) ++i;
    std::string name = in_.substr(start, i - start);
    return name == "include" || name == "include_next" || name == "import" || name == "line" ||
           name == "error" || name == "warning" || name == "pragma";
  }

  // A preprocessor line, continued lines included, copied as it is.
  void copyDirective(std::string& out) {
    size_t i = pos_;
    while (i < in_.size() && in_[i] != '\n') {
      if (in_[i] == '\\' && i + 1 < in_.size() && in_[i + 1] == '\n') ++i;
      ++i;
    }
    countLines(pos_, i);
    out.append(in_, pos_, i - pos_);
    pos_ = i;
  }

  // The end of a quoted literal starting at pos_ (one past the closing quote).
  size_t quotedEnd(char quote) const {
    size_t i = pos_ + 1;
    while (i < in_.size() && in_[i] != quote && in_[i] != '\n') i += in_[i] == '\\' ? 2 : 1;
    return i < in_.size() ? i + 1 : in_.size();
  }

  void copyQuoted(std::string& out, char quote) {
    size_t end = quotedEnd(quote);
    countLines(pos_, end);
    out.append(in_, pos_, end - pos_);
    pos_ = end;
  }

  void copyRaw(std::string& out) {
    size_t open = in_.find('(', pos_);
    std::string delimiter = open == std::string::npos ? "" : in_.substr(pos_ + 1, open - pos_ - 1);
    size_t close = open == std::string::npos ? std::string::npos : in_.find(")" + delimiter + "\"", open);
    size_t end = close == std::string::npos ? in_.size() : close + delimiter.size() + 2;
    countLines(pos_, end);
    out.append(in_, pos_, end - pos_);
    pos_ = end;
  }

  // The number of bytes the characters of in_[from, to) stand for.
  long decodedLength(size_t from, size_t to) const {
    long n = 0;
    for (size_t i = from; i < to;) {
      if (in_[i] != '\\') {
        ++n;
        ++i;
        continue;
      }
      char e = i + 1 < to ? in_[i + 1] : '\0';
      i += 2;
      if (e == '\n') continue;  // a continued line
      if (isOctal(e)) {
        for (int k = 0; k < 2 && i < to && isOctal(in_[i]); ++k) ++i;
      } else if (e == 'x') {
        while (i < to && isHex(in_[i])) ++i;
      } else if (e == 'u' || e == 'U') {
        unsigned long codePoint = 0;
        for (int k = 0; k < (e == 'u' ? 4 : 8) && i < to && isHex(in_[i]); ++k, ++i)
          codePoint = codePoint * 16 + std::stoul(std::string(1, in_[i]), nullptr, 16);
        n += utf8Length(codePoint) - 1;
      }
      ++n;
    }
    return n;
  }

  bool convert(std::string& out) {
    size_t end = quotedEnd('"');
    if (end > in_.size() || in_[end - 1] != '"') {
      std::fprintf(stderr, "%s:%d: unterminated Pascal string\n", name_.c_str(), line_);
      return false;
    }
    long length = decodedLength(pos_ + 3, end - 1);
    if (length > 255) {
      std::fprintf(stderr, "%s:%d: Pascal string of %ld characters (255 at most)\n", name_.c_str(), line_,
                   length);
      return false;
    }
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "\"\\%03lo", static_cast<unsigned long>(length));
    std::string literal = prefix + in_.substr(pos_ + 3, end - pos_ - 3);
    if (cxx_ && !initialisesArray())
      out += "((const unsigned char*)" + literal + ")";
    else
      out += literal;
    pos_ = end;
    return true;
  }

  // Whether `text` holds one of the Pascal string array types as a word.
  static bool namesStringType(const std::string& text) {
    static const char* const kTypes[] = {"Str255", "Str63", "Str32", "Str31", "Str27", "Str15"};
    for (const char* type : kTypes) {
      size_t length = std::strlen(type);
      for (size_t at = text.find(type); at != std::string::npos; at = text.find(type, at + 1)) {
        bool startsWord = at == 0 || !isIdentifierChar(text[at - 1]);
        bool endsWord = at + length == text.size() || !isIdentifierChar(text[at + length]);
        if (startsWord && endsWord) return true;
      }
    }
    return false;
  }

  bool insideInitialiser() const { return !brackets_.empty() && brackets_.back() == 'i'; }

  // Whether the literal at pos_ initialises a character array (left as it
  // is) rather than a pointer (cast), judged from the declaration it ends:
  // "unsigned char s[] = ..." and "Str255 s = ..." are arrays, as are the
  // elements of "Str31 names[] = {...}" and "unsigned char t[][8] = {...}";
  // "ConstStr255Param p = ..." and "const unsigned char* t[] = {...}" are
  // pointers.
  bool initialisesArray() const {
    bool initialiser = insideInitialiser();
    if (last_ != '=' && !(initialiser && (last_ == '{' || last_ == ','))) return false;
    std::string declaration = in_.substr(statementStart_, pos_ - statementStart_);
    size_t equals = declaration.find('=');
    if (equals != std::string::npos) declaration.resize(equals);
    if (declaration.find('*') != std::string::npos) return false;
    bool stringType = namesStringType(declaration);
    size_t brackets = 0;
    for (char c : declaration) brackets += c == '[' ? 1 : 0;
    // An element of the initialiser is an array when the declared type is
    // one, or when the declaration has a further dimension.
    return initialiser ? stringType || brackets >= 2 : stringType || brackets >= 1;
  }

  const std::string& in_;
  bool cxx_;
  std::string name_;
  size_t pos_ = 0;
  int line_ = 1;
  bool atLineStart_ = true;
  char last_ = '\0';
  size_t statementStart_ = 0;
  bool inDirective_ = false;
  std::vector<char> brackets_;  // '(', '[', '{' for a block, 'i' for an initialiser
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "c") != 0 && std::strcmp(argv[1], "c++") != 0)) {
    std::fprintf(stderr, "usage: pascal_strings c|c++ <input> <output>\n");
    return 2;
  }
  std::ifstream input(argv[2], std::ios::binary);
  if (!input) {
    std::fprintf(stderr, "pascal_strings: cannot read %s\n", argv[2]);
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  std::string result;
  Rewriter rewriter(text, std::strcmp(argv[1], "c++") == 0, argv[2]);
  if (!rewriter.run(result)) return 1;
  // Write beside the output and rename, so that a failed run leaves no
  // half-written source for the next build to pick up.
  std::string temporary = std::string(argv[3]) + ".tmp";
  {
    std::ofstream output(temporary, std::ios::binary);
    output << result;
    if (!output.flush()) {
      std::fprintf(stderr, "pascal_strings: cannot write %s\n", argv[3]);
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), argv[3]) != 0) {
    std::fprintf(stderr, "pascal_strings: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
