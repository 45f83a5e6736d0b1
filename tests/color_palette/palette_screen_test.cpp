// The colour calls on a screen that runs as an 8-bit palette device: the
// system palette, static colours, realising and drawing through it. The
// screen is made on first use, so this executable asks for the 8-bit
// screen before anything draws.
#include <cstdlib>

#include "color/colour_fixture.h"

using namespace colourtest;

namespace {

class PaletteScreen : public ColourTest {
 protected:
  // Google Test runs SetUpTestSuite once, before the first test's SetUp, so the depth is in the
  // environment before the fixture's own set-up or any drawing; the last argument 1 overwrites any
  // value already set.
  static void SetUpTestSuite() { setenv("TBX_SCREEN_DEPTH", "8", 1); }
};

// The 8-bit depth must show through the plain device queries: 8 bits per pixel, the palette raster
// capability, 256 entries, and static colours still reserved before any palette here takes them.
TEST_F(PaletteScreen, TheScreenIsAPaletteDevice) {
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 8);
  EXPECT_NE(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
  EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), 256);
  PALETTEENTRY e[256];
  ASSERT_EQ(GetSystemPaletteEntries(screen, 0, 256, e), 256u);
  EXPECT_EQ(e[0].peRed, 0);
  EXPECT_EQ(e[255].peRed, 255);
  EXPECT_EQ(GetSystemPaletteUse(screen), static_cast<UINT>(SYSPAL_STATIC));
  ReleaseDC(nullptr, screen);
}

TEST_F(PaletteScreen, RealisingMapsEntriesIntoTheSystemPalette) {
  HDC screen = GetDC(nullptr);
  alignas(4) uint8_t buffer[4 + 3 * sizeof(PALETTEENTRY)];
  auto* log = reinterpret_cast<LOGPALETTE*>(buffer);
  log->palVersion = 0x300;
  log->palNumEntries = 3;
  log->palPalEntry[0] = PALETTEENTRY{255, 0, 0, 0};           // a static colour: shared
  log->palPalEntry[1] = PALETTEENTRY{12, 34, 56, PC_NOCOLLAPSE};
  log->palPalEntry[2] = PALETTEENTRY{78, 90, 12, PC_NOCOLLAPSE};
  HPALETTE palette = CreatePalette(log);
  HPALETTE old = SelectPalette(screen, palette, FALSE);
  // Three entries are selected, but entry 0 matches a static colour and shares that slot, so only
  // the two PC_NOCOLLAPSE entries take new system slots and the count is 2.
  EXPECT_EQ(RealizePalette(screen), 2u);
  EXPECT_EQ(RealizePalette(screen), 0u);  // nothing new the second time
  // PALETTEINDEX picks logical entry 2 by index rather than by nearest colour, so the pixel read
  // back is exactly that entry's colour.
  HBRUSH brush = CreateSolidBrush(PALETTEINDEX(2));
  HGDIOBJ oldBrush = SelectObject(screen, brush);
  PatBlt(screen, 5, 5, 2, 2, PATCOPY);
  EXPECT_EQ(GetPixel(screen, 5, 5), RGB(78, 90, 12));
  SelectObject(screen, oldBrush);
  DeleteObject(brush);
  // The old palette goes back into the DC before the new one is deleted, since GDI does not delete
  // a palette that is still selected.
  SelectPalette(screen, old, FALSE);
  DeleteObject(palette);
  ReleaseDC(nullptr, screen);
}

TEST_F(PaletteScreen, TheDeviceTableBecomesTheSystemPalette) {
  GDHandle device = GetMainDevice();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ((**device).gdType, clutType);
  // ctSize holds the entry count minus one, so 255 means 256 entries, each compared with the
  // standard 8-bit table through xrgb.
  CTabHandle system = GetCTable(-8), standard = GetCTable(8);
  ASSERT_NE(system, nullptr);
  ASSERT_EQ((**system).ctSize, 255);
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(xrgb((**system).ctTable[i].rgb), xrgb((**standard).ctTable[i].rgb)) << i;
  DisposeCTable(system);
  DisposeCTable(standard);
  HPALETTE hpal = nullptr;
  EXPECT_EQ(TBX_GetWindowsPalette(nullptr, &hpal), 1);
  EXPECT_NE(hpal, nullptr);
}

TEST_F(PaletteScreen, FullPalettesTakeTheStaticColoursAndGiveThemBack) {
  COLORREF face = GetSysColor(COLOR_BTNFACE), text = GetSysColor(COLOR_WINDOWTEXT);
  // Unless the button face starts out other than white, the white expected after the device
  // palette is realised would prove nothing.
  ASSERT_NE(face, 0xFFFFFFu);
  GetMainDevice();  // realises the 256-entry device palette
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetSystemPaletteUse(screen), static_cast<UINT>(SYSPAL_NOSTATIC));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), 0xFFFFFFu);
  EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), 0u);
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), 0u);
  // A palette of 236 entries is completed with the static colours, and
  // realising it brings the system colours back.
  CTabHandle table = GetCTable(8);
  PaletteHandle small = NewPalette(236, table, pmTolerant, 0);
  // pmDataFields[2] indexes the library's palette slots; the 236 entries asked for plus the 20
  // static colours make the 256 counted.
  tbx::PaletteSlot& slot = tbx::colourState().slots[(**small).pmDataFields[2]];
  EXPECT_EQ(slot.count, 256);
  CGrafPort screenPort{};
  ASSERT_EQ(OpenPortForHDC(&screenPort, screen), 1);
  GrafPtr window = reinterpret_cast<GrafPtr>(&screenPort);
  SetPalette(window, small, true);
  ActivatePalette(window);
  EXPECT_EQ(GetSystemPaletteUse(screen), static_cast<UINT>(SYSPAL_STATIC));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), face);
  EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), text);
  PALETTEENTRY system[256];
  GetSystemPaletteEntries(screen, 0, 256, system);
  // The first ten static colours follow the 236 entries, so slot entry 245 mirrors system entry 9,
  // while the last ten keep their system positions, so 249 mirrors 249.
  EXPECT_EQ(slot.entries[236 + 9].peRed, system[9].peRed);
  EXPECT_EQ(slot.entries[236 + 9].peBlue, system[9].peBlue);
  EXPECT_EQ(slot.entries[246 + 3].peGreen, system[249].peGreen);
  // The current port is moved back to the fixture's port so that later drawing does not go through
  // a closed port.
  CloseCPort(&screenPort);
  SetPort(port());
  ReleaseDC(nullptr, screen);
  DisposePalette(small);
  DisposeCTable(table);
}

