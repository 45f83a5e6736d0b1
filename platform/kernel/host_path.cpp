/*
 * Windows-form paths of the stand-in and the host paths behind them: drive C:
 * is the host's root, and names match without regard to case, one component
 * at a time, as on the platform being stood in for.
 */
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "kernel/system_control.h"

namespace win {

std::string windowsPathFromHost(const std::string& hostPath) {
  std::string out;
  if (!hostPath.empty() && hostPath[0] == '/') out = "C:";
  for (char c : hostPath) out += (c == '/') ? '\\' : c;
  if (out == "C:") out += '\\';
  return out;
}

std::string hostPathFromWindows(const char* windowsPath) {
  if (windowsPath == nullptr) return std::string();
  std::string in(windowsPath);
  if (in.size() >= 2 && in[1] == ':') {
    char drive = in[0];
    if (drive != 'C' && drive != 'c') return std::string();
    in.erase(0, 2);
    if (in.empty() || (in[0] != '\\' && in[0] != '/')) in.insert(in.begin(), '/');
  }
  for (char& c : in)
    if (c == '\\') c = '/';
  return in;
}

std::string findPathIgnoringCase(const std::string& hostPath) {
  struct stat info;
  if (hostPath.empty() || stat(hostPath.c_str(), &info) == 0) return hostPath;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= hostPath.size()) {
    size_t slash = hostPath.find('/', start);
    if (slash == std::string::npos) slash = hostPath.size();
    if (slash > start) parts.push_back(hostPath.substr(start, slash - start));
    start = slash + 1;
  }
  std::string found = hostPath[0] == '/' ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string candidate = found + parts[i];
    if (stat(candidate.c_str(), &info) != 0) {
      // Not there as spelt: take a directory entry that differs only in case,
      // else keep the name as given (a file about to be created).
      if (DIR* dir = opendir(found.empty() ? "." : found.c_str())) {
        while (dirent* entry = readdir(dir)) {
          if (strcasecmp(entry->d_name, parts[i].c_str()) == 0) {
            candidate = found + entry->d_name;
            break;
          }
        }
        closedir(dir);
      }
    }
    found = candidate;
    if (i + 1 < parts.size()) found += '/';
  }
  return found;
}

}  // namespace win
