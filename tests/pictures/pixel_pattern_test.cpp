// Pixel patterns in pictures: a colour port's RGB and full pixel patterns
// are recorded as pixel pattern opcodes, not flattened to their old-style
// bytes, and play back as pixel patterns that the port keeps safely.
#include <algorithm>

#include "pictures/pixel_patterns.h"
#include "picture_fixture.h"

using namespace picturetest;

namespace {

class PixelPatternTest : public QuickDrawTest {
 protected:
  std::vector<uint32_t> pixels() {
    std::vector<uint32_t> out;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) out.push_back(pixel(x, y));
    return out;
  }
};

const Rect kFrame{0, 0, 24, 32};

PixPatHandle rgbPattern(uint16_t r, uint16_t g, uint16_t b) {
  PixPatHandle pp = NewPixPat();
  RGBColor c{r, g, b};
  MakeRGBPat(pp, &c);
  return pp;
}

// A 4 x 2 full pattern of 2-bit pixels over a four-colour table.
PixPatHandle fullPattern() {
  tbx::PixelPatternRecord rec;
  rec.type = 1;
  std::memset(rec.pat1.pat, 0x5A, 8);
  rec.rowBytes = 2;
  rec.bounds = Rect{0, 0, 2, 4};
  rec.pixelSize = rec.cmpSize = 2;
  rec.table = {{0, {0xFFFF, 0xFFFF, 0xFFFF}}, {1, {0xFFFF, 0, 0}}, {2, {0, 0xFFFF, 0}}, {3, {0, 0, 0}}};
  rec.rows = {0x1B, 0x00, 0xE4, 0x00};
  return tbx::newPixPatOf(rec);
}

// Each scene draws with patterns of its own: setting an old-style pattern
// writes into the port's current pixel pattern.
struct Scene {
  PixPatHandle pen = rgbPattern(0xFFFF, 0, 0), back = rgbPattern(0, 0, 0xFFFF), fill = fullPattern();
  ~Scene() {
    for (PixPatHandle pp : {pen, back, fill}) DisposePixPat(pp);
  }
  void draw() {
    PenPixPat(pen);
    Rect a{1, 1, 9, 9};
    PaintRect(&a);
    Rect b{1, 12, 11, 30};
    FillCRect(&b, fill);
    BackPixPat(back);
    Rect c{12, 2, 22, 20};
    EraseOval(&c);
    Pattern gray{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
    PenPat(&gray);
    Rect d{14, 22, 22, 30};
    PaintRect(&d);
    PenPixPat(nullptr);
    BackPixPat(nullptr);
  }
};

TEST_F(PixelPatternTest, RecordedPatternsPlayBackAsDrawn) {
  std::vector<uint32_t> direct;
  {
    Scene scene;
    scene.draw();
    direct = pixels();
  }
  clear();
  PicHandle pic = OpenPicture(&kFrame);
  ASSERT_NE(pic, nullptr);
  {
    Scene scene;
    scene.draw();
  }
  ClosePicture();

  Size n = GetHandleSize(reinterpret_cast<Handle>(pic));
  std::vector<uint8_t> b(reinterpret_cast<uint8_t*>(*pic), reinterpret_cast<uint8_t*>(*pic) + n);
  const uint8_t redPen[] = {0x00, 0x13, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                            0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00};
  const uint8_t fullFill[] = {0x00, 0x14, 0x00, 0x01, 0x5A};
  const uint8_t grayPen[] = {0x00, 0x09, 0xAA, 0x55};
  EXPECT_NE(std::search(b.begin(), b.end(), redPen, redPen + sizeof redPen), b.end());
  EXPECT_NE(std::search(b.begin(), b.end(), fullFill, fullFill + sizeof fullFill), b.end());
  EXPECT_NE(std::search(b.begin(), b.end(), grayPen, grayPen + sizeof grayPen), b.end());

  // Played into a port whose patterns are its own, and into one holding
  // the application's: afterwards the port's patterns are live handles
  // holding what the picture left, and the application's are unchanged.
  for (bool applicationPatterns : {false, true}) {
    SCOPED_TRACE(applicationPatterns);
    PixPatHandle mine = rgbPattern(0, 0xFFFF, 0);
    if (applicationPatterns) {
      PenPixPat(mine);
      BackPixPat(mine);
    }
    clear();
    DrawPicture(pic, &kFrame);
    EXPECT_EQ(tbx::lastPlaybackFault(), nullptr);
    EXPECT_EQ(pixels(), direct);
    ASSERT_NE(port_.bkPixPat, nullptr);
    EXPECT_EQ((**port_.bkPixPat).patType, 2);
    EXPECT_EQ((**port_.bkPixPat).patRGB.blue, 0xFFFF);
    Rect corner{0, 0, 2, 2};
    EraseRect(&corner);
    EXPECT_EQ(pixel(0, 0), 0xFF0000u);  // COLORREF order: blue in the high byte
    EXPECT_EQ((**mine).patType, 2);      // the application's pattern as it was
    EXPECT_EQ((**mine).patRGB.green, 0xFFFF);
    PenPixPat(nullptr);
    BackPixPat(nullptr);
    PenNormal();
    DisposePixPat(mine);
  }
  KillPicture(pic);
}

// Damaged full patterns stop playback at their fault.
TEST_F(PixelPatternTest, DamagedPatternsStopPlayback) {
  struct Case {
    const char* name;
    std::vector<uint8_t> body;
    bool end = true;
  };
  auto full = [](uint8_t rowBytes, uint8_t depth, uint8_t tableSize, std::vector<uint8_t> rows) {
    std::vector<uint8_t> b = {0x00, 0x13, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0,
                              0x80, rowBytes, 0, 0, 0, 0, 0, 2, 0, 8};  // bounds 2 x 8
    b.insert(b.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x48, 0, 0, 0, 0x48, 0, 0, 0, 0, 0, depth, 0, 1, 0, depth});
    b.insert(b.end(), 12, 0);
    b.insert(b.end(), {0, 0, 0, 0, 0, 0, 0, tableSize});
    for (int i = 0; i <= tableSize; ++i) b.insert(b.end(), {0, static_cast<uint8_t>(i), 0, 0, 0, 0, 0, 0});
    b.insert(b.end(), rows.begin(), rows.end());
    if (b.size() % 2 != 0) b.push_back(0);
    return b;
  };
  const Case cases[] = {
      {"row bytes under the width", full(1, 8, 1, {1, 2})},
      {"depth of 3 bits", full(3, 3, 1, {0, 0, 0, 0, 0, 0})},
      {"packed row past its row bytes", full(8, 8, 1, {3, 9, 9, 9, 9, 0xF0, 1})},
      {"rows missing", full(2, 1, 1, {0xFF}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PicHandle pic = pictureOf(kFrame, version2(kFrame, c.body, c.end));
    DrawPicture(pic, &kFrame);
    EXPECT_NE(tbx::lastPlaybackFault(), nullptr);
    KillPicture(pic);
  }
}

}  // namespace
