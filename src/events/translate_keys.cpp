/*
 * TBX_EventKey: key messages become keyDown, keyUp and autoKey events whose
 * message is key code shl 8 + character. A key down is posted from its
 * WM_KEYDOWN (the WM_CHAR that follows posts nothing); characters that come
 * without a processed key (AltGr, dead keys, other programs) are posted from
 * their WM_CHAR alone. The two tables give Macintosh key codes.
 */
#include "events/event_state.h"
#include "session/char_tables.h"
#include "session/session.h"

namespace tbx {
namespace {

struct KeyPair {
  uint8_t character;
  uint8_t keyCode;
};

constexpr uint8_t kNoKeyCode = 0x7F;
constexpr uint8_t kEnterCharacter = 3;
constexpr uint8_t kEnterKeyCode = 76;
constexpr LPARAM kExtendedKeyBit = 1 << 24;

// Windows virtual key 0-127 -> (character, Macintosh key code).
constexpr auto kVirtualKeys = [] {
  struct Table {
    KeyPair pairs[128];
  } t{};
  auto set = [&](int vk, int c, int k) { t.pairs[vk] = KeyPair{static_cast<uint8_t>(c), static_cast<uint8_t>(k)}; };
  set(0x08, 8, 51);
  set(0x09, 9, 48);
  set(0x0C, 27, 71);
  set(0x0D, 13, 36);
  set(0x10, 0, 56);
  set(0x11, 0, 55);
  set(0x12, 0, 58);
  set(0x13, 0, 113);
  set(0x14, 0, 57);
  set(0x1B, 27, 53);
  set(0x20, 32, 49);
  set(0x21, 11, 116);
  set(0x22, 12, 121);
  set(0x23, 4, 119);
  set(0x24, 1, 115);
  set(0x25, 28, 123);
  set(0x26, 30, 126);
  set(0x27, 29, 124);
  set(0x28, 31, 125);
  set(0x2C, 0, 105);
  set(0x2D, 0, 114);
  set(0x2E, 127, 117);
  set(0x2F, 5, 114);
  const uint8_t digits[10] = {29, 18, 19, 20, 21, 23, 22, 26, 28, 25};
  for (int i = 0; i < 10; ++i) set(0x30 + i, 48 + i, digits[i]);
  const uint8_t letters[26] = {0, 11, 8, 2, 14, 3, 5, 4, 34, 38, 40, 37, 46, 45, 31, 35, 12, 15, 1, 17, 32, 9, 13, 7, 16, 6};
  for (int i = 0; i < 26; ++i) set(0x41 + i, 65 + i, letters[i]);
  // The Windows keys (0x5B-0x5D) type nothing.
  const uint8_t keypad[10] = {82, 83, 84, 85, 86, 87, 88, 89, 91, 92};
  for (int i = 0; i < 10; ++i) set(0x60 + i, 48 + i, keypad[i]);
  set(0x6A, 42, 66);
  set(0x6B, 43, 78);
  set(0x6C, 3, 76);
  set(0x6D, 45, 70);
  set(0x6E, 46, 65);
  set(0x6F, 47, 77);
  const uint8_t functions[15] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111, 105, 107, 113};
  for (int i = 0; i < 15; ++i) set(0x70 + i, 16, functions[i]);
  return t;
}();

// Character 0-127 -> Macintosh key code.
constexpr uint8_t kCharacterKeys[128] = {
    0,  0,  0,  0,  0,  0,  0,  0,  51, 48, 0,  0,  0,  36, 0,  0,    // 0-15
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  53, 123, 124, 126, 125,  // 16-31
    49, 18, 39, 20, 21, 23, 26, 39, 25, 29, 28, 24, 43, 27, 47, 44,  // 32-47
    29, 18, 19, 20, 21, 23, 22, 26, 28, 25, 41, 41, 43, 24, 47, 44,  // 48-63
    19, 0,  11, 8,  2,  14, 3,  5,  4,  34, 38, 40, 37, 46, 45, 31,  // 64-79
    35, 12, 15, 1,  17, 32, 9,  13, 7,  16, 6,  33, 42, 30, 22, 27,  // 80-95
    50, 0,  11, 8,  2,  14, 3,  5,  4,  34, 38, 40, 37, 46, 45, 31,  // 96-111
    35, 12, 15, 1,  17, 32, 9,  13, 7,  16, 6,  33, 42, 30, 50, 117,  // 112-127
};

KeyPair virtualKeyPair(WPARAM key) { return key < 128 ? kVirtualKeys.pairs[key] : KeyPair{0, kNoKeyCode}; }

uint8_t characterKeyCode(uint8_t character) { return kCharacterKeys[character & 0x7F]; }

bool keyDownNow(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// Keys that post nothing by themselves: the modifiers, the lock keys and
// the Windows keys.
bool silentKey(WPARAM key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_INSERT:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
      return true;
    default:
      return false;
  }
}

bool altGrExempt(WPARAM key) {
  return key == VK_SPACE || (key >= 'A' && key <= 'Z') || (key >= VK_LEFT && key <= VK_DOWN);
}

// The character and key code of a processed key message.
UInt32 keyMessage(WPARAM key, LPARAM lParam) {
  EventState& s = eventState();
  if (key == VK_RETURN && (lParam & kExtendedKeyBit) != 0) return (kEnterKeyCode << 8) | kEnterCharacter;
  KeyPair pair = virtualKeyPair(key);
  BYTE state[256] = {};
  GetKeyboardState(state);
  if ((s.modifiers & cmdKey) != 0) {
    // Command keys take the plain character: Ctrl+S is 's', not 0x13.
    state[VK_CONTROL] = state[VK_LCONTROL] = state[VK_RCONTROL] = 0;
    if ((s.modifiers & optionKey) != 0) state[VK_MENU] = state[VK_LMENU] = state[VK_RMENU] = 0;
    if ((s.modifiers & shiftKey) != 0) state[VK_SHIFT] = state[VK_LSHIFT] = state[VK_RSHIFT] = 0;
  }
  WORD chars[2] = {0, 0};
  uint8_t character = pair.character;
  if (ToAscii(static_cast<UINT>(key), static_cast<UINT>((lParam >> 16) & 0xFF), state, chars, 0) > 0)
    character = static_cast<uint8_t>(chars[0]);
  uint8_t keyCode = pair.keyCode;
  if (characterConversionOn() && character >= 0x80) {
    setModifier(optionKey, true);
    character = ansiToMac(character);
  }
  if (keyCode == kNoKeyCode && character < 0x80) keyCode = characterKeyCode(character);
  return (static_cast<UInt32>(keyCode) << 8) | character;
}

// A character without a processed key: keyDown, autoKeys for its repeats,
// keyUp. The repeats are capped by the room in the queue, so that a large
// count neither floods the queue nor beeps.
SInt32 postLoneCharacter(WPARAM wParam, LPARAM lParam) {
  EventState& s = eventState();
  uint8_t character = static_cast<uint8_t>(wParam);
  uint8_t keyCode;
  if (characterConversionOn() && character >= 0x80) {
    setModifier(optionKey, true);
    character = ansiToMac(character);
    keyCode = kNoKeyCode;
  } else {
    keyCode = characterKeyCode(character);
  }
  if (s.altGrPending) setModifier(cmdKey | optionKey, false);
  UInt32 message = (static_cast<UInt32>(keyCode) << 8) | character;
  int repeats = LOWORD(lParam);
  int autoKeys = repeats > 1 ? repeats - 1 : 0;
  int room = kEventQueueSize - 2 - s.count;
  if (autoKeys > room) autoKeys = room > 0 ? room : 0;
  postCurrentEvent(keyDown, message);
  for (int i = 0; i < autoKeys; ++i) postCurrentEvent(autoKey, message);
  postCurrentEvent(keyUp, message);
  return keyDown;
}

}  // namespace
}  // namespace tbx

