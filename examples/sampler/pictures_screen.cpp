// The pictures screen: shapes, text and a colour image recorded into a
// picture and played back at its own size, at half and at one and a half
// times its size, and outside picture files (from the folder named by
// TBX_PICT_DIR, when set) played beside them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MacMemory.h"
#include "Quickdraw.h"
#include "QuickdrawText.h"
#include "screens.h"

namespace {

const Rect kFrame{0, 0, 80, 100};

// Draws what the picture records: frames, fills, a wedge, a line fan, a
// label and a small colour ramp copied in.
void drawContent() {
  const Pattern gray = {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
  Rect box{4, 4, 36, 46};
  PenSize(2, 2);
  FrameRec(&box);
  PenNormal();
  Rect oval{8, 54, 36, 96};
  RGBColor red{0xE000, 0x2000, 0x2000};
  RGBForeColor(&red);
  PaintOval(&oval);
  RGBColor black{0, 0, 0};
  RGBForeColor(&black);
  Rect wedge{40, 4, 76, 40};
  FillArc(&wedge, 30, 270, &gray);
  for (short i = 0; i < 5; ++i) {
    MoveT(50, 76);
    LineT(static_cast<short>(50 + i * 10), 44);
  }
  TextFont(0);
  TextSize(9);
  drawLabel(10, 28, "PICT");
  static uint32_t ramp[8 * 16];
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ramp[y * 16 + x] = static_cast<uint32_t>((x * 16) << 16 | (y * 32) << 8 | 0x40);
  PixMap pm{};
  pm.baseAddr = reinterpret_cast<Ptr>(ramp);
  pm.rowBytes = static_cast<short>(0x8000 | 64);
  pm.bounds = Rect{0, 0, 8, 16};
  pm.pixelType = RGBDirect;
  pm.pixelSize = 32;
  pm.cmpCount = 3;
  pm.cmpSize = 8;
  GrafPtr port;
  GetPort(&port);
  Rect to{60, 76, 76, 96};
  CopyBits(reinterpret_cast<const BitMap*>(&pm), &port->portBits, &pm.bounds, &to, srcCopy, nullptr);
}

// A picture file (512-byte header) from disk as a picture handle.
PicHandle readPictureFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return nullptr;
  std::vector<unsigned char> bytes;
  unsigned char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  if (bytes.size() < 512 + 10) return nullptr;
  Handle h = NewHandle(static_cast<Size>(bytes.size() - 512));
  if (h == nullptr) return nullptr;
  std::memcpy(*h, bytes.data() + 512, bytes.size() - 512);
  auto word = [&](size_t at) { return static_cast<short>((bytes[512 + at] << 8) | bytes[512 + at + 1]); };
  PicPtr p = reinterpret_cast<PicPtr>(*h);
  p->picSize = word(0);
  p->picFrame = Rect{word(2), word(4), word(6), word(8)};
  return reinterpret_cast<PicHandle>(h);
}

}  // namespace

void drawPicturesScreen() {
  PicHandle pic = OpenPicture(&kFrame);
  if (pic == nullptr) return;
  ClipRect(&kFrame);
  drawContent();
  ClosePicture();
  Rect wide{-32767, -32767, 32767, 32767};
  ClipRect(&wide);

  Rect same{10, 10, 90, 110};
  DrawPicture(pic, &same);
  drawLabel(10, 102, "as recorded");
  Rect half{10, 120, 50, 170};
  DrawPicture(pic, &half);
  drawLabel(120, 62, "half");
  Rect larger{110, 10, 230, 160};  // one and a half times
  DrawPicture(pic, &larger);
  KillPicture(pic);

  // Outside pictures, each fitted into a 90 x 90 box.
  const char* dir = std::getenv("TBX_PICT_DIR");
  if (dir == nullptr) return;
  const char* const names[] = {"demo.pict", "cow.pict", "VENUS.PCT"};
  short top = 10;
  for (const char* name : names) {
    PicHandle outside = readPictureFile(std::string(dir) + "/" + name);
    if (outside == nullptr) continue;
    Rect frame = (**outside).picFrame;
    int w = frame.right - frame.left, h = frame.bottom - frame.top;
    int scale = w > h ? w : h;
    if (scale > 0) {
      Rect box{top, 220, static_cast<short>(top + h * 70 / scale), static_cast<short>(220 + w * 70 / scale)};
      DrawPicture(outside, &box);
      top = static_cast<short>(top + 76);
    }
    KillPicture(outside);
  }
}
