/*
 * The keyboard layout and key translation: scan codes and characters of a
 * US English keyboard (MapVirtualKeyA, VkKeyScanA, ToAscii with Shift, Caps
 * Lock and Ctrl), TranslateMessage (WM_CHAR and WM_SYSCHAR posted after a
 * key press; this layout has no dead keys, so no WM_DEADCHAR), and
 * accelerator tables (TranslateAcceleratorA).
 */
#include <cstring>
#include <new>
#include <vector>

#include "kernel/object_table.h"
#include "user/message_queue.h"
#include "winbase.h"

namespace win {
namespace {

// Translates keys through one fixed table of US English keys, each with its set-1 scan code and
// its characters without and with Shift, searched linearly by the mapping functions. ToAscii picks
// a character from that table, or a control code, from the given key state. TranslateMessage runs
// ToAscii on each key press to post WM_CHAR or WM_SYSCHAR with the press's lParam. Accelerator
// tables are objects in the shared object table holding copied ACCEL entries;
// TranslateAcceleratorA matches a key press or character against them and sends WM_COMMAND.
struct KeyLayout {
  UINT vk;
  UINT scan;
  char plain;
  char shifted;
};

// US English: virtual key, set-1 scan code, character without and with Shift.
constexpr KeyLayout kLayout[] = {
    {'1', 0x02, '1', '!'}, {'2', 0x03, '2', '@'}, {'3', 0x04, '3', '#'}, {'4', 0x05, '4', '$'},
    {'5', 0x06, '5', '%'}, {'6', 0x07, '6', '^'}, {'7', 0x08, '7', '&'}, {'8', 0x09, '8', '*'},
    {'9', 0x0A, '9', '('}, {'0', 0x0B, '0', ')'}, {VK_OEM_MINUS, 0x0C, '-', '_'}, {VK_OEM_PLUS, 0x0D, '=', '+'},
    {VK_BACK, 0x0E, '\b', '\b'}, {VK_TAB, 0x0F, '\t', '\t'},
    {'Q', 0x10, 'q', 'Q'}, {'W', 0x11, 'w', 'W'}, {'E', 0x12, 'e', 'E'}, {'R', 0x13, 'r', 'R'},
    {'T', 0x14, 't', 'T'}, {'Y', 0x15, 'y', 'Y'}, {'U', 0x16, 'u', 'U'}, {'I', 0x17, 'i', 'I'},
    {'O', 0x18, 'o', 'O'}, {'P', 0x19, 'p', 'P'}, {VK_OEM_4, 0x1A, '[', '{'}, {VK_OEM_6, 0x1B, ']', '}'},
    {VK_RETURN, 0x1C, '\r', '\r'}, {VK_CONTROL, 0x1D, 0, 0},
    {'A', 0x1E, 'a', 'A'}, {'S', 0x1F, 's', 'S'}, {'D', 0x20, 'd', 'D'}, {'F', 0x21, 'f', 'F'},
    {'G', 0x22, 'g', 'G'}, {'H', 0x23, 'h', 'H'}, {'J', 0x24, 'j', 'J'}, {'K', 0x25, 'k', 'K'},
    {'L', 0x26, 'l', 'L'}, {VK_OEM_1, 0x27, ';', ':'}, {VK_OEM_7, 0x28, '\'', '"'}, {VK_OEM_3, 0x29, '`', '~'},
    {VK_SHIFT, 0x2A, 0, 0}, {VK_OEM_5, 0x2B, '\\', '|'},
    {'Z', 0x2C, 'z', 'Z'}, {'X', 0x2D, 'x', 'X'}, {'C', 0x2E, 'c', 'C'}, {'V', 0x2F, 'v', 'V'},
    {'B', 0x30, 'b', 'B'}, {'N', 0x31, 'n', 'N'}, {'M', 0x32, 'm', 'M'}, {VK_OEM_COMMA, 0x33, ',', '<'},
    {VK_OEM_PERIOD, 0x34, '.', '>'}, {VK_OEM_2, 0x35, '/', '?'}, {VK_RSHIFT, 0x36, 0, 0},
    {VK_MULTIPLY, 0x37, '*', '*'}, {VK_MENU, 0x38, 0, 0}, {VK_SPACE, 0x39, ' ', ' '}, {VK_CAPITAL, 0x3A, 0, 0},
    {VK_F1, 0x3B, 0, 0}, {VK_F2, 0x3C, 0, 0}, {VK_F3, 0x3D, 0, 0}, {VK_F4, 0x3E, 0, 0},
    {VK_F5, 0x3F, 0, 0}, {VK_F6, 0x40, 0, 0}, {VK_F7, 0x41, 0, 0}, {VK_F8, 0x42, 0, 0},
    {VK_F9, 0x43, 0, 0}, {VK_F10, 0x44, 0, 0}, {VK_NUMLOCK, 0x45, 0, 0}, {VK_SCROLL, 0x46, 0, 0},
    {VK_HOME, 0x47, 0, 0}, {VK_UP, 0x48, 0, 0}, {VK_PRIOR, 0x49, 0, 0}, {VK_SUBTRACT, 0x4A, '-', '-'},
    {VK_LEFT, 0x4B, 0, 0}, {VK_RIGHT, 0x4D, 0, 0}, {VK_ADD, 0x4E, '+', '+'}, {VK_END, 0x4F, 0, 0},
    {VK_DOWN, 0x50, 0, 0}, {VK_NEXT, 0x51, 0, 0}, {VK_INSERT, 0x52, 0, 0}, {VK_DELETE, 0x53, 0, 0},
    {VK_F11, 0x57, 0, 0}, {VK_F12, 0x58, 0, 0}, {VK_ESCAPE, 0x01, 0x1B, 0x1B},
    {VK_NUMPAD0, 0x52, '0', '0'}, {VK_NUMPAD1, 0x4F, '1', '1'}, {VK_NUMPAD2, 0x50, '2', '2'},
    {VK_NUMPAD3, 0x51, '3', '3'}, {VK_NUMPAD4, 0x4B, '4', '4'}, {VK_NUMPAD5, 0x4C, '5', '5'},
    {VK_NUMPAD6, 0x4D, '6', '6'}, {VK_NUMPAD7, 0x47, '7', '7'}, {VK_NUMPAD8, 0x48, '8', '8'},
    {VK_NUMPAD9, 0x49, '9', '9'}, {VK_DECIMAL, 0x53, '.', '.'}, {VK_DIVIDE, 0x35, '/', '/'},
    {VK_LSHIFT, 0x2A, 0, 0}, {VK_LCONTROL, 0x1D, 0, 0}, {VK_LMENU, 0x38, 0, 0},
};

// Linear search returning the first entry for the key, or null.
const KeyLayout* findKey(UINT vk) {
  for (const KeyLayout& k : kLayout)
    if (k.vk == vk) return &k;
  return nullptr;
}

// Owned by the object table once inserted; DestroyAcceleratorTable removes it by handle.
struct AcceleratorTable : Object {
  static constexpr ObjectKind kKind = ObjectKind::Accelerator;
  AcceleratorTable() : Object(kKind) {}
  std::vector<ACCEL> entries;
};

}  // namespace
}  // namespace win

