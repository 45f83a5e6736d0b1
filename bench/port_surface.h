// A QuickDraw port on a 32-bit memory surface (kPortSurfaceSize pixels
// square unless sized otherwise), with QuickDraw started for it and
// released after it.
#ifndef TBX_BENCH_PORT_SURFACE_H
#define TBX_BENCH_PORT_SURFACE_H

#include "Quickdraw.h"
#include "TBXLib.h"
#include "session/subsystems.h"
#include "windows.h"

constexpr int kPortSurfaceSize = 256;

struct PortSurface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  CGrafPort port{};
  GrafPtr screen = nullptr;

  explicit PortSurface(int width = kPortSurfaceSize, int height = kPortSurfaceSize) {
    InitGraf(&screen);
    dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{40, width, -height, 1, 32, BI_RGB, 0, 2800, 2800, 0, 0};
    void* bits = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    previous = SelectObject(dc, bitmap);
    OpenPortForHDC(&port, dc);
    port.portRect = Rect{0, 0, static_cast<short>(height), static_cast<short>(width)};
  }
  ~PortSurface() {
    CloseCPort(&port);
    tbx::quickdrawRelease();
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  PortSurface(const PortSurface&) = delete;
  PortSurface& operator=(const PortSurface&) = delete;
};

#endif
