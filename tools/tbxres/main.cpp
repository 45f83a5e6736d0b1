// tbxres: lists, extracts, adds, removes and compacts the resources of a
// resource file through the library's Resource Manager.
//
//   tbxres list FILE
//   tbxres extract FILE TYPE ID [OUT] [--host]   (file order unless --host)
//   tbxres add FILE TYPE ID DATA [NAME]          (DATA in file order)
//   tbxres remove FILE TYPE ID
//   tbxres compact FILE
//
// TYPE is four characters (shorter ones are padded with blanks). FILE is a
// host path; `add` creates the file when it does not exist. Exits with 0 on
// success, 1 on a failure it reports, 2 on a usage error.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MacMemory.h"
#include "Resources.h"
#include "TBXLib.h"
#include "derez.h"
#include "../../platform/kernel/drives.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: tbxres list FILE\n"
               "       tbxres extract FILE TYPE ID [OUT] [--host]\n"
               "       tbxres add FILE TYPE ID DATA [NAME]\n"
               "       tbxres remove FILE TYPE ID\n"
               "       tbxres compact FILE\n"
               "       tbxres derez FILE [TYPE[(ID[:ID])]]...\n");
  return 2;
}

int fail(const char* what, const std::string& detail, OSErr err = noErr) {
  if (err != noErr) {
    std::fprintf(stderr, "tbxres: %s: %s (error %d)\n", what, detail.c_str(), err);
  } else {
    std::fprintf(stderr, "tbxres: %s: %s\n", what, detail.c_str());
  }
  return 1;
}

bool parseType(const char* text, ResType* type) {
  size_t length = std::strlen(text);
  if (length == 0 || length > 4) return false;
  ResType value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | (i < length ? static_cast<unsigned char>(text[i]) : ' ');
  *type = value;
  return true;
}

std::string typeText(ResType type) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = static_cast<char>(type >> shift);
    text += c >= 0x20 && c < 0x7F ? c : '?';
  }
  return text;
}

bool parseId(const char* text, short* id) {
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (end == text || *end != 0 || value < SHRT_MIN || value > SHRT_MAX) return false;
  *id = static_cast<short>(value);
  return true;
}

