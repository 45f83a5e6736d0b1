// The offscreen screen: a picture built in a 32-bit graphics world and
// copied to the port with CopyBits, the same picture turned a quarter and
// mirrored through the library's pixel-map helpers, the icon families of
// offscreen.rsrc (written beside the sampler by tools/make_icon_rsrc.py) at
// every size and alignment, the built-in alert icons, and cursors that
// follow the mouse over four regions of the screen, driven by a script.
#include <cstdio>
#include <string>

#include "Events.h"
#include "Icons.h"
#include "MacMemory.h"
#include "QDOffscreen.h"
#include "Quickdraw.h"
#include "Resources.h"
#include "TBXLib.h"
#include "ToolUtils.h"
#include "kernel/drives.h"
#include "screens.h"
#include "user/user_control.h"
#include "user/user_input.h"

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

short openResourceFile(const std::string& windowsPath) {
  PascalString fileName(windowsPath.c_str());
  return OpenResFile(fileName.get());
}

// offscreen.rsrc beside the sampler (where the build writes it), else in the
// current directory.
short openIcons() {
  char module[260] = {};
  DWORD length = GetModuleFileNameA(nullptr, module, sizeof(module));
  if (length > 0 && length < sizeof(module)) {
    std::string path(module, length);
    size_t slash = path.find_last_of('\\');
    if (slash != std::string::npos) {
      short ref = openResourceFile(path.substr(0, slash + 1) + "offscreen.rsrc");
      if (ref > 0) return ref;
    }
  }
  std::string here;
  if (!win::currentWindowsDirectory(here)) return -1;
  return openResourceFile(here + "\\offscreen.rsrc");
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

  // The stop, note and caution icons no file holds: the library's own.
  for (short id = 0; id <= 2; ++id) {
    Handle icon = GetIcon(id);
    Rect at = makeRect(left + id * 44, top + 148, left + id * 44 + 32, top + 180);
    PlotIcon(&at, icon);
    if (icon != nullptr) DisposeHandle(icon);
  }
}

// The cursor regions: the pointer over each asks for its cursor.
struct CursorRegion {
  short id;
  const char* name;
};
const CursorRegion kCursorRegions[] = {
    {iBeamCursor, "I-beam"}, {crossCursor, "cross"}, {plusCursor, "plus"}, {watchCursor, "watch"}};
constexpr int kRegionLeft = 20, kRegionTop = 460, kRegionWidth = 180, kRegionHeight = 40;

Rect regionRect(int i) {
  return makeRect(kRegionLeft + i * kRegionWidth, kRegionTop, kRegionLeft + (i + 1) * kRegionWidth,
                  kRegionTop + kRegionHeight);
}

void drawCursorRegions() {
  for (int i = 0; i < 4; ++i) {
    Rect r = regionRect(i);
    FrameRec(&r);
    drawLabel(static_cast<short>(r.left + 6), static_cast<short>(r.top + 24), kCursorRegions[i].name);
  }
}

const char* standardCursorName(WORD id) {
  switch (id) {
    case 32512: return "the system arrow";
    case 32513: return "the system I-beam";
    case 32514: return "the system watch";
    case 32515: return "the system cross";
    default: return "a system cursor";
  }
}

