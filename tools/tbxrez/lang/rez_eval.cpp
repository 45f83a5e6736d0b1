// Expression evaluation (see rez_eval.h). Arithmetic is done on 64 bits and
// each field keeps the low bits it has room for, which gives the 32-bit
// wrap-around of the classic compiler for every field width.
#include "rez_eval.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace tbx::rez {

namespace {

// Indexed by tm_wday, where 0 is Sunday; $$Date reduces the index modulo 7 before using it.
const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
// Indexed by tm_mon, where 0 is January; $$Date reduces the index modulo 12 before using it.
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// Splits buildTime() into local calendar parts, so SOURCE_DATE_EPOCH governs every date and time
// function alike; the parts start zeroed.
struct tm localBuildTime() {
  time_t now = static_cast<time_t>(buildTime());
  struct tm parts = {};
  localtime_r(&now, &parts);
  return parts;
}

}  // namespace

// Only a number literal that kept its source text and has fewer than four characters is padded,
// one blank shifted in per missing character: text of three characters takes one step, value << 8
// | ' '. Computed values and four-character literals pass through unchanged.
uint32_t resourceType(const Expr& expr, int64_t value) {
  uint32_t type = static_cast<uint32_t>(value);
  if (expr.kind == ExprKind::kNumber && !expr.text.empty()) {
    for (size_t i = expr.text.size(); i < 4; ++i) type = type << 8 | ' ';
  }
  return type;
}

// The variable counts only when it is set, non-empty and parses completely as a base-10 integer
// (end lands on the terminator); a value such as "12x" falls back to the clock.
int64_t buildTime() {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (epoch != nullptr && *epoch != 0) {
    char* end = nullptr;
    long long value = std::strtoll(epoch, &end, 10);
    if (end != nullptr && *end == 0) return value;
  }
  return static_cast<int64_t>(time(nullptr));
}

// The base scope knows nothing: every name is kError with nothing reported, and every call is "not
// mine", so the evaluator's built-ins and messages take over.
EvalResult Scope::identifier(const Expr& expr, int64_t* value) { return EvalResult::kError; }
EvalResult Scope::numericCall(const Expr& expr, int64_t* value, bool* known) {
  *known = false;
  return EvalResult::kError;
}
EvalResult Scope::stringCall(const Expr& expr, std::string* bytes, bool* known) {
  *known = false;
  return EvalResult::kError;
}

// Reports and returns kError in one step, so callers can write `return error(...)`.
EvalResult Evaluator::error(SourcePos pos, const std::string& message) {
  diagnostics_.error(pos, message);
  return EvalResult::kError;
}

