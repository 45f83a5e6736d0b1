// The parsed form of a resource source: expressions, the field declarations
// of `type` statements, the values of `resource` bodies, and the statements.
// Declarations are compared by name without regard to case, as the language
// does; macro names alone are case-sensitive (rez_preprocessor.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rez_source.h"

namespace tbx::rez {

enum class ExprKind {
  kNumber,      // number; `text` keeps the characters of a 'char' constant
  kString,      // text: the bytes
  kConcat,      // adjacent string parts in args
  kIdentifier,  // text: the name; args: subscripts (label[i, j])
  kUnary,       // text: the operator; args[0]
  kBinary,      // text: the operator; args[0], args[1]
  kCall,        // text: the $$Function name; args
};

struct Expr {
  ExprKind kind = ExprKind::kNumber;
  SourcePos pos;
  int64_t number = 0;
  std::string text;
  std::vector<std::unique_ptr<Expr>> args;
};
using ExprPtr = std::unique_ptr<Expr>;

enum class FieldKind { kNumeric, kChar, kString, kPoint, kRect, kFill, kAlign, kArray, kSwitch, kLabel };
enum class StringKind { kPlain, kPascal, kWord, kC };
enum class Radix { kDecimal, kHex, kOctal, kBinary, kLiteral };

struct NamedValue {
  std::string name;
  int64_t number = 0;  // numeric fields
  std::string bytes;   // char and string fields
};

struct CaseDecl;

struct FieldDecl {
  FieldKind kind = FieldKind::kNumeric;
  SourcePos pos;
  int bits = 0;  // numeric: width; fill and align: the unit
  bool isUnsigned = false;
  bool isKey = false;
  bool isBoolean = false;
  Radix radix = Radix::kDecimal;
  StringKind stringKind = StringKind::kPlain;
  bool hexString = false;
  int64_t length = -1;  // fixed string length, fill count, fixed array count; -1 none
  ExprPtr lengthExpr;   // a string length computed from the data before it
  ExprPtr constant;     // "= value": the field takes no data
  std::vector<NamedValue> names;
  std::string label;  // the array's or the label's name
  bool wide = false;
  std::vector<FieldDecl> fields;  // array element
  std::vector<CaseDecl> cases;
};

struct CaseDecl {
  std::string name;
  SourcePos pos;
  std::vector<FieldDecl> fields;
};

struct TypeDecl {
  uint32_t type = 0;
  bool ranged = false;
  int32_t firstId = 0;
  int32_t lastId = 0;
  SourcePos pos;
  std::vector<FieldDecl> fields;
};

enum class ValueKind { kExpr, kGroup, kCase };

struct Value {
  ValueKind kind = ValueKind::kExpr;
  SourcePos pos;
  ExprPtr expr;
  std::string caseName;
  std::vector<Value> items;
  std::vector<size_t> breaks;  // group: item counts after which a ';' stood
};

// `'TYPE' (id[:last], "name", attributes...)` with its parts optional.
struct ResourceHead {
  SourcePos pos;
  ExprPtr type;
  ExprPtr id;
  ExprPtr lastId;
  ExprPtr name;
  std::vector<ExprPtr> attributes;
};

enum class StatementKind { kType, kTypeAs, kResource, kData, kRead, kInclude, kDelete, kChange };

struct Statement {
  StatementKind kind = StatementKind::kResource;
  SourcePos pos;
  ResourceHead target;  // the resource made, or the type declared
  ResourceHead source;  // `as`/`change` source, `include` selection
  bool hasSource = false;
  bool hasTarget = false;
  std::unique_ptr<TypeDecl> type;
  Value body;
  ExprPtr fileName;  // read, include
};

}  // namespace tbx::rez