using namespace tbx;

extern "C" TBXAPI SInt32 TBX_EventKey(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  EventState& s = eventState();
  setModifier(shiftKey, keyDownNow(VK_SHIFT));
  setModifier(optionKey, keyDownNow(VK_MENU));
  setModifier(cmdKey, keyDownNow(VK_CONTROL));
  setModifier(alphaLock, (GetKeyState(VK_CAPITAL) & 1) != 0);
  bool isCharacter = message == WM_CHAR;
  bool numLock = (GetKeyState(VK_NUMLOCK) & 1) != 0;
  if (!isCharacter && numLock && (wParam == VK_SUBTRACT || wParam == VK_ADD)) setModifier(shiftKey, true);
  bool isDown = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  bool isUp = message == WM_KEYUP || message == WM_SYSKEYUP;
  if (isDown) s.altGrPending = false;
  if (message == WM_DEADCHAR) {
    s.deadKeyPending = true;
    s.keyDownProcessed = false;
    return 0;
  }
  if (isCharacter) {
    if (!s.keyDownProcessed) return postLoneCharacter(wParam, lParam);
    s.keyDownProcessed = false;
    return 0;
  }
  if (!isDown && !isUp) return 0;
  bool post = true;
  bool keypadZero = wParam == VK_NUMPAD0 && numLock;
  if (!keypadZero && (silentKey(wParam) || s.altGrPending)) post = false;
  if (post && isDown && (s.modifiers & (cmdKey | optionKey)) == (cmdKey | optionKey) && !altGrExempt(wParam)) {
    post = false;
    s.altGrPending = true;
  }
  if (post && isDown && s.deadKeyPending && wParam != VK_SHIFT) {
    post = false;
    s.deadKeyPending = false;
  }
  if (!post) {
    s.keyDownProcessed = false;
    return 0;
  }
  UInt32 eventMessage = keyMessage(wParam, lParam);
  EventKind what = isDown ? keyDown : keyUp;
  EvQEl* posted = postCurrentEvent(what, eventMessage);
  s.keyDownProcessed = isDown;
  return posted != nullptr ? what : 0;
}
