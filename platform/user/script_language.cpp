/*
 * The input script language (documented in the README): one step a line,
 * a command word and its arguments, "#" comments. parseInputScript checks
 * every line and refuses the whole script when any is wrong, listing each
 * bad line with its number, so nothing runs from a broken script.
 */
#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "user/user_input.h"
#include "winuser.h"

namespace win {
namespace {

constexpr long kMaxCoordinate = 100000;
// 24 hours in milliseconds, 86,400,000.
constexpr long kMaxWait = 24L * 60 * 60 * 1000;
constexpr long kMaxDragSteps = 1000;
constexpr long kMaxWheelNotches = 100;

// Splits a line into words; a word in double quotes may hold blanks and the
// escapes \" \\ \n \t. False for an unterminated quote.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted) {
  // Blanks are space, tab and CR. A "#" starts a comment only where a word would begin, so `a#b`
  // stays one word.
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    std::string word;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\' && i < line.size()) {
          char e = line[i++];
          word += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
          word += d;
        }
      }
      if (!closed) return false;
      words.push_back(word);
      quoted.push_back(true);
      continue;
    }
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    words.push_back(word);
    quoted.push_back(false);
  }
  return true;
}

// The whole word must be a base-10 number within low..high inclusive. Trailing characters fail the
// check, and so does overflow, through errno.
bool number(const std::string& word, long low, long high, long& out) {
  if (word.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(word.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  out = v;
  return true;
}

bool button(const std::string& word, MouseButton& out) {
  // Button names are matched without regard to case.
  if (strcasecmp(word.c_str(), "left") == 0) return out = MouseButton::Left, true;
  if (strcasecmp(word.c_str(), "right") == 0) return out = MouseButton::Right, true;
  if (strcasecmp(word.c_str(), "middle") == 0) return out = MouseButton::Middle, true;
  return false;
}

// Names are tried first, so "left" is the arrow key here. Then F1 to F12 are tried ("f13" and "f"
// fail), then a single character.
bool keyName(const std::string& word, UINT& vk) {
  static const struct {
    const char* name;
    UINT vk;
  } kNames[] = {
      {"enter", VK_RETURN},    {"return", VK_RETURN}, {"tab", VK_TAB},          {"escape", VK_ESCAPE},
      {"esc", VK_ESCAPE},      {"backspace", VK_BACK}, {"delete", VK_DELETE},   {"insert", VK_INSERT},
      {"home", VK_HOME},       {"end", VK_END},       {"pageup", VK_PRIOR},     {"pagedown", VK_NEXT},
      {"left", VK_LEFT},       {"right", VK_RIGHT},   {"up", VK_UP},            {"down", VK_DOWN},
      {"space", VK_SPACE},     {"shift", VK_SHIFT},   {"ctrl", VK_CONTROL},     {"control", VK_CONTROL},
      {"alt", VK_MENU},        {"capslock", VK_CAPITAL},
  };
  for (const auto& n : kNames)
    if (strcasecmp(word.c_str(), n.name) == 0) return vk = n.vk, true;
  if ((word[0] == 'f' || word[0] == 'F') && word.size() >= 2) {
    long f;
    if (number(word.substr(1), 1, 12, f)) return vk = static_cast<UINT>(VK_F1 + f - 1), true;
  }
  if (word.size() == 1) {
    SHORT scan = VkKeyScanA(word[0]);
    if (scan == -1) return false;
    // Only the low byte of VkKeyScanA is used, so the shift state is dropped and "A" and "a" give
    // the same key.
    vk = static_cast<UINT>(scan & 0xFF);
    return true;
  }
  return false;
}

// One line's steps, or an error message.
bool parseLine(const std::vector<std::string>& w, const std::vector<bool>& quoted, InputScript& out, std::string& error) {
  // The caller passes only non-empty word lists, so w[0] always exists.
  const std::string& command = w[0];
  size_t args = w.size() - 1;
  auto wantArgs = [&](size_t low, size_t high) {
    if (args >= low && args <= high) return true;
    // For example, drag gives "\"drag\" takes 4 to 5 arguments"; the plural follows `high`.
    error = "\"" + command + "\" takes " + (low == high ? std::to_string(low) : std::to_string(low) + " to " + std::to_string(high)) +
            " argument" + (high == 1 ? "" : "s");
    return false;
  };
  auto coordinate = [&](size_t i, int32_t& v) {
    long n;
    if (!number(w[i], -kMaxCoordinate, kMaxCoordinate, n)) {
      error = "bad coordinate \"" + w[i] + "\"";
      return false;
    }
    v = static_cast<int32_t>(n);
    return true;
  };
  auto buttonAt = [&](size_t i, MouseButton& b) {
    // A missing button argument means the left button.
    b = MouseButton::Left;
    if (i > args) return true;
    if (button(w[i], b)) return true;
    error = "unknown button \"" + w[i] + "\" (left, right or middle)";
    return false;
  };
  int32_t x = 0, y = 0, x2 = 0, y2 = 0;
  MouseButton b;
  if (strcasecmp(command.c_str(), "move") == 0) {
    if (!wantArgs(2, 2) || !coordinate(1, x) || !coordinate(2, y)) return false;
    out.move(x, y);
  } else if (strcasecmp(command.c_str(), "press") == 0 || strcasecmp(command.c_str(), "release") == 0) {
    if (!wantArgs(0, 1) || !buttonAt(1, b)) return false;
    if (strcasecmp(command.c_str(), "press") == 0) out.press(b); else out.release(b);
  } else if (strcasecmp(command.c_str(), "click") == 0) {
    if (!wantArgs(2, 3) || !coordinate(1, x) || !coordinate(2, y) || !buttonAt(3, b)) return false;
    out.click(x, y, b);
  } else if (strcasecmp(command.c_str(), "doubleclick") == 0) {
    if (!wantArgs(2, 2) || !coordinate(1, x) || !coordinate(2, y)) return false;
    out.doubleClick(x, y);
  } else if (strcasecmp(command.c_str(), "drag") == 0) {
    if (!wantArgs(4, 5) || !coordinate(1, x) || !coordinate(2, y) || !coordinate(3, x2) || !coordinate(4, y2)) return false;
    // A drag without a step count uses 8 steps; otherwise 1 to 1000 are accepted.
    long steps = 8;
    if (args == 5 && !number(w[5], 1, kMaxDragSteps, steps)) {
      error = "bad step count \"" + w[5] + "\"";
      return false;
    }
    out.drag(x, y, x2, y2, static_cast<int>(steps));
  } else if (strcasecmp(command.c_str(), "keydown") == 0 || strcasecmp(command.c_str(), "keyup") == 0) {
    UINT vk;
    if (!wantArgs(1, 1)) return false;
    if (!keyName(w[1], vk)) {
      error = "unknown key \"" + w[1] + "\"";
      return false;
    }
    if (strcasecmp(command.c_str(), "keydown") == 0) out.keyDown(vk); else out.keyUp(vk);
  } else if (strcasecmp(command.c_str(), "key") == 0) {
    if (!wantArgs(1, 1)) return false;
    std::vector<UINT> keys;
    std::string combination = w[1];
    size_t start = 0;
    while (true) {
      // The search starts one past `start`, so a "+" at the start of a part is a key. "ctrl++"
      // splits into "ctrl" and "+", while "ctrl+" leaves an empty part and fails.
      size_t plus = combination.find('+', start + 1);  // "+" alone is a key
      std::string part = combination.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
      UINT vk;
      if (part.empty() || !keyName(part, vk)) {
        error = "unknown key \"" + part + "\"";
        return false;
      }
      keys.push_back(vk);
      if (plus == std::string::npos) break;
      start = plus + 1;
    }
    // The last part goes to out.key separately from the parts before it.
    UINT last = keys.back();
    keys.pop_back();
    out.key(last, keys);
  } else if (strcasecmp(command.c_str(), "type") == 0) {
    if (!wantArgs(1, 1)) return false;
    // Only a quoted word is accepted, so `type ""` with empty text passes.
    if (!quoted[1]) {
      error = "the text to type goes in double quotes";
      return false;
    }
    out.type(w[1]);
  } else if (strcasecmp(command.c_str(), "wait") == 0) {
    long ms;
    if (!wantArgs(1, 1)) return false;
    if (!number(w[1], 0, kMaxWait, ms)) {
      error = "bad time \"" + w[1] + "\" (milliseconds)";
      return false;
    }
    out.wait(static_cast<DWORD>(ms));
  } else if (strcasecmp(command.c_str(), "screenshot") == 0) {
    if (!wantArgs(1, 1)) return false;
    // An empty word can only come from quotes, as in `screenshot ""`.
    if (w[1].empty()) {
      error = "the screenshot needs a file name";
      return false;
    }
    out.saveScreen(w[1]);
  } else if (strcasecmp(command.c_str(), "wheel") == 0) {
    long notches;
    if (!wantArgs(1, 1)) return false;
    // A zero turn is refused along with out-of-range values.
    if (!number(w[1], -kMaxWheelNotches, kMaxWheelNotches, notches) || notches == 0) {
      error = "bad wheel turn \"" + w[1] + "\" (notches, negative towards the user)";
      return false;
    }
    out.wheel(static_cast<int>(notches));
  } else if (strcasecmp(command.c_str(), "close") == 0) {
    if (!wantArgs(0, 0)) return false;
    out.closeMainWindow();
  } else {
    error = "unknown command \"" + command + "\"";
    return false;
  }
  return true;
}

}  // namespace

// Steps go into a local script, so `out` is left untouched when any line fails, and `errors` is
// cleared first. Lines are numbered from 1. Empty text, or blank and comment-only lines, give an
// empty script and true.
bool parseInputScript(const std::string& text, InputScript& out, std::vector<ScriptError>& errors) {
  InputScript parsed;
  errors.clear();
  int lineNumber = 0;
  size_t start = 0;
  // The `<=` still visits the empty line after a final newline; the break below ends the loop
  // after the last line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    ++lineNumber;
    std::vector<std::string> words;
    std::vector<bool> quoted;
    if (!splitWords(line, words, quoted)) {
      errors.push_back(ScriptError{lineNumber, "unterminated quoted text"});
    } else if (!words.empty()) {
      std::string error;
      if (!parseLine(words, quoted, parsed, error)) errors.push_back(ScriptError{lineNumber, error});
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  if (!errors.empty()) return false;
  // On success the whole script replaces `out` rather than adding to it.
  out = parsed;
  return true;
}

}  // namespace win