TEST_F(PaletteScreen, CopyBitsOntoThePaletteScreen) {
  HDC screen = GetDC(nullptr);
  CGrafPort screenPort{};
  ASSERT_EQ(OpenPortForHDC(&screenPort, screen), 1);
  GetMainDevice();
  MemoryMap src(32, 4, 4);
  src.fill(0xFF0000);
  src.setColour(1, 1, 0x0000FF);
  // The 4 x 4 source is stretched onto 8 x 8, so each source pixel covers 2 x 2: the blue one at
  // (1, 1) lands on (22, 22) and (23, 23). The right and bottom edges of d are exclusive, so (28,
  // 28) lies outside.
  Rect s = src.bounds(), d{20, 20, 28, 28};
  CopyBits(src.bits(), &reinterpret_cast<GrafPtr>(&screenPort)->portBits, &s, &d, srcCopy, nullptr);
  EXPECT_EQ(GetPixel(screen, 20, 20), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(screen, 22, 22), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(screen, 28, 28), RGB(255, 255, 255));
  CloseCPort(&screenPort);
  SetPort(port());
  ReleaseDC(nullptr, screen);
}

}  // namespace

namespace {

struct PaletteMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
};
// A window procedure has no room for test state, so the messages go into this global, which each
// check clears first.
std::vector<PaletteMessage> paletteMessages;

// Only the two palette messages are kept; every message still reaches DefWindowProcA.
LRESULT CALLBACK paletteListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUERYNEWPALETTE || message == WM_PALETTECHANGED)
    paletteMessages.push_back(PaletteMessage{window, message, wParam});
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(PaletteScreen, WindowsHearOfTheSystemPalette) {
  paletteMessages.clear();
  WNDCLASSA wc{};
  wc.lpfnWndProc = paletteListenerProc;
  wc.lpszClassName = "PaletteListener";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND first = CreateWindowExA(0, "PaletteListener", "first", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200,
                               150, nullptr, nullptr, nullptr, nullptr);
  HWND second = CreateWindowExA(0, "PaletteListener", "second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 200,
                                150, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Activation offers the window the chance to realise its palette first.
  ASSERT_FALSE(paletteMessages.empty());
  // The second window, made visible last, is the active one, so it receives the latest
  // WM_QUERYNEWPALETTE.
  EXPECT_EQ(paletteMessages.back().message, static_cast<UINT>(WM_QUERYNEWPALETTE));
  EXPECT_EQ(paletteMessages.back().window, second);

  paletteMessages.clear();
  alignas(4) uint8_t buffer[4 + 2 * sizeof(PALETTEENTRY)];
  auto* log = reinterpret_cast<LOGPALETTE*>(buffer);
  log->palVersion = 0x300;
  log->palNumEntries = 2;
  log->palPalEntry[0] = PALETTEENTRY{21, 43, 65, PC_NOCOLLAPSE};
  log->palPalEntry[1] = PALETTEENTRY{87, 9, 10, PC_NOCOLLAPSE};
  HPALETTE palette = CreatePalette(log);
  HDC dc = GetDC(first);
  HPALETTE old = SelectPalette(dc, palette, FALSE);
  EXPECT_EQ(RealizePalette(dc), 2u);
  // Every top-level window hears which window changed it.
  int told = 0;
  for (const PaletteMessage& m : paletteMessages) {
    EXPECT_EQ(m.message, static_cast<UINT>(WM_PALETTECHANGED));
    // The wParam of WM_PALETTECHANGED names the window whose realising changed the system palette.
    // Only the test's own windows are counted, since other top-level windows may be told too.
    EXPECT_EQ(reinterpret_cast<HWND>(m.wParam), first);
    if (m.window == first || m.window == second) ++told;
  }
  EXPECT_EQ(told, 2);
  // Realising it again changes nothing, and nobody is told.
  paletteMessages.clear();
  EXPECT_EQ(RealizePalette(dc), 0u);
  EXPECT_TRUE(paletteMessages.empty());
  SelectPalette(dc, old, FALSE);
  ReleaseDC(first, dc);
  DeleteObject(palette);
  // Both windows are destroyed before the class is unregistered, because a class with live windows
  // cannot be unregistered.
  DestroyWindow(second);
  DestroyWindow(first);
  UnregisterClassA("PaletteListener", nullptr);
}

}  // namespace
