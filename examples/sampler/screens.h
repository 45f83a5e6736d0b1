// The sampler's screens: each draws into the current port, from its origin.
#ifndef SAMPLER_SCREENS_H
#define SAMPLER_SCREENS_H

#include <cstring>
#include <string>

#include "MacTypes.h"
#include "MacWindows.h"

// Every shape with every verb: 320 x 216 pixels.
void drawShapeScreen();
// Large shapes in colour, pens, wedges and patterns, for the screen beside it.
void drawShapeGallery();
// Regions made from shapes, combined, filled, framed and used as clips.
void drawRegionScreen();
// Text in several fonts, sizes, styles and transfer modes.
void drawTextScreen();
// Colour tables, a colour wheel, pixel patterns, CopyBits by depth and mode,
// and masks.
void drawColorScreen();
// Offscreen drawing: a graphics world copied to the screen, flipped and
// turned; icons of every size and alignment; cursors over regions.
void drawOffscreenScreen();
void trackOffscreenCursor(Point where);
// Plays a script that moves the pointer over the offscreen screen's cursor
// regions, lists each cursor it gets, and saves the screen as 13-cursors.
void runCursorDemo();
// Pictures: shapes and text recorded and played at two sizes, and the
// outside pictures of TBX_PICT_DIR when it is set.
void drawPicturesScreen();
// The scripted copy and paste: Edit > Copy (command-C) puts a recorded
// picture and a line of text on the scrap, Edit > Paste (command-V) draws
// them back from it; the screen is saved as 14-clipboard.
void runClipboardDemo();
// The sampler's scrap procedure (its session's scrapProc): 'PICT' and
// 'TEXT' to and from the clipboard.
SInt32 samplerScrapProc(SInt32 operation, SInt32 format, void* hdc, void* destination, SInt32 type, void* arg6,
                        void* arg7);
// Document windows from windows.rsrc, selected, dragged, grown, zoomed and
// closed by the scripted user, with a screen saved after each step.
void runWindowsDemo();
// The demo's windows that are left draw themselves on an update event; the
// screens drawn after the demo cover them, so they are all invalidated.
void updateSamplerWindow(WindowPtr window);
void invalidateSamplerWindows();
// The menu bar from the sampler's 'MBAR', or built in code.
void buildSamplerMenuBar();
// The scripted user chooses from the menus with the mouse and a command key.
void runMenuDemo();

// Where a screen called `name` is saved: <TBX_SCREEN_DIR>/<name>.png (the
// current directory when the setting is absent).
std::string screenPath(const char* name);

// A Pascal string made from a C string, cut to 255 characters.
class PascalString {
 public:
  explicit PascalString(const char* text) {
    size_t length = std::strlen(text);
    if (length > 255) length = 255;
    bytes_[0] = static_cast<unsigned char>(length);
    std::memcpy(bytes_ + 1, text, length);
  }
  ConstStr255Param get() const { return bytes_; }

 private:
  unsigned char bytes_[256];
};

// Draws a label with its baseline at (h, v) in the system font.
void drawLabel(short h, short v, const char* text);

#endif
