/*
 * The clipboard: formats in the order set with their data blocks, the open
 * and owner windows, registered format names and the viewer told of each
 * change. A change is announced once, when the clipboard that changed is
 * closed, by sending WM_DRAWCLIPBOARD to the viewer and calling the
 * display's hook.
 */
#include "user/clipboard.h"

#include <strings.h>

#include <cstring>
#include <new>

#include "windows.h"
#include "winuser_clipboard.h"

namespace win::user {
namespace {

// One format and its handle; the clipboard frees the handle with GlobalFree when it is replaced,
// emptied or reset.
struct ClipEntry {
  UINT format;
  HANDLE data;
};

// Registered formats are numbered from here in order of registration, and with at most 0x4000
// names the highest is 0xFFFF.
constexpr UINT kFirstRegistered = 0xC000;
constexpr int kMaxRegistered = 0x4000;

// Entries keep the order they were first set in, which is the order EnumClipboardFormats walks;
// changed is raised by EmptyClipboard and SetClipboardData and cleared when CloseClipboard
// announces it.
struct Clipboard {
  ClipEntry* entries = nullptr;
  int count = 0, capacity = 0;
  bool open = false;
  bool changed = false;
  HWND openWindow = nullptr;
  HWND owner = nullptr;
  HWND viewer = nullptr;
  char** names = nullptr;  // registered names, by format - 0xC000
  int nameCount = 0, nameCapacity = 0;
  ClipboardChangeHook hook = nullptr;
  void* hookContext = nullptr;
};

// A single clipboard for the process, made on first use.
Clipboard& board() {
  static Clipboard b;
  return b;
}

void freeData(HANDLE data) {
  if (data != nullptr) GlobalFree(data);
}

ClipEntry* find(UINT format) {
  Clipboard& b = board();
  for (int i = 0; i < b.count; ++i)
    if (b.entries[i].format == format) return &b.entries[i];
  return nullptr;
}

// Frees each data block but keeps the array so later sets reuse its room.
void clearEntries() {
  Clipboard& b = board();
  for (int i = 0; i < b.count; ++i) freeData(b.entries[i].data);
  b.count = 0;
}

}  // namespace

void setClipboardChangeHook(ClipboardChangeHook hook, void* context) {
  board().hook = hook;
  board().hookContext = context;
}

// Frees entries and names but carries the change hook over, so a hook set once survives the reset.
void clipboardReset() {
  Clipboard& b = board();
  clearEntries();
  delete[] b.entries;
  for (int i = 0; i < b.nameCount; ++i) delete[] b.names[i];
  delete[] b.names;
  ClipboardChangeHook hook = b.hook;
  void* context = b.hookContext;
  b = Clipboard{};
  b.hook = hook;
  b.hookContext = context;
}

}  // namespace win::user

using namespace win::user;

