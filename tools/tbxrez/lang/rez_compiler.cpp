// The compiler's statements (see rez_compiler.h): type declarations and
// their aliases, resource, data, read, include, delete and change.
#include "rez_compiler.h"

#include <algorithm>

#include "rez_builder.h"
#include "rez_parser.h"

namespace tbx::rez {

// Each entry names the word that sets a bit of the attribute byte, the word that clears it, and
// the bit. For example, "locked" sets 0x10 and "unlocked" clears it.
const AttributeName kAttributeNames[6] = {
    {"sysheap", "appheap", 0x40},  {"purgeable", "nonpurgeable", 0x20}, {"locked", "unlocked", 0x10},
    {"protected", "unprotected", 0x08}, {"preload", "nonpreload", 0x04}, {"changed", "unchanged", 0x02},
};

namespace {

// Quotes the four bytes of a type code, most significant first, as they are, with no escaping.
std::string typeName(uint32_t type) {
  std::string text = "'";
  for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>(type >> shift);
  return text + "'";
}

// Statement-level values may use the resource being included or changed.
class HeaderScope : public Scope {
 public:
  // `current` is null for statements that have no resource yet; $$ID, $$Type, $$Attributes and
  // $$Name are then unknown. $$Read and $$Resource work either way.
  HeaderScope(Compiler& compiler, const CompiledResource* current) : compiler_(compiler), current_(current) {}
  EvalResult numericCall(const Expr& expr, int64_t* value, bool* known) override {
    std::string name = lowerCase(expr.text);
    *known = current_ != nullptr && expr.args.empty() && (name == "$$id" || name == "$$type" || name == "$$attributes");
    if (!*known) return EvalResult::kError;
    *value = name == "$$id" ? current_->id : name == "$$type" ? current_->type : current_->attributes;
    return EvalResult::kOk;
  }
  EvalResult stringCall(const Expr& expr, std::string* bytes, bool* known) override {
    std::string name = lowerCase(expr.text);
    if (name == "$$resource" || name == "$$read") {
      *known = true;
      return compiler_.fileFunction(expr, *this, compiler_.diagnostics(), bytes);
    }
    *known = current_ != nullptr && expr.args.empty() && name == "$$name";
    if (*known) *bytes += current_->name;
    return *known ? EvalResult::kOk : EvalResult::kError;
  }

