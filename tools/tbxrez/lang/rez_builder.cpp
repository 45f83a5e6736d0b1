// Building the data of one resource (see rez_builder.h for the invariant).
#include "rez_builder.h"

#include <algorithm>

namespace tbx::rez {

namespace {

// Gives the phrase that error messages use for a value of the wrong kind. The return after the
// switch covers a kind outside the three listed.
const char* describe(const Value& value) {
  switch (value.kind) {
    case ValueKind::kExpr: return "a value";
    case ValueKind::kGroup: return "a list in braces";
    case ValueKind::kCase: return "a case";
  }
  return "a value";
}

}  // namespace

// The builder keeps references only, so the compiler, the diagnostics and the header must outlive
// build(). The header supplies $$ID, $$Type, $$Attributes and $$Name, and the type is checked for
// the positioning hint.
DataBuilder::DataBuilder(Compiler& compiler, Diagnostics& diagnostics, const CompiledResource& header)
    : compiler_(compiler), diagnostics_(diagnostics), header_(header) {}

// The declarations take items from the body in order, and each field() call advances `at`. Only
// after every field is placed are the pending values evaluated and written over the zeros reserved
// for them.
bool DataBuilder::build(const std::vector<FieldDecl>& decls, const Value& body, std::string* data) {
  size_t at = 0;
  const size_t end = body.items.size();
  for (const FieldDecl& decl : decls) {
    if (!field(decl, body.items, &at, end, body.pos)) return false;
  }
  // Items left over after the last declaration are an error. For 'WIND', 'DLOG' and 'ALRT' the
  // message also names the SystemSevenOrLater setting.
  if (at < end) {
    bool positioned = header_.type == 'WIND' || header_.type == 'DLOG' || header_.type == 'ALRT';
    diagnostics_.error(body.items[at].pos,
                       positioned ? "too many values for the type (a positioning word needs SystemSevenOrLater "
                                    "defined as 1 before Types.r)"
                                  : "too many values for the type");
    return false;
  }
  // From here on, findLabel and $$CountOf stop answering kDeferred and report names that are still
  // unknown as errors.
  walkDone_ = true;
  // A second pass runs only when a data-reading call was deferred. In pass one, a reader placed
  // before a later pending value still reads that value's zeros. Pass two evaluates every pending
  // value again with all of them written, and writeNumber overwrites each in place.
  for (int pass = 0; pass < (readsData_ ? 2 : 1); ++pass) {
    for (const Pending& pending : pending_) {
      // These restore the array indices and the field in force where the value was met, so
      // $$ArrayIndex, labels without indices and the field's named values resolve as they would
      // have there.
      context_ = pending.context;
      currentField_ = pending.field;
      Evaluator evaluator(diagnostics_, *this);
      int64_t value = 0;
      EvalResult result = evaluator.number(*pending.expr, &value);
      // A deferral this late has no later chance. An error is added only if none was reported yet,
      // so the build never fails without a message.
      if (result == EvalResult::kDeferred && !diagnostics_.failed()) {
        diagnostics_.error(pending.expr->pos, "the value cannot be computed");
      }
      if (result != EvalResult::kOk) return false;
      writeNumber(pending.bit, pending.bits, value, *pending.field, pending.expr->pos);
    }
  }
  // A trailing partial byte is completed with zeros. For example, 13 bits get 3 more.
  if (bitLength_ % 8 != 0) {
    diagnostics_.warning(body.pos, "the data does not end on a byte; padded with zero bits");
    appendBits(0, static_cast<int>(8 - bitLength_ % 8));
  }
  *data = std::move(bytes_);
  // Any error reported earlier fails the build, including errors raised during evaluation;
  // warnings do not.
  return !diagnostics_.failed();
}

// Returns only the indices of the enclosing arrays, outermost first; the names are dropped. For
// example, element 3 of an inner array inside element 1 of an outer array gives {1, 3}. Labels and
// array counts are matched on these indices.
std::vector<int> DataBuilder::path() const {
  std::vector<int> indices;
  indices.reserve(context_.size());
  for (const auto& entry : context_) indices.push_back(entry.second);
  return indices;
}

// Bits are appended most significant first. When the data and the width are both byte-aligned,
// whole bytes are appended high byte first: 0x1234 over 16 bits gives 0x12 then 0x34.
void DataBuilder::appendBits(uint64_t value, int bits) {
  if (bitLength_ % 8 == 0 && bits % 8 == 0) {
    for (int shift = bits - 8; shift >= 0; shift -= 8) bytes_ += static_cast<char>(value >> shift);
    bitLength_ += static_cast<uint64_t>(bits);
    return;
  }
  // Otherwise bits are placed one at a time, and a zero byte is started at each byte boundary. For
  // example, at bit length 3 the value 5 in 3 bits sets masks 0x10 and 0x04 of the current byte.
  for (int i = bits - 1; i >= 0; --i) {
    if (bitLength_ % 8 == 0) bytes_ += '\0';
    if ((value >> i) & 1) bytes_.back() = static_cast<char>(bytes_.back() | (0x80 >> (bitLength_ % 8)));
    ++bitLength_;
  }
}

// Reads `bits` bits starting at `bit`, most significant first. Callers make sure that bit + bits
// stays within bitLength_.
uint64_t DataBuilder::readBits(uint64_t bit, int bits) const {
  uint64_t value = 0;
  for (int i = 0; i < bits; ++i, ++bit) {
    unsigned byte = static_cast<unsigned char>(bytes_[bit / 8]);
    value = value << 1 | ((byte >> (7 - bit % 8)) & 1);
  }
  return value;
}

// Overwrites bits reserved earlier by appendBits and never extends the data. The range check
// accepts any signed or unsigned value of the width: for 8 bits, -128 to 255. Writing 300 warns
// and stores 300 & 0xFF = 44. Widths of 63 and 64 are not checked, because the shift would
// overflow.
void DataBuilder::writeNumber(uint64_t bit, int bits, int64_t value, const FieldDecl& decl, SourcePos pos) {
  if (bits < 63) {
    int64_t low = -(int64_t{1} << (bits - 1));
    int64_t high = (int64_t{1} << bits) - 1;
    if (value < low || value > high) {
      diagnostics_.warning(pos, "the value " + std::to_string(value) + " does not fit in " + std::to_string(bits) +
                                    " bits; its low bits are used");
    }
  }
  // Each bit is set or cleared, so a value written again in the second pass replaces the earlier
  // one instead of being OR-ed into it.
  for (int i = bits - 1; i >= 0; --i, ++bit) {
    char& byte = bytes_[bit / 8];
    unsigned char mask = static_cast<unsigned char>(0x80 >> (bit % 8));
    if ((static_cast<uint64_t>(value) >> i) & 1) {
      byte = static_cast<char>(byte | mask);
    } else {
      byte = static_cast<char>(byte & ~mask);
    }
  }
}

// Lays out one declaration. Labels, fills, aligns and constants take no item; every other kind
// takes exactly one item at *at. On false, an error has already been reported.
bool DataBuilder::field(const FieldDecl& decl, const std::vector<Value>& items, size_t* at, size_t end,
                        SourcePos groupPos) {
  // A missing value is reported at the last item of the group, or at the group itself when the
  // group is empty.
  auto nextItem = [&](const char* what) -> const Value* {
    if (*at >= end) {
      SourcePos pos = end > 0 ? items[end - 1].pos : groupPos;
      diagnostics_.error(pos, std::string("missing value: ") + what + " expected");
      return nullptr;
    }
    return &items[(*at)++];
  };
  switch (decl.kind) {
    case FieldKind::kLabel:
      // The label records the current bit offset and the array indices. A label inside an array
      // element therefore gets one entry per element, and findLabel picks among them by path.
      labels_.push_back(Label{lowerCase(decl.label), path(), bitLength_});
      return true;
    case FieldKind::kFill:
      // Writes `length` units of `bits` zero bits each. For example, length 3 with 8 bits gives 24
      // zero bits.
      for (int64_t i = 0; i < decl.length; ++i) appendBits(0, decl.bits);
      return true;
    case FieldKind::kAlign: {
      // Pads up to the next multiple of the unit. With a unit of 16, bit length 40 pads (16 - 8) %
      // 16 = 8 bits, and bit length 48 pads 0.
      uint64_t unit = static_cast<uint64_t>(decl.bits);
      uint64_t pad = (unit - bitLength_ % unit) % unit;
      for (uint64_t i = 0; i < pad; ++i) appendBits(0, 1);
      return true;
    }
    case FieldKind::kNumeric: {
      // A field with "= value" writes its constant and leaves the item cursor where it is.
      if (decl.constant) return numeric(decl, *decl.constant, decl.bits);
      const Value* value = nextItem("a number");
      if (value == nullptr) return false;
      if (value->kind != ValueKind::kExpr) {
        diagnostics_.error(value->pos, std::string("a number is expected, not ") + describe(*value));
        return false;
      }
      return numeric(decl, *value->expr, decl.bits);
    }
    case FieldKind::kChar:
    case FieldKind::kString: {
      const Expr* expr = decl.constant.get();
      SourcePos pos = decl.pos;
      if (expr == nullptr) {
        const Value* value = nextItem("a string");
        if (value == nullptr) return false;
        if (value->kind != ValueKind::kExpr) {
          diagnostics_.error(value->pos, std::string("a string is expected, not ") + describe(*value));
          return false;
        }
        expr = value->expr.get();
        pos = value->pos;
      }
      std::string bytes;
      // A char given as a number, such as a 'c' constant, uses the low byte of that number. Every
      // other expression goes through string evaluation.
      if (decl.kind == FieldKind::kChar && expr->kind == ExprKind::kNumber) {
        bytes = std::string(1, static_cast<char>(expr->number));
      } else if (!stringValue(decl, *expr, &bytes)) {
        return false;
      }
      if (decl.kind == FieldKind::kChar) {
        if (bytes.size() != 1) {
          diagnostics_.error(pos, "a char field takes one character");
          return false;
        }
        appendBits(static_cast<unsigned char>(bytes[0]), 8);
        return true;
      }
      int64_t length = decl.length;
      // The length may read data written before this field, for example through $$Byte of a label.
      // A length that depends on later data falls back to the size of the string itself.
      if (decl.lengthExpr) {
        Evaluator evaluator(diagnostics_, *this);
        EvalResult result = evaluator.number(*decl.lengthExpr, &length);
        if (result == EvalResult::kError) return false;
        // A length that rests on what follows is the value's own length:
        // the fields after it are computed from where the string ends.
        if (result == EvalResult::kDeferred) length = static_cast<int64_t>(bytes.size());
        // A C string needs a length of at least 1 to hold its terminating zero.
        if (length < (decl.stringKind == StringKind::kC ? 1 : 0) || length > 0x1000000) {
          diagnostics_.error(decl.lengthExpr->pos, "bad string length " + std::to_string(length));
          return false;
        }
      }
      return writeString(decl, bytes, length, pos);
    }
    case FieldKind::kPoint:
    case FieldKind::kRect: {
      // A point takes 2 coordinates and a rectangle takes 4. The group must hold exactly that
      // many, with no ';' inside. Each coordinate is written as 16 bits, and the declaration's
      // named values apply to it.
      size_t count = decl.kind == FieldKind::kPoint ? 2 : 4;
      const Value* value = nextItem(count == 2 ? "a point" : "a rectangle");
      if (value == nullptr) return false;
      if (value->kind != ValueKind::kGroup || value->items.size() != count || !value->breaks.empty()) {
        diagnostics_.error(value->pos, count == 2 ? "a point is written {v, h}" : "a rectangle is written {top, left, bottom, right}");
        return false;
      }
      for (const Value& coordinate : value->items) {
        if (coordinate.kind != ValueKind::kExpr) {
          diagnostics_.error(coordinate.pos, "a coordinate is a number");
          return false;
        }
        if (!numeric(decl, *coordinate.expr, 16)) return false;
      }
      return true;
    }
    case FieldKind::kArray: {
      const Value* value = nextItem("an array in braces");
      if (value == nullptr) return false;
      return array(decl, *value);
    }
    case FieldKind::kSwitch: {
      const Value* value = nextItem("a case");
      if (value == nullptr) return false;
      return switchCase(decl, *value);
    }
  }
  return false;
}

// `bits` zero bits are always reserved at the current offset. A value that can be computed now is
// written there at once. A deferred value is queued with the field and a copy of the array
// indices, and is written at the end of build(). Because the queue keeps pointers, the expression
// and the declaration must outlive build(). currentField_ is set only during evaluation, so the
// field's named values apply only to its own expression.
bool DataBuilder::numeric(const FieldDecl& decl, const Expr& expr, int bits) {
  currentField_ = &decl;
  Evaluator evaluator(diagnostics_, *this);
  int64_t value = 0;
  EvalResult result = evaluator.number(expr, &value);
  currentField_ = nullptr;
  if (result == EvalResult::kError) return false;
  uint64_t bit = bitLength_;
  appendBits(0, bits);
  if (result == EvalResult::kDeferred) {
    pending_.push_back(Pending{bit, bits, &expr, &decl, context_});
  } else {
    writeNumber(bit, bits, value, decl, expr.pos);
  }
  return true;
}

bool DataBuilder::stringValue(const FieldDecl& decl, const Expr& expr, std::string* bytes) {
  // A bare name without subscripts must be one of the field's named values. Labels are never
  // looked up for a string.
  if (expr.kind == ExprKind::kIdentifier && expr.args.empty()) {
    for (const NamedValue& named : decl.names) {
      if (sameName(named.name, expr.text)) {
        *bytes = named.bytes;
        return true;
      }
    }
    diagnostics_.error(expr.pos, "undefined name " + expr.text);
    return false;
  }
  Evaluator evaluator(diagnostics_, *this);
  EvalResult result = evaluator.string(expr, bytes);
  // A string's length decides where every later field starts, so a string cannot be deferred the
  // way a number can.
  if (result == EvalResult::kDeferred) diagnostics_.error(expr.pos, "a string cannot depend on what follows it");
  return result == EvalResult::kOk;
}

// fit() cuts the string to `room` bytes with a warning. A negative `fixed` means the string has no
// fixed length.
bool DataBuilder::writeString(const FieldDecl& decl, const std::string& input, int64_t fixed, SourcePos pos) {
  std::string bytes = input;
  auto fit = [&](size_t room) {
    if (bytes.size() > room) {
      diagnostics_.warning(pos, "the string is longer than its field and is cut to " + std::to_string(room) + " bytes");
      bytes.resize(room);
    }
  };
  switch (decl.stringKind) {
    case StringKind::kPlain:
      if (fixed >= 0) {
        fit(static_cast<size_t>(fixed));
        bytes.resize(static_cast<size_t>(fixed), '\0');
      }
      break;
    // The length byte counts the bytes after cutting but before padding. For example, a fixed
    // length of 5 with "hi" writes 0x02, 'h', 'i' and three zero bytes.
    case StringKind::kPascal: {
      if (fixed < 0 && bytes.size() > 255) {
        diagnostics_.error(pos, "a pstring holds at most 255 characters");
        return false;
      }
      if (fixed >= 0) fit(static_cast<size_t>(fixed));
      appendBits(bytes.size(), 8);
      if (fixed >= 0) bytes.resize(static_cast<size_t>(fixed), '\0');
      break;
    }
    case StringKind::kWord: {
      if (fixed < 0 && bytes.size() > 0xFFFF) {
        diagnostics_.error(pos, "a wstring holds at most 65535 characters");
        return false;
      }
      // The count of a word-counted string is a 16-bit field, so cutting never keeps more than
      // 0xFFFF bytes.
      if (fixed >= 0) fit(static_cast<size_t>(std::min<int64_t>(fixed, 0xFFFF)));
      appendBits(bytes.size(), 16);
      if (fixed >= 0) bytes.resize(static_cast<size_t>(fixed), '\0');
      break;
    }
    case StringKind::kC:
      if (fixed >= 0) {
        // The cut keeps one byte free for the terminator. For example, a fixed length of 4 with
        // "hello" gives "hel" followed by a zero byte.
        fit(static_cast<size_t>(fixed - 1));
        bytes.resize(static_cast<size_t>(fixed), '\0');
      } else {
        bytes += '\0';
      }
      break;
  }
  // When the data is byte-aligned, the bytes are appended directly. Otherwise each byte goes
  // through appendBits.
  if (bitLength_ % 8 == 0) {
    bytes_ += bytes;
    bitLength_ += 8 * static_cast<uint64_t>(bytes.size());
  } else {
    for (char c : bytes) appendBits(static_cast<unsigned char>(c), 8);
  }
  return true;
}

bool DataBuilder::array(const FieldDecl& decl, const Value& value) {
  if (value.kind != ValueKind::kGroup) {
    diagnostics_.error(value.pos, std::string("an array in braces is expected, not ") + describe(value));
    return false;
  }
  std::string name = lowerCase(decl.label);
  // The entry is reached through its index and not a reference, because nested arrays push onto
  // arrays_ and may reallocate it.
  size_t mark = arrays_.size();
  arrays_.push_back(ArrayCount{name, path(), 0});
  // Elements take their values in order; ',' and ';' between them are both
  // accepted, as sources and decompiled output use either.
  const std::vector<Value>& items = value.items;
  size_t at = 0;
  int64_t count = 0;
  // Each loop runs one element, and its fields take as many items as they need. The element's
  // index counts from 1 and sits on context_ while its fields are laid out.
  while (at < items.size()) {
    ++count;
    arrays_[mark].count = count;
    context_.emplace_back(name, static_cast<int>(count));
    size_t start = at;
    for (const FieldDecl& inner : decl.fields) {
      if (!field(inner, items, &at, items.size(), value.pos)) return false;
    }
    context_.pop_back();
    // An element whose fields take no item would make no progress. The loop stops here with an
    // error instead of repeating forever.
    if (at == start) {
      diagnostics_.error(items[at].pos, "too many values for the array's element");
      return false;
    }
  }
  // An array with a fixed count must match it exactly; an empty group counts as 0 elements.
  if (decl.length >= 0 && count != decl.length) {
    diagnostics_.error(value.pos, "the array takes " + std::to_string(decl.length) + " elements, not " +
                                      std::to_string(count));
    return false;
  }
  arrays_[mark].count = count;
  return true;
}

// The first case whose name matches, ignoring case, lays out the case's own items. Leftover items
// and unknown case names are both errors.
bool DataBuilder::switchCase(const FieldDecl& decl, const Value& value) {
  if (value.kind != ValueKind::kCase) {
    diagnostics_.error(value.pos, std::string("a case name and its values in braces are expected, not ") +
                                      describe(value));
    return false;
  }
  for (const CaseDecl& caseDecl : decl.cases) {
    if (!sameName(caseDecl.name, value.caseName)) continue;
    size_t at = 0;
    for (const FieldDecl& inner : caseDecl.fields) {
      if (!field(inner, value.items, &at, value.items.size(), value.pos)) return false;
    }
    if (at < value.items.size()) {
      diagnostics_.error(value.items[at].pos, "too many values for case " + caseDecl.name);
      return false;
    }
    return true;
  }
  diagnostics_.error(value.pos, "no case named " + value.caseName);
  return false;
}

// With explicit indices, a label's path must equal them; for example, label[2] finds the label
// placed in element 2 of a one-level array. Without indices, the label's path must be a prefix of
// the current path, so a label outside any array matches everywhere. Among matching labels, the
// one placed earliest wins. An unknown name is deferred during the walk and becomes an error after
// it.
EvalResult DataBuilder::findLabel(const Expr& expr, uint64_t* bit) {
  std::string name = lowerCase(expr.text);
  std::vector<int> wanted;
  bool explicitIndices = !expr.args.empty();
  if (explicitIndices) {
    for (const ExprPtr& index : expr.args) {
      Evaluator evaluator(diagnostics_, *this);
      int64_t value = 0;
      EvalResult result = evaluator.number(*index, &value);
      // An index expression can itself be deferred, and that deferral is passed up unchanged.
      if (result != EvalResult::kOk) return result;
      wanted.push_back(static_cast<int>(value));
    }
  } else {
    wanted = path();
  }
  bool anyNamed = false;
  for (const Label& label : labels_) {
    if (label.name != name) continue;
    anyNamed = true;
    bool matches = explicitIndices ? label.path == wanted
                                   : label.path.size() <= wanted.size() &&
                                         std::equal(label.path.begin(), label.path.end(), wanted.begin());
    if (matches) {
      *bit = label.bit;
      return EvalResult::kOk;
    }
  }
  if (!walkDone_) return EvalResult::kDeferred;
  diagnostics_.error(expr.pos, anyNamed ? "label " + expr.text + " needs array indices" : "undefined name " + expr.text);
  return EvalResult::kError;
}

// The field's named values are looked up before labels, so a named value hides a label of the same
// name. A label yields its bit offset.
EvalResult DataBuilder::identifier(const Expr& expr, int64_t* value) {
  if (currentField_ != nullptr && expr.args.empty()) {
    for (const NamedValue& named : currentField_->names) {
      if (sameName(named.name, expr.text)) {
        *value = named.number;
        return EvalResult::kOk;
      }
    }
  }
  uint64_t bit = 0;
  EvalResult result = findLabel(expr, &bit);
  if (result == EvalResult::kOk) *value = static_cast<int64_t>(bit);
  return result;
}

// Handles the data functions. For any other name, *known is set to false and kError is returned,
// so the caller learns the name is not one of these.
EvalResult DataBuilder::numericCall(const Expr& expr, int64_t* value, bool* known) {
  *known = true;
  std::string name = lowerCase(expr.text);
  // Checks the exact argument count and that the first argument is a bare name. The arguments are
  // read only after the count has matched.
  auto needName = [&](size_t args) -> bool {
    if (expr.args.size() != args || expr.args[0]->kind != ExprKind::kIdentifier) {
      diagnostics_.error(expr.pos, expr.text + " needs " + (args == 1 ? "a name" : "a label and " + std::to_string(args - 1) + " numbers"));
      return false;
    }
    return true;
  };
  if (name == "$$countof") {
    if (!needName(1)) return EvalResult::kError;
    std::string array = lowerCase(expr.args[0]->text);
    std::vector<int> here = path();
    // The array is found the same way as a label without indices. Even when it is found, the
    // result is deferred during the walk, because its final count is known only after the walk.
    for (const ArrayCount& entry : arrays_) {
      if (entry.name == array && entry.path.size() <= here.size() &&
          std::equal(entry.path.begin(), entry.path.end(), here.begin())) {
        if (!walkDone_) return EvalResult::kDeferred;  // the array may still be growing
        *value = entry.count;
        return EvalResult::kOk;
      }
    }
    if (!walkDone_) return EvalResult::kDeferred;
    diagnostics_.error(expr.pos, "no array named " + expr.args[0]->text);
    return EvalResult::kError;
  }
  if (name == "$$arrayindex") {
    if (!needName(1)) return EvalResult::kError;
    std::string array = lowerCase(expr.args[0]->text);
    // The innermost enclosing array of that name wins, and its index counts from 1. This also
    // works in the pending passes, because they restore the array indices of the place where the
    // value was met.
    for (auto it = context_.rbegin(); it != context_.rend(); ++it) {
      if (it->first == array) {
        *value = it->second;
        return EvalResult::kOk;
      }
    }
    diagnostics_.error(expr.pos, "$$ArrayIndex is used outside the array " + expr.args[0]->text);
    return EvalResult::kError;
  }
  // The width is 8, 16 or 32 bits for $$Byte, $$Word and $$Long, -1 marks $$BitField, and 0 means
  // the name is none of these.
  int width = name == "$$byte" ? 8 : name == "$$word" ? 16 : name == "$$long" ? 32 : name == "$$bitfield" ? -1 : 0;
  if (width != 0) {
    if (!needName(width < 0 ? 3 : 1)) return EvalResult::kError;
    uint64_t bit = 0;
    EvalResult result = findLabel(*expr.args[0], &bit);
    if (result != EvalResult::kOk) return result;
    // $$BitField(L, 4, 3) reads 3 bits that start 4 bits after label L.
    if (width < 0) {
      Evaluator evaluator(diagnostics_, *this);
      int64_t offset = 0;
      int64_t length = 0;
      if ((result = evaluator.number(*expr.args[1], &offset)) != EvalResult::kOk) return result;
      if ((result = evaluator.number(*expr.args[2], &length)) != EvalResult::kOk) return result;
      if (length < 1 || length > 32 || offset < 0) {
        diagnostics_.error(expr.pos, "$$BitField reads 1 to 32 bits at a positive offset");
        return EvalResult::kError;
      }
      bit += static_cast<uint64_t>(offset);
      width = static_cast<int>(length);
    }
    // During the walk, a read is done at once only if its bits are already written and overlap no
    // pending range. For example, reading bits 8 to 23 while bits 16 to 31 are pending defers the
    // read and asks build() for its second pass.
    if (!walkDone_) {
      // Data already written may be read at once (string lengths need it);
      // anything still pending waits for the end of the walk.
      bool ready = bit + static_cast<uint64_t>(width) <= bitLength_;
      for (const Pending& pending : pending_) {
        ready = ready && (pending.bit >= bit + static_cast<uint64_t>(width) ||
                          pending.bit + static_cast<uint64_t>(pending.bits) <= bit);
      }
      if (!ready) {
        readsData_ = true;
        return EvalResult::kDeferred;
      }
    }
    // After the walk, reading past the data is an error instead of a deferral.
    if (bit + static_cast<uint64_t>(width) > bitLength_) {
      diagnostics_.error(expr.pos, expr.text + " reads past the end of the data");
      return EvalResult::kError;
    }
    *value = static_cast<int64_t>(readBits(bit, width));
    return EvalResult::kOk;
  }
  if (expr.args.empty() && name == "$$id") {
    *value = header_.id;
    return EvalResult::kOk;
  }
  if (expr.args.empty() && name == "$$type") {
    *value = header_.type;
    return EvalResult::kOk;
  }
  if (expr.args.empty() && name == "$$attributes") {
    *value = header_.attributes;
    return EvalResult::kOk;
  }
  *known = false;
  return EvalResult::kError;
}

// Results are appended to *bytes. $$Resource and $$Read run with this builder as the scope, so
// their type and ID arguments may use labels.
EvalResult DataBuilder::stringCall(const Expr& expr, std::string* bytes, bool* known) {
  *known = true;
  std::string name = lowerCase(expr.text);
  if (name == "$$name" && expr.args.empty()) {
    *bytes += header_.name;
    return EvalResult::kOk;
  }
  if (name == "$$resource" || name == "$$read") return compiler_.fileFunction(expr, *this, diagnostics_, bytes);
  *known = false;
  return EvalResult::kError;
}

}  // namespace tbx::rez
