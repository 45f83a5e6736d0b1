/*
 * System metrics, colours and timings of the stand-in, with the values of
 * the screen surface's size (1024 x 768 unless TBX_SCREEN says otherwise)
 * and the classic colour scheme; the system colour brushes and the work
 * area. Tests may change them (user_control.h; SetSysColors and the timing
 * setters are the platform's own).
 */
#include "gdi/gdi_objects.h"
#include "kernel/object_table.h"
#include "user/user_control.h"
#include "winuser.h"

namespace win {
namespace {

// Indexes outside 0..95 read as 0, and writes to them are ignored.
constexpr int kMetricCount = 96;
// Colour indexes run 0..28; out-of-range reads give 0 and out-of-range brushes give null.
constexpr int kColorCount = 29;

// Pairs of (metric index, value); any index not listed stays 0 after a reset.
constexpr int kDefaultMetrics[][2] = {
    {SM_CXSCREEN, 1024}, {SM_CYSCREEN, 768},     {SM_CXVSCROLL, 16},    {SM_CYHSCROLL, 16},
    {SM_CYCAPTION, 19},  {SM_CXBORDER, 1},       {SM_CYBORDER, 1},      {SM_CXDLGFRAME, 3},
    {SM_CYDLGFRAME, 3},  {SM_CYVTHUMB, 16},      {SM_CXHTHUMB, 16},     {SM_CXICON, 32},
    {SM_CYICON, 32},     {SM_CXCURSOR, 32},      {SM_CYCURSOR, 32},     {SM_CYMENU, 19},
    {SM_CXFULLSCREEN, 1024}, {SM_CYFULLSCREEN, 749}, {SM_MOUSEPRESENT, 1}, {SM_CYVSCROLL, 16},
    {SM_CXHSCROLL, 16},  {SM_CXMIN, 112},        {SM_CYMIN, 27},        {SM_CXSIZE, 18},
    {SM_CYSIZE, 18},     {SM_CXFRAME, 4},        {SM_CYFRAME, 4},       {SM_CXMINTRACK, 112},
    {SM_CYMINTRACK, 27}, {SM_CXDOUBLECLK, 4},    {SM_CYDOUBLECLK, 4},   {SM_CXICONSPACING, 75},
    {SM_CYICONSPACING, 75}, {SM_CMOUSEBUTTONS, 2}, {SM_CXEDGE, 2},      {SM_CYEDGE, 2},
    {SM_CXSMICON, 16},   {SM_CYSMICON, 16},      {SM_CYSMCAPTION, 15},  {SM_CXMENUSIZE, 18},
    {SM_CYMENUSIZE, 18}, {SM_CXMAXTRACK, 1036},  {SM_CYMAXTRACK, 780},  {SM_CXMAXIMIZED, 1032},
    {SM_CYMAXIMIZED, 776}, {SM_CXDRAG, 4},       {SM_CYDRAG, 4},        {SM_CXMENUCHECK, 13},
    {SM_CYMENUCHECK, 13},
};

// Packs red in the low byte, then green and blue, as a COLORREF.
#define TBX_RGB(r, g, b) (static_cast<COLORREF>((r) | ((g) << 8) | ((b) << 16)))
// Entry i is the default for colour index i.
constexpr COLORREF kDefaultColors[kColorCount] = {
    TBX_RGB(192, 192, 192), TBX_RGB(0, 128, 128),   TBX_RGB(0, 0, 128),     TBX_RGB(128, 128, 128),
    TBX_RGB(192, 192, 192), TBX_RGB(255, 255, 255), TBX_RGB(0, 0, 0),       TBX_RGB(0, 0, 0),
    TBX_RGB(0, 0, 0),       TBX_RGB(255, 255, 255), TBX_RGB(192, 192, 192), TBX_RGB(192, 192, 192),
    TBX_RGB(128, 128, 128), TBX_RGB(0, 0, 128),     TBX_RGB(255, 255, 255), TBX_RGB(192, 192, 192),
    TBX_RGB(128, 128, 128), TBX_RGB(128, 128, 128), TBX_RGB(0, 0, 0),       TBX_RGB(192, 192, 192),
    TBX_RGB(255, 255, 255), TBX_RGB(0, 0, 0),       TBX_RGB(223, 223, 223), TBX_RGB(0, 0, 0),
    TBX_RGB(255, 255, 225), TBX_RGB(0, 0, 255),     TBX_RGB(0, 0, 128),     TBX_RGB(128, 128, 128),
};
#undef TBX_RGB

// All state lives in one struct so a reset can wipe it with one assignment. A brush stays null
// until GetSysColorBrush first asks for its colour.
struct Settings {
  bool initialised;
  int metrics[kMetricCount];
  COLORREF colors[kColorCount];
  UINT caretBlink;
  UINT doubleClick;
  bool workAreaSet;
  RECT workArea;
  HBRUSH brushes[kColorCount];
};
// Since initialised starts false, the first call through current() loads the defaults.
Settings settings;  // zero-initialised; filled on first use

// Every accessor goes through here, so no value is read before the defaults are in place.
Settings& current() {
  if (!settings.initialised) resetSystemMetrics();
  return settings;
}

void releaseBrush(HBRUSH& brush) {
  // System brushes are marked stock and a stock delete does nothing, so the mark is cleared first
  // for DeleteObject to take effect.
  if (auto* b = gdi::lookupGdiObject(brush)) b->stock = false;
  DeleteObject(brush);
  // Null makes GetSysColorBrush build a fresh brush next time.
  brush = nullptr;
}

}  // namespace

void setSystemMetric(int index, int value) {
  // This may be overwritten by a later resetSystemMetrics.
  if (index >= 0 && index < kMetricCount) current().metrics[index] = value;
}

void resetSystemMetrics() {
  // The brushes are released before the wipe, or their handles would be lost.
  for (HBRUSH& b : settings.brushes) releaseBrush(b);
  settings = Settings{};
  settings.initialised = true;
  for (const auto& m : kDefaultMetrics) settings.metrics[m[0]] = m[1];
  // The screen's size is the screen surface's, and the sizes that follow it.
  const gdi::Surface& screen = gdi::screenSurface();
  // A screen surface of zero width leaves the table's defaults.
  if (screen.width > 0) {
    int w = screen.width, h = screen.height;
    int* m = settings.metrics;
    m[SM_CXSCREEN] = w, m[SM_CYSCREEN] = h;
    m[SM_CXFULLSCREEN] = w, m[SM_CYFULLSCREEN] = h - m[SM_CYCAPTION];
    m[SM_CXMAXTRACK] = w + 12, m[SM_CYMAXTRACK] = h + 12;
    // For an 800 x 600 surface: full screen 800 x 581 (less the caption's 19), maximum track 812 x
    // 612, maximized 808 x 608.
    m[SM_CXMAXIMIZED] = w + 8, m[SM_CYMAXIMIZED] = h + 8;
  }
  // The brushes are already null here, so each is rebuilt in its default colour on first request.
  for (int i = 0; i < kColorCount; ++i) settings.colors[i] = kDefaultColors[i];
  settings.caretBlink = 530;
  settings.doubleClick = 500;
}

}  // namespace win