// One line of the cursor log: where the pointer was, which cursor the
// window shows, and its 16 x 16 image twice its size when it is drawn from
// planes (the system cursors are drawn by the display itself, never into
// the screen, so they are named only).
void logCursor(int line, Point where, HCURSOR cursor) {
  const int top = 70 + line * 42;
  const win::CursorShape* shape = win::cursorShape(cursor);
  char text[160];
  if (shape == nullptr) {
    std::snprintf(text, sizeof(text), "pointer at (%d, %d): no cursor", where.h, where.v);
  } else if (shape->standardId != 0) {
    std::snprintf(text, sizeof(text), "pointer at (%d, %d): %s", where.h, where.v, standardCursorName(shape->standardId));
  } else {
    std::snprintf(text, sizeof(text), "pointer at (%d, %d): the library's own, hot spot (%d, %d)", where.h, where.v,
                  shape->hotX, shape->hotY);
  }
  drawLabel(static_cast<short>(kRegionLeft + 48), static_cast<short>(top + 20), text);
  Rect box = makeRect(kRegionLeft - 1, top - 1, kRegionLeft + 33, top + 33);
  FrameRec(&box);
  if (shape == nullptr || shape->standardId != 0) return;
  // Transparent pixels light gray, white ones white, black ones black,
  // inverting ones dark gray.
  int rowBytes = (shape->width + 15) / 16 * 2;
  int width = shape->width > 16 ? 16 : shape->width, height = shape->height > 16 ? 16 : shape->height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      size_t at = static_cast<size_t>(y) * rowBytes + x / 8;
      if (at >= shape->andPlane.size() || at >= shape->xorPlane.size()) continue;
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
      bool screen = (shape->andPlane[at] & bit) != 0, flip = (shape->xorPlane[at] & bit) != 0;
      Rect dot = makeRect(kRegionLeft + 2 * x, top + 2 * y, kRegionLeft + 2 * x + 2, top + 2 * y + 2);
      if (screen) rgbFore(flip ? 96 : 210, flip ? 96 : 210, flip ? 96 : 210);
      if (!screen && flip)
        EraseRect(&dot);
      else
        PaintRect(&dot);
      ForeColor(blackColor);
    }
}

}  // namespace

// Four regions of the screen ask for the I-beam, the cross, the plus and
// the watch; elsewhere the arrow. `where` is in the port's coordinates.
void trackOffscreenCursor(Point where) {
  short id = 0;
  if (where.v >= kRegionTop && where.v < kRegionTop + kRegionHeight && where.h >= kRegionLeft &&
      where.h < kRegionLeft + 4 * kRegionWidth)
    id = kCursorRegions[(where.h - kRegionLeft) / kRegionWidth].id;
  CursHandle cursor = GetCurso(id);
  if (cursor != nullptr) SetCurso(*cursor);
}

void runCursorDemo() {
  GrafPtr screen = nullptr;
  GetPort(&screen);
  if (screen == nullptr) return;
  PenNormal();
  ForeColor(blackColor);
  BackColor(whiteColor);
  ClipRect(&screen->portRect);
  EraseRect(&screen->portRect);
  drawLabel(20, 30, "Cursors: the scripted pointer moves over four regions and away; each cursor it gets is");
  drawLabel(20, 46, "listed here, with its image when the library drew it (transparent pixels light gray)");
  drawCursorRegions();

  // The script moves the pointer in screen coordinates, and the Toolbox's
  // global coordinates are those of the main window's client area: the
  // middle of each region, then well away from them.
  win::InputScript script;
  for (int i = 0; i < 5; ++i) {
    Point local{static_cast<short>(i < 4 ? kRegionTop + kRegionHeight / 2 : 300),
                static_cast<short>(kRegionLeft + i * kRegionWidth + kRegionWidth / 2)};
    LocalToGlobal(&local);
    POINT at{local.h, local.v};
    ClientToScreen(win::mainWindow(), &at);
    script.move(at.x, at.y).wait(100);
  }
  script.saveScreen(screenPath("13-cursors"));
  win::playInputScript(script);

  bool shown = false;
  HCURSOR last = win::currentCursor(shown);
  int line = 0;
  EventRecord event;
  while (!win::inputScriptFinished() || win::pendingInputCount() > 0) {
    WaitNextEvent(everyEvent, &event, 1, nullptr);
    Point where = event.where;
    GlobalToLocal(&where);
    trackOffscreenCursor(where);
    HCURSOR now = win::currentCursor(shown);
    if (now != last && line < 8) logCursor(line++, where, now);
    last = now;
  }
  InitCursor();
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

  // The cursor regions, outlined; the cursor demonstration moves over them.
  drawCursorRegions();
}
