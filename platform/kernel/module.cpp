/*
 * Modules of the stand-in: the executable itself, and the modules the
 * platform provides by name (none by default, so an optional library such as
 * a 3-D controls DLL is simply absent). LoadLibraryA, GetProcAddress,
 * FreeLibrary, GetModuleHandleA and GetModuleFileNameA.
 */
#include <strings.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/object_table.h"
#include "kernel/system_control.h"
#include "winbase.h"

namespace win {
namespace {

// One record per name given to provideModule. loadCount counts LoadLibraryA calls not yet matched
// by FreeLibrary, and handle is set on the first load and reset to 0 when the count falls back to
// 0.
struct ProvidedModule {
  std::string fileName;  // upper case, with extension
  std::vector<ModuleExport> exports;
  std::vector<std::string> exportNames;  // storage behind exports[i].name
  int loadCount = 0;
  uint32_t handle = 0;
};

// The table entry behind an HMODULE. `provided` is null for the executable's own entry, and is
// cleared by withdrawModule just before its entry is removed.
struct ModuleObject : Object {
  static constexpr ObjectKind kKind = ObjectKind::Module;
  ModuleObject() : Object(kKind) {}
  ProvidedModule* provided = nullptr;  // null for the executable
};

// `executable` is the handle value of the executable's module object, or 0 until executableHandle
// first makes one.
struct ModuleRegistry {
  std::vector<ProvidedModule*> provided;
  uint32_t executable = 0;
};

ModuleRegistry& registry() {
  static ModuleRegistry* instance = new ModuleRegistry;  // lives for the process
  return *instance;
}

// "ctl3d32" and "C:\x\CTL3D32.DLL" both name "CTL3D32.DLL".
std::string moduleKey(const char* fileName) {
  std::string name(fileName);
  // Everything up to the last '\', '/' or ':' is dropped, then ASCII letters are upper-cased.
  // ".DLL" is added only when no dot is left, so "app.exe" stays "APP.EXE" and "ctl3d32." stays
  // "CTL3D32.".
  size_t cut = name.find_last_of("\\/:");
  if (cut != std::string::npos) name.erase(0, cut + 1);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (name.find('.') == std::string::npos) name += ".DLL";
  return name;
}

// Linear search on the exact key, so callers pass a name already run through moduleKey.
ProvidedModule* findProvided(const std::string& key) {
  for (ProvidedModule* m : registry().provided)
    if (m->fileName == key) return m;
  return nullptr;
}

// A new object is inserted on first use and again whenever the old handle no longer names a live
// module, for example after CloseHandle on it. It returns 0 if the table is full.
uint32_t executableHandle() {
  ModuleRegistry& r = registry();
  if (r.executable == 0 || lookupObject(r.executable, ObjectKind::Module) == nullptr)
    r.executable = insertObject(new ModuleObject);
  return r.executable;
}

// Set by setExecutablePath; while empty, the path comes from /proc/self/exe.
std::string& executablePathOverride() {
  static std::string path;
  return path;
}

std::string executablePath() {
  if (!executablePathOverride().empty()) return executablePathOverride();
  std::vector<char> buffer(4096);
  // readlink writes no terminator, so the string is built from the returned length. The fixed name
  // is used when the link cannot be read or windowsPathFromHost gives an empty result.
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return "C:\\TBXAPP.EXE";
  std::string windows = windowsPathFromHost(std::string(buffer.data(), static_cast<size_t>(n)));
  return windows.empty() ? "C:\\TBXAPP.EXE" : windows;
}

// A null HMODULE stands for the executable, so GetModuleFileNameA(nullptr, ...) reports the
// program's own path.
ModuleObject* moduleObject(HMODULE module) {
  if (module == nullptr) return lookup<ModuleObject>(makeHandle<HMODULE>(executableHandle()));
  return lookup<ModuleObject>(module);
}

}  // namespace

// A null path clears the override.
void setExecutablePath(const char* windowsPath) {
  executablePathOverride() = windowsPath != nullptr ? windowsPath : "";
}

// Providing a name again replaces its exports but keeps loadCount and handle, so handles already
// loaded see the new list. A count of 0 or less gives an empty list.
void provideModule(const char* fileName, const ModuleExport* exports, int count) {
  std::string key = moduleKey(fileName);
  ProvidedModule* m = findProvided(key);
  if (m == nullptr) {
    m = new ProvidedModule;
    m->fileName = key;
    registry().provided.push_back(m);
  }
  m->exports.assign(exports, exports + (count > 0 ? count : 0));
  m->exportNames.clear();
  // The reserve keeps push_back from reallocating inside the loop. A reallocation could move short
  // strings kept inline and leave the e.name pointers set earlier dangling.
  m->exportNames.reserve(m->exports.size());
  for (ModuleExport& e : m->exports) {
    // A null name is stored as "" only to keep the indices aligned; e.name stays null, so
    // GetProcAddress never matches that entry by name.
    m->exportNames.push_back(e.name != nullptr ? e.name : "");
    if (e.name != nullptr) e.name = m->exportNames.back().c_str();
  }
}

// For a loaded module the handle's entry is removed from the table, so any HMODULE still held goes
// stale and later calls on it fail with ERROR_INVALID_HANDLE. An unknown name does nothing.
void withdrawModule(const char* fileName) {
  ModuleRegistry& r = registry();
  std::string key = moduleKey(fileName);
  for (size_t i = 0; i < r.provided.size(); ++i) {
    ProvidedModule* m = r.provided[i];
    if (m->fileName != key) continue;
    if (m->handle != 0) {
      if (auto* o = static_cast<ModuleObject*>(lookupObject(m->handle, ObjectKind::Module))) o->provided = nullptr;
      removeObject(m->handle);
    }
    r.provided.erase(r.provided.begin() + static_cast<long>(i));
    delete m;
    return;
  }
}

// Gives 0 both for a name never provided and for one not loaded now.
int moduleLoadCount(const char* fileName) {
  ProvidedModule* m = findProvided(moduleKey(fileName));
  return m != nullptr ? m->loadCount : 0;
}

}  // namespace win

