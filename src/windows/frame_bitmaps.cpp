/*
 * The frame bitmaps and brushes InitWindows loads and the session end
 * frees (frame_bitmaps.h). The images come from the built-in table in
 * frame_bitmaps_data.cpp; a variant is chosen by the three-dimensional
 * look and by a display of one bit per pixel.
 */
#include "windows/frame_bitmaps.h"

#include <cstring>
#include <string>

#include "quickdraw/text_state.h"
#include "session/session.h"
#include "session/subsystems.h"

namespace tbx {
namespace {

// Shared by every function here and zero-initialised, so nothing is loaded at first.
// releaseFrameBitmaps sets it back to zero, which clears `loaded` so that the next use loads
// again.
FrameResources resources;  // zero-initialised: nothing loaded

// Rows follow FrameBox and columns follow BoxState, the same order as FrameResources::boxes. The
// variant suffix is appended to each name, so "ZoomButtonDn" with "3D" looks up "ZoomButtonDn3D".
constexpr const char* kBoxNames[3][2] = {
    {"CloseButtonUp", "CloseButtonDn"},
    {"ZoomButtonUp", "ZoomButtonDn"},
    {"RestoreButtonUp", "RestoreButtonDn"},
};

// A 32-bit bitmap of the image (pixels blue, green, red, unused).
HBITMAP makeBitmap(const FrameImage& image) {
  // The width and height are bytes, so the product cannot overflow an int. Images that are empty
  // or larger than the 4096-pixel buffer give null, and loadFrameBitmaps counts that as an
  // incomplete load.
  const int count = image.width * image.height;
  uint32_t pixels[64 * 64];
  if (count <= 0 || count > static_cast<int>(sizeof pixels / sizeof pixels[0])) return nullptr;
  for (int i = 0; i < count; ++i) {
    // An index outside the palette falls back to entry 0 instead of reading past the table.
    uint8_t index = image.pixels[i] < kFrameImagePaletteSize ? image.pixels[i] : 0;
    const FrameImageColour& c = kFrameImagePalette[index];
    // Packs the colour as 0x00RRGGBB. For example, red 0x80, green 0x40 and blue 0x20 give
    // 0x00804020.
    pixels[i] = static_cast<uint32_t>(c.blue) | (static_cast<uint32_t>(c.green) << 8) |
                (static_cast<uint32_t>(c.red) << 16);
  }
  return CreateBitmap(image.width, image.height, 1, 32, pixels);
}

// The size outputs are written only when the image exists. When it does not, the caller's values
// are left as they were.
HBITMAP makeNamedBitmap(const char* name, int* width = nullptr, int* height = nullptr) {
  const FrameImage* image = findFrameImage(name);
  if (image == nullptr) return nullptr;
  if (width != nullptr) *width = image->width;
  if (height != nullptr) *height = image->height;
  return makeBitmap(*image);
}

// The display counts as monochrome only when it has one bit per pixel and one plane. If no screen
// DC can be had, colour is assumed.
bool monochromeDisplay() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return false;
  bool mono = GetDeviceCaps(screen, BITSPIXEL) == 1 && GetDeviceCaps(screen, PLANES) == 1;
  ReleaseDC(nullptr, screen);
  return mono;
}

// The height of the library's system font ("TBX_System" at 10 pixels),
// which sets the height of library-drawn title bars.
int measureTitleFont() {
  FontState& fs = fontState();
  // The session fonts are created on demand when the 10-pixel system font does not exist yet.
  if (fs.system10 == nullptr) sessionFontsCreate();
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return 10;
  // If the library font is still missing, the stock system font is measured instead. The previous
  // font is selected back before the DC is released.
  HGDIOBJ previous = SelectObject(screen, fs.system10 != nullptr ? fs.system10 : GetStockObject(SYSTEM_FONT));
  TEXTMETRICA metrics = {};
  bool measured = GetTextMetricsA(screen, &metrics) != FALSE;
  SelectObject(screen, previous);
  ReleaseDC(nullptr, screen);
  // A failed measurement or a non-positive height falls back to 10 pixels.
  return measured && metrics.tmHeight > 0 ? static_cast<int>(metrics.tmHeight) : 10;
}

// Null handles are skipped, so a partial load can be released.
void deleteObject(HGDIOBJ object) {
  if (object != nullptr) DeleteObject(object);
}

}  // namespace

// A linear, case-sensitive search of the built-in table. A null name finds nothing.
const FrameImage* findFrameImage(const char* name) {
  if (name == nullptr) return nullptr;
  for (int i = 0; i < kFrameImageCount; ++i)
    if (std::strcmp(kFrameImages[i].name, name) == 0) return &kFrameImages[i];
  return nullptr;
}

const char* frameImageSuffix(bool threeD, bool monochrome) {
  if (monochrome) return threeD ? "Mono3D" : "Mono";
  return threeD ? "3D" : "";
}

const FrameResources& frameResources() { return resources; }

// `loaded` is set before anything is made. A failed load is therefore not retried, and a second
// call returns true even if the first call reported false.
bool loadFrameBitmaps() {
  if (resources.loaded) return true;
  resources.loaded = true;
  // The variant is fixed at load time. A later change of look or display takes effect only after
  // releaseFrameBitmaps and another load.
  const char* suffix = frameImageSuffix(threeDInForce(), monochromeDisplay());
  bool complete = true;
  for (int box = 0; box < 3; ++box) {
    for (int state = 0; state < 2; ++state) {
      std::string name = std::string(kBoxNames[box][state]) + suffix;
      resources.boxes[box][state] = makeNamedBitmap(name.c_str());
      complete = complete && resources.boxes[box][state] != nullptr;
    }
  }
  resources.sizeBox = makeNamedBitmap("SizeBox");
  // If "CheckMark" is missing, checkWidth and checkHeight keep their zero values.
  resources.checkMark = makeNamedBitmap("CheckMark", &resources.checkWidth, &resources.checkHeight);
  // The brushes take the system colours in force at load time.
  resources.scrollBar = CreateSolidBrush(GetSysColor(COLOR_SCROLLBAR));
  resources.buttonFace = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  resources.buttonShadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
  resources.frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
  // The title font height is measured even when some bitmaps failed.
  resources.titleFontHeight = measureTitleFont();
  return complete && resources.sizeBox != nullptr && resources.checkMark != nullptr &&
         resources.scrollBar != nullptr && resources.buttonFace != nullptr && resources.buttonShadow != nullptr &&
         resources.frame != nullptr;
}

void releaseFrameBitmaps() {
  for (auto& box : resources.boxes)
    for (HBITMAP bitmap : box) deleteObject(bitmap);
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(resources.sizeBox), static_cast<HGDIOBJ>(resources.checkMark),
                         static_cast<HGDIOBJ>(resources.scrollBar), static_cast<HGDIOBJ>(resources.buttonFace),
                         static_cast<HGDIOBJ>(resources.buttonShadow), static_cast<HGDIOBJ>(resources.frame)})
    deleteObject(object);
  resources = FrameResources{};
}

// Loads on first use. The result is null when that one bitmap could not be made.
HBITMAP frameBoxBitmap(FrameBox box, BoxState state) {
  if (!resources.loaded) loadFrameBitmaps();
  return resources.boxes[static_cast<int>(box)][static_cast<int>(state)];
}

HBRUSH captionBrush(bool active) {
  // Session brush 1 is for the active caption and 2 for the inactive one. When the session has no
  // such brush, the system caption colour brush is used.
  HBRUSH brush = sessionBrush(active ? 1 : 2);
  return brush != nullptr ? brush : GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
}

}  // namespace tbx