// Results are kept on 64 bits; the wrap-around to a field's width happens where the value is
// stored, except for *, / and shifts, which wrap to 32 bits here.
EvalResult Evaluator::number(const Expr& expr, int64_t* value) {
  switch (expr.kind) {
    case ExprKind::kNumber:
      *value = expr.number;
      return EvalResult::kOk;
    case ExprKind::kString:
    case ExprKind::kConcat: {
      // A string of up to four characters stands for its value, as 'abcd'.
      std::string bytes;
      EvalResult result = string(expr, &bytes);
      if (result != EvalResult::kOk) return result;
      // Up to four bytes are packed big-endian like a character constant: "AB" gives 0x4142 and
      // the empty string gives 0.
      if (bytes.size() > 4) return error(expr.pos, "a string is not a number");
      uint32_t packed = 0;
      for (char c : bytes) packed = packed << 8 | static_cast<unsigned char>(c);
      *value = packed;
      return EvalResult::kOk;
    }
    case ExprKind::kIdentifier: {
      EvalResult result = scope_.identifier(expr, value);
      // A scope returns kError silently for a name it does not know; the failed() check keeps a
      // second message from following an error the scope already reported. kDeferred passes
      // through untouched.
      if (result == EvalResult::kError && !diagnostics_.failed()) return error(expr.pos, "undefined name " + expr.text);
      return result;
    }
    case ExprKind::kUnary: {
      int64_t operand = 0;
      EvalResult result = number(*expr.args[0], &operand);
      if (result != EvalResult::kOk) return result;
      // "!" yields 1 or 0; "~" complements all 64 bits and relies on the field to drop the high
      // ones.
      if (expr.text == "-") *value = -operand;
      else if (expr.text == "!") *value = operand == 0;
      else *value = ~operand;
      return EvalResult::kOk;
    }
    case ExprKind::kBinary: {
      int64_t a = 0;
      int64_t b = 0;
      EvalResult left = number(*expr.args[0], &a);
      // An error on either side stops at once, but a deferred left side still lets the right side
      // be evaluated so its errors are reported before kDeferred is returned.
      if (left == EvalResult::kError) return left;
      EvalResult right = number(*expr.args[1], &b);
      if (right == EvalResult::kError) return right;
      if (left == EvalResult::kDeferred || right == EvalResult::kDeferred) return EvalResult::kDeferred;
      const std::string& op = expr.text;
      // Shifts and divisions work on the 32-bit values of the operands.
      int32_t a32 = static_cast<int32_t>(a);
      int32_t b32 = static_cast<int32_t>(b);
      // Sums and differences are not wrapped here; a 32-bit field keeps the low bits.
      if (op == "+") *value = a + b;
      else if (op == "-") *value = a - b;
      else if (op == "*") *value = static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)));
      else if (op == "/" || op == "%") {
        // The zero test looks at the low 32 bits only, so 0x100000000 also counts as a zero
        // divisor.
        if (b32 == 0) return error(expr.pos, "division by zero");
        // INT32_MIN / -1 would overflow in C++, so it is defined as INT32_MIN with remainder 0;
        // other quotients truncate toward zero.
        if (a32 == INT32_MIN && b32 == -1) *value = op == "/" ? a32 : 0;
        else *value = op == "/" ? a32 / b32 : a32 % b32;
      } else if (op == "<<") *value = b < 0 || b > 31 ? 0 : static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(a) << b));
      else if (op == ">>") *value = b < 0 || b > 31 ? (a32 < 0 ? -1 : 0) : (a32 >> b);
      else if (op == "<") *value = a < b;
      else if (op == ">") *value = a > b;
      else if (op == "<=") *value = a <= b;
      else if (op == ">=") *value = a >= b;
      else if (op == "==") *value = a == b;
      else if (op == "!=") *value = a != b;
      else if (op == "&") *value = a & b;
      else if (op == "|") *value = a | b;
      else if (op == "^") *value = a ^ b;
      else if (op == "&&") *value = a != 0 && b != 0;
      else *value = a != 0 || b != 0;  // "||"
      return EvalResult::kOk;
    }
    case ExprKind::kCall: {
      bool known = false;
      EvalResult result = scope_.numericCall(expr, value, &known);
      // A call the scope claims, or one it reported an error for, keeps the scope's result; only
      // the rest fall through to the built-ins.
      if (known || diagnostics_.failed()) return result;
      const std::string name = lowerCase(expr.text);
      struct tm parts = localBuildTime();
      // The parts of the build time.
      const struct {
        const char* name;
        int value;
      } timeParts[] = {{"$$hour", parts.tm_hour},       {"$$minute", parts.tm_min},   {"$$second", parts.tm_sec},
                        {"$$year", parts.tm_year + 1900}, {"$$month", parts.tm_mon + 1}, {"$$day", parts.tm_mday},
                        {"$$weekday", parts.tm_wday + 1}};
      // The time parts match only without arguments; $$Weekday counts from 1 for Sunday and
      // $$Month from 1 for January.
      for (const auto& part : timeParts) {
        if (expr.args.empty() && name == part.name) {
          *value = part.value;
          return EvalResult::kOk;
        }
      }
      std::string bytes;
      // Any other call goes through string(), which reports unknown functions; a string result of
      // up to four bytes is packed like a character constant, so $$Date in a numeric place fails
      // as too long.
      EvalResult asString = string(expr, &bytes);
      if (asString != EvalResult::kOk) return asString;
      if (bytes.size() > 4) return error(expr.pos, expr.text + " does not give a number");
      uint32_t packed = 0;
      for (char c : bytes) packed = packed << 8 | static_cast<unsigned char>(c);
      *value = packed;
      return EvalResult::kOk;
    }
  }
  return error(expr.pos, "bad expression");
}

