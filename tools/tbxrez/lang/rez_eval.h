// Expression evaluation: the operators of the language on 32-bit values and
// the built-in $$Functions. What an expression may refer to (labels, array
// counts, named values, the resource being built) comes from a Scope, so the
// same evaluator serves declarations, #if lines and resource data.
#pragma once

#include <cstdint>
#include <string>

#include "rez_ast.h"

namespace tbx::rez {

enum class EvalResult {
  kOk,
  kError,     // reported to the diagnostics
  kDeferred,  // needs a label or count not known yet
};

class Scope {
 public:
  virtual ~Scope() = default;
  // A name in an expression: a named value of the field, or a label.
  virtual EvalResult identifier(const Expr& expr, int64_t* value);
  // A numeric or string $$Function this scope knows; kError with nothing
  // reported means "not mine".
  virtual EvalResult numericCall(const Expr& expr, int64_t* value, bool* known);
  virtual EvalResult stringCall(const Expr& expr, std::string* bytes, bool* known);
};

class Evaluator {
 public:
  Evaluator(Diagnostics& diagnostics, Scope& scope) : diagnostics_(diagnostics), scope_(scope) {}
  EvalResult number(const Expr& expr, int64_t* value);
  EvalResult string(const Expr& expr, std::string* bytes);

 private:
  EvalResult error(SourcePos pos, const std::string& message);
  EvalResult format(const Expr& expr, std::string* bytes);
  Diagnostics& diagnostics_;
  Scope& scope_;
};

// A resource type: a character constant of fewer than four characters is
// padded with blanks, as 'STR' stands for 'STR '.
uint32_t resourceType(const Expr& expr, int64_t value);

// The time $$Date, $$Time and their parts report: SOURCE_DATE_EPOCH when
// set, so that builds can be repeated, else now.
int64_t buildTime();

}  // namespace tbx::rez
