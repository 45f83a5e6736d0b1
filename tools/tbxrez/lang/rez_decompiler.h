// The decompiler: prints a resource as resource source with the type
// declarations a Compiler has read. Every resource statement it prints is
// compiled back and compared with the data before it is used; a resource
// whose data the declaration does not give back exactly (or whose type has
// no declaration) is printed as a data statement of hex strings, so that
// compiling the output always gives back the same bytes.
#pragma once

#include <string>

#include "rez_compiler.h"

namespace tbx::rez {

class Decompiler {
 public:
  explicit Decompiler(Compiler& compiler) : compiler_(compiler) {}
  // Appends the statement for `resource` to `out`; true when it is a
  // resource statement, false when it is hex data.
  bool decompile(const CompiledResource& resource, std::string* out);
  // 'TYPE' (id, "name", attributes) as a statement header.
  static std::string header(const CompiledResource& resource);
  static std::string quoted(const std::string& bytes);
  static std::string hexLines(const std::string& bytes, int indent);

 private:
  bool typed(const TypeDecl& decl, const CompiledResource& resource, std::string* text);
  Compiler& compiler_;
};

}  // namespace tbx::rez