// Appends to *bytes rather than replacing it, which is how concatenation and nested calls build
// one string.
EvalResult Evaluator::string(const Expr& expr, std::string* bytes) {
  switch (expr.kind) {
    case ExprKind::kString:
      *bytes += expr.text;
      return EvalResult::kOk;
    case ExprKind::kConcat:
      for (const ExprPtr& part : expr.args) {
        EvalResult result = string(*part, bytes);
        if (result != EvalResult::kOk) return result;
      }
      return EvalResult::kOk;
    case ExprKind::kCall: {
      bool known = false;
      EvalResult result = scope_.stringCall(expr, bytes, &known);
      // Same rule as for numeric calls: a claimed call or a reported error ends here.
      if (known || diagnostics_.failed()) return result;
      const std::string name = lowerCase(expr.text);
      struct tm parts = localBuildTime();
      char text[128];
      if (name == "$$date" && expr.args.empty()) {
        // Gives "weekday, month day, year" with the full English names and a four-digit year.
        std::snprintf(text, sizeof text, "%s, %s %d, %d", kWeekdays[parts.tm_wday % 7], kMonths[parts.tm_mon % 12],
                      parts.tm_mday, parts.tm_year + 1900);
        *bytes += text;
        return EvalResult::kOk;
      }
      if (name == "$$time" && expr.args.empty()) {
        // Twelve-hour clock: hour 0 shows as 12 AM, hour 12 as 12 PM and hour 13 as 1 PM.
        int hour = parts.tm_hour % 12 == 0 ? 12 : parts.tm_hour % 12;
        std::snprintf(text, sizeof text, "%d:%02d:%02d %s", hour, parts.tm_min, parts.tm_sec,
                      parts.tm_hour < 12 ? "AM" : "PM");
        *bytes += text;
        return EvalResult::kOk;
      }
      if (name == "$$version" && expr.args.empty()) {
        *bytes += "1.0";
        return EvalResult::kOk;
      }
      if (name == "$$shell" && expr.args.size() == 1) {
        std::string variable;
        EvalResult got = string(*expr.args[0], &variable);
        if (got != EvalResult::kOk) return got;
        // An unset variable gives no bytes, not an error.
        const char* found = std::getenv(variable.c_str());
        if (found != nullptr) *bytes += found;
        return EvalResult::kOk;
      }
      // $$Format checks its own argument count, so it is matched for any number of arguments.
      if (name == "$$format") return format(expr, bytes);
      return error(expr.pos, "unknown function " + expr.text);
    }
    case ExprKind::kIdentifier:
    case ExprKind::kNumber:
    case ExprKind::kUnary:
    case ExprKind::kBinary:
      return error(expr.pos, "a string is expected here");
  }
  return error(expr.pos, "bad expression");
}

// $$Format("text", values...): printf conversions d, i, u, x, X, o, c and s
// with flags, width and precision; 'l' and 'h' are accepted and ignored.
EvalResult Evaluator::format(const Expr& expr, std::string* bytes) {
  // The first argument is the pattern; each conversion in it consumes the next argument in order.
  if (expr.args.empty()) return error(expr.pos, "$$Format needs a format string");
  std::string pattern;
  EvalResult result = string(*expr.args[0], &pattern);
  if (result != EvalResult::kOk) return result;
  size_t nextArg = 1;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      *bytes += pattern[i];
      continue;
    }
    // "%%" gives one '%' and consumes no argument.
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      *bytes += '%';
      ++i;
      continue;
    }
    std::string conversionText = "%";
    size_t j = i + 1;
    while (j < pattern.size() && std::string("-+ #0").find(pattern[j]) != std::string::npos) conversionText += pattern[j++];
    while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && conversionText.size() < 8) conversionText += pattern[j++];
    if (j < pattern.size() && pattern[j] == '.') {
      conversionText += pattern[j++];
      while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && conversionText.size() < 12) conversionText += pattern[j++];
    }
    while (j < pattern.size() && (pattern[j] == 'l' || pattern[j] == 'h')) ++j;
    if (j >= pattern.size()) return error(expr.pos, "$$Format: incomplete conversion");
    char conversion = pattern[j];
    if (nextArg >= expr.args.size()) return error(expr.pos, "$$Format: too few values");
    const Expr& arg = *expr.args[nextArg++];
    char text[512];
    if (conversion == 's') {
      std::string value;
      result = string(arg, &value);
      if (result != EvalResult::kOk) return result;
      std::snprintf(text, sizeof text, (conversionText + "s").c_str(), value.c_str());
    } else if (std::string("diuxXoc").find(conversion) != std::string::npos) {
      int64_t value = 0;
      result = number(arg, &value);
      if (result != EvalResult::kOk) return result;
      if (conversion == 'd' || conversion == 'i') {
        // The value is cut to 32 bits signed, so 0xFFFFFFFF prints as -1.
        std::snprintf(text, sizeof text, (conversionText + "lld").c_str(), static_cast<long long>(static_cast<int32_t>(value)));
      } else if (conversion == 'c') {
        // Only the low byte is printed as the character.
        std::snprintf(text, sizeof text, (conversionText + "c").c_str(), static_cast<int>(value & 0xFF));
      } else {
        // u, x, X and o print the 32-bit unsigned value, so -1 with %x gives ffffffff.
        std::snprintf(text, sizeof text, (conversionText + "ll" + conversion).c_str(),
                      static_cast<unsigned long long>(static_cast<uint32_t>(value)));
      }
    } else {
      return error(expr.pos, std::string("$$Format: unknown conversion %") + conversion);
    }
    *bytes += text;
    // Together with the loop's ++i this moves past the conversion letter.
    i = j;
  }
  // Values left over after the pattern are an error, just as too few are.
  if (nextArg != expr.args.size()) return error(expr.pos, "$$Format: too many values");
  return EvalResult::kOk;
}

}  // namespace tbx::rez
