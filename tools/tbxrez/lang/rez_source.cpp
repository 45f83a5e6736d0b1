// Diagnostics and name comparison of the resource description language.
#include "rez_source.h"

#include <cctype>

namespace tbx::rez {

// Any index outside files_, including the default -1 of SourcePos, is reported as "<input>".
std::string Diagnostics::fileName(int index) const {
  return index >= 0 && static_cast<size_t>(index) < files_.size() ? files_[static_cast<size_t>(index)] : "<input>";
}

std::string Diagnostics::format(SourcePos pos, const char* kind, const std::string& message) const {
  std::string text = fileName(pos.file);
  // A line of 0 means no position is known, so only the file name is printed, e.g. "a.r: error:
  // message".
  if (pos.line > 0) text += ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column);
  return text + ": " + kind + ": " + message;
}

void Diagnostics::error(SourcePos pos, const std::string& message) {
  // Later errors are dropped, so firstError_ keeps where compilation first failed.
  if (failed_) return;
  failed_ = true;
  firstError_ = format(pos, "error", message);
}

void Diagnostics::warning(SourcePos pos, const std::string& message) {
  warnings_.push_back(format(pos, "warning", message));
}

bool sameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Casting to unsigned char keeps bytes above 127 valid for std::tolower.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string lowerCase(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace tbx::rez
