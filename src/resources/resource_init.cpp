/*
 * Starting and ending the Resource Manager for a session (InitResources,
 * the shutdown close), the application's native code resources
 * (TBX_CodeResource) and the per-file conversion procedures
 * (TBX_SetSwapResourceProc).
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Resources.h"
#include "TBXLib.h"
#include "color/cursors.h"
#include "files/file_handles.h"
#include "resources/resource_file.h"
#include "session/session.h"
#include "session/subsystems.h"

namespace tbx {
namespace {

// One registered code resource: a type and ID with the procedure pointer handed back for them. A
// slot whose proc is null is free, and every lookup below skips it.
struct CodeSlot {
  ResType type;
  int16_t id;
  ProcPtr proc;
};

// Fixed capacity: once all 64 slots hold a procedure, registering another finds no free slot and
// returns null.
constexpr int kCodeSlots = 64;
CodeSlot codeSlots[kCodeSlots];  // zero-initialised

bool directProcs() { return sessionFlag(kSessionDirectProcs); }

// Wraps proc through the session block's makeProc with the session's hInstance. It returns proc
// unchanged when direct procedures are on, no makeProc is set or proc is null, so the stored
// pointer can differ from the one passed in.
ProcPtr madeProc(ProcPtr proc) {
  const TBX_SessionBlock& block = sessionBlock();
  if (directProcs() || block.makeProc == nullptr || proc == nullptr) return proc;
  return reinterpret_cast<ProcPtr>(block.makeProc(reinterpret_cast<void*>(proc), block.hInstance));
}

// Hands a stored pointer to the session block's freeProc. This is skipped when direct procedures
// are on, no freeProc is set or the pointer is null.
void releasedProc(ProcPtr proc) {
  const TBX_SessionBlock& block = sessionBlock();
  if (!directProcs() && block.freeProc != nullptr && proc != nullptr) block.freeProc(reinterpret_cast<void*>(proc));
}

// The fork of the container file (selector 8) for the system or the
// application file, when a container is set.
bool containerRefNum(int16_t* refNum) {
  // The selector's value is used as a file reference number. It counts as a container only when a
  // control block with a record exists for it; refNum is left untouched otherwise.
  auto container = static_cast<int16_t>(systemValue(kSelectorContainerFile));
  const FileControlBlock* block = fileControlBlock(container);
  if (block == nullptr || block->record == nullptr) return false;
  *refNum = container;
  return true;
}

// Opens `name` from the directory named by RSRPATH, then beside the
// application; `tried` receives the last path tried.
int16_t openSessionFile(const char* name, OpenAccess access, int index, char* tried, size_t triedSize) {
  // Keeps only the text after the last '\\', '/' or ':', so "sub/App.RSR" under RSRPATH "C:\\res"
  // is tried as "C:\\res\\App.RSR".
  const char* leaf = name;
  for (const char* p = name; *p != 0; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') leaf = p + 1;
  if (const char* directory = std::getenv("RSRPATH"); directory != nullptr && *directory != 0) {
    std::snprintf(tried, triedSize, "%s\\%s", directory, leaf);
    // A failed RSRPATH attempt restores the earlier resource error, so only the outcome of the
    // application-path attempt is reported.
    OSErr saved = resError();
    int16_t refNum = openResourceFileAtPath(tried, access, index);
    if (refNum >= 0) return refNum;
    setResError(saved);
  }
  // This fallback uses the full name, not the leaf. When no path can be formed it returns -1
  // without opening anything.
  if (!applicationPathName(name, tried, triedSize)) return -1;
  return openResourceFileAtPath(tried, access, index);
}

}  // namespace

// Closes the newest open file until none remain, so files close in the reverse of their opening
// order.
void resourcesCloseAll() {
  while (ResourceFile* file = newestResourceFile()) closeResourceFile(file);
}

}  // namespace tbx

using namespace tbx;

TBX_EXTERN_C_BEGIN

short InitResources(void) {
  // Clearing the error, turning loading on and closing every open file first means a repeated
  // InitResources starts from an empty chain.
  setResError(noErr);
  SetResLoad(true);
  resourcesCloseAll();
  cursorsStart();
  OSErr keep = noErr;
  OpenAccess access = systemValue(kSelectorResourceFilesReadOnly) != 0 ? OpenAccess::kReadOnly : OpenAccess::kReadWrite;
  int16_t container = -1;
  bool inContainer = containerRefNum(&container);
  const TBX_SessionBlock& block = sessionBlock();
  short systemRefNum = 0;
  int nextIndex = 0;
  char tried[300] = "";
  // A system file is opened only when the session names one. It takes file index 0 and moves the
  // application file to index 1.
  if (block.systemResFileName != nullptr && block.systemResFileName[0] != 0) {
    // In a container, both forks come from the one container file, at offsets given by selectors.
    systemRefNum = inContainer ? openResourceFileInContainer(container, static_cast<uint32_t>(systemValue(kSelectorSystemForkOffset)), 0)
                               : openSessionFile(block.systemResFileName, access, 0, tried, sizeof tried);
    if (systemRefNum < 0) {
      char text[256];
      applicationString(1030, "The system resource file could not be opened.", text, sizeof text);
      debugMessage(text);
      return 0;
    }
    nextIndex = 1;
  }
  char appName[256];
  short appRefNum;
  if (inContainer) {
    appRefNum = openResourceFileInContainer(container, static_cast<uint32_t>(systemValue(kSelectorApplicationForkOffset)), nextIndex);
  } else if (!applicationResourceName(appName, sizeof appName)) {
    appRefNum = -1;
  } else {
    appRefNum = openSessionFile(appName, access, nextIndex, tried, sizeof tried);
  }
  if (appRefNum < 0) {
    char format[256];
    char text[600];
    applicationString(1033, "The resource file %s could not be opened.", format, sizeof format);
    // The localized text is used as a format only when no '%' follows its first "%s". Otherwise
    // the text is printed as it stands, followed by a space and the path tried.
    if (std::strstr(format, "%s") != nullptr && std::strchr(std::strstr(format, "%s") + 2, '%') == nullptr) {
      std::snprintf(text, sizeof text, format, tried);
    } else {
      std::snprintf(text, sizeof text, "%s %s", format, tried);
    }
    debugMessage(text);
    return 0;
  }
  setResError(keep);
  // NOT YET: the international resources are read here (utilities).
  return systemRefNum > 0 ? systemRefNum : appRefNum;
}

ProcPtr TBX_CodeResource(short op, ResType type, short id, ProcPtr proc) {
  switch (op) {
    case kCodeResourceRegister:
      // Register takes the first free slot without looking for an existing entry with the same
      // type and ID. A later find returns the earliest such slot.
      for (CodeSlot& slot : codeSlots) {
        if (slot.proc != nullptr) continue;
        slot = {type, id, madeProc(proc)};
        return slot.proc;
      }
      return nullptr;
    case kCodeResourceFind:
      for (const CodeSlot& slot : codeSlots)
        if (slot.proc != nullptr && slot.type == type && slot.id == id) return slot.proc;
      return nullptr;
    case kCodeResourceRemove:
    case kCodeResourceUnregister:
      // Every slot matching the type and ID is emptied and its pointer released, not just the
      // first match.
      for (CodeSlot& slot : codeSlots) {
        if (slot.proc == nullptr || slot.type != type || slot.id != id) continue;
        releasedProc(slot.proc);
        slot = {};
      }
      return nullptr;
    case kCodeResourceIsRegistered:
      // Matches on type and stored pointer, ignoring id. proc must be the value register returned,
      // which may be the wrapped pointer.
      for (const CodeSlot& slot : codeSlots)
        if (slot.proc != nullptr && slot.type == type && slot.proc == proc) return proc;
      return nullptr;
    case kCodeResourceClearAll:
      std::memset(codeSlots, 0, sizeof codeSlots);
      return nullptr;
    default:
      return nullptr;
  }
}

// Returns the conversion procedure this one replaces. An unknown refNum returns null with noErr
// and changes nothing. Loading passes file.swapProc to the data conversion, and the file also
// becomes the current resource file.
void* TBX_SetSwapResourceProc(SInt16 refNum, void* proc) {
  setResError(noErr);
  ResourceFile* file = resourceFileByRefNum(refNum);
  if (file == nullptr) return nullptr;
  void* previous = file->swapProc;
  file->swapProc = proc;
  setCurrentResourceFile(file);
  return previous;
}

TBX_EXTERN_C_END