 private:
  Compiler& compiler_;
  const CompiledResource* current_;
};

}  // namespace

// The type fills the high bits and the ID the low 16 bits as an unsigned value, so ID -1 becomes
// 0xFFFF. Every pair of type and ID gets its own key.
uint64_t resourceKey(uint32_t type, int16_t id) {
  return static_cast<uint64_t>(type) << 16 | static_cast<uint16_t>(id);
}

Compiler::Compiler(Diagnostics& diagnostics, const SearchPath& searchPath, ResourceFileReader* reader)
    : diagnostics_(diagnostics), preprocessor_(diagnostics, searchPath), reader_(reader) {}

Compiler::~Compiler() = default;

// Each resource goes through add(), so the size limit applies. The empty position is what add()
// checks to tell these resources from ones that a source made.
void Compiler::addExisting(const std::vector<CompiledResource>& resources) {
  for (const CompiledResource& resource : resources) add(resource, SourcePos{});
}

// Statements are run as the preprocessor finishes them; what remains at the
// end is an unfinished statement, run for its error.
bool Compiler::compileFile(const std::string& path) {
  std::vector<Token> tokens;
  // While the sink is set, the preprocessor hands finished statements to statement(). The sink is
  // cleared afterwards, and the remaining tokens are run only if preprocessing succeeded.
  preprocessor_.setSink(this);
  bool ok = preprocessor_.processFile(path, &tokens);
  preprocessor_.setSink(nullptr);
  return ok && run(tokens);
}

bool Compiler::compileText(const std::string& name, const std::string& text) {
  std::vector<Token> tokens;
  preprocessor_.setSink(this);
  bool ok = preprocessor_.processText(name, text, &tokens);
  preprocessor_.setSink(nullptr);
  return ok && run(tokens);
}

bool Compiler::statement(const std::vector<Token>& tokens) { return run(tokens); }

// Each statement runs as soon as it is parsed, so a type declaration is visible to every later
// resource. The first statement that fails stops the run.
bool Compiler::run(const std::vector<Token>& tokens) {
  Parser parser(tokens, diagnostics_);
  for (;;) {
    Statement statement;
    if (!parser.next(&statement)) break;
    if (!execute(statement)) return false;
  }
  return !diagnostics_.failed();
}

// Erased resources are skipped, and live ones keep the order in which they were added. All state
// is cleared afterwards, so the index cannot refer to moved-out entries.
std::vector<CompiledResource> Compiler::takeResources() {
  std::vector<CompiledResource> out;
  out.reserve(index_.size());
  for (size_t i = 0; i < resources_.size(); ++i) {
    if (origin_[i] != Origin::kGone) out.push_back(std::move(resources_[i]));
  }
  resources_.clear();
  origin_.clear();
  index_.clear();
  return out;
}

// For example, with a general declaration, then one for IDs 128 to 200, then another general one,
// ID 150 gets the ranged declaration and ID 5 gets the newest general one.
const TypeDecl* Compiler::findType(uint32_t type, int32_t id) const {
  const TypeDecl* general = nullptr;
  // The latest declaration wins; one for a range of IDs before a general one.
  for (auto it = types_.rbegin(); it != types_.rend(); ++it) {
    if (it->type != type) continue;
    if (it->ranged) {
      if (id >= it->firstId && id <= it->lastId) return it->decl;
    } else if (general == nullptr) {
      general = it->decl;
    }
  }
  return general;
}

bool Compiler::buildData(const TypeDecl& type, const Value& body, const CompiledResource& header, std::string* data,
                         Diagnostics* diagnostics) {
  // A caller may pass its own diagnostics to gather the build's messages apart from the
  // compiler's.
  DataBuilder builder(*this, diagnostics != nullptr ? *diagnostics : diagnostics_, header);
  return builder.build(type.fields, body, data);
}

// The entry stays in place, marked gone, so the indices stored in index_ for later entries remain
// valid. Only its data is released.
void Compiler::erase(size_t index) {
  origin_[index] = Origin::kGone;
  index_.erase(resourceKey(resources_[index].type, resources_[index].id));
  resources_[index].data.clear();
  resources_[index].data.shrink_to_fit();
}

// A resource that replaces another is appended at the end, so it moves behind resources added
// before it. Resources added with a negative file position count as existing ones and may be
// replaced by anything.
bool Compiler::add(CompiledResource resource, SourcePos pos) {
  // Data offsets in a resource map have 24 bits.
  if (resource.data.size() > 0xFFFFFF) {
    diagnostics_.error(pos, "the resource " + typeName(resource.type) + " (" + std::to_string(resource.id) +
                                ") is larger than a resource file can hold");
    return false;
  }
  uint64_t key = resourceKey(resource.type, resource.id);
  auto found = index_.find(key);
  bool made = pos.file >= 0;
  if (found != index_.end()) {
    // A source may replace what the file held (-a), not what it made itself.
    if (made && origin_[found->second] == Origin::kMade) {
      diagnostics_.error(pos, "the resource " + typeName(resource.type) + " (" + std::to_string(resource.id) +
                                  ") is already defined");
      return false;
    }
    // This point is reached when the new resource comes from the existing file, or when the one it
    // replaces does.
    erase(found->second);
  }
  index_[key] = resources_.size();
  resources_.push_back(std::move(resource));
  origin_.push_back(made ? Origin::kMade : Origin::kExisting);
  return true;
}

// The name is evaluated with an empty scope and searched for relative to the file of the
// statement. Each file found is recorded with the diagnostics.
bool Compiler::fileArgument(const Expr& expr, int fromFile, std::string* path) {
  Scope scope;
  Evaluator evaluator(diagnostics_, scope);
  std::string name;
  if (evaluator.string(expr, &name) != EvalResult::kOk) return false;
  *path = preprocessor_.findFile(name, fromFile, false);
  if (path->empty()) {
    diagnostics_.error(expr.pos, "cannot find the file \"" + name + "\"");
    return false;
  }
  diagnostics_.addFile(*path);  // so that the build knows what was read
  return true;
}

// Changes *out in place, starting from the value the caller set. A known word sets or clears its
// bit. Anything else is evaluated as a number and OR-ed in, so a number can set bits but never
// clear them; for example, locked and 0x20 together give 0x30.
bool Compiler::attributes(const ResourceHead& head, const CompiledResource* current, uint8_t* out) {
  for (const ExprPtr& attribute : head.attributes) {
    if (attribute->kind == ExprKind::kIdentifier) {
      bool matched = false;
      for (const AttributeName& known : kAttributeNames) {
        if (sameName(attribute->text, known.set)) {
          *out = static_cast<uint8_t>(*out | known.bit);
          matched = true;
        } else if (sameName(attribute->text, known.clear)) {
          *out = static_cast<uint8_t>(*out & ~known.bit);
          matched = true;
        }
      }
      if (matched) continue;
    }
    HeaderScope scope(*this, current);
    Evaluator evaluator(diagnostics_, scope);
    int64_t value = 0;
    if (evaluator.number(*attribute, &value) != EvalResult::kOk) return false;
    if (value < 0 || value > 255) {
      diagnostics_.error(attribute->pos, "attributes are a byte");
      return false;
    }
    *out = static_cast<uint8_t>(*out | value);
  }
  return true;
}

// An absent ID is an error only when needId is set. Otherwise the ID already in *out is kept, as
// include and change rely on. Values may use the current resource through HeaderScope.
bool Compiler::header(const ResourceHead& head, const CompiledResource* current, CompiledResource* out, bool needId) {
  HeaderScope scope(*this, current);
  Evaluator evaluator(diagnostics_, scope);
  int64_t value = 0;
  if (evaluator.number(*head.type, &value) != EvalResult::kOk) return false;
  out->type = resourceType(*head.type, value);
  if (head.id) {
    if (evaluator.number(*head.id, &value) != EvalResult::kOk) return false;
    if (value < -32768 || value > 32767) {
      diagnostics_.error(head.id->pos, "a resource ID is between -32768 and 32767");
      return false;
    }
    out->id = static_cast<int16_t>(value);
  } else if (needId) {
    diagnostics_.error(head.pos, "the resource needs an ID");
    return false;
  }
  if (head.name) {
    std::string name;
    if (evaluator.string(*head.name, &name) != EvalResult::kOk) return false;
    if (name.size() > 255) {
      diagnostics_.error(head.name->pos, "a resource name holds at most 255 characters");
      return false;
    }
    out->name = name;
  }
  return attributes(head, current, &out->attributes);
}

// No ID selects every ID of the type, and an ID without a last ID selects just that one. These
// values are not range-checked.
bool Compiler::selection(const ResourceHead& head, uint32_t* type, bool* anyId, int32_t* first, int32_t* last) {
  Scope scope;
  Evaluator evaluator(diagnostics_, scope);
  int64_t value = 0;
  if (evaluator.number(*head.type, &value) != EvalResult::kOk) return false;
  *type = resourceType(*head.type, value);
  *anyId = !head.id;
  if (head.id) {
    if (evaluator.number(*head.id, &value) != EvalResult::kOk) return false;
    *first = static_cast<int32_t>(value);
    *last = *first;
    if (head.lastId) {
      if (evaluator.number(*head.lastId, &value) != EvalResult::kOk) return false;
      *last = static_cast<int32_t>(value);
    }
  }
  return true;
}

// Ownership of a declaration moves into declarations_, and the pointee does not move with it, so
// the pointer kept in types_ stays valid for aliases and later lookups.
bool Compiler::declareType(Statement& statement) {
  if (statement.kind == StatementKind::kType) {
    const TypeDecl* decl = statement.type.get();
    types_.push_back(TypeEntry{decl->type, decl->ranged, decl->firstId, decl->lastId, decl});
    declarations_.push_back(std::move(statement.type));
    return true;
  }
  // type 'NEW' [(range)] as 'OLD' [(id)]
  Scope scope;
  Evaluator evaluator(diagnostics_, scope);
  int64_t newType = 0;
  int64_t oldType = 0;
  int64_t oldId = 0;
  if (evaluator.number(*statement.target.type, &newType) != EvalResult::kOk) return false;
  if (evaluator.number(*statement.source.type, &oldType) != EvalResult::kOk) return false;
  if (statement.source.id && evaluator.number(*statement.source.id, &oldId) != EvalResult::kOk) return false;
  uint32_t oldResourceType = resourceType(*statement.source.type, oldType);
  // Without an ID on the old type, the lookup uses ID 0, which picks a ranged declaration covering
  // 0 or else the newest general one.
  const TypeDecl* decl = findType(oldResourceType, static_cast<int32_t>(oldId));
  if (decl == nullptr) {
    diagnostics_.error(statement.source.pos, "no declaration of " + typeName(oldResourceType));
    return false;
  }
  // The alias shares the old declaration. It covers an ID range only when the new type gives an
  // ID.
  TypeEntry entry{resourceType(*statement.target.type, newType), false, 0, 0, decl};
  if (statement.target.id) {
    int64_t first = 0;
    int64_t last = 0;
    if (evaluator.number(*statement.target.id, &first) != EvalResult::kOk) return false;
    last = first;
    if (statement.target.lastId && evaluator.number(*statement.target.lastId, &last) != EvalResult::kOk) return false;
    entry.ranged = true;
    entry.firstId = static_cast<int32_t>(first);
    entry.lastId = static_cast<int32_t>(last);
  }
  types_.push_back(entry);
  return true;
}

bool Compiler::execute(Statement& statement) {
  switch (statement.kind) {
    case StatementKind::kType:
    case StatementKind::kTypeAs:
      return declareType(statement);
    case StatementKind::kResource: {
      CompiledResource resource;
      // A resource has no current resource for $$ functions, and it must have an ID, because the
      // declaration is chosen by both type and ID.
      if (!header(statement.target, nullptr, &resource, true)) return false;
      const TypeDecl* decl = findType(resource.type, resource.id);
      if (decl == nullptr) {
        diagnostics_.error(statement.target.pos, "no type declaration for " + typeName(resource.type));
        return false;
      }
      if (!buildData(*decl, statement.body, resource, &resource.data)) return false;
      return add(std::move(resource), statement.pos);
    }
    case StatementKind::kData: {
      CompiledResource resource;
      if (!header(statement.target, nullptr, &resource, true)) return false;
      for (const Value& item : statement.body.items) {
        if (item.kind != ValueKind::kExpr) {
          diagnostics_.error(item.pos, "a data statement holds strings and hex strings");
          return false;
        }
        // The scope sees the header just evaluated, so the data items can use $$ID and $$Name.
        // Each item's bytes are appended to the data.
        HeaderScope scope(*this, &resource);
        Evaluator evaluator(diagnostics_, scope);
        if (evaluator.string(*item.expr, &resource.data) != EvalResult::kOk) return false;
      }
      return add(std::move(resource), statement.pos);
    }
    case StatementKind::kRead: {
      CompiledResource resource;
      if (!header(statement.target, nullptr, &resource, true)) return false;
      std::string path;
      if (!fileArgument(*statement.fileName, statement.pos.file, &path)) return false;
      if (!readWholeFile(path, &resource.data)) {
        diagnostics_.error(statement.fileName->pos, "cannot read " + path);
        return false;
      }
      return add(std::move(resource), statement.pos);
    }
    case StatementKind::kInclude: {
      std::string path;
      if (!fileArgument(*statement.fileName, statement.pos.file, &path)) return false;
      std::vector<CompiledResource> found;
      if (reader_ == nullptr || !reader_->readAll(path, &found)) {
        diagnostics_.error(statement.fileName->pos, "cannot read the resource file " + path);
        return false;
      }
      uint32_t type = 0;
      bool anyId = true;
      int32_t first = 0;
      int32_t last = 0;
      if (statement.hasSource && !selection(statement.source, &type, &anyId, &first, &last)) return false;
      for (CompiledResource& resource : found) {
        // With a selection, only resources of the selected type and ID range are taken.
        if (statement.hasSource && (resource.type != type || (!anyId && (resource.id < first || resource.id > last)))) {
          continue;
        }
        if (statement.hasTarget) {
          CompiledResource renamed = resource;
          // A target that gives a name or attributes replaces the old ones instead of adding to
          // them, and an absent ID keeps the old ID. The header is evaluated against the original
          // resource, so its values can refer to $$ID.
          renamed.name = statement.target.name ? std::string() : resource.name;
          if (!statement.target.attributes.empty()) renamed.attributes = 0;
          if (!header(statement.target, &resource, &renamed, false)) return false;
          renamed.data = std::move(resource.data);
          if (!add(std::move(renamed), statement.pos)) return false;
        } else if (!add(std::move(resource), statement.pos)) {
          return false;
        }
      }
      return true;
    }
    case StatementKind::kDelete:
    case StatementKind::kChange: {
      uint32_t type = 0;
      bool anyId = true;
      int32_t first = 0;
      int32_t last = 0;
      if (!selection(statement.source, &type, &anyId, &first, &last)) return false;
      // Matches are collected before anything changes, because change appends new entries to
      // resources_ and the loop must not reach them.
      std::vector<size_t> matches;
      for (size_t i = 0; i < resources_.size(); ++i) {
        const CompiledResource& resource = resources_[i];
        if (origin_[i] != Origin::kGone && resource.type == type && (anyId || (resource.id >= first && resource.id <= last))) {
          matches.push_back(i);
        }
      }
      for (size_t i : matches) {
        if (statement.kind == StatementKind::kDelete) {
          erase(i);
          continue;
        }
        CompiledResource changed = resources_[i];
        if (statement.target.name) changed.name.clear();
        if (!statement.target.attributes.empty()) changed.attributes = 0;
        if (!header(statement.target, &resources_[i], &changed, false)) return false;
        // The old entry is erased before add(), so a resource that a source made is not reported
        // as defined twice.
        erase(i);
        if (!add(std::move(changed), statement.pos)) return false;
      }
      return true;
    }
  }
  return false;
}

// $$Read("file") gives a file's bytes; $$Resource("file", 'TYPE', id) the
// data of one resource of a resource file.
EvalResult Compiler::fileFunction(const Expr& expr, Scope& scope, Diagnostics& diagnostics, std::string* bytes) {
  bool isRead = lowerCase(expr.text) == "$$read";
  if (expr.args.size() != (isRead ? 1u : 3u)) {
    diagnostics.error(expr.pos, isRead ? "$$Read needs a file name" : "$$Resource needs a file name, a type and an ID");
    return EvalResult::kError;
  }
  std::string path;
  if (!fileArgument(*expr.args[0], expr.pos.file, &path)) return EvalResult::kError;
  if (isRead) {
    if (!readWholeFile(path, bytes)) {
      diagnostics.error(expr.pos, "cannot read " + path);
      return EvalResult::kError;
    }
    return EvalResult::kOk;
  }
  Evaluator evaluator(diagnostics, scope);
  int64_t type = 0;
  int64_t id = 0;
  EvalResult result = evaluator.number(*expr.args[1], &type);
  if (result == EvalResult::kOk) result = evaluator.number(*expr.args[2], &id);
  if (result != EvalResult::kOk) return result;
  std::vector<CompiledResource> resources;
  if (reader_ == nullptr || !reader_->readAll(path, &resources)) {
    diagnostics.error(expr.pos, "cannot read the resource file " + path);
    return EvalResult::kError;
  }
  for (const CompiledResource& resource : resources) {
    if (resource.type == static_cast<uint32_t>(type) && resource.id == id) {
      *bytes += resource.data;
      return EvalResult::kOk;
    }
  }
  diagnostics.error(expr.pos, "no such resource in " + path);
  return EvalResult::kError;
}

}  // namespace tbx::rez
