/*
 * TBX_MakeAppPathName: paths of files that lie beside the application (its
 * initialisation file, resource file, font file). The result always fits
 * the caller's 256 characters.
 */
#include <cstring>

#include "session/session_state.h"

namespace tbx {
namespace {

constexpr size_t kMaxPath = 255;  // characters; the buffer holds one more

// "X:\..." (not starting with "."): taken as it is.
bool isFullPath(const char* name) {
  return std::strlen(name) >= 3 && name[0] != '.' && name[1] == ':' && name[2] == '\\';
}

}  // namespace
}  // namespace tbx

extern "C" TBXAPI char* TBX_MakeAppPathName(char* out, const char* name) {
  using namespace tbx;
  if (out == nullptr) return out;
  if (name != nullptr && isFullPath(name)) {
    // Cut to what the buffer holds rather than write past it.
    size_t n = std::strlen(name);
    if (n > kMaxPath) n = kMaxPath;
    std::memcpy(out, name, n);
    out[n] = '\0';
    return out;
  }
  DWORD length = GetModuleFileNameA(sessionState().block.hInstance, out, kMaxPath + 1);
  if (length > kMaxPath) length = kMaxPath;
  out[length] = '\0';
  if (name == nullptr) return out;

  size_t keep = 0;  // characters of `out` kept
  bool replaceExtension = name[0] == '.';
  for (size_t i = length; i > 0; --i) {
    char c = out[i - 1];
    if (c == '\\' || c == ':') {
      // Host executables often have no extension: then the new one is
      // added to the whole name rather than replacing the name.
      keep = replaceExtension ? length : i;
      break;
    }
    if (replaceExtension && c == '.') {
      keep = i - 1;  // the dot goes too; `name` brings its own
      break;
    }
  }
  if (keep + std::strlen(name) >= kMaxPath) {
    // A module path that fills the buffer keeps room for the "?".
    if (keep > kMaxPath - 1) keep = kMaxPath - 1;
    out[keep] = '\0';
    return std::strcat(out, "?");
  }
  out[keep] = '\0';
  return std::strcat(out, name);
}
