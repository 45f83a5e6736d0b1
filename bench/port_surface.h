// A QuickDraw port on a 32-bit memory surface of kPortSurfaceSize pixels
// square, with QuickDraw started for it and released after it.
#ifndef TBX_BENCH_PORT_SURFACE_H
#define TBX_BENCH_PORT_SURFACE_H

#include "Quickdraw.h"
#include "session/subsystems.h"
#include "windows.h"

constexpr int kPortSurfaceSize = 256;

struct PortSurface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  CGrafPort port{};
  GrafPtr screen = nullptr;

  PortSurface() {
    InitGraf(&screen);
    dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{
        40, kPortSurfaceSize, -kPortSurfaceSize, 1, 32, BI_RGB, 0, 2800, 2800, 0, 0};
    void* bits = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    previous = SelectObject(dc, bitmap);
    OpenPortForHDC(&port, dc);
    port.portRect = Rect{0, 0, kPortSurfaceSize, kPortSurfaceSize};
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