extern "C" {

// A provided module is found only while it is loaded, and its count is not changed. Otherwise the
// name is matched against the executable's key: with "C:\APP\VIEWER.EXE", "viewer.exe" matches,
// but "viewer" becomes "VIEWER.DLL" and does not.
HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
  if (moduleName == nullptr) return win::makeHandle<HMODULE>(win::executableHandle());
  win::ProvidedModule* m = win::findProvided(win::moduleKey(moduleName));
  if (m != nullptr && m->loadCount > 0) return win::makeHandle<HMODULE>(m->handle);
  std::string exe = win::executablePath();
  if (win::moduleKey(exe.c_str()) == win::moduleKey(moduleName))
    return win::makeHandle<HMODULE>(win::executableHandle());
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
  win::ModuleObject* o = win::moduleObject(module);
  if (o == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  std::string path;
  // A provided module is reported as a file in the Windows directory.
  if (o->provided != nullptr) {
    char directory[MAX_PATH];
    GetWindowsDirectoryA(directory, sizeof directory);
    path = std::string(directory) + "\\" + o->provided->fileName;
  } else {
    path = win::executablePath();
  }
  // The buffer is checked only after the handle, so a bad handle reports ERROR_MOD_NOT_FOUND even
  // when the buffer is also bad.
  if (fileName == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Like the platform: a name that does not fit is cut, and the result is
  // then the buffer size.
  if (path.size() >= size) {
    // Example: path "C:\A.EXE" (8 chars) with size 5 copies "C:\A" and a NUL, then returns 5.
    std::memcpy(fileName, path.data(), size - 1);
    fileName[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(fileName, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}

// Only provided modules can be loaded; the executable cannot be loaded by name. If insertObject
// fails on a first load, loadCount stays 0 and handle stays 0.
HMODULE WINAPI LoadLibraryA(LPCSTR fileName) {
  if (fileName == nullptr || *fileName == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  win::ProvidedModule* m = win::findProvided(win::moduleKey(fileName));
  if (m == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  if (m->loadCount == 0) {
    auto* o = new win::ModuleObject;
    o->provided = m;
    m->handle = win::insertObject(o);
    if (m->handle == 0) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  }
  ++m->loadCount;
  return win::makeHandle<HMODULE>(m->handle);
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
  win::ModuleObject* o = win::lookup<win::ModuleObject>(module);
  // The executable's handle is a live module but has no exports, so it gets ERROR_PROC_NOT_FOUND
  // rather than ERROR_INVALID_HANDLE.
  if (o == nullptr || o->provided == nullptr || procName == nullptr) {
    SetLastError(o == nullptr ? ERROR_INVALID_HANDLE : ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  // A pointer value small enough for IS_INTRESOURCE carries an ordinal in its low word. Exports
  // with ordinal 0 are name-only and never match an ordinal lookup.
  bool byOrdinal = IS_INTRESOURCE(procName);
  WORD ordinal = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(procName));
  for (const win::ModuleExport& e : o->provided->exports) {
    if (byOrdinal ? (e.ordinal != 0 && e.ordinal == ordinal) : (e.name != nullptr && std::strcmp(e.name, procName) == 0))
      return e.procedure;
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

// The executable's handle cannot be freed. The last release removes the table entry, so that
// HMODULE value goes stale.
BOOL WINAPI FreeLibrary(HMODULE module) {
  win::ModuleObject* o = win::lookup<win::ModuleObject>(module);
  if (o == nullptr || o->provided == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  win::ProvidedModule* m = o->provided;
  if (--m->loadCount == 0) {
    win::removeObject(m->handle);
    m->handle = 0;
  }
  return TRUE;
}

}  // extern "C"
