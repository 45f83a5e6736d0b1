// The decompiler (see rez_decompiler.h). A reader walks the declaration over
// the data as the compiler's builder walks it over values, bit by bit, and
// writes one value text per field that takes data. How many elements an
// array has comes from its fixed count, else from a field before it whose
// value is $$CountOf(array) plus or minus a constant, else from the data:
// elements are read while more remains than the fields after the array
// need at least.
#include "rez_decompiler.h"

#include <cstdio>

#include "rez_eval.h"
#include "rez_parser.h"

namespace tbx::rez {

namespace {

// Each $"..." line holds up to 32 bytes, which is 64 hex digits with a space after every second
// byte.
constexpr size_t kHexBytesPerLine = 32;
// quoted() breaks a string once its current output piece grows past this many characters, counted
// after escaping, so one escaped byte may count as several.
constexpr size_t kTextBytesPerLine = 64;

std::string tabs(int indent) { return std::string(static_cast<size_t>(indent), '\t'); }

// The least number of bits a field takes.
uint64_t minimumBits(const FieldDecl& decl) {
  // Used by fields() to work out how much room the fields after one must keep. A Pascal or word
  // string counts its length prefix, plus its fixed room when it has one; an open C string counts
  // its terminator. An array of unknown count counts nothing. Example: a Pascal string of length
  // 10 gives 8 + 80 = 88 bits.
  switch (decl.kind) {
    case FieldKind::kNumeric: return static_cast<uint64_t>(decl.bits);
    case FieldKind::kChar: return 8;
    case FieldKind::kString: {
      uint64_t prefix = decl.stringKind == StringKind::kPascal ? 8 : decl.stringKind == StringKind::kWord ? 16 : 0;
      if (decl.length >= 0) return prefix + 8 * static_cast<uint64_t>(decl.length);
      return prefix + (decl.stringKind == StringKind::kC ? 8 : 0);
    }
    case FieldKind::kPoint: return 32;
    case FieldKind::kRect: return 64;
    case FieldKind::kFill: return static_cast<uint64_t>(decl.bits) * static_cast<uint64_t>(decl.length);
    case FieldKind::kArray: {
      if (decl.length <= 0) return 0;
      uint64_t element = 0;
      for (const FieldDecl& inner : decl.fields) element += minimumBits(inner);
      return element * static_cast<uint64_t>(decl.length);
    }
    case FieldKind::kSwitch: {
      // UINT64_MAX stands for "no case seen", so a switch with no cases counts as 0 bits rather
      // than the sentinel.
      uint64_t least = UINT64_MAX;
      for (const CaseDecl& caseDecl : decl.cases) {
        uint64_t size = 0;
        for (const FieldDecl& inner : caseDecl.fields) size += minimumBits(inner);
        least = std::min(least, size);
      }
      return least == UINT64_MAX ? 0 : least;
    }
    case FieldKind::kAlign:
    case FieldKind::kLabel:
      return 0;
  }
  return 0;
}

// The size of a field that takes the same room whatever its value, or -1.
int64_t fixedBits(const FieldDecl& decl) {
  // switchCase() sums these to find a key's bit offset. A string has a fixed size only when it has
  // a constant length and no length expression, and it is not a word string. Example: a Pascal
  // string of length 3 gives 8 * (3 + 1) = 32 bits.
  switch (decl.kind) {
    case FieldKind::kNumeric: return decl.bits;
    case FieldKind::kChar: return 8;
    case FieldKind::kPoint: return 32;
    case FieldKind::kRect: return 64;
    case FieldKind::kFill: return static_cast<int64_t>(decl.bits) * decl.length;
    case FieldKind::kLabel: return 0;
    case FieldKind::kString:
      if (decl.length >= 0 && !decl.lengthExpr && decl.stringKind != StringKind::kWord) {
        return 8 * (decl.length + (decl.stringKind == StringKind::kPascal ? 1 : 0));
      }
      return -1;
    case FieldKind::kAlign:
    case FieldKind::kArray:
    case FieldKind::kSwitch:
      return -1;
  }
  return -1;
}

// Printable ASCII only; every other byte, including any above 0x7E, is written as an escape.
bool printable(unsigned char c) { return c >= 0x20 && c < 0x7F; }

// One character inside quotes: itself, escaped, or as \0xHH.
void appendCharacter(std::string* text, unsigned char c, char quote) {
  // The quote character and backslash are tested first, so they get a backslash even though they
  // are printable. Any other unprintable byte becomes four hex-style characters, for example byte
  // 0x0D gives \0x0D.
  if (c == static_cast<unsigned char>(quote) || c == '\\') {
    *text += '\\';
    *text += static_cast<char>(c);
  } else if (printable(c)) {
    *text += static_cast<char>(c);
  } else {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\0x%02X", c);
    *text += escape;
  }
}

// Reads one resource's data against a declaration. It is also the Scope the Evaluator uses, so
// label names, $$CountOf, $$ArrayIndex and the $$Byte-style functions resolve against the data
// read so far. bit_ is the cursor; labels_, arrays_, hints_ and context_ are filled as fields are
// read.
class DataReader : public Scope {
 public:
  // The limit is the data size in bits; every read checks against it.
  DataReader(const CompiledResource& resource, Diagnostics& diagnostics)
      : resource_(resource), data_(resource.data), diagnostics_(diagnostics), limit_(8 * resource.data.size()) {}