using namespace win;

extern "C" {

// Type 1 returns the first entry with the scan code, so shared codes resolve to the earlier key,
// e.g. 0x52 gives VK_INSERT, not VK_NUMPAD0, and 0x2A gives VK_SHIFT, not VK_LSHIFT. Types other
// than 0 to 2 give 0.
UINT WINAPI MapVirtualKeyA(UINT code, UINT mapType) {
  switch (mapType) {
    case 0:  // virtual key to scan code
      if (const KeyLayout* k = findKey(code)) return k->scan;
      return 0;
    case 1:  // scan code to virtual key
      for (const KeyLayout& k : kLayout)
        if (k.scan == code) return k.vk;
      return 0;
    case 2:  // virtual key to unshifted character
      // Letters are returned in upper case, e.g. 'Q' gives 'Q' rather than 'q'; keys without a
      // character give 0.
      if (const KeyLayout* k = findKey(code)) return static_cast<UINT>(static_cast<unsigned char>(k->plain >= 'a' && k->plain <= 'z' ? k->plain - 32 : k->plain));
      return 0;
    default: return 0;
  }
}

// Returns the virtual key in the low byte with Shift as 0x100 or Ctrl as 0x200, or -1 when no key
// makes the character.
SHORT WINAPI VkKeyScanA(CHAR character) {
  unsigned char c = static_cast<unsigned char>(character);
  for (const KeyLayout& k : kLayout) {
    // Keypad keys are skipped so digits and operators map to the main keyboard, e.g. '*' gives
    // Shift with '8' rather than VK_MULTIPLY.
    if (k.vk >= VK_NUMPAD0 && k.vk <= VK_DIVIDE) continue;  // the main keys first
    if (static_cast<unsigned char>(k.plain) == c && c != 0) return static_cast<SHORT>(k.vk);
    // Entries are tried in table order, plain before shifted, and the first match wins.
    if (static_cast<unsigned char>(k.shifted) == c && c != 0) return static_cast<SHORT>(k.vk | 0x100);
  }
  // Control codes 1 to 26 not matched above map to Ctrl with the letter, e.g. 3 gives 0x243, Ctrl
  // with 'C'.
  if (c >= 1 && c <= 26) return static_cast<SHORT>(('A' + c - 1) | 0x200);  // Ctrl+letter
  return -1;
}

// Produces at most one character. Returns 0 for releases (bit 15 of the scan code), keys outside
// the layout or without a character, and Ctrl with Alt; flags is not used.
int WINAPI ToAscii(UINT key, UINT scanCode, const BYTE* keyState, LPWORD chars, UINT flags) {
  if (chars == nullptr || keyState == nullptr || (scanCode & 0x8000) != 0) return 0;  // key releases make nothing
  const KeyLayout* k = findKey(key);
  if (k == nullptr || k->plain == 0) return 0;
  bool shift = (keyState[VK_SHIFT] & 0x80) != 0;
  bool ctrl = (keyState[VK_CONTROL] & 0x80) != 0;
  bool alt = (keyState[VK_MENU] & 0x80) != 0;
  bool caps = (keyState[VK_CAPITAL] & 0x01) != 0;
  if (ctrl && alt) return 0;  // no AltGr characters on this layout
  char c;
  if (ctrl) {
    // Ctrl gives control codes: letters 1 to 26, the brackets and backslash 0x1B to 0x1D, and
    // Shift with 6 or minus 0x1E and 0x1F; any other key with Ctrl gives nothing.
    if (key >= 'A' && key <= 'Z') c = static_cast<char>(key - 'A' + 1);
    else if (key == VK_OEM_4) c = 0x1B;
    else if (key == VK_OEM_5) c = 0x1C;
    else if (key == VK_OEM_6) c = 0x1D;
    else if (key == '6' && shift) c = 0x1E;
    else if (key == VK_OEM_MINUS && shift) c = 0x1F;
    else if (key == VK_RETURN) c = '\n';
    else if (key == VK_BACK) c = 0x7F;
    else if (key == VK_SPACE) c = ' ';
    else if (key == VK_ESCAPE) c = 0x1B;
    else return 0;
  } else {
    bool letter = key >= 'A' && key <= 'Z';
    // Caps Lock inverts Shift only for letters, e.g. Caps on with Shift on 'A' gives 'a', while
    // Caps on '1' still gives '1'.
    bool upper = letter ? (shift != caps) : shift;
    c = upper ? k->shifted : k->plain;
  }
  chars[0] = static_cast<WORD>(static_cast<unsigned char>(c));
  return 1;
}

// Returns TRUE for each key press, even when nothing is posted, and for releases; FALSE for any
// other message. Characters come from the application key table as it is after the press was
// taken.
BOOL WINAPI TranslateMessage(const MSG* message) {
  if (message == nullptr) return FALSE;
  UINT m = message->message;
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) return m == WM_KEYUP || m == WM_SYSKEYUP;
  BYTE keys[256];
  GetKeyboardState(keys);
  WORD chars[2] = {};
  // Masking to eight bits keeps bit 15 clear, so ToAscii's release test never fires for these
  // presses.
  UINT scan = static_cast<UINT>((message->lParam >> 16) & 0xFF);
  int n = ToAscii(static_cast<UINT>(message->wParam), scan, keys, chars, 0);
  for (int i = 0; i < n; ++i)
    PostMessageA(message->hwnd, m == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, chars[i], message->lParam);
  return TRUE;
}

