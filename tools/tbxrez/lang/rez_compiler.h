// The compiler: runs the statements of a resource source against the type
// declarations it has seen and keeps the resulting set of resources, in the
// order they were made, with their data big-endian as they are in a file.
// Resource files named by `include` and $$Resource are read through a
// ResourceFileReader, so that the language core needs no file format.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "rez_ast.h"
#include "rez_eval.h"
#include "rez_preprocessor.h"

namespace tbx::rez {

struct CompiledResource {
  uint32_t type = 0;
  int16_t id = 0;
  std::string name;  // Macintosh characters, at most 255
  uint8_t attributes = 0;
  std::string data;  // big-endian, as in the file
};

class ResourceFileReader {
 public:
  virtual ~ResourceFileReader() = default;
  // Every resource of the file at `path`, in map order; false when the file
  // cannot be read as a resource file.
  virtual bool readAll(const std::string& path, std::vector<CompiledResource>* out) = 0;
};

// Resource attribute bits and their names in resource headers.
struct AttributeName {
  const char* set;
  const char* clear;
  uint8_t bit;
};
extern const AttributeName kAttributeNames[6];

class Compiler : public StatementSink {
 public:
  Compiler(Diagnostics& diagnostics, const SearchPath& searchPath, ResourceFileReader* reader);
  ~Compiler() override;

  void define(const std::string& name, const std::string& value) { preprocessor_.define(name, value); }
  // Resources already present (-a): later statements may replace, change or
  // delete them.
  void addExisting(const std::vector<CompiledResource>& resources);

  bool compileFile(const std::string& path);
  bool compileText(const std::string& name, const std::string& text);

  // The resources made, in order.
  std::vector<CompiledResource> takeResources();
  size_t resourceCount() const { return index_.size(); }

  // The declaration the type and ID use, or nil.
  const TypeDecl* findType(uint32_t type, int32_t id) const;
  // Builds the data of a resource of the given declaration from a body,
  // reporting to `diagnostics` (the compiler's own when nil).
  bool buildData(const TypeDecl& type, const Value& body, const CompiledResource& header, std::string* data,
                 Diagnostics* diagnostics = nullptr);

  Diagnostics& diagnostics() { return diagnostics_; }
  // $$Read("file") and $$Resource("file", 'TYPE', id), their arguments
  // evaluated in `scope`.
  EvalResult fileFunction(const Expr& expr, Scope& scope, Diagnostics& diagnostics, std::string* bytes);
  Preprocessor& preprocessor() { return preprocessor_; }

 private:
  struct TypeEntry {
    uint32_t type;
    bool ranged;
    int32_t firstId;
    int32_t lastId;
    const TypeDecl* decl;
  };

  bool statement(const std::vector<Token>& tokens) override;
  bool run(const std::vector<Token>& tokens);
  bool execute(Statement& statement);
  bool declareType(Statement& statement);
  bool header(const ResourceHead& head, const CompiledResource* current, CompiledResource* out, bool needId);
  bool attributes(const ResourceHead& head, const CompiledResource* current, uint8_t* out);
  bool add(CompiledResource resource, SourcePos pos);
  bool selection(const ResourceHead& head, uint32_t* type, bool* anyId, int32_t* first, int32_t* last);
  bool fileArgument(const Expr& expr, int fromFile, std::string* path);
  void erase(size_t index);

  Diagnostics& diagnostics_;
  Preprocessor preprocessor_;
  ResourceFileReader* reader_;
  std::deque<std::unique_ptr<TypeDecl>> declarations_;
  std::vector<TypeEntry> types_;
  std::vector<CompiledResource> resources_;
  enum class Origin : uint8_t { kGone, kExisting, kMade };
  std::vector<Origin> origin_;  // per resources_ entry
  std::unordered_map<uint64_t, size_t> index_;  // type << 16 | id -> resources_ index

  friend class DataBuilder;
};

uint64_t resourceKey(uint32_t type, int16_t id);

}  // namespace tbx::rez