  // Fails unless the fields use up every bit, so trailing data makes the caller fall back to hex.
  bool read(const std::vector<FieldDecl>& decls, std::string* text) {
    std::vector<std::string> items;
    if (!fields(decls, 0, 1, &items)) return false;
    if (bit_ != limit_) return false;
    *text = join(items, 1);
    return true;
  }

  // A label name yields its bit offset. A label not yet reached is deferred, not an error.
  EvalResult identifier(const Expr& expr, int64_t* value) override {
    uint64_t bit = 0;
    if (!findLabel(expr, &bit)) return EvalResult::kDeferred;
    *value = static_cast<int64_t>(bit);
    return EvalResult::kOk;
  }

  // $$CountOf uses only arrays already read in full, and defers otherwise. $$ArrayIndex uses the
  // innermost enclosing array with that name. $$BitField(label, offset, length) reads length bits
  // at the label plus offset; for example offset 4, length 12 reads bits label+4 to label+15. Any
  // other name sets *known to false.
  EvalResult numericCall(const Expr& expr, int64_t* value, bool* known) override {
    *known = true;
    std::string name = lowerCase(expr.text);
    if (name == "$$countof" && expr.args.size() == 1) {
      std::string array = lowerCase(expr.args[0]->text);
      for (const auto& entry : arrays_) {
        if (entry.first == array) {
          *value = entry.second;
          return EvalResult::kOk;
        }
      }
      return EvalResult::kDeferred;
    }
    if (name == "$$arrayindex" && expr.args.size() == 1) {
      std::string array = lowerCase(expr.args[0]->text);
      for (auto it = context_.rbegin(); it != context_.rend(); ++it) {
        if (it->first == array) {
          *value = it->second;
          return EvalResult::kOk;
        }
      }
      return EvalResult::kError;
    }
    // A width of -1 marks $$BitField, whose width comes from its third argument; 0 means the name
    // is none of the four.
    int width = name == "$$byte" ? 8 : name == "$$word" ? 16 : name == "$$long" ? 32 : name == "$$bitfield" ? -1 : 0;
    if (width != 0) {
      if (expr.args.size() != (width < 0 ? 3u : 1u)) return EvalResult::kError;
      uint64_t bit = 0;
      if (!findLabel(*expr.args[0], &bit)) return EvalResult::kDeferred;
      if (width < 0) {
        Evaluator evaluator(diagnostics_, *this);
        int64_t offset = 0;
        int64_t length = 0;
        if (evaluator.number(*expr.args[1], &offset) != EvalResult::kOk) return EvalResult::kError;
        if (evaluator.number(*expr.args[2], &length) != EvalResult::kOk) return EvalResult::kError;
        if (offset < 0 || length < 1 || length > 32) return EvalResult::kError;
        bit += static_cast<uint64_t>(offset);
        width = static_cast<int>(length);
      }
      // The read must end inside the data, because bitsAt() does no check of its own.
      if (bit + static_cast<uint64_t>(width) > limit_) return EvalResult::kError;
      *value = static_cast<int64_t>(bitsAt(bit, width));
      return EvalResult::kOk;
    }
    // These take their values from the resource header, not from the data.
    if (expr.args.empty() && (name == "$$id" || name == "$$type" || name == "$$attributes")) {
      *value = name == "$$id" ? resource_.id : name == "$$type" ? resource_.type : resource_.attributes;
      return EvalResult::kOk;
    }
    *known = false;
    return EvalResult::kError;
  }

