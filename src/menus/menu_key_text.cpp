/*
 * The command-key text shown at the right of a menu item: the key's name
 * put into one of the application's formats (string resources 1025 for a
 * command key, 1031 with Shift, 1036 for a function key, 1037 with Shift),
 * each holding one "%s" for the name.
 */
#include <cstring>
#include <string>

#include "menus/menu_records.h"
#include "menus/menu_state.h"
#include "session/session.h"

using namespace tbx;

namespace tbx {
namespace {

constexpr uint8_t kShiftStyleBit = 0x80;

enum class KeyFormat : int { Command, CommandShift, Function, FunctionShift };

struct KeyFormats {
  std::string text[4];
};

KeyFormats& formats() {
  static auto* f = new KeyFormats;  // lives for the process
  return *f;
}

const char* defaultFormat(KeyFormat which) {
  switch (which) {
    case KeyFormat::Command: return "Ctrl+%s";
    case KeyFormat::CommandShift: return "Ctrl+Shift+%s";
    case KeyFormat::Function: return "%s";
    case KeyFormat::FunctionShift: return "Shift+%s";
  }
  return "%s";
}

// The format with its first "%s" replaced by `name` and "%%" by "%"; any
// other "%" stays as it is, so a damaged format cannot read arguments.
std::string formatKey(KeyFormat which, const std::string& name) {
  const std::string& format = formats().text[static_cast<int>(which)];
  std::string out;
  bool named = false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == 's' && !named) {
        out += name;
        named = true;
        ++i;
        continue;
      }
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

std::string functionKeyName(int number) { return "F" + std::to_string(number); }

}  // namespace

void loadCommandKeyFormats() {
  static constexpr UINT kIds[4] = {1025, 1031, 1036, 1037};
  for (int i = 0; i < 4; ++i) {
    char text[256] = {};
    int length = LoadStringA(sessionBlock().hInstance, kIds[i], text, sizeof text);
    formats().text[i] = length > 0 ? std::string(text, static_cast<size_t>(length))
                                   : std::string(defaultFormat(static_cast<KeyFormat>(i)));
  }
}

std::string commandKeyText(MenuHandle menu, int item) {
  MenuItemView view;
  if (!findMenuItem(menu, item, view)) return {};
  const uint8_t* p = menuBytes(menu);
  uint8_t icon = p[view.bytesOffset + kIconByte], key = p[view.bytesOffset + kKeyByte];
  uint8_t style = p[view.bytesOffset + kStyleByte];
  std::string text = menuItemText(menu, view);
  if (!text.empty() && (text[0] == '-' || text[0] == ':')) return {};
  if (key == hMenuCmd || ((key == 29 || key == 30) && icon != 0)) return {};
  if (formats().text[0].empty()) loadCommandKeyFormats();
  bool shift = (style & kShiftStyleBit) != 0;
  if (systemValue(kSelectorMenuIconCommandKey) != 0 && icon != 0) {
    // The icon byte names the key: bit 7 a function key (low 5 bits its
    // number), bit 6 no key at all, bit 5 with Shift.
    if ((icon & 0x40) != 0) return {};
    if ((icon & 0x80) != 0) {
      int number = icon & 0x1F;
      if (number == 10) return formatKey(KeyFormat::FunctionShift, functionKeyName(9));
      return formatKey(shift ? KeyFormat::FunctionShift : KeyFormat::Function, functionKeyName(number));
    }
    if ((icon & 0x20) != 0) shift = true;
  }
  if (key <= 0x20) return {};
  std::string name;
  if (sessionFlag(kSessionFunctionKeyDigits) && key >= '0' && key <= '0' + 12) {
    int offset = key - '0';
    name = functionKeyName(offset >= 1 && offset <= 9 ? offset : offset == 12 ? 12 : 11);
  } else if (key >= 'a' && key <= 'z') {
    name = std::string(1, static_cast<char>(key - 'a' + 'A'));
  } else {
    name = std::string(1, static_cast<char>(key));
  }
  return formatKey(shift ? KeyFormat::CommandShift : KeyFormat::Command, name);
}

}  // namespace tbx
