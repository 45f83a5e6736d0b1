// Reads the text fixtures of tests/utilities/fixtures (built by
// tools/utilities_fixtures.py): lines of blank-separated fields, '#' comments.
#ifndef TBX_TESTS_UTILITIES_FIXTURE_FILE_H
#define TBX_TESTS_UTILITIES_FIXTURE_FILE_H

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tbx::test {

// Builds the path by appending name to the TBX_SOURCE_DIR macro and the fixtures folder, so the
// build must define that macro.
inline std::string utilitiesFixturePath(const char* name) {
  return std::string(TBX_SOURCE_DIR) + "/tests/utilities/fixtures/" + name;
}

// Each kept line becomes one row of blank-separated fields. Empty lines and lines whose first
// character is '#' are dropped, but a line holding only blanks still yields an empty row. A file
// that cannot be opened yields no rows, because the first getline fails.
inline std::vector<std::vector<std::string>> readFixtureLines(const char* name) {
  std::vector<std::vector<std::string>> lines;
  std::ifstream in(utilitiesFixturePath(name));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::vector<std::string> row;
    std::string field;
    while (fields >> field) row.push_back(field);
    lines.push_back(row);
  }
  return lines;
}

// Reads two hex digits per byte, so "0aff" gives {0x0a, 0xff}. A trailing odd digit is ignored by
// the i + 1 bound.
inline std::vector<uint8_t> bytesFromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// Writes lowercase digits, high nibble first, two per byte, so the output reads back through
// bytesFromHex.
inline std::string hexFromBytes(const uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < count; ++i) {
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  return hex;
}

}  // namespace tbx::test

#endif