 private:
  // Reads most-significant bit first, so the data reads as big-endian. Example: byte 0xA5 read
  // from bit 0 for 4 bits gives binary 1010, which is 0xA. The caller must keep bit + bits within
  // limit_.
  uint64_t bitsAt(uint64_t bit, int bits) const {
    uint64_t value = 0;
    for (int i = 0; i < bits; ++i, ++bit) {
      unsigned byte = static_cast<unsigned char>(data_[bit / 8]);
      value = value << 1 | ((byte >> (7 - bit % 8)) & 1);
    }
    return value;
  }

  // Advances the cursor only on success. A width of 0 yields 0 and leaves the cursor where it is.
  bool take(int bits, uint64_t* value) {
    if (bits < 0 || bit_ + static_cast<uint64_t>(bits) > limit_) return false;
    *value = bitsAt(bit_, bits);
    bit_ += static_cast<uint64_t>(bits);
    return true;
  }

  // Takes whole bytes only, so the cursor must sit on a byte boundary.
  bool takeBytes(uint64_t count, std::string* bytes) {
    if (bit_ % 8 != 0 || bit_ + 8 * count > limit_) return false;
    *bytes = data_.substr(bit_ / 8, count);
    bit_ += 8 * count;
    return true;
  }

  // With no index arguments, a label matches when its array path is a prefix of the current array
  // indices, which covers labels outside the current element and inside it. With index arguments,
  // the path must be equal. The first match in recording order wins. Only labels already passed
  // exist here.
  bool findLabel(const Expr& expr, uint64_t* bit) {
    std::string name = lowerCase(expr.text);
    std::vector<int> here;
    for (const auto& entry : context_) here.push_back(entry.second);
    if (!expr.args.empty()) {
      here.clear();
      for (const ExprPtr& index : expr.args) {
        Evaluator evaluator(diagnostics_, *this);
        int64_t value = 0;
        if (evaluator.number(*index, &value) != EvalResult::kOk) return false;
        here.push_back(static_cast<int>(value));
      }
    }
    for (const Label& label : labels_) {
      if (label.name != name) continue;
      bool matches = expr.args.empty() ? label.path.size() <= here.size() &&
                                             std::equal(label.path.begin(), label.path.end(), here.begin())
                                       : label.path == here;
      if (matches) {
        *bit = label.bit;
        return true;
      }
    }
    return false;
  }

  // Writes one item per line, separated by commas, with no comma after the last item.
  std::string join(const std::vector<std::string>& items, int indent) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
      text += tabs(indent) + items[i];
      text += i + 1 < items.size() ? ",\n" : "\n";
    }
    return text;
  }

