/*
 * The stand-in's clipboard and the host's, kept as one for text: what the
 * application puts on the clipboard is offered to the host, and the host's
 * new text becomes the clipboard's as another application's copy would,
 * converted between Windows text (CR LF, Latin 1) and UTF-8. The host is
 * reached through HostClipboard, SDL's clipboard in a display and a fake in
 * tests.
 */
#ifndef TBXWIN_DISPLAY_CLIPBOARD_BRIDGE_H
#define TBXWIN_DISPLAY_CLIPBOARD_BRIDGE_H

#include <string>

namespace win::display {

struct HostClipboard {
  void* context = nullptr;
  // Offers UTF-8 text to the host; false when it would not take it.
  bool (*setText)(void* context, const std::string& utf8) = nullptr;
  // The host's text as UTF-8; false when it holds none.
  bool (*text)(void* context, std::string& utf8) = nullptr;
};

// One bridge at a time; connecting again replaces the host.
void connectClipboard(const HostClipboard& host);
void disconnectClipboard();
// The host says its clipboard changed: its text, unless it is what the
// application offered last, goes onto the stand-in's clipboard.
void hostClipboardChanged();

}  // namespace win::display

#endif
