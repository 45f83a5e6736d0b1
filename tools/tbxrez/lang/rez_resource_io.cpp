// Resource files through the Resource Manager (see rez_resource_io.h).
#include "rez_resource_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "Files.h"
#include "MacMemory.h"
#include "Resources.h"
#include "TBXLib.h"
#include "../../../platform/kernel/drives.h"

namespace tbx::rez {

namespace {

class OpenResourceFile {
 public:
  OpenResourceFile(const unsigned char* name, SInt8 permission) : refNum_(OpenRFPerm(name, 0, permission)) {}
  ~OpenResourceFile() {
    if (refNum_ >= 0) CloseResFile(refNum_);
  }
  short refNum() const { return refNum_; }
  OSErr close() {
    if (refNum_ < 0) return noErr;
    CloseResFile(refNum_);
    refNum_ = -1;
    return ResError();
  }

 private:
  short refNum_;
};

}  // namespace

bool pascalPathOf(const std::string& hostPath, unsigned char out[256]) {
  std::string absolute = hostPath;
  if (absolute.empty() || absolute[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return false;
    absolute = std::string(cwd) + "/" + absolute;
  }
  std::string windowsPath;
  if (!win::windowsFormOf(absolute, windowsPath) || windowsPath.size() > 255) return false;
  out[0] = static_cast<unsigned char>(windowsPath.size());
  std::memcpy(out + 1, windowsPath.data(), windowsPath.size());
  return true;
}

// The stored form of a resource file, read here beside the Resource
// Manager for what it does not hand out as stored: it gives data converted
// to host order and, for 'MENU', with the definition procedure marked as the
// library's own, and it keeps attribute bits 0x01 and 0x80 (compressed data,
// and one bit with no published meaning) for its own marks.
//
// Header: 0 data offset (4), 4 map offset (4), 8 data length (4), 12 map
// length (4). Map: 24 type list offset (2), 26 name list offset (2); type
// list: count - 1 (2), then per type: type (4), count - 1 (2), offset of
// its references from the type list (2); reference: ID (2), name offset
// (2), attributes (1), data offset (3), handle (4). Data: length (4), bytes.
namespace {

struct StoredEntry {
  size_t attributeOffset;  // in the file
  size_t dataOffset;
  size_t dataLength;
};

bool readStoredEntries(const std::string& file, std::unordered_map<uint64_t, StoredEntry>* entries) {
  auto bytes = reinterpret_cast<const unsigned char*>(file.data());
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(bytes[at] << 8 | bytes[at + 1]); };
  auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
  if (file.size() < 16) return false;
  uint64_t dataOffset = u32(0);
  uint64_t mapOffset = u32(4);
  uint64_t dataLength = u32(8);
  uint64_t mapLength = u32(12);
  if (dataOffset + dataLength > file.size() || mapOffset + mapLength > file.size() || mapLength < 30) return false;
  uint64_t typeList = mapOffset + u16(mapOffset + 24);
  if (typeList + 2 > mapOffset + mapLength) return false;
  uint32_t typeCount = (u16(typeList) + 1) & 0xFFFF;
  for (uint32_t t = 0; t < typeCount; ++t) {
    uint64_t entry = typeList + 2 + 8 * static_cast<uint64_t>(t);
    if (entry + 8 > mapOffset + mapLength) return false;
    uint32_t type = u32(entry);
    uint32_t count = (u16(entry + 4) + 1) & 0xFFFF;
    uint64_t references = typeList + u16(entry + 6);
    for (uint32_t r = 0; r < count; ++r) {
      uint64_t reference = references + 12 * static_cast<uint64_t>(r);
      if (reference + 12 > mapOffset + mapLength) return false;
      int16_t id = static_cast<int16_t>(u16(reference));
      uint64_t at = dataOffset + (u32(reference + 4) & 0xFFFFFF);
      if (at + 4 > dataOffset + dataLength) return false;
      uint64_t length = u32(at);
      if (at + 4 + length > dataOffset + dataLength) return false;
      entries->emplace(resourceKey(type, id), StoredEntry{static_cast<size_t>(reference + 4),
                                                          static_cast<size_t>(at + 4), static_cast<size_t>(length)});
    }
  }
  return true;
}

constexpr uint8_t kPrivateAttributes = 0x81;

// Sets the attribute bytes the Resource Manager cannot write.
bool patchStoredAttributes(const std::string& path, const std::vector<CompiledResource>& resources) {
  std::string file;
  std::unordered_map<uint64_t, StoredEntry> entries;
  if (!readWholeFile(path, &file) || !readStoredEntries(file, &entries)) return false;
  FILE* out = std::fopen(path.c_str(), "r+b");
  if (out == nullptr) return false;
  bool ok = true;
  for (const CompiledResource& resource : resources) {
    if ((resource.attributes & kPrivateAttributes) == 0) continue;
    auto found = entries.find(resourceKey(resource.type, resource.id));
    ok = ok && found != entries.end() && std::fseek(out, static_cast<long>(found->second.attributeOffset), SEEK_SET) == 0 &&
         std::fputc(resource.attributes, out) != EOF;
  }
  return std::fclose(out) == 0 && ok;
}

}  // namespace

bool ResourceManagerFiles::readAll(const std::string& path, std::vector<CompiledResource>* out) {
  unsigned char name[256];
  if (!pascalPathOf(path, name)) return false;
  std::string stored;
  std::unordered_map<uint64_t, StoredEntry> entries;
  OpenResourceFile file(name, fsRdPerm);
  if (file.refNum() < 0 || !readWholeFile(path, &stored) || !readStoredEntries(stored, &entries)) return false;
  SetResLoad(false);
  bool ok = true;
  short types = Count1Types();
  for (short t = 1; t <= types && ok; ++t) {
    ResType type = 0;
    Get1IndType(&type, t);
    short count = Count1Resources(type);
    for (short i = 1; i <= count; ++i) {
      Handle h = Get1IndResource(type, i);
      if (h == nullptr) {
        ok = false;
        break;
      }
      CompiledResource resource;
      short id = 0;
      ResType gotType = 0;
      Str255 resourceName;
      resourceName[0] = 0;
      GetResInfo(h, &id, &gotType, resourceName);
      resource.type = type;
      resource.id = id;
      resource.name.assign(reinterpret_cast<const char*>(resourceName + 1), resourceName[0]);
      auto found = entries.find(resourceKey(type, id));
      if (found == entries.end()) {
        ok = false;
        break;
      }
      const StoredEntry& entry = found->second;
      resource.attributes = static_cast<uint8_t>(stored[entry.attributeOffset]);
      resource.data = stored.substr(entry.dataOffset, entry.dataLength);
      out->push_back(std::move(resource));
    }
  }
  SetResLoad(true);
  return ok;
}

short resourceFileAttributes(const std::string& path) {
  unsigned char name[256];
  if (!pascalPathOf(path, name)) return -1;
  OpenResourceFile file(name, fsRdPerm);
  return file.refNum() < 0 ? -1 : GetResFileAttrs(file.refNum());
}

bool writeResourceFile(const std::string& path, const std::vector<CompiledResource>& resources, short fileAttributes,
                       std::string* error) {
  // The map's offsets are signed 16-bit numbers: its type and reference
  // lists (30 + 8 per type + 12 per resource bytes) must end by 32767.
  std::unordered_map<uint32_t, bool> types;
  for (const CompiledResource& resource : resources) types[resource.type] = true;
  size_t lists = 30 + 8 * types.size() + 12 * resources.size();
  if (lists > 0x7FFF) {
    *error = std::to_string(resources.size()) + " resources of " + std::to_string(types.size()) +
             " types are more than one resource file's map can list";
    return false;
  }
  // A fresh file beside the target, renamed over it once complete.
  std::string temporary = path + ".XXXXXX";
  std::vector<char> pattern(temporary.begin(), temporary.end());
  pattern.push_back('\0');
  int descriptor = mkstemp(pattern.data());
  if (descriptor < 0) {
    *error = "cannot create a file beside " + path;
    return false;
  }
  // mkstemp makes the file private; give it the usual permissions.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
  close(descriptor);
  temporary = pattern.data();
  auto fail = [&](const std::string& why, OSErr err) {
    std::remove(temporary.c_str());
    *error = why + (err != noErr ? " (error " + std::to_string(err) + ")" : "");
    return false;
  };
  unsigned char name[256];
  if (!pascalPathOf(temporary, name)) return fail("cannot name " + temporary, noErr);
  CreateResFile(name);
  if (ResError() != noErr) return fail("cannot create " + temporary, ResError());
  {
    OpenResourceFile file(name, fsRdWrPerm);
    if (file.refNum() < 0) return fail("cannot open " + temporary, ResError());
    for (const CompiledResource& resource : resources) {
      Size size = static_cast<Size>(resource.data.size());
      Handle h = NewHandle(size);
      if (h == nullptr) return fail("out of memory", MemError());
      if (size > 0) {
        std::memcpy(*h, resource.data.data(), resource.data.size());
        TBX_ByteSwap_Code(1, resource.type, resource.id, static_cast<SInt32>(size), *h, nullptr);
      }
      Str255 resourceName;
      resourceName[0] = static_cast<unsigned char>(resource.name.size());
      std::memcpy(resourceName + 1, resource.name.data(), resource.name.size());
      AddResource(h, resource.type, resource.id, resourceName);
      if (ResError() != noErr) {
        DisposeHandle(h);
        return fail("cannot add a resource", ResError());
      }
      WriteResource(h);
      if (ResError() != noErr) return fail("cannot write a resource", ResError());
      SetResAttrs(h, resource.attributes & ~kPrivateAttributes);
      // Releasing clears the changed attribute, so a resource that carries
      // it keeps its handle until the file is closed.
      if ((resource.attributes & resChanged) == 0) ReleaseResource(h);
    }
    // A read-only map would refuse the update that writes the file.
    if (fileAttributes > 0) SetResFileAttrs(file.refNum(), static_cast<short>(fileAttributes & ~mapReadOnly));
    OSErr err = file.close();
    if (err != noErr) return fail("cannot write " + temporary, err);
  }
  if (!patchStoredAttributes(temporary, resources)) return fail("cannot set the attributes in " + temporary, noErr);
  if (std::rename(temporary.c_str(), path.c_str()) != 0) return fail("cannot replace " + path, noErr);
  return true;
}

}  // namespace tbx::rez