  // Value text for a number of a field: a name of the field when one has
  // the value, else the number in the field's radix.
  std::string numberText(const FieldDecl& decl, uint64_t raw, int bits) {
    // The mask covers the field's width; for 8 bits it is 0xFF.
    uint64_t mask = bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
    // Named values are masked before comparing, so a name for -1 matches an 8-bit 0xFF.
    for (const NamedValue& named : decl.names) {
      if ((static_cast<uint64_t>(named.number) & mask) == raw) return named.name;
    }
    char text[64];
    int64_t signedValue = static_cast<int64_t>(raw);
    // Sign-extends from the field's top bit; an 8-bit 0xFF becomes -1.
    if (bits < 64 && (raw >> (bits - 1)) & 1) signedValue = static_cast<int64_t>(raw | ~mask);
    switch (decl.radix) {
      case Radix::kHex:
        std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(raw));
        return text;
      case Radix::kOctal:
        std::snprintf(text, sizeof text, "0%llo", static_cast<unsigned long long>(raw));
        return text;
      case Radix::kBinary: {
        std::string binary = "0b";
        // Writes every bit of the field, leading zeros included.
        for (int i = bits - 1; i >= 0; --i) binary += ((raw >> i) & 1) ? '1' : '0';
        return binary;
      }
      // Character literal form is used only for whole bytes that are all printable and contain no
      // quote or backslash; otherwise hex.
      case Radix::kLiteral: {
        if (bits % 8 == 0) {
          std::string chars;
          bool allPrintable = true;
          for (int shift = bits - 8; shift >= 0; shift -= 8) {
            unsigned char c = static_cast<unsigned char>(raw >> shift);
            allPrintable = allPrintable && printable(c) && c != '\'' && c != '\\';
            chars += static_cast<char>(c);
          }
          if (allPrintable) return "'" + chars + "'";
        }
        std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(raw));
        return text;
      }
      case Radix::kDecimal:
        break;
    }
    // Unsigned fields, and non-negative values of 32 bits or more, print unsigned. A narrower
    // signed field prints signed, so a 16-bit 0xFFFE gives -2.
    if (decl.isUnsigned || bits >= 32) {
      // A 32-bit field may hold either; the unsigned form reads back the same.
      if (decl.isUnsigned || signedValue >= 0) {
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(raw));
        return text;
      }
    }
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(signedValue));
    return text;
  }

  // A named value must match the bytes exactly. Otherwise the field's hex flag chooses hex lines
  // over a quoted string.
  std::string stringText(const FieldDecl& decl, const std::string& bytes, int indent) {
    for (const NamedValue& named : decl.names) {
      if (named.bytes == bytes) return named.name;
    }
    if (decl.hexString) return Decompiler::hexLines(bytes, indent);
    return Decompiler::quoted(bytes);
  }

  // A constant of the form $$CountOf(array) [+|- n] tells the array's count.
  void noteCount(const Expr& expr, int64_t value) {
    // The hint is the constant's value with the adjustment taken back out. Example: a field
    // $$CountOf(items) - 1 holding 4 notes items = 5. Only a bare array name inside $$CountOf
    // counts.
    const Expr* call = &expr;
    int64_t adjust = 0;
    if (expr.kind == ExprKind::kBinary && (expr.text == "+" || expr.text == "-") &&
        expr.args[1]->kind == ExprKind::kNumber) {
      call = expr.args[0].get();
      adjust = expr.text == "+" ? expr.args[1]->number : -expr.args[1]->number;
    }
    if (call->kind == ExprKind::kCall && lowerCase(call->text) == "$$countof" && call->args.size() == 1 &&
        call->args[0]->kind == ExprKind::kIdentifier) {
      hints_.emplace_back(lowerCase(call->args[0]->text), value - adjust);
    }
  }

  // Each field's tail is the least room the later fields in this list need, plus the outer tail.
  // Example: a plain string followed by a 16-bit and a 32-bit field, with an outer tail of 0, gets
  // a tail of 48 bits.
  bool fields(const std::vector<FieldDecl>& decls, uint64_t tail, int indent, std::vector<std::string>* items) {
    for (size_t i = 0; i < decls.size(); ++i) {
      uint64_t after = tail;
      for (size_t j = i + 1; j < decls.size(); ++j) after += minimumBits(decls[j]);
      if (!field(decls[i], after, indent, items)) return false;
    }
    return true;
  }

  bool field(const FieldDecl& decl, uint64_t tail, int indent, std::vector<std::string>* items) {
    uint64_t value = 0;
    switch (decl.kind) {
      // A label takes no data. It records the cursor and the current array indices for
      // findLabel().
      case FieldKind::kLabel: {
        std::vector<int> here;
        for (const auto& entry : context_) here.push_back(entry.second);
        labels_.push_back(Label{lowerCase(decl.label), here, bit_});
        return true;
      }
      // Any non-zero fill bit means the declaration does not fit this data.
      case FieldKind::kFill:
        for (int64_t i = 0; i < decl.length; ++i) {
          if (!take(decl.bits, &value) || value != 0) return false;
        }
        return true;
      // Pads to the next multiple of the unit. Example: a 16-bit unit at bit 24 pads 8 bits, and
      // at bit 32 pads 0. Pad bits must be zero.
      case FieldKind::kAlign: {
        uint64_t unit = static_cast<uint64_t>(decl.bits);
        int pad = static_cast<int>((unit - bit_ % unit) % unit);
        return take(pad, &value) && value == 0;
      }
      case FieldKind::kNumeric: {
        if (!take(decl.bits, &value)) return false;
        // A constant gives no value text. Its number, sign-extended unless unsigned, may still
        // supply an array count hint.
        if (decl.constant) {
          // Checked when the text is compiled back; a count is noted.
          uint64_t mask = decl.bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << decl.bits) - 1;
          int64_t number = static_cast<int64_t>(value);
          if (!decl.isUnsigned && (value >> (decl.bits - 1)) & 1) number = static_cast<int64_t>(value | ~mask);
          noteCount(*decl.constant, number);
          return true;
        }
        items->push_back(numberText(decl, value, decl.bits));
        return true;
      }
      case FieldKind::kChar: {
        if (!take(8, &value)) return false;
        if (decl.constant) return true;
        items->push_back(stringText(decl, std::string(1, static_cast<char>(value)), indent));
        return true;
      }
      case FieldKind::kString: {
        std::string bytes;
        if (!stringField(decl, tail, &bytes)) return false;
        if (!decl.constant) items->push_back(stringText(decl, bytes, indent));
        return true;
      }
      // Each coordinate is a signed 16-bit number, shown in braces, such as {0, 0, 100, 200}.
      case FieldKind::kPoint:
      case FieldKind::kRect: {
        int count = decl.kind == FieldKind::kPoint ? 2 : 4;
        std::string text = "{";
        for (int i = 0; i < count; ++i) {
          if (!take(16, &value)) return false;
          text += (i > 0 ? ", " : "") + std::to_string(static_cast<int16_t>(value));
        }
        items->push_back(text + "}");
        return true;
      }
      case FieldKind::kArray:
        return array(decl, tail, indent, items);
      case FieldKind::kSwitch:
        return switchCase(decl, tail, indent, items);
    }
    return false;
  }

  // A length expression may name labels or counts already read. If it does not resolve, or is
  // negative, the field fails.
  bool stringField(const FieldDecl& decl, uint64_t tail, std::string* bytes) {
    int64_t fixed = decl.length;
    if (decl.lengthExpr) {
      Evaluator evaluator(diagnostics_, *this);
      if (evaluator.number(*decl.lengthExpr, &fixed) != EvalResult::kOk || fixed < 0) return false;
    }
    uint64_t value = 0;
    switch (decl.stringKind) {
      case StringKind::kPascal:
      case StringKind::kWord: {
        // When a fixed room is set, the length prefix may not exceed it; the whole room is taken
        // and then cut back to the prefix length.
        if (!take(decl.stringKind == StringKind::kPascal ? 8 : 16, &value)) return false;
        if (fixed < 0) return takeBytes(value, bytes);
        if (value > static_cast<uint64_t>(fixed) || !takeBytes(static_cast<uint64_t>(fixed), bytes)) return false;
        bytes->resize(value);  // the padding is checked when compiled back
        return true;
      }
      case StringKind::kC: {
        // In fixed room, the first NUL ends the string, and a room without any NUL fails.
        if (fixed >= 0) {
          if (!takeBytes(static_cast<uint64_t>(fixed), bytes)) return false;
          size_t end = bytes->find('\0');
          if (end == std::string::npos) return false;
          bytes->resize(end);
          return true;
        }
        // An open C string runs to the next NUL, and the cursor moves past that NUL.
        if (bit_ % 8 != 0) return false;
        size_t start = bit_ / 8;
        size_t end = data_.find('\0', start);
        if (end == std::string::npos) return false;
        *bytes = data_.substr(start, end - start);
        bit_ = 8 * (end + 1);
        return true;
      }
      case StringKind::kPlain: {
        // An open plain string takes every whole byte that the tail does not need. Example: limit
        // 800, cursor 64, tail 48 gives (800 - 48 - 64) / 8 = 86 bytes.
        if (fixed >= 0) return takeBytes(static_cast<uint64_t>(fixed), bytes);
        if (bit_ + tail > limit_) return false;
        return takeBytes((limit_ - tail - bit_) / 8, bytes);
      }
    }
    return false;
  }

  // The count is the fixed length when set. Otherwise it is the latest hint for this array's
  // label, and an unlabelled array never takes a hint. -1 means the array is read while room
  // remains.
  bool array(const FieldDecl& decl, uint64_t tail, int indent, std::vector<std::string>* items) {
    std::string name = lowerCase(decl.label);
    int64_t count = decl.length;
    for (auto it = hints_.rbegin(); count < 0 && it != hints_.rend(); ++it) {
      if (!name.empty() && it->first == name) count = it->second;
    }
    // Rejects negative counts other than -1, and counts too large to be plausible.
    if (count < -1 || count > 0x100000) return false;
    uint64_t elementMinimum = 0;
    for (const FieldDecl& inner : decl.fields) elementMinimum += minimumBits(inner);
    std::string text = "{";
    if (!decl.label.empty()) text += "\t/* array " + decl.label + " */";
    text += "\n";
    int64_t index = 0;
    for (;;) {
      // An open array reads another element only if room for that element's minimum (at least 1
      // bit) plus the tail remains. Example: limit 128, cursor 64, tail 32, element 32 gives
      // exactly 128, so one more element is read.
      if (count >= 0 ? index >= count : bit_ + tail + std::max<uint64_t>(elementMinimum, 1) > limit_) break;
      ++index;
      uint64_t start = bit_;
      context_.emplace_back(name, static_cast<int>(index));
      std::vector<std::string> elementItems;
      bool ok = fields(decl.fields, tail, indent + 1, &elementItems);
      context_.pop_back();
      // An open-array element that took no bits would loop forever, so it fails instead.
      if (!ok || (bit_ == start && count < 0)) return false;
      text += tabs(indent + 1) + "/* [" + std::to_string(index) + "] */\n";
      if (decl.wide) {
        // A wide array shows each element on one line.
        text += tabs(indent + 1);
        for (size_t i = 0; i < elementItems.size(); ++i) text += elementItems[i] + (i + 1 < elementItems.size() ? ", " : ";\n");
      } else {
        for (size_t i = 0; i < elementItems.size(); ++i) {
          text += tabs(indent + 1) + elementItems[i] + (i + 1 < elementItems.size() ? ",\n" : ";\n");
        }
      }
      if (elementItems.empty()) return false;  // an element must show in the text
    }
    // Only an array read in full is recorded for $$CountOf.
    arrays_.emplace_back(name, index);
    items->push_back(text + tabs(indent) + "}");
    return true;
  }

  // Cases are tried in order. A case is skipped when it has no key, has a variable-size field
  // before its key, or its key would lie beyond the data. The first case whose key bits match is
  // read. If that case then fails, the whole switch fails and no later case is tried.
  bool switchCase(const FieldDecl& decl, uint64_t tail, int indent, std::vector<std::string>* items) {
    for (const CaseDecl& caseDecl : decl.cases) {
      // The key's place: the fields before it must have fixed sizes.
      uint64_t offset = 0;
      const FieldDecl* key = nullptr;
      for (const FieldDecl& inner : caseDecl.fields) {
        if (inner.isKey) {
          key = &inner;
          break;
        }
        int64_t size = fixedBits(inner);
        if (size < 0) {
          offset = UINT64_MAX;
          break;
        }
        offset += static_cast<uint64_t>(size);
      }
      if (key == nullptr || offset == UINT64_MAX || bit_ + offset + static_cast<uint64_t>(key->bits) > limit_) continue;
      Evaluator evaluator(diagnostics_, *this);
      int64_t keyValue = 0;
      if (evaluator.number(*key->constant, &keyValue) != EvalResult::kOk) continue;
      uint64_t mask = key->bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << key->bits) - 1;
      // The key's constant is masked to the key width before comparing, so negative keys match
      // their stored bits.
      if (bitsAt(bit_ + offset, key->bits) != (static_cast<uint64_t>(keyValue) & mask)) continue;
      std::vector<std::string> caseItems;
      if (!fields(caseDecl.fields, tail, indent + 1, &caseItems)) return false;
      std::string text = caseDecl.name + " {\n";
      for (size_t i = 0; i < caseItems.size(); ++i) {
        text += tabs(indent + 1) + caseItems[i] + (i + 1 < caseItems.size() ? ",\n" : "\n");
      }
      items->push_back(text + tabs(indent) + "}");
      return true;
    }
    return false;
  }

  // The name is lowercased; path holds the enclosing 1-based array indices; bit is the offset
  // where the label stood.
  struct Label {
    std::string name;
    std::vector<int> path;
    uint64_t bit;
  };

  // These are held by reference, so the reader must not outlive the resource.
  const CompiledResource& resource_;
  const std::string& data_;
  Diagnostics& diagnostics_;
  uint64_t limit_;
  uint64_t bit_ = 0;
  std::vector<Label> labels_;
  // Pairs of lowercased array name and element count, one for each array read in full.
  std::vector<std::pair<std::string, int64_t>> arrays_;
  // Counts implied by constant $$CountOf fields; array() searches them newest first.
  std::vector<std::pair<std::string, int64_t>> hints_;
  // A stack of enclosing arrays and their current indices, innermost last.
  std::vector<std::pair<std::string, int>> context_;
};

}  // namespace

