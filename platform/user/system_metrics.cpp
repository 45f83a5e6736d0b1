/*
 * System metrics, colours and timings of the stand-in, with the values of a
 * 1024 x 768 screen and the classic colour scheme, and the desktop window.
 * Tests may change them (user_control.h; SetSysColors and the timing setters
 * are the platform's own).
 */
#include "kernel/object_table.h"
#include "user/user_control.h"
#include "winuser.h"

namespace win {
namespace {

constexpr int kMetricCount = 96;
constexpr int kColorCount = 25;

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

#define TBX_RGB(r, g, b) (static_cast<COLORREF>((r) | ((g) << 8) | ((b) << 16)))
constexpr COLORREF kDefaultColors[kColorCount] = {
    TBX_RGB(192, 192, 192), TBX_RGB(0, 128, 128),   TBX_RGB(0, 0, 128),     TBX_RGB(128, 128, 128),
    TBX_RGB(192, 192, 192), TBX_RGB(255, 255, 255), TBX_RGB(0, 0, 0),       TBX_RGB(0, 0, 0),
    TBX_RGB(0, 0, 0),       TBX_RGB(255, 255, 255), TBX_RGB(192, 192, 192), TBX_RGB(192, 192, 192),
    TBX_RGB(128, 128, 128), TBX_RGB(0, 0, 128),     TBX_RGB(255, 255, 255), TBX_RGB(192, 192, 192),
    TBX_RGB(128, 128, 128), TBX_RGB(128, 128, 128), TBX_RGB(0, 0, 0),       TBX_RGB(192, 192, 192),
    TBX_RGB(255, 255, 255), TBX_RGB(0, 0, 0),       TBX_RGB(223, 223, 223), TBX_RGB(0, 0, 0),
    TBX_RGB(255, 255, 225),
};
#undef TBX_RGB

struct Settings {
  bool initialised;
  int metrics[kMetricCount];
  COLORREF colors[kColorCount];
  UINT caretBlink;
  UINT doubleClick;
  uint32_t desktop;
};
Settings settings;  // zero-initialised; filled on first use

Settings& current() {
  if (!settings.initialised) resetSystemMetrics();
  return settings;
}

// The desktop is a window no one can close or draw into here; it only needs
// a stable handle.
struct DesktopWindow : Object {
  static constexpr ObjectKind kKind = ObjectKind::Other;
  DesktopWindow() : Object(kKind) {}
};

}  // namespace

void setSystemMetric(int index, int value) {
  if (index >= 0 && index < kMetricCount) current().metrics[index] = value;
}

void resetSystemMetrics() {
  uint32_t desktop = settings.desktop;
  settings = Settings{};
  settings.initialised = true;
  settings.desktop = desktop;
  for (const auto& m : kDefaultMetrics) settings.metrics[m[0]] = m[1];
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
  if (count < 0 || (count > 0 && (indexes == nullptr || colors == nullptr))) return FALSE;
  for (int i = 0; i < count; ++i)
    if (indexes[i] >= 0 && indexes[i] < win::kColorCount) win::current().colors[indexes[i]] = colors[i];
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

HWND WINAPI GetDesktopWindow(void) {
  win::Settings& s = win::current();
  if (s.desktop == 0 || win::lookupObject(s.desktop, win::ObjectKind::Other) == nullptr)
    s.desktop = win::insertObject(new win::DesktopWindow);
  return win::makeHandle<HWND>(s.desktop);
}

}  // extern "C"