// Entries are copied, so the caller's array may be freed afterwards; a zero handle from the object
// table gives null.
HACCEL WINAPI CreateAcceleratorTableA(LPACCEL entries, int count) {
  if (entries == nullptr || count <= 0 || count > 0x7FFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* table = new (std::nothrow) AcceleratorTable;
  if (table == nullptr) return nullptr;
  table->entries.assign(entries, entries + count);
  uint32_t handle = insertObject(table);
  return handle != 0 ? makeHandle<HACCEL>(handle) : nullptr;
}

BOOL WINAPI DestroyAcceleratorTable(HACCEL table) {
  if (lookup<AcceleratorTable>(table) == nullptr) return FALSE;
  return removeObject(handleValue(table)) ? TRUE : FALSE;
}

// With null entries returns the entry count; otherwise copies at most count entries, treating a
// negative count as 0.
int WINAPI CopyAcceleratorTableA(HACCEL table, LPACCEL entries, int count) {
  AcceleratorTable* t = lookup<AcceleratorTable>(table);
  if (t == nullptr) return 0;
  int n = static_cast<int>(t->entries.size());
  if (entries == nullptr) return n;
  if (count < n) n = count < 0 ? 0 : count;
  std::memcpy(entries, t->entries.data(), static_cast<size_t>(n) * sizeof(ACCEL));
  return n;
}

// Only key presses, matched against virtual-key entries, and WM_CHAR or WM_SYSCHAR, matched
// against character entries, are considered. Modifiers come from the application key table through
// GetKeyState.
int WINAPI TranslateAcceleratorA(HWND window, HACCEL table, LPMSG message) {
  AcceleratorTable* t = lookup<AcceleratorTable>(table);
  if (t == nullptr || message == nullptr || lookupWindow(window) == nullptr) {
    SetLastError(t == nullptr ? ERROR_INVALID_ACCEL_HANDLE : ERROR_INVALID_PARAMETER);
    return 0;
  }
  UINT m = message->message;
  bool keyDown = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
  bool charMessage = m == WM_CHAR || m == WM_SYSCHAR;
  if (!keyDown && !charMessage) return 0;
  BYTE state = 0;
  if (GetKeyState(VK_SHIFT) < 0) state |= FSHIFT;
  if (GetKeyState(VK_CONTROL) < 0) state |= FCONTROL;
  if (GetKeyState(VK_MENU) < 0) state |= FALT;
  for (const ACCEL& a : t->entries) {
    bool virtualKey = (a.fVirt & FVIRTKEY) != 0;
    if (virtualKey != keyDown) continue;
    if (a.key != static_cast<WORD>(message->wParam)) continue;
    BYTE wanted = a.fVirt & (FSHIFT | FCONTROL | FALT);
    // Virtual-key entries need Shift, Ctrl and Alt to match exactly; character entries compare
    // only Alt, e.g. an entry for 'a' with FALT matches only while Alt is down.
    if (virtualKey ? wanted != state : ((wanted & FALT) != 0) != ((state & FALT) != 0)) continue;
    // The first matching entry wins; high word 1 marks an accelerator command, and since it is
    // sent, the handler runs before this returns 1.
    SendMessageA(window, WM_COMMAND, MAKELONG(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}

}  // extern "C"