// The Windows form of a host path, as a Pascal string.
bool pascalPath(const char* hostPath, unsigned char* out) {
  char resolved[PATH_MAX];
  std::string absolute = realpath(hostPath, resolved) != nullptr ? resolved : hostPath;
  if (absolute.empty() || absolute[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return false;
    absolute = std::string(cwd) + "/" + absolute;
  }
  std::string windows;
  if (!win::windowsFormOf(absolute, windows) || windows.size() > 255) return false;
  out[0] = static_cast<unsigned char>(windows.size());
  std::memcpy(out + 1, windows.data(), windows.size());
  return true;
}

bool readHostFile(const char* path, std::vector<unsigned char>* bytes) {
  FILE* in = std::fopen(path, "rb");
  if (in == nullptr) return false;
  unsigned char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes->insert(bytes->end(), buffer, buffer + got);
  bool ok = !std::ferror(in);
  std::fclose(in);
  return ok;
}

struct OpenFile {
  short refNum = -1;
  ~OpenFile() {
    if (refNum >= 0) CloseResFile(refNum);
  }
};

int openFile(const char* path, bool readOnly, OpenFile* file) {
  unsigned char name[256];
  if (!pascalPath(path, name)) return fail("cannot name", path);
  file->refNum = OpenRFPerm(name, 0, readOnly ? 1 : 0);
  if (file->refNum < 0) return fail("cannot open resource file", path, ResError());
  return 0;
}

int list(const char* path) {
  OpenFile file;
  if (int status = openFile(path, true, &file)) return status;
  SetResLoad(false);
  for (short t = 1; t <= Count1Types(); ++t) {
    ResType type = 0;
    Get1IndType(&type, t);
    for (short i = 1; i <= Count1Resources(type); ++i) {
      Handle h = Get1IndResource(type, i);
      short id = 0;
      ResType gotType = 0;
      Str255 name;
      name[0] = 0;
      GetResInfo(h, &id, &gotType, name);
      std::printf("'%s' %6d %8ld  attrs 0x%02X  %.*s\n", typeText(type).c_str(), id, SizeRsrc(h),
                  GetResAttrs(h) & 0xFF, name[0], reinterpret_cast<const char*>(name + 1));
    }
  }
  SetResLoad(true);
  return 0;
}

int extract(const char* path, ResType type, short id, const char* out, bool hostOrder) {
  OpenFile file;
  if (int status = openFile(path, true, &file)) return status;
  Handle h = Get1Resource(type, id);
  if (h == nullptr) return fail("no such resource", "'" + typeText(type) + "' " + std::to_string(id), ResError());
  Size size = static_cast<Size>(SizeRsrc(h));  // the loaded data: its length on disk
  std::vector<unsigned char> data(*h, *h + size);
  if (!hostOrder && size > 0) TBX_ByteSwap_Code(0, type, id, size, data.data(), nullptr);
  FILE* target = out != nullptr ? std::fopen(out, "wb") : stdout;
  if (target == nullptr) return fail("cannot write", out);
  bool ok = std::fwrite(data.data(), 1, data.size(), target) == data.size();
  if (out != nullptr) ok = std::fclose(target) == 0 && ok;
  return ok ? 0 : fail("cannot write", out != nullptr ? out : "standard output");
}

int add(const char* path, ResType type, short id, const char* dataPath, const char* name) {
  std::vector<unsigned char> data;
  if (!readHostFile(dataPath, &data)) return fail("cannot read", dataPath);
  unsigned char hostName[256];
  if (!pascalPath(path, hostName)) return fail("cannot name", path);
  FILE* exists = std::fopen(path, "rb");
  if (exists != nullptr) {
    std::fclose(exists);
  } else {
    CreateResFile(hostName);
    if (ResError() != noErr) return fail("cannot create", path, ResError());
  }
  OpenFile file;
  if (int status = openFile(path, false, &file)) return status;
  SetResLoad(false);
  if (Handle old = Get1Resource(type, id)) RemoveResource(old);
  SetResLoad(true);
  Handle h = NewHandle(static_cast<Size>(data.size()));
  if (h == nullptr) return fail("out of memory for", dataPath);
  if (!data.empty()) {
    std::memcpy(*h, data.data(), data.size());
    TBX_ByteSwap_Code(1, type, id, static_cast<SInt32>(data.size()), *h, nullptr);
  }
  unsigned char resourceName[256] = {0};
  if (name != nullptr) {
    size_t length = std::strlen(name);
    if (length > 255) return fail("name too long", name);
    resourceName[0] = static_cast<unsigned char>(length);
    std::memcpy(resourceName + 1, name, length);
  }
  AddResource(h, type, id, resourceName);
  if (ResError() != noErr) return fail("cannot add to", path, ResError());
  UpdateResFile(file.refNum);
  if (ResError() != noErr) return fail("cannot write", path, ResError());
  return 0;
}

int remove(const char* path, ResType type, short id) {
  OpenFile file;
  if (int status = openFile(path, false, &file)) return status;
  SetResLoad(false);
  Handle h = Get1Resource(type, id);
  SetResLoad(true);
  if (h == nullptr) return fail("no such resource", "'" + typeText(type) + "' " + std::to_string(id));
  RemoveResource(h);
  DisposeHandle(h);
  UpdateResFile(file.refNum);
  if (ResError() != noErr) return fail("cannot write", path, ResError());
  return 0;
}

int compact(const char* path) {
  OpenFile file;
  if (int status = openFile(path, false, &file)) return status;
  SetResFileAttrs(file.refNum, static_cast<short>(GetResFileAttrs(file.refNum) | mapCompact));
  UpdateResFile(file.refNum);
  if (ResError() != noErr) return fail("cannot compact", path, ResError());
  return 0;
}

int run(int argc, char** argv) {
  if (argc < 3) return usage();
  std::string command = argv[1];
  const char* path = argv[2];
  if (command == "derez") return derez(argc - 2, argv + 2);
  ResType type = 0;
  short id = 0;
  bool typed = argc >= 5 && parseType(argv[3], &type) && parseId(argv[4], &id);
  if (command == "list" && argc == 3) return list(path);
  if (command == "compact" && argc == 3) return compact(path);
  if (command == "remove" && argc == 5 && typed) return remove(path, type, id);
  if (command == "add" && (argc == 6 || argc == 7) && typed) return add(path, type, id, argv[5], argc == 7 ? argv[6] : nullptr);
  if (command == "extract" && argc >= 5 && argc <= 7 && typed) {
    bool host = false;
    const char* out = nullptr;
    for (int i = 5; i < argc; ++i) {
      if (std::strcmp(argv[i], "--host") == 0) {
        host = true;
      } else if (out == nullptr) {
        out = argv[i];
      } else {
        return usage();
      }
    }
    return extract(path, type, id, out, host);
  }
  return usage();
}

}  // namespace

int main(int argc, char** argv) {
  TBX_SessionBlock block = {};
  block.size = sizeof block;
  block.flags = kSessionQuiet | kSessionDirectProcs;
  TBX_InitSession(&block);
  SetResLoad(true);
  int status = run(argc, argv);
  TBX_ExitSession();
  return status;
}
