// Reading and writing resource files for the compiler and the decompiler,
// through the library's Resource Manager: data is handed over big-endian,
// converted to host order by type before it is added, so that the Resource
// Manager's conversion on writing gives back exactly the compiled bytes.
// A session must be running.
#pragma once

#include <string>
#include <vector>

#include "rez_compiler.h"

namespace tbx::rez {

class ResourceManagerFiles : public ResourceFileReader {
 public:
  bool readAll(const std::string& path, std::vector<CompiledResource>* out) override;
};

// Writes `resources` in order into a new resource file that then replaces
// `path`; on failure `path` is left as it was and `error` says why.
bool writeResourceFile(const std::string& path, const std::vector<CompiledResource>& resources, short fileAttributes,
                       std::string* error);

// The attribute word of an existing resource file, or -1.
short resourceFileAttributes(const std::string& path);

// A host path as the Pascal string the Resource Manager takes.
bool pascalPathOf(const std::string& hostPath, unsigned char out[256]);

}  // namespace tbx::rez
