// tbxres: lists, extracts, adds, removes and compacts the resources of a
// resource file. Listing and extracting read the file with the library's own
// map reader and decompressors, so that what is shown is what is stored;
// the other commands (and extract --host) go through the Resource Manager.
//
//   tbxres list FILE
//   tbxres extract FILE TYPE ID [OUT] [--raw | --host]
//   tbxres add FILE TYPE ID DATA [NAME]          (DATA in file order)
//   tbxres remove FILE TYPE ID
//   tbxres compact FILE
//   tbxres --help
//
// TYPE is four characters (shorter ones are padded with blanks). FILE is a
// host path; `add` creates the file when it does not exist. Exits with 0 on
// success, 1 on a failure it reports (damaged data included), 2 on a usage
// error. Every error goes to standard error.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MacErrors.h"
#include "MacMemory.h"
#include "Resources.h"
#include "TBXLib.h"
#include "derez.h"
#include "../../platform/kernel/drives.h"
#include "resources/resource_decompress.h"
#include "resources/resource_map.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Printed to standard error for a usage error and to standard output for --help.
const char kUsage[] =
    "usage: tbxres list FILE\n"
    "       tbxres extract FILE TYPE ID [OUT] [--raw | --host]\n"
    "       tbxres add FILE TYPE ID DATA [NAME]\n"
    "       tbxres remove FILE TYPE ID\n"
    "       tbxres compact FILE\n"
    "       tbxres derez FILE [TYPE[(ID[:ID])]]...\n"
    "       tbxres --help\n"
    "\n"
    "extract writes the data as stored in the file (decompressed when it is\n"
    "compressed); --raw writes the stored bytes as they are, --host the data\n"
    "as the Resource Manager hands it to an application.\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// The published name of a result code, for messages.
const char* errorName(OSErr err) {
  static const struct {
    OSErr code;
    const char* name;
  } kNames[] = {
      {dskFulErr, "dskFulErr"},       {ioErr, "ioErr"},           {bdNamErr, "bdNamErr"},
      {eofErr, "eofErr"},             {tmfoErr, "tmfoErr"},       {fnfErr, "fnfErr"},
      {fLckdErr, "fLckdErr"},         {dupFNErr, "dupFNErr"},     {opWrErr, "opWrErr"},
      {paramErr, "paramErr"},         {permErr, "permErr"},       {wrPermErr, "wrPermErr"},
      {dirNFErr, "dirNFErr"},         {memFullErr, "memFullErr"}, {resNotFound, "resNotFound"},
      {resFNotFound, "resFNotFound"}, {addResFailed, "addResFailed"}, {mapReadErr, "mapReadErr"},
      {CantDecompress, "CantDecompress"},
  };
  // Codes not in the table give "error"; fail still prints the number.
  for (const auto& n : kNames)
    if (n.code == err) return n.name;
  return "error";
}

// "tbxres: WHAT: DETAIL", or with a result code
// "tbxres: WHAT: DETAIL: mapReadErr (-199)".
int fail(const char* what, const std::string& detail, OSErr err = noErr) {
  if (err != noErr) {
    std::fprintf(stderr, "tbxres: %s: %s: %s (%d)\n", what, detail.c_str(), errorName(err), err);
  } else {
    std::fprintf(stderr, "tbxres: %s: %s\n", what, detail.c_str());
  }
  return 1;
}

// Packs the type the same way as derez selections: "STR" becomes 0x53545220 ('STR '). Empty types
// and types longer than four characters are rejected.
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
    // Any byte outside 0x20 to 0x7E shows as '?'. This holds whether char is signed or not, so
    // messages stay printable.
    text += c >= 0x20 && c < 0x7F ? c : '?';
  }
  return text;
}

std::string resourceText(ResType type, short id) { return "'" + typeText(type) + "' " + std::to_string(id); }

