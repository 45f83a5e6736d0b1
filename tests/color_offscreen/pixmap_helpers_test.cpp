// The offscreen bracket and the pixel-map helpers over platform bitmaps,
// checked by the pixels read back.
#include <cstring>
#include <vector>

#include "MacErrors.h"
#include "QDOffscreen.h"
#include "color/colour_fixture.h"

using namespace colourtest;

namespace {

class HelperTest : public ColourTest {
 protected:
  // A 32-bit bitmap of w x h, white, with the listed pixels black.
  static HBITMAP bitmapWith(int w, int h, std::initializer_list<std::pair<int, int>> black) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{40, w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HBITMAP bm = CreateBitmap(w, h, 1, 32, nullptr);
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0xFFFFFF);
    for (auto [x, y] : black) px[static_cast<size_t>(y) * w + x] = 0;
    SetDIBits(dc, bm, 0, h, px.data(), &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    return bm;
  }
  // A pixel map over a bottom-up 8-bit DIB `width` x 2 with four colours;
  // `bits` holds its two rows, the bottom one first, each padded to 4 bytes.
  static PixMapHandle smallDIBPixMap(int width, const RGBQUAD (&colours)[4], const uint8_t (&bits)[8]) {
    struct {
      BITMAPINFOHEADER h;
      RGBQUAD colours[4];
      uint8_t bits[8];
    } dib{};
    dib.h = BITMAPINFOHEADER{40, width, 2, 1, 8, BI_RGB, 0, 0, 0, 4, 0};
    std::memcpy(dib.colours, colours, sizeof(dib.colours));
    std::memcpy(dib.bits, bits, sizeof(dib.bits));
    return TBX_NewDIBPixMap(reinterpret_cast<BITMAPINFO*>(&dib));
  }
  static uint32_t bitmapPixel(HBITMAP bm, int x, int y) {
    BITMAP b{};
    GetObjectA(bm, sizeof(b), &b);
    std::vector<uint32_t> px(static_cast<size_t>(b.bmWidth) * b.bmHeight);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{40, b.bmWidth, -b.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    GetDIBits(dc, bm, 0, b.bmHeight, px.data(), &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    return px[static_cast<size_t>(y) * b.bmWidth + x] & 0xFFFFFF;
  }
};

TEST_F(HelperTest, TheBracketCollectsDrawingAndTransfersItOnce) {
  Rect empty{2, 2, 10, 2}, r{2, 2, 10, 12};
  EXPECT_FALSE(TBX_BeginOffScreen(1, &empty));
  PenSize(2, 2);
  MoveT(3, 4);
  ClipRect(&r);
  ASSERT_TRUE(TBX_BeginOffScreen(1, &r));
  EXPECT_FALSE(TBX_BeginOffScreen(1, &r));  // brackets do not nest
  Rect inner{4, 4, 6, 8};
  PaintRect(&inner);
  EXPECT_EQ(pixel(5, 5), 0xFFFFFFu);  // not on the port yet
  TBX_EndOffScreen(1, 0, srcCopy);
  EXPECT_EQ(mask(3, 3, 9, 7), "......|.####.|.####.|......");
  EXPECT_EQ(port()->pnLoc.h, 3);
  EXPECT_EQ(port()->pnSize.v, 2);
  EXPECT_EQ(std::memcmp(&(**port()->clipRgn).rgnBBox, &r, sizeof(Rect)), 0);
  // Drawing goes straight to the port again.
  Rect after{0, 0, 1, 1};
  ClipRect(&after);
  PaintRect(&after);
  EXPECT_EQ(pixel(0, 0), 0x000000u);
  TBX_EndOffScreen(1, 0, srcCopy);  // nothing open: nothing happens
}

TEST_F(HelperTest, RotateAndFlipMovePixels) {
  HBITMAP bm = bitmapWith(30, 20, {{0, 0}, {29, 19}});
  PixMapHandle pm = TBX_NewDDBPixMap(bm, nullptr);
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ((**pm).pixelSize, 32);
  EXPECT_FALSE(TBX_OffScreenRotate(pm, 180));
  EXPECT_EQ((**pm).pmBitmap, reinterpret_cast<uintptr_t>(bm) & 0xFFFFFFFF);
  ASSERT_TRUE(TBX_OffScreenRotate(pm, 90));
  const Rect& b = (**pm).bounds;
  EXPECT_EQ(b.top, 0);
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.bottom, 30);
  EXPECT_EQ(b.right, 20);
  EXPECT_EQ(static_cast<uint16_t>((**pm).rowBytes), 0x8000 | 80);
  HBITMAP turned = reinterpret_cast<HBITMAP>(static_cast<uintptr_t>((**pm).pmBitmap));
  EXPECT_EQ(bitmapPixel(turned, 19, 0), 0x000000u);  // the top-left went to the top-right
  EXPECT_EQ(bitmapPixel(turned, 0, 29), 0x000000u);
  EXPECT_EQ(bitmapPixel(turned, 0, 0), 0xFFFFFFu);
  // The pixel map's own copy of the pixels follows: CopyBits shows the turn.
  Rect top{0, 0, 2, 20};
  CopyBits(reinterpret_cast<BitMap*>(*pm), &port()->portBits, &top, &top, srcCopy, nullptr);
  EXPECT_EQ(mask(17, 0, 20, 1), "..#");
  ASSERT_TRUE(TBX_OffScreenFlip(pm, 1));
  turned = reinterpret_cast<HBITMAP>(static_cast<uintptr_t>((**pm).pmBitmap));
  EXPECT_EQ(bitmapPixel(turned, 0, 0), 0x000000u);
  ASSERT_TRUE(TBX_OffScreenFlip(pm, 0));
  turned = reinterpret_cast<HBITMAP>(static_cast<uintptr_t>((**pm).pmBitmap));
  EXPECT_EQ(bitmapPixel(turned, 0, 29), 0x000000u);
  DisposePixMap(pm);
}

TEST_F(HelperTest, PackAndUnpackKeepFieldsTableAndPixels) {
  PixMapHandle bare = NewPixMap();
  EXPECT_EQ(TBX_PackPixMap(bare), nullptr);  // no bitmap
  DisposePixMap(bare);

  PixMapHandle pm = TBX_NewDDBPixMap(bitmapWith(5, 3, {{1, 1}}), nullptr);
  ASSERT_NE(pm, nullptr);
  Handle packed = TBX_PackPixMap(pm);
  ASSERT_NE(packed, nullptr);
  PixMapHandle back = TBX_UnpackPixMap(packed);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::memcmp(&(**back).rowBytes, &(**pm).rowBytes, 44), 0);  // the published fields after baseAddr
  HBITMAP bm = reinterpret_cast<HBITMAP>(static_cast<uintptr_t>((**back).pmBitmap));
  EXPECT_EQ(bitmapPixel(bm, 1, 1), 0x000000u);
  EXPECT_EQ(bitmapPixel(bm, 2, 1), 0xFFFFFFu);
  DisposePixMap(back);

