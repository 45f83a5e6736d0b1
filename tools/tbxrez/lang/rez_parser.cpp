// The parser (see rez_parser.h): statements, type declarations, resource
// values and expressions with C's operator precedence.
#include "rez_parser.h"

#include "rez_eval.h"
#include "rez_preprocessor.h"

namespace tbx::rez {

namespace {

// Deeper nesting than any real source has is refused before the stack is.
constexpr int kMaxNesting = 200;

// Counts recursion depth for its lifetime: the constructor increments and the destructor
// decrements, so every return path restores the shared counter. The check comes after the
// increment, so depth 201 is refused.
class NestingGuard {
 public:
  explicit NestingGuard(int& depth) : depth_(depth) { ++depth_; }
  ~NestingGuard() { --depth_; }
  bool tooDeep() const { return depth_ > kMaxNesting; }

 private:
  int& depth_;
};

// Higher numbers bind tighter, in C's order; punctuation not in the table gives -1, which ends an
// expression at ',', ')', ';' and the like.
int precedenceOf(const std::string& op) {
  static const struct {
    const char* op;
    int precedence;
  } kTable[] = {{"||", 1}, {"&&", 2}, {"|", 3},  {"^", 4},  {"&", 5},  {"==", 6}, {"!=", 6},
                {"<", 7},  {">", 7},  {"<=", 7}, {">=", 7}, {"<<", 8}, {">>", 8}, {"+", 9},
                {"-", 9},  {"*", 10}, {"/", 10}, {"%", 10}};
  for (const auto& entry : kTable) {
    if (op == entry.op) return entry.precedence;
  }
  return -1;
}

// Functions whose result is a string; only these may follow a string in a concatenation. Matching
// ignores case.
bool isStringFunction(const std::string& name) {
  static const char* const kNames[] = {"$$date", "$$time", "$$format", "$$resource", "$$read",
                                       "$$shell", "$$name", "$$version"};
  std::string lower = lowerCase(name);
  for (const char* known : kNames) {
    if (lower == known) return true;
  }
  return false;
}

// Tells whether an expression yields bytes; parsePrimary stops joining parts after one that does
// not, and parseHead uses it to pick the resource name.
bool isStringExpr(const Expr& expr) {
  return expr.kind == ExprKind::kString || expr.kind == ExprKind::kConcat ||
         (expr.kind == ExprKind::kCall && isStringFunction(expr.text));
}

// Names and reading functions in a length make it depend on the data.
bool dependsOnData(const Expr& expr) {
  // Any name counts, even one that would evaluate to a constant, and the test recurses through
  // arguments, so "$$Countof(x) + 1" depends on the data.
  if (expr.kind == ExprKind::kIdentifier) return true;
  if (expr.kind == ExprKind::kCall) {
    std::string name = lowerCase(expr.text);
    if (name == "$$byte" || name == "$$word" || name == "$$long" || name == "$$bitfield" || name == "$$countof") {
      return true;
    }
  }
  for (const ExprPtr& arg : expr.args) {
    if (dependsOnData(*arg)) return true;
  }
  return false;
}

}  // namespace

// The whole token list must form one expression with nothing after it; the empty base Scope makes
// every name an error.
bool evaluateConstantTokens(const std::vector<Token>& tokens, Diagnostics& diagnostics, int64_t* value) {
  Parser parser(tokens, diagnostics);
  ExprPtr expr = parser.parseWholeExpression();
  if (!expr) return false;
  Scope scope;
  Evaluator evaluator(diagnostics, scope);
  return evaluator.number(*expr, value) == EvalResult::kOk;
}

// The end sentinel carries the last token's position so errors at the end point near real source.
Parser::Parser(const std::vector<Token>& tokens, Diagnostics& diagnostics)
    : tokens_(tokens), diagnostics_(diagnostics) {
  end_.kind = TokenKind::kEnd;
  if (!tokens.empty()) end_.pos = tokens.back().pos;
}

// Looking past the end yields end_, so no caller can read out of range.
const Token& Parser::peek(size_t ahead) const {
  return at_ + ahead < tokens_.size() ? tokens_[at_ + ahead] : end_;
}

// Never advances past the end; the returned reference points into tokens_ or at end_.
const Token& Parser::take() {
  const Token& token = peek();
  if (at_ < tokens_.size()) ++at_;
  return token;
}

bool Parser::isPunct(const char* text, size_t ahead) const {
  const Token& token = peek(ahead);
  return token.kind == TokenKind::kPunct && token.text == text;
}

// Keywords are matched through sameName, not by exact text.
bool Parser::isWord(const char* word, size_t ahead) const {
  const Token& token = peek(ahead);
  return token.kind == TokenKind::kIdentifier && sameName(token.text, word);
}

void Parser::fail(const std::string& message) { fail(peek().pos, message); }
// Only the first error is recorded; later ones are dropped so one mistake does not cascade into
// many messages.
void Parser::fail(SourcePos pos, const std::string& message) {
  if (!diagnostics_.failed()) diagnostics_.error(pos, message);
}

bool Parser::expectPunct(const char* text) {
  if (isPunct(text)) {
    take();
    return true;
  }
  const Token& token = peek();
  // Literal kinds are described by kind instead of by their text.
  std::string found = token.kind == TokenKind::kEnd ? "the end of the input" : "'" + token.text + "'";
  if (token.kind == TokenKind::kString) found = "a string";
  if (token.kind == TokenKind::kNumber) found = "a number";
  if (token.kind == TokenKind::kHexString) found = "a hex string";
  fail(std::string("expected '") + text + "' but found " + found);
  return false;
}

ExprPtr Parser::parseWholeExpression() {
  ExprPtr expr = parseExpression();
  if (expr && peek().kind != TokenKind::kEnd) {
    fail("unexpected '" + peek().text + "' after the expression");
    return nullptr;
  }
  return expr;
}

// Precedence climbing: the right operand is parsed with precedence + 1, so operators of equal rank
// group to the left: 1 - 2 - 3 becomes (1 - 2) - 3, while 1 + 2 * 3 puts the product on the right.
ExprPtr Parser::parseExpression(int minPrecedence) {
  ExprPtr left = parseUnary();
  int operators = 0;
  while (left && peek().kind == TokenKind::kPunct) {
    int precedence = precedenceOf(peek().text);
    if (precedence < 0 || precedence < minPrecedence) break;
    // Each operator nests the expression one level deeper for evaluation.
    if (++operators > kMaxNesting) {
      fail("the expression has too many operators");
      return nullptr;
    }
    const Token& op = take();
    ExprPtr right = parseExpression(precedence + 1);
    if (!right) return nullptr;
    auto binary = std::make_unique<Expr>();
    binary->kind = ExprKind::kBinary;
    binary->pos = op.pos;
    binary->text = op.text;
    binary->args.push_back(std::move(left));
    binary->args.push_back(std::move(right));
    left = std::move(binary);
  }
  return left;
}

ExprPtr Parser::parseUnary() {
  // Each unary operator and each level of parentheses passes through here, so the shared depth
  // limits both.
  NestingGuard guard(depth_);
  if (guard.tooDeep()) {
    fail("the expression is nested too deeply");
    return nullptr;
  }
  if (isPunct("-") || isPunct("!") || isPunct("~") || isPunct("+")) {
    const Token& op = take();
    ExprPtr operand = parseUnary();
    if (!operand) return nullptr;
    // Unary plus leaves no node; the operand itself is returned.
    if (op.text == "+") return operand;
    auto unary = std::make_unique<Expr>();
    unary->kind = ExprKind::kUnary;
    unary->pos = op.pos;
    unary->text = op.text;
    unary->args.push_back(std::move(operand));
    return unary;
  }
  return parsePrimary();
}

ExprPtr Parser::parsePrimary() {
  const Token& token = peek();
  auto expr = std::make_unique<Expr>();
  expr->pos = token.pos;
  switch (token.kind) {
    case TokenKind::kNumber:
      take();
      expr->number = token.number;
      // The literal's text is kept because resourceType pads by its length.
      expr->text = token.text;
      return expr;
    case TokenKind::kPunct:
      if (token.text == "(") {
        take();
        ExprPtr inner = parseExpression();
        if (!inner || !expectPunct(")")) return nullptr;
        return inner;
      }
      fail("expected an expression but found '" + token.text + "'");
      return nullptr;
    case TokenKind::kEnd:
      fail("expected an expression but found the end of the input");
      return nullptr;
    case TokenKind::kString:
    case TokenKind::kHexString:
    case TokenKind::kIdentifier:
      break;
  }
  // A name without $$ is an identifier, optionally indexed as name[a, b].
  if (token.kind == TokenKind::kIdentifier && token.text.rfind("$$", 0) != 0) {
    take();
    expr->kind = ExprKind::kIdentifier;
    expr->text = token.text;
    if (isPunct("[")) {
      take();
      for (;;) {
        ExprPtr index = parseExpression();
        if (!index) return nullptr;
        expr->args.push_back(std::move(index));
        if (!isPunct(",")) break;
        take();
      }
      if (!expectPunct("]")) return nullptr;
    }
    return expr;
  }
  // Strings and $$Functions; adjacent strings join into one.
  std::vector<ExprPtr> parts;
  // Strings and hex strings both become kString; a $$call is accepted as the first piece, or later
  // only when it is a string function. After a piece that is not a string expression the loop
  // stops, so a numeric call such as $$Countof(x) stands alone.
  for (;;) {
    const Token& part = peek();
    auto piece = std::make_unique<Expr>();
    piece->pos = part.pos;
    if (part.kind == TokenKind::kString || part.kind == TokenKind::kHexString) {
      take();
      piece->kind = ExprKind::kString;
      piece->text = part.text;
    } else if (part.kind == TokenKind::kIdentifier && part.text.rfind("$$", 0) == 0 &&
               (parts.empty() || isStringFunction(part.text))) {
      take();
      piece->kind = ExprKind::kCall;
      piece->text = part.text;
      // Parentheses are optional: $$Date without them has no arguments, the same as $$Date().
      if (isPunct("(")) {
        take();
        if (!isPunct(")")) {
          for (;;) {
            ExprPtr arg = parseExpression();
            if (!arg) return nullptr;
            piece->args.push_back(std::move(arg));
            if (!isPunct(",")) break;
            take();
          }
        }
        if (!expectPunct(")")) return nullptr;
      }
    } else {
      break;
    }
    parts.push_back(std::move(piece));
    if (!isStringExpr(*parts.back())) break;
  }
  if (parts.size() == 1) return std::move(parts[0]);
  expr->kind = ExprKind::kConcat;
  // Join runs of literal strings so that long data statements stay flat.
  for (ExprPtr& part : parts) {
    if (part->kind == ExprKind::kString && !expr->args.empty() && expr->args.back()->kind == ExprKind::kString) {
      expr->args.back()->text += part->text;
    } else {
      expr->args.push_back(std::move(part));
    }
  }
  if (expr->args.size() == 1) return std::move(expr->args[0]);
  return expr;
}

// Names are errors here since the base Scope knows none; only literals, operators and built-ins
// can give a constant.
bool Parser::constant(const Expr& expr, int64_t* value) {
  Scope scope;
  Evaluator evaluator(diagnostics_, scope);
  EvalResult result = evaluator.number(expr, value);
  if (result == EvalResult::kDeferred) fail(expr.pos, "a constant is needed here");
  return result == EvalResult::kOk;
}

bool Parser::constantString(const Expr& expr, std::string* bytes) {
  Scope scope;
  Evaluator evaluator(diagnostics_, scope);
  return evaluator.string(expr, bytes) == EvalResult::kOk;
}

// 'TYPE' [(id [:last] [, "name"] [, attributes])]
bool Parser::parseHead(ResourceHead* head, bool typeOnly, bool allowRange) {
  head->pos = peek().pos;
  head->type = parsePrimary();
  if (!head->type) return false;
  if (!isPunct("(")) return true;
  take();
  head->id = parseExpression();
  if (!head->id) return false;
  if (isPunct(":")) {
    if (!allowRange) {
      fail("an ID range is not allowed here");
      return false;
    }
    take();
    head->lastId = parseExpression();
    if (!head->lastId) return false;
  }
  while (isPunct(",") && !typeOnly) {
    take();
    ExprPtr item = parseExpression();
    if (!item) return false;
    if (isStringExpr(*item) && !head->name && head->attributes.empty()) {
      head->name = std::move(item);
    } else {
      head->attributes.push_back(std::move(item));
    }
  }
  return expectPunct(")");
}

// False at the end of the input or once an error is recorded; a false with no diagnostic means the
// input is finished. Each statement ends with ';'.
bool Parser::next(Statement* statement) {
  if (diagnostics_.failed() || peek().kind == TokenKind::kEnd) return false;
  const Token& keyword = peek();
  statement->pos = keyword.pos;
  if (keyword.kind != TokenKind::kIdentifier) {
    fail("expected a statement (type, resource, data, read, include, delete or change)");
    return false;
  }
  take();
  std::string word = lowerCase(keyword.text);
  if (word == "type") {
    if (!parseType(statement)) return false;
  } else if (word == "resource" || word == "data") {
    statement->kind = word == "data" ? StatementKind::kData : StatementKind::kResource;
    statement->hasTarget = true;
    if (!parseHead(&statement->target, false, false)) return false;
    if (!statement->target.id) {
      fail(statement->target.pos, "the resource needs an ID");
      return false;
    }
    // Checked first because parseValue would otherwise accept a bare expression; expectPunct is
    // called only to report the error.
    if (!isPunct("{")) {
      expectPunct("{");
      return false;
    }
    if (!parseValue(&statement->body)) return false;
  } else if (word == "read") {
    statement->kind = StatementKind::kRead;
    statement->hasTarget = true;
    if (!parseHead(&statement->target, false, false)) return false;
    if (!statement->target.id) {
      fail(statement->target.pos, "the resource needs an ID");
      return false;
    }
    // The file name is a primary, so adjacent strings and string functions join into one name.
    statement->fileName = parsePrimary();
    if (!statement->fileName) return false;
  } else if (word == "include") {
    statement->kind = StatementKind::kInclude;
    statement->fileName = parsePrimary();
    if (!statement->fileName) return false;
    // The source head is optional and is recognised only by a number or '(' next.
    if (peek().kind == TokenKind::kNumber || isPunct("(")) {
      statement->hasSource = true;
      if (!parseHead(&statement->source, true, true)) return false;
      if (isWord("as")) {
        take();
        statement->hasTarget = true;
        if (!parseHead(&statement->target, false, false)) return false;
      }
    }
  } else if (word == "delete") {
    statement->kind = StatementKind::kDelete;
    statement->hasSource = true;
    if (!parseHead(&statement->source, true, true)) return false;
  } else if (word == "change") {
    statement->kind = StatementKind::kChange;
    statement->hasSource = true;
    if (!parseHead(&statement->source, true, true)) return false;
    if (!isWord("to")) {
      fail("expected 'to'");
      return false;
    }
    take();
    statement->hasTarget = true;
    if (!parseHead(&statement->target, false, false)) return false;
  } else {
    fail(keyword.pos, "unknown statement '" + keyword.text + "'");
    return false;
  }
  return expectPunct(";");
}

// "type X as Y" only records both heads; otherwise the head's type and optional ID range are
// evaluated to constants and the field list follows in braces.
bool Parser::parseType(Statement* statement) {
  statement->kind = StatementKind::kType;
  statement->hasTarget = true;
  if (!parseHead(&statement->target, true, true)) return false;
  if (isWord("as")) {
    take();
    statement->kind = StatementKind::kTypeAs;
    statement->hasSource = true;
    return parseHead(&statement->source, true, false);
  }
  statement->type = std::make_unique<TypeDecl>();
  TypeDecl& type = *statement->type;
  type.pos = statement->target.pos;
  int64_t value = 0;
  if (!constant(*statement->target.type, &value)) return false;
  type.type = resourceType(*statement->target.type, value);
  if (statement->target.id) {
    int64_t first = 0;
    int64_t last = 0;
    if (!constant(*statement->target.id, &first)) return false;
    last = first;
    // Without ':last' the range is the single ID first..first; both ends are cut to 32 bits.
    if (statement->target.lastId && !constant(*statement->target.lastId, &last)) return false;
    type.ranged = true;
    type.firstId = static_cast<int32_t>(first);
    type.lastId = static_cast<int32_t>(last);
  }
  if (!expectPunct("{")) return false;
  if (!parseFields(&type.fields, false)) return false;
  return expectPunct("}");
}

// Returns true with the closing '}' or the next "case" still unread, for the caller to consume;
// the loop gives false once an error is recorded.
bool Parser::parseFields(std::vector<FieldDecl>* fields, bool inSwitch) {
  while (!diagnostics_.failed()) {
    if (isPunct("}") || (inSwitch && isWord("case"))) return true;
    if (peek().kind == TokenKind::kEnd) {
      expectPunct("}");
      return false;
    }
    // A label names the position of what follows it.
    if (peek().kind == TokenKind::kIdentifier && isPunct(":", 1)) {
      FieldDecl label;
      label.kind = FieldKind::kLabel;
      label.pos = peek().pos;
      label.label = take().text;
      take();
      fields->push_back(std::move(label));
      continue;
    }
    // Stray semicolons between fields are skipped.
    if (isPunct(";")) {
      take();
      continue;
    }
    FieldDecl field;
    if (!parseField(&field)) return false;
    fields->push_back(std::move(field));
    if (!expectPunct(";")) return false;
  }
  return false;
}

// Modifiers come in any order and may repeat; a later radix word replaces an earlier one, and hex
// also marks the field as hexString.
bool Parser::parseField(FieldDecl* field) {
  field->pos = peek().pos;
  bool sawRadix = false;
  for (;;) {
    if (isWord("unsigned")) {
      field->isUnsigned = true;
    } else if (isWord("key")) {
      field->isKey = true;
    } else if (isWord("hex")) {
      field->radix = Radix::kHex;
      field->hexString = true;
      sawRadix = true;
    } else if (isWord("decimal")) {
      field->radix = Radix::kDecimal;
      sawRadix = true;
    } else if (isWord("octal")) {
      field->radix = Radix::kOctal;
      sawRadix = true;
    } else if (isWord("binary")) {
      field->radix = Radix::kBinary;
      sawRadix = true;
    } else if (isWord("literal")) {
      field->radix = Radix::kLiteral;
      sawRadix = true;
    } else if (isWord("wide")) {
      field->wide = true;
    } else {
      break;
    }
    take();
  }
  (void)sawRadix;
  const Token& base = peek();
  if (base.kind != TokenKind::kIdentifier) {
    fail("expected a field type");
    return false;
  }
  std::string word = lowerCase(base.text);
  take();
  field->kind = FieldKind::kNumeric;
  if (word == "boolean") {
    field->bits = 1;
    field->isBoolean = true;
    field->isUnsigned = true;
    return parseFieldValues(field);
  }
  if (word == "byte" || word == "integer" || word == "longint" || word == "bitstring") {
    field->bits = word == "byte" ? 8 : word == "integer" ? 16 : word == "longint" ? 32 : 0;
    if (word == "bitstring") {
      int64_t width = 0;
      if (!isPunct("[")) return expectPunct("[");
      // A bitstring's width must be a constant from 1 to 32 in brackets.
      if (!parseCount(1, 32, "a bitstring's width", &width)) return false;
      field->bits = static_cast<int>(width);
    }
    return parseFieldValues(field);
  }
  if (word == "char") {
    field->kind = FieldKind::kChar;
    field->bits = 8;
    return parseFieldValues(field);
  }
  if (word == "string" || word == "pstring" || word == "wstring" || word == "cstring") {
    field->kind = FieldKind::kString;
    field->stringKind = word == "string"    ? StringKind::kPlain
                        : word == "pstring" ? StringKind::kPascal
                        : word == "wstring" ? StringKind::kWord
                                            : StringKind::kC;
    if (isPunct("[")) {
      take();
      ExprPtr length = parseExpression();
      if (!length) return false;
      // A length that refers to data is kept as an expression; a constant one is checked now:
      // pstring 0..255, cstring at least 1, other kinds up to 0xFFFFFF.
      if (dependsOnData(*length)) {
        field->lengthExpr = std::move(length);
        if (!expectPunct("]")) return false;
        return parseFieldValues(field);
      }
      int64_t value = 0;
      if (!constant(*length, &value) || !expectPunct("]")) return false;
      int64_t limit = field->stringKind == StringKind::kPascal ? 255 : 0xFFFFFF;  // what a resource can hold
      if (value < (field->stringKind == StringKind::kC ? 1 : 0) || value > limit) {
        fail(length->pos, "bad string length");
        return false;
      }
      field->length = value;
    }
    return parseFieldValues(field);
  }
  // Point and rect fields take no value list.
  if (word == "point" || word == "rect") {
    field->kind = word == "point" ? FieldKind::kPoint : FieldKind::kRect;
    return true;
  }
  if (word == "fill" || word == "align") {
    field->kind = word == "fill" ? FieldKind::kFill : FieldKind::kAlign;
    const Token& unit = peek();
    std::string unitWord = unit.kind == TokenKind::kIdentifier ? lowerCase(unit.text) : "";
    // An unknown unit gives 0 bits and an error; the unit token is consumed only after the check.
    field->bits = unitWord == "bit"      ? 1
                  : unitWord == "nibble" ? 4
                  : unitWord == "byte"   ? 8
                  : unitWord == "word"   ? 16
                  : unitWord == "long"   ? 32
                                         : 0;
    if (field->bits == 0) {
      fail("expected bit, nibble, byte, word or long");
      return false;
    }
    take();
    // One unit by default; only fill takes a bracketed count, align never does.
    field->length = 1;
    if (field->kind == FieldKind::kFill && isPunct("[")) return parseCount(0, 0x1000000, "a fill count", &field->length);
    return true;
  }
  if (word == "array") {
    field->kind = FieldKind::kArray;
    if (peek().kind == TokenKind::kIdentifier) field->label = take().text;
    if (isPunct("[") && !parseCount(0, 0x1000000, "an array count", &field->length)) return false;
    if (!expectPunct("{")) return false;
    if (!parseFields(&field->fields, false)) return false;
    return expectPunct("}");
  }
  if (word == "switch") {
    field->kind = FieldKind::kSwitch;
    if (!expectPunct("{")) return false;
    // Each case's field list ends at the next "case" or '}', and must contain exactly one key
    // field.
    while (isWord("case")) {
      take();
      CaseDecl caseDecl;
      caseDecl.pos = peek().pos;
      if (peek().kind != TokenKind::kIdentifier) {
        fail("expected a case name");
        return false;
      }
      caseDecl.name = take().text;
      if (!expectPunct(":")) return false;
      if (!parseFields(&caseDecl.fields, true)) return false;
      int keys = 0;
      for (const FieldDecl& inner : caseDecl.fields) keys += inner.isKey ? 1 : 0;
      if (keys != 1) {
        fail(caseDecl.pos, "case " + caseDecl.name + " needs exactly one key field");
        return false;
      }
      field->cases.push_back(std::move(caseDecl));
    }
    if (field->cases.empty()) {
      fail("a switch needs at least one case");
      return false;
    }
    return expectPunct("}");
  }
  fail(base.pos, "unknown field type '" + base.text + "'");
  return false;
}

// "[constant]" with the constant between `least` and `most`.
bool Parser::parseCount(int64_t least, int64_t most, const char* what, int64_t* value) {
  if (!expectPunct("[")) return false;
  ExprPtr count = parseExpression();
  if (!count || !constant(*count, value) || !expectPunct("]")) return false;
  if (*value < least || *value > most) {
    fail(count->pos, std::string(what) + " is " + std::to_string(least) + " to " + std::to_string(most));
    return false;
  }
  return true;
}

// "= constant" or "name [= value], ...": a numeric name without a value is
// one more than the name before it; a string name needs its value.
bool Parser::parseFieldValues(FieldDecl* field) {
  bool isString = field->kind == FieldKind::kString || field->kind == FieldKind::kChar;
  if (isPunct("=")) {
    take();
    field->constant = parseExpression();
    return field->constant != nullptr;
  }
  int64_t nextValue = 0;
  while (peek().kind == TokenKind::kIdentifier) {
    NamedValue named;
    SourcePos pos = peek().pos;
    named.name = take().text;
    named.number = nextValue;
    if (isPunct("=")) {
      take();
      ExprPtr value = parseExpression();
      if (!value || !(isString ? constantString(*value, &named.bytes) : constant(*value, &named.number))) return false;
    } else if (isString) {
      fail(pos, "a string name needs a value");
      return false;
    }
    nextValue = named.number + 1;
    field->names.push_back(std::move(named));
    if (!isPunct(",")) break;
    take();
  }
  if (field->isKey && !field->constant) {
    fail(field->pos, "a key field needs a value");
    return false;
  }
  return true;
}

// A case value is a name (not a $$function) followed by '{'; its group's items and breaks move
// into this value beside the case name.
bool Parser::parseValue(Value* value) {
  NestingGuard guard(depth_);
  if (guard.tooDeep()) {
    fail("the values are nested too deeply");
    return false;
  }
  value->pos = peek().pos;
  if (isPunct("{")) return parseGroup(value);
  if (peek().kind == TokenKind::kIdentifier && peek().text.rfind("$$", 0) != 0 && isPunct("{", 1)) {
    value->kind = ValueKind::kCase;
    value->caseName = take().text;
    Value group;
    group.pos = peek().pos;
    if (!parseGroup(&group)) return false;
    value->items = std::move(group.items);
    value->breaks = std::move(group.breaks);
    return true;
  }
  value->kind = ValueKind::kExpr;
  value->expr = parseExpression();
  return value->expr != nullptr;
}

// Items are separated by ',' or ';', and a trailing separator before '}' is allowed. Each ';'
// records the item count so far: {1, 2; 3} gives breaks [2].
bool Parser::parseGroup(Value* value) {
  value->kind = ValueKind::kGroup;
  if (!expectPunct("{")) return false;
  while (!isPunct("}")) {
    Value item;
    if (!parseValue(&item)) return false;
    value->items.push_back(std::move(item));
    if (isPunct(",")) {
      take();
    } else if (isPunct(";")) {
      take();
      value->breaks.push_back(value->items.size());
    } else if (!isPunct("}")) {
      expectPunct("}");
      return false;
    }
  }
  // Consumes the closing '}' the loop stopped at.
  take();
  return true;
}

}  // namespace tbx::rez
