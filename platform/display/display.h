/*
 * The display: the stand-in's screen surface shown in one host window, and
 * the host's mouse, keyboard, focus and close button fed in as the
 * stand-in's hardware input, through the same queue the scripted user
 * feeds. Headless is the default for tests (TBX_HEADLESS=1); a session
 * started where a display is available shows itself.
 */
#ifndef TBXWIN_DISPLAY_DISPLAY_H
#define TBXWIN_DISPLAY_DISPLAY_H

#include <cstdint>
#include <string>

namespace win::display {

// Opens the host window unless TBX_HEADLESS is set or there is no display
// (DISPLAY and WAYLAND_DISPLAY unset). When a display was expected and
// cannot be opened, one line says so on standard error and the run stays
// headless. True when the window is open.
bool startIfAvailable();
bool active();
// Closes the host window; the run continues headless.
void stop();

// Shows what was drawn on the screen since the last present (nothing when
// nothing was), and the current cursor. True when pixels were shown.
bool present();
// Takes the host's input for at most `milliseconds` (0: what is there),
// presenting first; returns when input came or the time is up.
void pump(uint32_t milliseconds);

// The whole factor the screen is scaled by in the host window.
int scale();

// The host clipboard, text only: the application's Macintosh text offered
// to the host, and the host's text as Macintosh text. False when no display
// runs or the host has none.
bool offerClipboardText(const char* macText, size_t length);
bool clipboardText(std::string& macText);

}  // namespace win::display

#endif