extern "C" {

int WINAPI GetSystemMetrics(int index) {
  return (index >= 0 && index < win::kMetricCount) ? win::current().metrics[index] : 0;
}

DWORD WINAPI GetSysColor(int index) {
  return (index >= 0 && index < win::kColorCount) ? win::current().colors[index] : 0;
}

BOOL WINAPI SetSysColors(int count, const int* indexes, const COLORREF* colors) {
  // A count of 0 succeeds even with null arrays.
  if (count < 0 || (count > 0 && (indexes == nullptr || colors == nullptr))) return FALSE;
  for (int i = 0; i < count; ++i) {
    // A bad index is skipped without failing the call; the other entries still apply.
    if (indexes[i] < 0 || indexes[i] >= win::kColorCount) continue;
    win::current().colors[indexes[i]] = colors[i];
    // A brush handed out earlier for this index is deleted; the next request builds one in the new
    // colour.
    win::releaseBrush(win::current().brushes[indexes[i]]);
  }
  return TRUE;
}

UINT WINAPI GetCaretBlinkTime(void) { return win::current().caretBlink; }
BOOL WINAPI SetCaretBlinkTime(UINT milliseconds) {
  win::current().caretBlink = milliseconds;
  return TRUE;
}
UINT WINAPI GetDoubleClickTime(void) { return win::current().doubleClick; }
BOOL WINAPI SetDoubleClickTime(UINT milliseconds) {
  win::current().doubleClick = milliseconds != 0 ? milliseconds : 500;  // 0 restores the default
  return TRUE;
}

HBRUSH WINAPI GetSysColorBrush(int index) {
  if (index < 0 || index >= win::kColorCount) return nullptr;
  HBRUSH& brush = win::current().brushes[index];
  // A new brush is built when none exists or the old handle no longer names a live GDI object.
  if (win::gdi::lookupGdiObject(brush) == nullptr) {
    brush = CreateSolidBrush(win::current().colors[index]);
    // A system brush is stock: deleting it does nothing.
    if (auto* b = win::gdi::lookupGdiObject(brush)) b->stock = true;
  }
  return brush;
}

BOOL WINAPI SystemParametersInfoA(UINT action, UINT param, PVOID data, UINT update) {
  win::Settings& s = win::current();
  switch (action) {
    case SPI_GETWORKAREA:
      if (data == nullptr) return FALSE;
      *static_cast<RECT*>(data) = s.workAreaSet ? s.workArea
                                                : RECT{0, 0, s.metrics[SM_CXSCREEN], s.metrics[SM_CYSCREEN]};
      return TRUE;
    case SPI_SETWORKAREA:
      // A null rectangle clears the set work area, falling back to the whole screen.
      s.workAreaSet = data != nullptr;
      if (data != nullptr) s.workArea = *static_cast<const RECT*>(data);
      return TRUE;
    case SPI_GETBORDER:
      if (data == nullptr) return FALSE;
      *static_cast<int*>(data) = 1;
      return TRUE;
    // Any other action fails; param and update are not used by any action.
    default:
      return FALSE;
  }
}

}  // extern "C"
