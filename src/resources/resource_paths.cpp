/*
 * Host paths of resource files named on a volume or in a directory, through
 * the File Manager's volume mapping.
 */
#include "resources/resource_file.h"

#include <cstdio>
#include <cstring>

#include "TBXLib.h"
#include "session/session.h"
#include "windows.h"

namespace tbx {

bool resourceFilePathOnVolume(const unsigned char* name, int16_t vRefNum, char* out, size_t outSize) {
  char path[256];
  OSErr err = TBX_FSpec(vRefNum, name, path);
  if (err == noErr && std::snprintf(out, outSize, "%s", path) >= static_cast<int>(outSize)) err = bdNamErr;
  if (err != noErr) setResError(err);
  return err == noErr;
}

OSErr resourceFullPath(int16_t vRefNum, int32_t dirID, const unsigned char* name, char* out, size_t outSize) {
  char path[256];
  OSErr err = TBX_HFSpec(dirID, vRefNum, name, path);
  if (err == noErr && std::snprintf(out, outSize, "%s", path) >= static_cast<int>(outSize)) err = bdNamErr;
  return err;
}

}  // namespace tbx

namespace tbx {

bool applicationPathName(const char* name, char* out, size_t outSize) {
  char path[256] = "";
  TBX_MakeAppPathName(path, name);
  if (path[0] == 0) return false;
  return std::snprintf(out, outSize, "%s", path) < static_cast<int>(outSize);
}

void applicationString(int id, const char* fallback, char* out, size_t outSize) {
  char text[256];
  int length = LoadStringA(sessionBlock().hInstance, static_cast<UINT>(id), text, sizeof text);
  std::snprintf(out, outSize, "%s", length > 0 ? text : fallback);
}

// String 2193 of the application, else its own file name with ".RSR" in
// place of its extension.
bool applicationResourceName(char* out, size_t outSize) {
  char text[MAX_PATH];
  if (LoadStringA(sessionBlock().hInstance, 2193, text, sizeof text) > 0)
    return std::snprintf(out, outSize, "%s", text) < static_cast<int>(outSize);
  DWORD length = GetModuleFileNameA(nullptr, text, sizeof text);
  if (length == 0 || length >= sizeof text) return false;
  char* leaf = text;
  for (char* p = text; *p != 0; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') leaf = p + 1;
  if (char* dot = std::strrchr(leaf, '.')) *dot = 0;
  return std::snprintf(out, outSize, "%s.RSR", text) < static_cast<int>(outSize);
}

}  // namespace tbx
