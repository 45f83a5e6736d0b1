// The offscreen screen: a picture built in a 32-bit graphics world and
// copied to the port with CopyBits, the same picture turned a quarter and
// mirrored through the library's pixel-map helpers, the icon families of
// offscreen.rsrc (tools/make_icon_rsrc.py) at every size and alignment, and
// cursors that follow the mouse over three regions of the screen.
#include <cstdio>
#include <string>

#include "Icons.h"
#include "QDOffscreen.h"
#include "Quickdraw.h"
#include "Resources.h"
#include "TBXLib.h"
#include "ToolUtils.h"
#include "kernel/drives.h"
#include "screens.h"

namespace {

Rect makeRect(int left, int top, int right, int bottom) {
  return Rect{static_cast<short>(top), static_cast<short>(left), static_cast<short>(bottom), static_cast<short>(right)};
}

void rgbFore(unsigned red, unsigned green, unsigned blue) {
  RGBColor c{static_cast<UInt16>(red * 257), static_cast<UInt16>(green * 257), static_cast<UInt16>(blue * 257)};
  RGBForeColor(&c);
}

// A little scene: sky, sun, hills and a house, 160 x 100.
void drawScene() {
  Rect all = makeRect(0, 0, 160, 100);
  rgbFore(150, 200, 255);
  PaintRect(&all);
  rgbFore(255, 210, 0);
  Rect sun = makeRect(115, 10, 145, 40);
  PaintOval(&sun);
  rgbFore(40, 160, 60);
  Rect hill = makeRect(-40, 60, 120, 160);
  PaintOval(&hill);
  rgbFore(200, 60, 40);
  Rect house = makeRect(30, 45, 70, 80);
  PaintRect(&house);
  ForeColor(blackColor);
  FrameRec(&house);
  Rect door = makeRect(45, 60, 55, 80);
  PaintRect(&door);
  MoveT(28, 45);
  LineT(50, 28);
  LineT(72, 45);
}

short openIcons() {
  std::string windows;
  const char* candidates[] = {"offscreen.rsrc", "examples/sampler/offscreen.rsrc"};
  for (const char* name : candidates) {
    std::string here;
    if (!win::currentWindowsDirectory(here)) break;
    windows = here + "\\" + name;
    for (char& c : windows)
      if (c == '/') c = '\\';
    PascalString fileName(windows.c_str());
    short ref = OpenResFile(fileName.get());
    if (ref > 0) return ref;
  }
  return -1;
}

void drawIcons(int left, int top) {
  short ref = openIcons();
  if (ref <= 0) {
    drawLabel(static_cast<short>(left), static_cast<short>(top + 12), "offscreen.rsrc not found");
    return;
  }
  // Each alignment in a 48 x 40 frame (the large family), then the small
  // family and the masked eight-bit icon.
  const short aligns[] = {kAlignNone,        kAlignTop,          kAlignVerticalCenter, kAlignBottom,
                          kAlignLeft,        kAlignHorizontalCenter, kAlignRight,      kAlignAbsoluteCenter,
                          kAlignTopLeft,     kAlignBottomRight};
  for (int i = 0; i < 10; ++i) {
    Rect frame = makeRect(left + (i % 5) * 56, top + (i / 5) * 48, left + (i % 5) * 56 + 48, top + (i / 5) * 48 + 40);
    const Pattern gray = {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
    PenPat(&gray);
    FrameRec(&frame);
    PenNormal();
    OSErr err = PlotIconID(&frame, aligns[i], kTransformNone, 128);
    if (err != 0) std::printf("sampler: PlotIconID -> %d, ResError %d\n", err, ResError());
  }
  Rect small = makeRect(left, top + 100, left + 16, top + 116);
  PlotIconID(&small, kAlignNone, kTransformNone, 128);
  Rect large = makeRect(left + 30, top + 100, left + 62, top + 132);
  PlotIconID(&large, kAlignNone, kTransformNone, 128);
  Rect deep = makeRect(left + 76, top + 100, left + 108, top + 132);
  PlotIconID(&deep, kAlignNone, kTransformNone, 129);
  Rect stretched = makeRect(left + 122, top + 100, left + 186, top + 132);
  PlotIconID(&stretched, kAlignNone, kTransformNone, 128);
  CloseResFile(ref);
}

}  // namespace

// Three regions of the screen ask for the I-beam, the cross and the watch;
// elsewhere the arrow.
void trackOffscreenCursor(Point where) {
  short id = 0;
  if (where.v >= 460 && where.v < 500 && where.h >= 20 && where.h < 560) {
    const short ids[3] = {iBeamCursor, crossCursor, watchCursor};
    id = ids[(where.h - 20) / 180];
  }
  CursHandle cursor = GetCurso(id);
  if (cursor != nullptr) SetCurso(*cursor);
}

void drawOffscreenScreen() {
  drawLabel(20, 30, "Offscreen: a graphics world copied with CopyBits, turned and mirrored; icons; cursors");
  GrafPtr port = nullptr;
  GetPort(&port);
  GDHandle device = GetGDevice();

  GWorldPtr world = nullptr;
  Rect bounds = makeRect(0, 0, 160, 100);
  if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) != 0) {
    drawLabel(20, 60, "NewGWorld failed");
    return;
  }
  SetGWorld(world, nullptr);
  drawScene();
  SetGWorld(reinterpret_cast<CGrafPtr>(port), device);
  PixMapHandle pixels = GetGWorldPixMap(world);
  Rect at = makeRect(20, 60, 180, 160);
  CopyBits(reinterpret_cast<const BitMap*>(*pixels), &port->portBits, &bounds, &at, srcCopy, nullptr);
  Rect doubled = makeRect(20, 240, 340, 440);
  CopyBits(reinterpret_cast<const BitMap*>(*pixels), &port->portBits, &bounds, &doubled, srcCopy, nullptr);

  // The same pixels as a library pixel map over a bitmap: a quarter turn,
  // then a mirror image.
  PixMapHandle turned = TBX_NewDDBPixMap(TBX_CopyBM(reinterpret_cast<HBITMAP>(static_cast<uintptr_t>((**pixels).pmBitmap))), nullptr);
  if (turned != nullptr && TBX_OffScreenRotate(turned, 90)) {
    Rect src = (**turned).bounds;
    Rect dst = makeRect(200, 60, 300, 220);
    CopyBits(reinterpret_cast<const BitMap*>(*turned), &port->portBits, &src, &dst, srcCopy, nullptr);
    TBX_OffScreenFlip(turned, 1);
    dst = makeRect(320, 60, 420, 220);
    CopyBits(reinterpret_cast<const BitMap*>(*turned), &port->portBits, &src, &dst, srcCopy, nullptr);
  }
  if (turned != nullptr) DisposePixMap(turned);
  DisposeGWorld(world);
  SetGWorld(reinterpret_cast<CGrafPtr>(port), device);

  drawIcons(440, 60);

  // The cursor regions, outlined; the mouse script moves over them.
  const char* names[] = {"I-beam", "cross", "watch"};
  for (int i = 0; i < 3; ++i) {
    Rect r = makeRect(20 + i * 180, 460, 180 + i * 180, 500);
    FrameRec(&r);
    drawLabel(static_cast<short>(r.left + 6), static_cast<short>(r.top + 24), names[i]);
  }
  for (short h : {30, 210, 390, 600}) trackOffscreenCursor(Point{470, h});
  InitCursor();
}