bool parseId(const char* text, short* id) {
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  // The whole argument must be one decimal number within short range. "-1" is accepted; "40000"
  // and "12x" are rejected.
  if (end == text || *end != 0 || value < SHRT_MIN || value > SHRT_MAX) return false;
  *id = static_cast<short>(value);
  return true;
}

// The Windows form of a host path, as a Pascal string.
bool pascalPath(const char* hostPath, unsigned char* out) {
  char resolved[PATH_MAX];
  // realpath fails for a file that does not exist yet, as with `add` creating one. In that case
  // the text is used as given and made absolute below.
  std::string absolute = realpath(hostPath, resolved) != nullptr ? resolved : hostPath;
  if (absolute.empty() || absolute[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return false;
    absolute = std::string(cwd) + "/" + absolute;
  }
  std::string windows;
  // The length byte limits the Windows form to 255 characters, so `out` needs 256 bytes.
  if (!win::windowsFormOf(absolute, windows) || windows.size() > 255) return false;
  out[0] = static_cast<unsigned char>(windows.size());
  std::memcpy(out + 1, windows.data(), windows.size());
  return true;
}

// Appends to `bytes` in 64 KiB chunks. It is false when the file cannot be opened or a read fails.
bool readHostFile(const char* path, Bytes* bytes) {
  FILE* in = std::fopen(path, "rb");
  if (in == nullptr) return false;
  unsigned char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes->insert(bytes->end(), buffer, buffer + got);
  bool ok = !std::ferror(in);
  std::fclose(in);
  return ok;
}

bool writeOut(const char* out, const unsigned char* data, size_t size) {
  // A null `out` means standard output, which is flushed rather than closed.
  FILE* target = out != nullptr ? std::fopen(out, "wb") : stdout;
  if (target == nullptr) return false;
  bool ok = std::fwrite(data, 1, size, target) == size;
  return out != nullptr ? std::fclose(target) == 0 && ok : std::fflush(stdout) == 0 && ok;
}

// ---- Reading a file as stored -------------------------------------------------

// A resource file read whole and its map, checked by the library's reader.
struct StoredFile {
  Bytes bytes;
  tbx::ForkHeader header = {};
  tbx::ResourceMap map;
};

// Returns 0, or fail's status 1 after a message. The order matters: the size check guarantees a
// header can be read, and the header check keeps the map offset and length inside `bytes` before
// the map is parsed.
int readStored(const char* path, StoredFile* file) {
  if (!readHostFile(path, &file->bytes)) return fail("cannot open resource file", path, fnfErr);
  if (file->bytes.size() < tbx::kMinimumForkSize)
    return fail("cannot open resource file", std::string(path) + ": shorter than a header and a map", mapReadErr);
  file->header = tbx::readForkHeader(file->bytes.data());
  if (!tbx::forkHeaderIsValid(file->header, file->bytes.size()))
    return fail("cannot open resource file", std::string(path) + ": header out of range", mapReadErr);
  tbx::MapProblem problem = {};
  OSErr err = tbx::parseResourceMap(file->bytes.data() + file->header.mapOffset, file->header.mapLength, &file->map,
                                    &problem);
  if (err == mapReadErr)
    return fail("cannot open resource file",
                std::string(path) + ": " + problem.what + " (map offset " + std::to_string(problem.offset) + ")", err);
  if (err != noErr) return fail("cannot open resource file", path, err);
  return 0;
}

// The stored bytes of an entry, or what is wrong with them.
struct StoredData {
  const unsigned char* bytes = nullptr;
  uint32_t length = 0;
  const char* problem = nullptr;
};

StoredData storedData(const StoredFile& file, const tbx::ResourceEntry& entry) {
  StoredData data;
  // Each entry's data starts with a 4-byte big-endian length at the data section offset plus the
  // entry's offset. The sum is taken in 64 bits so it cannot wrap.
  uint64_t at = uint64_t{file.header.dataOffset} + entry.dataOffset;
  if (at + 4 > file.bytes.size()) {
    data.problem = "data offset past the end of the file";
    return data;
  }
  const unsigned char* p = file.bytes.data() + at;
  data.length = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
  // Written as a subtraction so it cannot overflow; the check above guarantees at + 4 <= size.
  // Example: a 100-byte file with at = 90 allows a length of at most 6.
  if (data.length > file.bytes.size() - at - 4) {
    data.problem = "data length runs past the end of the file";
    return data;
  }
  data.bytes = p + 4;
  return data;
}

// The data as stored, decompressed when it is compressed; false with
// `problem` set when it is damaged.
bool decodedData(const tbx::ResourceEntry& entry, const StoredData& stored, Bytes* out, const char** problem) {
  if (stored.problem != nullptr) {
    *problem = stored.problem;
    return false;
  }
  if (!entry.compressed) {
    out->assign(stored.bytes, stored.bytes + stored.length);
    return true;
  }
  tbx::CompressedHeader header;
  if (!tbx::readCompressedHeader(stored.bytes, stored.length, &header, problem)) return false;
  // Caps the allocation at 16 MiB (0x1000000) before zero-filling the buffer, so a damaged header
  // cannot ask for an arbitrary amount of memory.
  if (header.decompressedLength > 0x1000000) {
    *problem = "decompressed length too large";
    return false;
  }
  out->assign(header.decompressedLength, 0);
  // Decompresses into the buffer sized from the header; a failure sets `problem`.
  return tbx::decompressResource(stored.bytes, stored.length, out->data(), header.decompressedLength, problem);
}

// ---- Commands -------------------------------------------------------------------

int list(const char* path) {
  // Prints one line per entry in map order. A damaged entry is still listed, with "?" as its size,
  // and reported after its line. Listing goes on, and status becomes 1.
  StoredFile file;
  if (int status = readStored(path, &file)) return status;
  int status = 0;
  for (const tbx::ResourceTypeEntry& t : file.map.types) {
    for (uint32_t e = t.first; e < t.first + t.count; ++e) {
      const tbx::ResourceEntry& entry = file.map.entries[e];
      const unsigned char* name = file.map.nameOf(entry);
      std::string nameText = name != nullptr ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : "";
      StoredData stored = storedData(file, entry);
      // The size of the data; for compressed data also the size stored.
      std::string size = "?";
      std::string note;
      const char* problem = stored.problem;
      if (problem == nullptr) size = std::to_string(stored.length);
      tbx::CompressedHeader header;
      // When the compressed header cannot be read, `problem` is set and the size stays the stored
      // length.
      if (problem == nullptr && entry.compressed &&
          tbx::readCompressedHeader(stored.bytes, stored.length, &header, &problem)) {
        size = std::to_string(header.decompressedLength);
        note = "compressed, " + std::to_string(stored.length) + " stored  ";
      }
      // The compressed flag is held apart from the attributes, so its bit is ORed back in to show
      // it with them.
      std::printf("'%s' %6d %8s  attrs 0x%02X  %s%s\n", typeText(t.type).c_str(), entry.id, size.c_str(),
                  entry.attributes | (entry.compressed ? tbx::kResCompressedOnDisk : 0), note.c_str(),
                  nameText.c_str());
      if (problem != nullptr) {
        fail("damaged", std::string(path) + ": " + resourceText(t.type, entry.id) + ": " + problem);
        status = 1;
      }
    }
  }
  return status;
}

enum class ExtractForm { kStored, kRaw, kHost };

// The host form: the data as the Resource Manager loads it.
int extractHost(const char* path, ResType type, short id, const char* out) {
  unsigned char name[256];
  if (!pascalPath(path, name)) return fail("cannot name", path);
  // Opens with permission 1 (fsRdPerm), read only. Get1Resource then searches only this file.
  short ref = OpenRFPerm(name, 0, 1);
  if (ref < 0) return fail("cannot open resource file", path, ResError());
  Handle h = Get1Resource(type, id);
  OSErr err = ResError();
  int status = 0;
  // A null handle with noErr means the resource is absent; with an error code it means the data
  // could not be loaded.
  if (h == nullptr) {
    status = err == noErr ? fail("no such resource", resourceText(type, id))
                          : fail("damaged", std::string(path) + ": " + resourceText(type, id), err);
  } else if (!writeOut(out, reinterpret_cast<unsigned char*>(*h), static_cast<size_t>(GetHandleSize(h)))) {
    status = fail("cannot write", out != nullptr ? out : "standard output");
  }
  // Closed on both the success and failure paths once the file was opened.
  CloseResFile(ref);
  return status;
}

int extract(const char* path, ResType type, short id, const char* out, ExtractForm form) {
  if (form == ExtractForm::kHost) return extractHost(path, type, id, out);
  StoredFile file;
  if (int status = readStored(path, &file)) return status;
  const tbx::ResourceEntry* entry = file.map.findById(type, id);
  if (entry == nullptr) return fail("no such resource", resourceText(type, id));
  StoredData stored = storedData(file, *entry);
  Bytes data;
  const char* problem = stored.problem;
  // --raw copies the stored bytes without decompressing them. The default form decodes them.
  // Either way a failure is detected through `problem`, which is checked next.
  if (form == ExtractForm::kRaw && problem == nullptr) {
    data.assign(stored.bytes, stored.bytes + stored.length);
  } else if (form == ExtractForm::kStored) {
    decodedData(*entry, stored, &data, &problem);
  }
  if (problem != nullptr) return fail("damaged", std::string(path) + ": " + resourceText(type, id) + ": " + problem);
  if (!writeOut(out, data.data(), data.size())) return fail("cannot write", out != nullptr ? out : "standard output");
  return 0;
}

// Closes the file on every return path in add, remove and compact. refNum -1 means nothing is
// open.
struct OpenFile {
  short refNum = -1;
  ~OpenFile() {
    if (refNum >= 0) CloseResFile(refNum);
  }
};

int openFile(const char* path, OpenFile* file) {
  unsigned char name[256];
  if (!pascalPath(path, name)) return fail("cannot name", path);
  // Permission 0 (fsCurPerm) opens with whatever access the file allows, so later writes can fail
  // and are checked via ResError.
  file->refNum = OpenRFPerm(name, 0, 0);
  if (file->refNum < 0) return fail("cannot open resource file", path, ResError());
  return 0;
}

int add(const char* path, ResType type, short id, const char* dataPath, const char* name) {
  Bytes data;
  // The data is read before the target is touched, so a missing data file leaves the resource file
  // unchanged.
  if (!readHostFile(dataPath, &data)) return fail("cannot read", dataPath);
  unsigned char hostName[256];
  if (!pascalPath(path, hostName)) return fail("cannot name", path);
  FILE* exists = std::fopen(path, "rb");
  if (exists != nullptr) {
    std::fclose(exists);
  } else {
    // Called only when the file cannot be opened for reading.
    CreateResFile(hostName);
    if (ResError() != noErr) return fail("cannot create", path, ResError());
  }
  OpenFile file;
  if (int status = openFile(path, &file)) return status;
  // With loading off, an existing resource of the same type and id is found without reading its
  // data, only to be removed. Loading is turned back on for the rest of the session.
  SetResLoad(false);
  if (Handle old = Get1Resource(type, id)) RemoveResource(old);
  SetResLoad(true);
  Handle h = NewHandle(static_cast<Size>(data.size()));
  if (h == nullptr) return fail("out of memory for", dataPath, memFullErr);
  if (!data.empty()) {
    std::memcpy(*h, data.data(), data.size());
    // DATA is given in file order. It is converted in place to the host order the Resource Manager
    // keeps in memory. Empty data skips the copy and the conversion.
    TBX_ByteSwap_Code(1, type, id, static_cast<SInt32>(data.size()), *h, nullptr);
  }
  // Without NAME the resource gets an empty Pascal name.
  unsigned char resourceName[256] = {0};
  if (name != nullptr) {
    size_t length = std::strlen(name);
    if (length > 255) return fail("name too long", name);
    resourceName[0] = static_cast<unsigned char>(length);
    std::memcpy(resourceName + 1, name, length);
  }
  AddResource(h, type, id, resourceName);
  if (ResError() != noErr) return fail("cannot add to", path, ResError());
  // Changes reach the file only here.
  UpdateResFile(file.refNum);
  if (ResError() != noErr) return fail("cannot write", path, ResError());
  return 0;
}

int remove(const char* path, ResType type, short id) {
  OpenFile file;
  if (int status = openFile(path, &file)) return status;
  // The handle is fetched without loading its data; it is needed only to remove and dispose of it.
  SetResLoad(false);
  Handle h = Get1Resource(type, id);
  SetResLoad(true);
  if (h == nullptr) return fail("no such resource", resourceText(type, id));
  RemoveResource(h);
  DisposeHandle(h);
  UpdateResFile(file.refNum);
  if (ResError() != noErr) return fail("cannot write", path, ResError());
  return 0;
}

int compact(const char* path) {
  OpenFile file;
  if (int status = openFile(path, &file)) return status;
  // Sets mapCompact so that the following UpdateResFile rewrites the file compacted.
  SetResFileAttrs(file.refNum, static_cast<short>(GetResFileAttrs(file.refNum) | mapCompact));
  UpdateResFile(file.refNum);
  if (ResError() != noErr) return fail("cannot compact", path, ResError());
  return 0;
}

int run(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 3) return usage();
  std::string command = argv[1];
  const char* path = argv[2];
  // derez gets argv from the path onward, so its argv[0] is the file.
  if (command == "derez") return derez(argc - 2, argv + 2);
  ResType type = 0;
  short id = 0;
  // Parsed once for all commands. list and compact never need it.
  bool typed = argc >= 5 && parseType(argv[3], &type) && parseId(argv[4], &id);
  if (command == "list" && argc == 3) return list(path);
  if (command == "compact" && argc == 3) return compact(path);
  if (command == "remove" && argc == 5 && typed) return remove(path, type, id);
  if (command == "add" && (argc == 6 || argc == 7) && typed) return add(path, type, id, argv[5], argc == 7 ? argv[6] : nullptr);
  // Example: "extract f.rsrc STR 128 out.bin --raw" has argc 7. At most one of --host and --raw is
  // accepted, plus one output path that does not start with '-'. A second flag or a second path is
  // a usage error.
  if (command == "extract" && argc >= 5 && argc <= 7 && typed) {
    ExtractForm form = ExtractForm::kStored;
    const char* out = nullptr;
    for (int i = 5; i < argc; ++i) {
      if (std::strcmp(argv[i], "--host") == 0 && form == ExtractForm::kStored) {
        form = ExtractForm::kHost;
      } else if (std::strcmp(argv[i], "--raw") == 0 && form == ExtractForm::kStored) {
        form = ExtractForm::kRaw;
      } else if (out == nullptr && argv[i][0] != '-') {
        out = argv[i];
      } else {
        return usage();
      }
    }
    return extract(path, type, id, out, form);
  }
  return usage();
}

}  // namespace

int main(int argc, char** argv) {
  TBX_SessionBlock block = {};
  block.size = sizeof block;
  // A quiet session with direct procs wraps every command. Resource loading is switched on, so
  // Get1Resource loads data unless a command turns it off.
  block.flags = kSessionQuiet | kSessionDirectProcs;
  TBX_InitSession(&block);
  SetResLoad(true);
  int status = run(argc, argv);
  TBX_ExitSession();
  return status;
}