// Long strings continue as a new quoted piece on a new line. A break happens only if more bytes
// follow, so the closing quote never stands alone. The opening quote counts toward the first
// piece.
std::string Decompiler::quoted(const std::string& bytes) {
  std::string text = "\"";
  size_t lineStart = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    appendCharacter(&text, static_cast<unsigned char>(bytes[i]), '"');
    if (text.size() - lineStart > kTextBytesPerLine && i + 1 < bytes.size()) {
      text += "\"\n\t\t\"";
      lineStart = text.size();
    }
  }
  return text + "\"";
}

std::string Decompiler::hexLines(const std::string& bytes, int indent) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  // The loop runs at least once, so empty data still gives a single $"".
  for (size_t start = 0; start < bytes.size() || start == 0; start += kHexBytesPerLine) {
    if (start > 0) text += "\n" + tabs(indent);
    text += "$\"";
    for (size_t i = start; i < bytes.size() && i < start + kHexBytesPerLine; ++i) {
      unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (i > start && (i - start) % 2 == 0) text += ' ';
      text += kDigits[c >> 4];
      text += kDigits[c & 15];
    }
    text += "\"";
    if (bytes.empty()) break;
  }
  return text;
}

// Writes the four type bytes escaped inside single quotes, then the ID and the name when it is
// non-empty. Each attribute bit with a name is written as that name; any bits left over are
// written as one hex number, as in (128, 0x01).
std::string Decompiler::header(const CompiledResource& resource) {
  std::string text = "'";
  for (int shift = 24; shift >= 0; shift -= 8) {
    appendCharacter(&text, static_cast<unsigned char>(resource.type >> shift), '\'');
  }
  text += "' (" + std::to_string(resource.id);
  if (!resource.name.empty()) text += ", " + quoted(resource.name);
  uint8_t rest = resource.attributes;
  for (const AttributeName& attribute : kAttributeNames) {
    if (rest & attribute.bit) {
      text += std::string(", ") + attribute.set;
      rest = static_cast<uint8_t>(rest & ~attribute.bit);
    }
  }
  if (rest != 0) {
    char number[16];
    std::snprintf(number, sizeof number, ", 0x%02X", rest);
    text += number;
  }
  return text + ")";
}

