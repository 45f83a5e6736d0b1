// Builds the data of one resource from its declaration and its values.
//
// Invariant: fields are laid out in one walk, in declaration order, as bits
// from the start of the data (labels are bit offsets). A value that needs a
// label or an array count not yet known is written as zeros and kept
// pending with the array indices it was met at; once the walk has placed
// every label and array, the pending values are evaluated and written over
// their zeros. Values that read the data back ($$Byte, $$Word, $$Long,
// $$BitField) are evaluated twice, so they see the values written after
// them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "rez_compiler.h"
#include "rez_eval.h"

namespace tbx::rez {

class DataBuilder : public Scope {
 public:
  DataBuilder(Compiler& compiler, Diagnostics& diagnostics, const CompiledResource& header);
  bool build(const std::vector<FieldDecl>& fields, const Value& body, std::string* data);

  EvalResult identifier(const Expr& expr, int64_t* value) override;
  EvalResult numericCall(const Expr& expr, int64_t* value, bool* known) override;
  EvalResult stringCall(const Expr& expr, std::string* bytes, bool* known) override;

 private:
  struct Label {
    std::string name;  // lower case
    std::vector<int> path;
    uint64_t bit;
  };
  struct ArrayCount {
    std::string name;
    std::vector<int> path;
    int64_t count;
  };
  struct Pending {
    uint64_t bit;
    int bits;
    const Expr* expr;
    const FieldDecl* field;
    std::vector<std::pair<std::string, int>> context;
  };

  bool fields(const std::vector<FieldDecl>& decls, const std::vector<Value>& items, size_t first, size_t end,
              SourcePos groupPos);
  bool field(const FieldDecl& decl, const std::vector<Value>& items, size_t* at, size_t end, SourcePos groupPos);
  bool numeric(const FieldDecl& decl, const Expr& expr, int bits);
  bool stringValue(const FieldDecl& decl, const Expr& expr, std::string* bytes);
  bool writeString(const FieldDecl& decl, const std::string& bytes, int64_t length, SourcePos pos);
  bool array(const FieldDecl& decl, const Value& value);
  bool switchCase(const FieldDecl& decl, const Value& value);
  void writeNumber(uint64_t bit, int bits, int64_t value, const FieldDecl& decl, SourcePos pos);
  void appendBits(uint64_t value, int bits);
  uint64_t readBits(uint64_t bit, int bits) const;
  std::vector<int> path() const;
  EvalResult findLabel(const Expr& expr, uint64_t* bit);

  Compiler& compiler_;
  Diagnostics& diagnostics_;
  const CompiledResource& header_;
  std::string bytes_;
  uint64_t bitLength_ = 0;
  std::vector<Label> labels_;
  std::vector<ArrayCount> arrays_;
  std::vector<Pending> pending_;
  std::vector<std::pair<std::string, int>> context_;  // enclosing arrays: lower-case name, index from 1
  const FieldDecl* currentField_ = nullptr;
  bool walkDone_ = false;
  bool readsData_ = false;
};

}  // namespace tbx::rez
