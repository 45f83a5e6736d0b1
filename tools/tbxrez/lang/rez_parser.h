// The parser: turns the preprocessed tokens into statements. Numeric
// parameters of declarations (widths, fixed lengths, named values) are
// evaluated here, as constants; everything that can depend on the data of a
// resource stays an expression for the compiler.
#pragma once

#include <vector>

#include "rez_ast.h"

namespace tbx::rez {

class Parser {
 public:
  Parser(const std::vector<Token>& tokens, Diagnostics& diagnostics);

  // Parses the next statement; false at the end or on an error.
  bool next(Statement* statement);
  // Parses a whole expression list (the #if line).
  ExprPtr parseWholeExpression();

 private:
  const Token& peek(size_t ahead = 0) const;
  const Token& take();
  bool isPunct(const char* text, size_t ahead = 0) const;
  bool isWord(const char* word, size_t ahead = 0) const;
  bool expectPunct(const char* text);
  void fail(const std::string& message);
  void fail(SourcePos pos, const std::string& message);

  ExprPtr parseExpression(int minPrecedence = 0);
  ExprPtr parseUnary();
  ExprPtr parsePrimary();
  bool constant(const Expr& expr, int64_t* value);
  bool constantString(const Expr& expr, std::string* bytes);

  bool parseHead(ResourceHead* head, bool typeOnly, bool allowRange);
  bool parseType(Statement* statement);
  bool parseFields(std::vector<FieldDecl>* fields, bool inSwitch);
  bool parseField(FieldDecl* field);
  bool parseFieldValues(FieldDecl* field);
  bool parseCount(int64_t least, int64_t most, const char* what, int64_t* value);
  bool parseValue(Value* value);
  bool parseGroup(Value* value);

  const std::vector<Token>& tokens_;
  Diagnostics& diagnostics_;
  size_t at_ = 0;
  int depth_ = 0;  // nesting of values and expressions being parsed
  Token end_;
};

}  // namespace tbx::rez
