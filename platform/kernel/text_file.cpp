/*
 * Reads a whole host file into memory in 4096-byte chunks, then splits it at each '\n', dropping
 * one '\r' before it; an empty path or a file that grows past maxBytes gives false with no lines.
 */
#include "kernel/text_file.h"

#include <cstdio>

namespace win {

bool readTextLines(const std::string& hostPath, long maxBytes, std::vector<std::string>& lines) {
  lines.clear();
  FILE* f = hostPath.empty() ? nullptr : std::fopen(hostPath.c_str(), "rb");
  if (f == nullptr) return false;
  std::string data;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    data.append(chunk, n);
    // Checked after each chunk, so a file of exactly maxBytes is still read.
    if (static_cast<long>(data.size()) > maxBytes) {
      std::fclose(f);
      return false;
    }
  }
  std::fclose(f);
  size_t start = 0;
  // A last line without '\n' still counts, while a trailing '\n' adds no empty line; an empty file
  // gives true with no lines.
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    if (end == std::string::npos) end = data.size();
    std::string line = data.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return true;
}

}  // namespace win