extern "C" {

// The window that holds it open may open it again; any other gets ERROR_ACCESS_DENIED until it is
// closed.
BOOL WINAPI OpenClipboard(HWND newOwner) {
  Clipboard& b = board();
  if (b.open && b.openWindow != newOwner) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  b.open = true;
  b.openWindow = newOwner;
  return TRUE;
}

BOOL WINAPI CloseClipboard(void) {
  Clipboard& b = board();
  if (!b.open) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  b.open = false;
  b.openWindow = nullptr;
  // However many changes were made while open, the viewer and the hook hear of them once here.
  if (b.changed) {
    b.changed = false;
    // Told after the clipboard is closed, so that a viewer can open it.
    if (b.viewer != nullptr && IsWindow(b.viewer)) SendMessageA(b.viewer, WM_DRAWCLIPBOARD, 0, 0);
    if (b.hook != nullptr) b.hook(b.hookContext);
  }
  return TRUE;
}

BOOL WINAPI EmptyClipboard(void) {
  Clipboard& b = board();
  if (!b.open) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  clearEntries();
  // The owner becomes the window that opened the clipboard, null if it was opened with null.
  b.owner = b.openWindow;
  b.changed = true;
  return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT format, HANDLE data) {
  Clipboard& b = board();
  if (!b.open || format == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Setting a format again keeps its place in the order and frees the old block unless the same
  // handle is set again.
  if (ClipEntry* e = find(format)) {
    if (e->data != data) freeData(e->data);
    e->data = data;
  } else {
    if (b.count == b.capacity) {
      // Room grows 8, 16, 32 and so on; if allocation fails nothing is stored and changed stays as
      // it was.
      int capacity = b.capacity == 0 ? 8 : b.capacity * 2;
      auto* grown = new (std::nothrow) ClipEntry[capacity];
      if (grown == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
      }
      if (b.count > 0) std::memcpy(grown, b.entries, sizeof(ClipEntry) * static_cast<size_t>(b.count));
      delete[] b.entries;
      b.entries = grown;
      b.capacity = capacity;
    }
    b.entries[b.count++] = ClipEntry{format, data};
  }
  b.changed = true;
  return data;
}

HANDLE WINAPI GetClipboardData(UINT format) {
  if (!board().open) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  ClipEntry* e = find(format);
  return e != nullptr ? e->data : nullptr;
}

// Format 0 starts the walk and each call gives the format set after the one passed: with 1 then 13
// set, 0 gives 1, 1 gives 13, and 13 gives 0.
UINT WINAPI EnumClipboardFormats(UINT format) {
  Clipboard& b = board();
  if (!b.open) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // Cleared so a caller can tell the end of the list (0, ERROR_SUCCESS) from a closed clipboard.
  SetLastError(ERROR_SUCCESS);
  if (format == 0) return b.count > 0 ? b.entries[0].format : 0;
  for (int i = 0; i + 1 < b.count; ++i)
    if (b.entries[i].format == format) return b.entries[i + 1].format;
  return 0;
}

// Unlike GetClipboardData, these two answer whether or not the clipboard is open.
BOOL WINAPI IsClipboardFormatAvailable(UINT format) { return find(format) != nullptr ? TRUE : FALSE; }

int WINAPI CountClipboardFormats(void) { return board().count; }

UINT WINAPI RegisterClipboardFormatA(LPCSTR name) {
  Clipboard& b = board();
  if (name == nullptr || name[0] == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Names match without regard to case, so "Rich" and then "RICH" both give 0xC000 when registered
  // first.
  for (int i = 0; i < b.nameCount; ++i)
    if (strcasecmp(b.names[i], name) == 0) return kFirstRegistered + static_cast<UINT>(i);
  if (b.nameCount == kMaxRegistered) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  if (b.nameCount == b.nameCapacity) {
    int capacity = b.nameCapacity == 0 ? 16 : b.nameCapacity * 2;
    auto** grown = new (std::nothrow) char*[capacity];
    if (grown == nullptr) return 0;
    if (b.nameCount > 0) std::memcpy(grown, b.names, sizeof(char*) * static_cast<size_t>(b.nameCount));
    delete[] b.names;
    b.names = grown;
    b.nameCapacity = capacity;
  }
  size_t length = std::strlen(name);
  char* copy = new (std::nothrow) char[length + 1];
  if (copy == nullptr) return 0;
  std::memcpy(copy, name, length + 1);
  b.names[b.nameCount] = copy;
  return kFirstRegistered + static_cast<UINT>(b.nameCount++);
}

int WINAPI GetClipboardFormatNameA(UINT format, LPSTR name, int maxCount) {
  Clipboard& b = board();
  if (name == nullptr || maxCount <= 0) return 0;
  // Only registered formats have names; a number below 0xC000 or past the last registered one
  // fails.
  if (format < kFirstRegistered || format - kFirstRegistered >= static_cast<UINT>(b.nameCount)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const char* stored = b.names[format - kFirstRegistered];
  int length = static_cast<int>(std::strlen(stored));
  // The name is cut to leave room for the zero: a stored "Rich Text" with maxCount 5 copies "Rich"
  // and returns 4.
  if (length > maxCount - 1) length = maxCount - 1;
  std::memcpy(name, stored, static_cast<size_t>(length));
  name[length] = 0;
  return length;
}

HWND WINAPI GetClipboardOwner(void) { return board().owner; }
HWND WINAPI GetOpenClipboardWindow(void) { return board().open ? board().openWindow : nullptr; }

// Only one viewer is kept; the previous one is handed back and is no longer sent WM_DRAWCLIPBOARD.
HWND WINAPI SetClipboardViewer(HWND viewer) {
  HWND previous = board().viewer;
  board().viewer = viewer;
  return previous;
}

// Only when `remove` is the current viewer does `next` take its place.
BOOL WINAPI ChangeClipboardChain(HWND remove, HWND next) {
  if (board().viewer == remove) board().viewer = next;
  return FALSE;
}

HWND WINAPI GetClipboardViewer(void) { return board().viewer; }

}  // extern "C"
