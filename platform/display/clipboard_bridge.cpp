/*
 * The clipboard bridge (clipboard_bridge.h), on the stand-in clipboard's
 * change hook. Text going onto the clipboard from the host is not offered
 * back to it, and the host's echo of what was offered is not taken again.
 */
#include "display/clipboard_bridge.h"

#include <cstring>

#include "display/host_text.h"
#include "user/clipboard.h"
#include "winbase.h"
#include "winuser.h"

namespace win::display {
namespace {

struct Bridge {
  HostClipboard host;
  bool importing = false;    // the host's text is going onto the clipboard
  std::string lastExported;  // the text last offered to the host (UTF-8)
};
Bridge* bridge = nullptr;  // while connected

// The application's text, when it changed the clipboard, goes to the host.
void applicationChanged(void*) {
  Bridge* b = bridge;
  if (b == nullptr || b->importing || !OpenClipboard(nullptr)) return;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const auto* text = static_cast<const char*>(GlobalLock(data))) {
      std::string utf8 = ansiToUtf8(text, strnlen(text, GlobalSize(data)));
      GlobalUnlock(data);
      if (b->host.setText != nullptr && b->host.setText(b->host.context, utf8)) b->lastExported = std::move(utf8);
    }
  }
  CloseClipboard();
}

}  // namespace

void connectClipboard(const HostClipboard& host) {
  if (bridge == nullptr) bridge = new Bridge;
  bridge->host = host;
  bridge->lastExported.clear();
  user::setClipboardChangeHook(applicationChanged, nullptr);
}

void disconnectClipboard() {
  if (bridge == nullptr) return;
  user::setClipboardChangeHook(nullptr, nullptr);
  delete bridge;
  bridge = nullptr;
}

void hostClipboardChanged() {
  Bridge* b = bridge;
  std::string utf8;
  if (b == nullptr || b->host.text == nullptr || !b->host.text(b->host.context, utf8)) return;
  if (utf8 == b->lastExported) return;
  std::string ansi = utf8ToAnsi(utf8.data(), utf8.size());
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, ansi.size() + 1);
  if (block == nullptr) return;
  if (auto* to = static_cast<char*>(GlobalLock(block))) {
    std::memcpy(to, ansi.c_str(), ansi.size() + 1);
    GlobalUnlock(block);
  }
  b->importing = true;
  bool taken = false;
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    taken = SetClipboardData(CF_TEXT, block) != nullptr;
    CloseClipboard();
  }
  b->importing = false;
  if (!taken) GlobalFree(block);
}

}  // namespace win::display