  // Damaged handles give nil: cut short, a bits count past the end.
  Size full = GetHandleSize(packed);
  SetHandleSize(packed, full - 4);
  EXPECT_EQ(TBX_UnpackPixMap(packed), nullptr);
  SetHandleSize(packed, full);
  int32_t huge = 0x7FFFFFF0;
  std::memcpy(*packed + 16, &huge, 4);
  EXPECT_EQ(TBX_UnpackPixMap(packed), nullptr);
  DisposeHandle(packed);
  DisposePixMap(pm);
}

TEST_F(HelperTest, ADIBPixMapAddressesToolboxRows) {
  // A DIB 3 x 2: row 0 (the bottom) 0 1 2, row 1 (the top) 3 3 3; red,
  // green, blue and black.
  PixMapHandle pm = smallDIBPixMap(3, {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {0, 0, 0, 0}},
                                   {0, 1, 2, 0, 3, 3, 3, 0});
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ((**pm).bounds.bottom, 2);
  EXPECT_EQ((**pm).bounds.right, 3);
  const auto* rows = reinterpret_cast<const uint8_t*>(GetPixBaseAddr(pm));
  int rowBytes = (**pm).rowBytes & 0x3FFF;
  EXPECT_EQ(rows[0], 3);
  EXPECT_EQ(rows[rowBytes + 2], 2);
  Ptr dibBits = nullptr;
  BITMAPINFO* info = TBX_GetDIBFromPixMap(pm, &dibBits);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->bmiHeader.biWidth, 3);
  EXPECT_EQ(static_cast<uint8_t>(dibBits[1]), 1);
  Rect src{0, 0, 2, 3};
  CopyBits(reinterpret_cast<BitMap*>(*pm), &port()->portBits, &src, &src, srcCopy, nullptr);
  EXPECT_EQ(pixel(0, 1), RGB(255, 0, 0));
  EXPECT_EQ(pixel(2, 1), RGB(0, 0, 255));
  EXPECT_EQ(pixel(1, 0), 0x000000u);
  EXPECT_EQ(TBX_GetDIBFromPixMap(nullptr, &dibBits), nullptr);
  DisposePixMap(pm);
}

