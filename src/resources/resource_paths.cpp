/*
 * Host paths of resource files named on a volume or in a directory, through
 * the File Manager's volume mapping.
 */
#include "resources/resource_file.h"

#include <cstdio>

#include "TBXLib.h"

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

// NOT YET: TBX_MakeAppPathName and the application's strings come with the
// session code; until then nothing lies beside the application.
bool applicationPathName(const char* name, char* out, size_t outSize) { return false; }

void applicationString(int id, const char* fallback, char* out, size_t outSize) {
  std::snprintf(out, outSize, "%s", fallback);
}

bool applicationResourceName(char* out, size_t outSize) { return false; }

}  // namespace tbx
