/*
 * Initialisation files of the stand-in (GetPrivateProfile..., GetProfile...,
 * WriteProfile...). Files are real text files read on
 * every call, so edits made by hand or by a test are seen at once; writes
 * keep every other line (comments included) and replace the file whole
 * through a temporary, so a failed write loses nothing.
 *
 *   [section]        names match without regard to case
 *   key=value        blanks around both are dropped, and one pair of
 *   ; comment        quotes around the value
 */
#include <stdio.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/paths.h"
#include "kernel/system_control.h"
#include "kernel/text_file.h"
#include "winbase.h"

namespace win {
namespace {

// Larger files are not initialisation files; they read as empty.
constexpr long kMaxFileBytes = 1 << 20;

std::string trim(const std::string& s) {
  size_t start = s.find_first_not_of(" \t");
  if (start == std::string::npos) return std::string();
  size_t end = s.find_last_not_of(" \t");
  return s.substr(start, end - start + 1);
}

std::string windowsDirectory() {
  char directory[MAX_PATH];
  UINT n = GetWindowsDirectoryA(directory, sizeof directory);
  return n > 0 && n < sizeof directory ? std::string(directory, n) : std::string();
}

// A bare file name lies in the Windows directory.
bool isBareName(const char* fileName) { return std::strpbrk(fileName, "\\/:") == nullptr; }

std::string profilePath(const char* fileName) {
  if (isBareName(fileName)) return hostPathFromWindows((windowsDirectory() + "\\" + fileName).c_str());
  return hostPathFromWindows(fileName);
}

std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  readTextLines(path, kMaxFileBytes, lines);
  // A line ends at a NUL as the file APIs read it.
  for (std::string& line : lines) {
    size_t zero = line.find('\0');
    if (zero != std::string::npos) line.erase(zero);
  }
  return lines;
}

bool sectionHeader(const std::string& line, std::string& name) {
  std::string t = trim(line);
  if (t.empty() || t[0] != '[') return false;
  size_t close = t.find(']');
  name = trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  return true;
}

bool keyLine(const std::string& line, std::string& key, std::string& value) {
  std::string t = trim(line);
  if (t.empty() || t[0] == ';' || t[0] == '[') return false;
  size_t eq = t.find('=');
  key = trim(t.substr(0, eq));
  value = eq == std::string::npos ? std::string() : trim(t.substr(eq + 1));
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
    value = value.substr(1, value.size() - 2);
  return !key.empty();
}

// Index of the header line of `section`, or -1; `end` receives the index
// after the section's last line.
int findSection(const std::vector<std::string>& lines, const char* section, size_t& end) {
  std::string name;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!sectionHeader(lines[i], name) || strcasecmp(name.c_str(), section) != 0) continue;
    end = i + 1;
    while (end < lines.size() && !sectionHeader(lines[end], name)) ++end;
    return static_cast<int>(i);
  }
  end = lines.size();
  return -1;
}

int findKey(const std::vector<std::string>& lines, size_t from, size_t end, const char* key, std::string& value) {
  std::string name;
  for (size_t i = from; i < end; ++i)
    if (keyLine(lines[i], name, value) && strcasecmp(name.c_str(), key) == 0) return static_cast<int>(i);
  return -1;
}

bool lookupValue(const char* section, const char* key, const char* fileName, std::string& value) {
  std::vector<std::string> lines = readLines(profilePath(fileName));
  size_t end;
  int header = findSection(lines, section, end);
  return header >= 0 && findKey(lines, static_cast<size_t>(header) + 1, end, key, value) >= 0;
}

// Copies a list of names, each ended by a zero and the list by another; a
// list that does not fit is cut and the result is then size - 2.
DWORD copyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
  if (size < 2) {
    if (size == 1) buffer[0] = '\0';
    return 0;
  }
  DWORD used = 0;
  for (const std::string& n : names) {
    if (used + n.size() + 1 > size - 1) {
      size_t room = used < size - 2 ? size - 2 - used : 0;
      if (room > n.size()) room = n.size();
      std::memcpy(buffer + used, n.data(), room);
      buffer[size - 2] = '\0';
      buffer[size - 1] = '\0';
      return size - 2;
    }
    std::memcpy(buffer + used, n.c_str(), n.size() + 1);
    used += static_cast<DWORD>(n.size() + 1);
  }
  buffer[used] = '\0';
  return used;
}