TEST_F(HelperTest, ADCOnTheDIBDrawsIntoItsPixels) {
  // A DIB 4 x 2 of white, green, blue and black, its bottom row green and
  // its top row blue: a port opened on the DC of its DIB draws into the
  // DIB, and CopyBits, GetPixBaseAddr and the DIB all see the drawing over
  // the pixels that were there.
  PixMapHandle pm = smallDIBPixMap(4, {{255, 255, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {0, 0, 0, 0}},
                                   {1, 1, 1, 1, 2, 2, 2, 2});
  ASSERT_NE(pm, nullptr);
  HDC dc = TBX_OffScreenDC(pm, 2);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(tbx::handleFrom<HDC>((**pm).pmOwnerDC), dc);

  CGrafPort world{};
  OpenCPort(&world);
  PixMapHandle own = world.portPixMap;
  ASSERT_TRUE(SetPortPix(pm));
  Rect left{0, 0, 2, 2};
  PaintRect(&left);  // black: index 3
  SetPort(port());

  const auto* rows = reinterpret_cast<const uint8_t*>(GetPixBaseAddr(pm));
  int rowBytes = (**pm).rowBytes & 0x3FFF;
  EXPECT_EQ(rows[0], 3);
  EXPECT_EQ(rows[2], 2);
  EXPECT_EQ(rows[rowBytes + 3], 1);
  Ptr dibBits = nullptr;
  BITMAPINFO* info = TBX_GetDIBFromPixMap(pm, &dibBits);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(dibBits, reinterpret_cast<Ptr>(const_cast<uint8_t*>(rows)));
  EXPECT_EQ(info->bmiHeader.biHeight, -2);  // its rows are now top-down
  EXPECT_EQ(info->bmiColors[1].rgbGreen, 255);
  Rect all{0, 0, 2, 4};
  CopyBits(reinterpret_cast<BitMap*>(*pm), &port()->portBits, &all, &all, srcCopy, nullptr);
  EXPECT_EQ(pixel(1, 1), 0x000000u);
  EXPECT_EQ(pixel(3, 0), RGB(0, 0, 255));
  EXPECT_EQ(pixel(3, 1), RGB(0, 255, 0));

  // A pixel map without a DIB has no DC to give.
  PixMapHandle plain = NewPixMap();
  EXPECT_EQ(TBX_OffScreenDC(plain, 2), nullptr);
  EXPECT_EQ((**plain).pmOwnerDC, 0u);
  DisposePixMap(plain);
  SetPort(reinterpret_cast<GrafPtr>(&world));
  SetPortPix(own);
  SetPort(port());
  CloseCPort(&world);
  DisposePixMap(pm);
}

TEST_F(HelperTest, FoldAndUnfoldKeepApplicationMemory) {
  MemoryMap map(8, 12, 3);
  map.fill(0xFFFFFF);
  map.setColour(1, 0, 0x000000);
  map.setColour(10, 2, 0x000000);
  auto pm = reinterpret_cast<PixMapHandle>(NewHandleClear(sizeof(PixMap)));
  std::memcpy(*pm, map.bits(), sizeof(PixMap));
  (**pm).pmVersion = static_cast<short>(0xC000);
  ASSERT_TRUE(TBX_FoldPixMap(pm, &(**pm).bounds, 22));
  Ptr dibBits = nullptr;
  ASSERT_NE(TBX_GetDIBFromPixMap(pm, &dibBits), nullptr);
  EXPECT_EQ(static_cast<uint8_t>(dibBits[12 * 2 + 1]), 255);  // the top row is the DIB's last

  // The destination's memory is not a Memory Manager block: a new block
  // takes its place and the application's memory is left as it was.
  std::vector<uint8_t> own(2 * 3, 0xAA);
  BitMap dst{reinterpret_cast<Ptr>(own.data()), 2, Rect{0, 0, 3, 12}};
  ASSERT_TRUE(TBX_UnfoldPixMap(pm, &dst, &(**pm).bounds, &(**pm).bounds, 0x0100));
  EXPECT_NE(dst.baseAddr, reinterpret_cast<Ptr>(own.data()));
  EXPECT_EQ(own[0], 0xAA);
  const auto* bits = reinterpret_cast<const uint8_t*>(dst.baseAddr);
  EXPECT_EQ(bits[0], 0x40);
  EXPECT_EQ(bits[2 * 2 + 1], 0x20);
  // A Memory Manager block that is too small is replaced and given back.
  Ptr small = NewPtr(2);
  BitMap dst2{small, 2, Rect{0, 0, 1, 1}};
  ASSERT_TRUE(TBX_UnfoldPixMap(pm, &dst2, &(**pm).bounds, &(**pm).bounds, 0x0100));
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(dst2.baseAddr)[0], 0x40);
  // Option 8 refuses to replace memory.
  BitMap dst3{reinterpret_cast<Ptr>(own.data()), 2, Rect{0, 0, 3, 12}};
  EXPECT_FALSE(TBX_UnfoldPixMap(pm, &dst3, &(**pm).bounds, &(**pm).bounds, 0x0108));
  DisposePtr(dst.baseAddr);
  DisposePtr(dst2.baseAddr);
  DisposeHandle((**pm).pmDIB);
  DisposeHandle(reinterpret_cast<Handle>(pm));
}

}  // namespace
