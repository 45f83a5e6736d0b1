/*
 * The numbered strings of each module (LoadStringA). The platform keeps them
 * in the module's resources; the stand-in has the application register them,
 * one by one or from a text file (format in winuser.h), which is untrusted
 * input: numbers out of range and overlong files are refused line by line.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kernel/object_table.h"
#include "kernel/system_control.h"
#include "kernel/text_file.h"
#include "user/user_control.h"
#include "winbase.h"
#include "winuser.h"

namespace win {
namespace {

constexpr long kMaxFileBytes = 1 << 20;
constexpr unsigned kMaxId = 0xFFFF;

struct ModuleStrings {
  std::map<UINT, std::string> strings;
  bool fileTried = false;  // the file beside the module was looked for
};

std::map<uint32_t, ModuleStrings>& tables() {
  static auto* instance = new std::map<uint32_t, ModuleStrings>;  // lives for the process
  return *instance;
}

uint32_t moduleKey(HINSTANCE module) {
  return handleValue(module != nullptr ? module : GetModuleHandleA(nullptr));
}

std::string unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char c = text[++i];
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return out;
}

bool loadFile(ModuleStrings& table, const std::string& hostPath) {
  std::vector<std::string> lines;
  if (!readTextLines(hostPath, kMaxFileBytes, lines)) return false;
  for (const std::string& line : lines) {
    const char* p = line.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    if (*p < '0' || *p > '9') continue;  // blank, comment or damaged line
    char* after = nullptr;
    unsigned long id = std::strtoul(p, &after, 10);
    if (id > kMaxId || (*after != ' ' && *after != '\t' && *after != '=' && *after != '\0')) continue;
    while (*after == ' ' || *after == '\t') ++after;
    if (*after == '=') ++after;
    size_t length = static_cast<size_t>(line.c_str() + line.size() - after);
    table.strings[static_cast<UINT>(id)] = unescape(std::string(after, length));
  }
  return true;
}

ModuleStrings& tableOf(HINSTANCE module) {
  ModuleStrings& table = tables()[moduleKey(module)];
  if (!table.fileTried && table.strings.empty()) {
    table.fileTried = true;
    char name[MAX_PATH];
    if (GetModuleFileNameA(module, name, sizeof name) > 0) {
      std::string path = hostPathFromWindows(name);
      size_t slash = path.find_last_of('/');
      size_t dot = path.find_last_of('.');
      if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
      loadFile(table, hostPathFromWindows((windowsPathFromHost(path) + ".str").c_str()));
    }
  }
  return table;
}

}  // namespace

void clearStringTable(HINSTANCE module) { tables().erase(moduleKey(module)); }

}  // namespace win

extern "C" {

int WINAPI LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  win::ModuleStrings& table = win::tableOf(module);
  auto found = table.strings.find(id);
  if (found == table.strings.end()) {
    SetLastError(ERROR_FILE_NOT_FOUND);  // what the platform reports for a missing resource
    return 0;
  }
  size_t n = found->second.size() < static_cast<size_t>(size) ? found->second.size() : static_cast<size_t>(size) - 1;
  std::memcpy(buffer, found->second.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

BOOL WINAPI SetStringTableEntryA(HINSTANCE module, UINT id, LPCSTR text) {
  if (id > win::kMaxId) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  win::ModuleStrings& table = win::tables()[win::moduleKey(module)];
  table.fileTried = true;  // registration replaces the file beside the module
  if (text == nullptr)
    table.strings.erase(id);
  else
    table.strings[id] = text;
  return TRUE;
}

BOOL WINAPI LoadStringTableFileA(HINSTANCE module, LPCSTR fileName) {
  if (fileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  win::ModuleStrings& table = win::tables()[win::moduleKey(module)];
  table.fileTried = true;
  std::string path = win::hostPathFromWindows(fileName);
  if (path.empty() || !win::loadFile(table, path)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}

}  // extern "C"