// Errors go to a scratch Diagnostics that is never shown. A declaration counts as fitting only if
// the text it yields compiles back, through buildData(), to exactly the original bytes.
bool Decompiler::typed(const TypeDecl& decl, const CompiledResource& resource, std::string* text) {
  Diagnostics scratch;
  DataReader reader(resource, scratch);
  std::string body;
  if (!reader.read(decl.fields, &body)) return false;
  *text = "resource " + header(resource) + " {\n" + body + "};\n";
  // Compile the text back: only an exact match is used.
  Preprocessor preprocessor(scratch, SearchPath{});
  std::vector<Token> tokens;
  if (!preprocessor.processText("<derez>", *text, &tokens)) return false;
  Parser parser(tokens, scratch);
  Statement statement;
  // The text must parse first as a resource statement.
  if (!parser.next(&statement) || statement.kind != StatementKind::kResource) return false;
  std::string rebuilt;
  if (!compiler_.buildData(decl, statement.body, resource, &rebuilt, &scratch)) return false;
  return rebuilt == resource.data;
}

// Appends to *out and does not clear it. The result is true only when the typed form was used;
// otherwise it writes a data statement in hex, and empty data gives an empty body.
bool Decompiler::decompile(const CompiledResource& resource, std::string* out) {
  const TypeDecl* decl = compiler_.findType(resource.type, resource.id);
  std::string text;
  if (decl != nullptr && typed(*decl, resource, &text)) {
    *out += text;
    return true;
  }
  *out += "data " + header(resource) + " {\n";
  if (!resource.data.empty()) *out += "\t" + hexLines(resource.data, 1) + "\n";
  *out += "};\n";
  return false;
}

}  // namespace tbx::rez
