// Resource files through the Resource Manager (see rez_resource_io.h).
#include "rez_resource_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

bool ResourceManagerFiles::readAll(const std::string& path, std::vector<CompiledResource>* out) {
  unsigned char name[256];
  if (!pascalPathOf(path, name)) return false;
  OpenResourceFile file(name, fsRdPerm);
  if (file.refNum() < 0) return false;
  SetResLoad(true);
  short types = Count1Types();
  for (short t = 1; t <= types; ++t) {
    ResType type = 0;
    Get1IndType(&type, t);
    short count = Count1Resources(type);
    for (short i = 1; i <= count; ++i) {
      Handle h = Get1IndResource(type, i);
      if (h == nullptr) return false;
      CompiledResource resource;
      short id = 0;
      ResType gotType = 0;
      Str255 resourceName;
      resourceName[0] = 0;
      GetResInfo(h, &id, &gotType, resourceName);
      resource.type = type;
      resource.id = id;
      resource.name.assign(reinterpret_cast<const char*>(resourceName + 1), resourceName[0]);
      resource.attributes = static_cast<uint8_t>(GetResAttrs(h));
      long size = SizeRsrc(h);
      if (size > 0 && *h != nullptr) {
        resource.data.assign(*h, static_cast<size_t>(size));
        TBX_ByteSwap_Code(0, type, id, static_cast<SInt32>(size), resource.data.data(), nullptr);
      }
      ReleaseResource(h);
      out->push_back(std::move(resource));
    }
  }
  return true;
}

short resourceFileAttributes(const std::string& path) {
  unsigned char name[256];
  if (!pascalPathOf(path, name)) return -1;
  OpenResourceFile file(name, fsRdPerm);
  return file.refNum() < 0 ? -1 : GetResFileAttrs(file.refNum());
}

bool writeResourceFile(const std::string& path, const std::vector<CompiledResource>& resources, short fileAttributes,
                       std::string* error) {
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
      SetResAttrs(h, resource.attributes);
      // Releasing clears the changed attribute, so a resource that carries
      // it keeps its handle until the file is closed.
      if ((resource.attributes & resChanged) == 0) ReleaseResource(h);
    }
    // A read-only map would refuse the update that writes the file.
    if (fileAttributes > 0) SetResFileAttrs(file.refNum(), static_cast<short>(fileAttributes & ~mapReadOnly));
    OSErr err = file.close();
    if (err != noErr) return fail("cannot write " + temporary, err);
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) return fail("cannot replace " + path, noErr);
  return true;
}

}  // namespace tbx::rez
