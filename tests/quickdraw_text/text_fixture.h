// A QuickDraw port on a white 32-bit memory surface for the text tests, and
// a platform DC beside it to draw references with the same fonts.
#ifndef TBX_TESTS_QUICKDRAW_TEXT_FIXTURE_H
#define TBX_TESTS_QUICKDRAW_TEXT_FIXTURE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <cstring>
#include <string>

#include "Fonts.h"
#include "Quickdraw.h"
#include "TBXLib.h"
#include "QuickdrawText.h"
#include "gdi/surface_access.h"
#include "kernel/system_control.h"
#include "quickdraw/port_extension.h"
#include "quickdraw/text_state.h"
#include "session/session.h"
#include "session/subsystems.h"
#include "windows.h"
#include "wingdi_text.h"

// A top-down 32-bit DIB selected into a memory DC; the port draws into it and the tests read its
// pixels back.
struct Surface32 {
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 40;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  Surface32() {
    dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    // 40 is the header size; the negative height makes the bitmap top-down, so row 0 is the top
    // row, as in port coordinates.
    info.bmiHeader = BITMAPINFOHEADER{40, kWidth, -kHeight, 1, 32, BI_RGB, 0, 2800, 2800, 0, 0};
    void* bits = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The bitmap that was selected before is kept so the destructor can put it back before
    // deleting the DIB.
    previous = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
  }
  ~Surface32() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // The top byte is masked off so pixels compare equal to plain COLORREF constants.
  COLORREF at(int x, int y) const { return win::gdi::surfacePixel(dc, x, y) & 0xFFFFFF; }
  std::string mask() const {
    std::string out;
    for (int y = 0; y < kHeight; ++y) {
      // Any pixel that is not pure white counts as ink, smoothed grey edges included.
      for (int x = 0; x < kWidth; ++x) out += at(x, y) == 0xFFFFFF ? '.' : '#';
      out += '\n';
    }
    return out;
  }
  int inked() const {
    int n = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) n += at(x, y) != 0xFFFFFF;
    }
    return n;
  }
};

// Each test runs as an application in a directory of its own, where the
// font map is read and written, and starts with the map forgotten.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tbx_text_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    GetCurrentDirectoryA(sizeof saved_, saved_);
    // The directory is made current with a drive prefix, so the platform calls see it as a drive
    // path.
    ASSERT_TRUE(SetCurrentDirectoryA(("C:" + dir_).c_str()));
    // The executable path is placed in the test's directory, with backslashes, so the font map is
    // looked for there.
    std::string exe = "C:" + dir_ + "/TEXTTEST.EXE";
    for (char& c : exe)
      if (c == '/') c = '\\';
    win::setExecutablePath(exe.c_str());
    // Forgetting the map makes the next font call read the map of this test's directory.
    tbx::fontMapForget();
    InitGraf(&thePort_);
    ASSERT_EQ(OpenPortForHDC(&port_, surface_.dc), 1);
    // Rect fields run top, left, bottom, right, so the port covers the whole 40 by 160 surface.
    Rect bounds{0, 0, Surface32::kHeight, Surface32::kWidth};
    port_.portRect = bounds;
  }
  void TearDown() override {
    CloseCPort(&port_);
    tbx::quickdrawRelease();
    tbx::fontMapForget();
    SetCurrentDirectoryA(saved_);
    win::setExecutablePath(nullptr);
    // The map file goes first because rmdir removes only an empty directory.
    std::remove((dir_ + "/tbxfont.map").c_str());
    rmdir(dir_.c_str());
  }
  GrafPtr port() { return reinterpret_cast<GrafPtr>(&port_); }
  tbx::PortExtension* ext() { return tbx::extensionOf(port()); }

  std::string dir_;
  char saved_[MAX_PATH] = {};
  GrafPtr thePort_ = nullptr;
  Surface32 surface_;
  CGrafPort port_{};
};

// The buffer must hold strlen(text) + 1 bytes; no terminator is written after the characters.
inline const unsigned char* toPascal(const char* text, unsigned char* buffer) {
  size_t length = std::strlen(text);
  buffer[0] = static_cast<unsigned char>(length);
  std::memcpy(buffer + 1, text, length);
  return buffer;
}

#endif