DWORD copyString(const std::string& s, LPSTR buffer, DWORD size) {
  size_t n = s.size() < size ? s.size() : size - 1;
  std::memcpy(buffer, s.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

bool makeDirectories(const std::string& directory) {
  std::string partial;
  size_t start = 0;
  while (start <= directory.size()) {
    size_t slash = directory.find('/', start);
    if (slash == std::string::npos) slash = directory.size();
    partial = directory.substr(0, slash);
    if (!partial.empty()) mkdir(partial.c_str(), 0755);
    start = slash + 1;
  }
  struct stat info;
  return stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool writeLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string temporary = path + ".tbx-new";
  FILE* f = fopen(temporary.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = true;
  for (const std::string& line : lines) {
    ok = ok && fwrite(line.data(), 1, line.size(), f) == line.size();
    ok = ok && fwrite("\r\n", 1, 2, f) == 2;
  }
  ok = (fclose(f) == 0) && ok;
  if (ok) ok = rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

}  // namespace
}  // namespace win

extern "C" {

DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                                      LPCSTR fileName) {
  if (buffer == nullptr || size == 0 || fileName == nullptr) return 0;
  std::vector<std::string> lines = win::readLines(win::profilePath(fileName));
  std::vector<std::string> names;
  std::string name, value;
  if (section == nullptr) {
    for (const std::string& line : lines)
      if (win::sectionHeader(line, name)) names.push_back(name);
    return win::copyList(names, buffer, size);
  }
  size_t end;
  int header = win::findSection(lines, section, end);
  if (key == nullptr) {
    if (header >= 0)
      for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i)
        if (win::keyLine(lines[i], name, value)) names.push_back(name);
    return win::copyList(names, buffer, size);
  }
  if (header >= 0 && win::findKey(lines, static_cast<size_t>(header) + 1, end, key, value) >= 0)
    return win::copyString(value, buffer, size);
  // The platform drops blanks at the end of the default.
  return win::copyString(win::trim(defaultValue != nullptr ? defaultValue : ""), buffer, size);
}

UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  std::string value;
  if (section == nullptr || key == nullptr || fileName == nullptr ||
      !win::lookupValue(section, key, fileName, value))
    return static_cast<UINT>(defaultValue);
  // Leading digits only: "12abc" reads 12, "abc" reads 0.
  const char* p = value.c_str();
  bool negative = false;
  if (*p == '-' || *p == '+') negative = (*p++ == '-');
  unsigned base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  uint32_t result = 0;
  for (;; ++p) {
    unsigned digit;
    if (*p >= '0' && *p <= '9')
      digit = static_cast<unsigned>(*p - '0');
    else if (base == 16 && *p >= 'a' && *p <= 'f')
      digit = static_cast<unsigned>(*p - 'a' + 10);
    else if (base == 16 && *p >= 'A' && *p <= 'F')
      digit = static_cast<unsigned>(*p - 'A' + 10);
    else
      break;
    result = result * base + digit;  // wraps like the platform's 32-bit count
  }
  return negative ? 0u - result : result;
}

BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (section == nullptr || fileName == nullptr) {
    // No section: a request to flush the platform's cache, which has none.
    if (section == nullptr && key == nullptr && value == nullptr) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (win::isBareName(fileName)) win::makeDirectories(win::hostPathFromWindows(win::windowsDirectory().c_str()));
  std::string path = win::profilePath(fileName);
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  std::vector<std::string> lines = win::readLines(path);
  while (!lines.empty() && win::trim(lines.back()).empty()) lines.pop_back();
  size_t end;
  int header = win::findSection(lines, section, end);
  std::string old;
  if (key == nullptr) {
    if (header < 0) return TRUE;
    lines.erase(lines.begin() + header, lines.begin() + static_cast<long>(end));
  } else {
    int at = header < 0 ? -1 : win::findKey(lines, static_cast<size_t>(header) + 1, end, key, old);
    if (value == nullptr) {
      if (at < 0) return TRUE;
      lines.erase(lines.begin() + at);
    } else if (at >= 0) {
      lines[static_cast<size_t>(at)] = std::string(key) + "=" + value;
    } else if (header >= 0) {
      size_t insert = end;
      while (insert > static_cast<size_t>(header) + 1 && win::trim(lines[insert - 1]).empty()) --insert;
      lines.insert(lines.begin() + static_cast<long>(insert), std::string(key) + "=" + value);
    } else {
      if (!lines.empty()) lines.push_back("");
      lines.push_back("[" + std::string(section) + "]");
      lines.push_back(std::string(key) + "=" + value);
    }
  }
  if (!win::writeLines(path, lines)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos) win::noteEntryAdded(slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1));
  return TRUE;
}

UINT WINAPI GetProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue) {
  return GetPrivateProfileIntA(section, key, defaultValue, "WIN.INI");
}

DWORD WINAPI GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size) {
  return GetPrivateProfileStringA(section, key, defaultValue, buffer, size, "WIN.INI");
}

BOOL WINAPI WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileStringA(section, key, value, "WIN.INI");
}

}  // extern "C"
