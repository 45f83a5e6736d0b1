// CopyBits recorded into a picture: each source depth becomes the opcode
// the published format gives it, and plays back to the same pixels.
#include "color/colour_fixture.h"
#include "picture_fixture.h"

using namespace colourtest;
using namespace picturetest;

namespace {

using RecordedBitsTest = ColourTest;

const Rect kFrame{0, 0, 24, 32};

struct DepthCase {
  int depth;
  int width;
  uint16_t opcode;
};

TEST_F(RecordedBitsTest, EachDepthPlaysBackAsCopied) {
  // Widths chosen so that some rows are under 8 bytes (written unpacked)
  // and some over (packed).
  const DepthCase cases[] = {
      {1, 16, 0x90}, {1, 80, 0x98}, {2, 8, 0x90}, {4, 12, 0x90}, {8, 5, 0x90},
      {8, 20, 0x98}, {16, 6, 0x9A}, {32, 12, 0x9A},
  };
  const uint32_t palette[] = {0x000000, 0xFFFFFF};
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.depth * 1000 + c.width);
    clear();
    MemoryMap src(c.depth, c.width, 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < c.width; ++x) {
        uint32_t colour = c.depth >= 16 ? ((x * 40) << 16) | ((y * 50) << 8) | 0x30 : palette[(x + y) % 3 == 0];
        src.setColour(x, y, colour);
      }
    Rect from{0, 0, 5, static_cast<short>(c.width < 30 ? c.width : 30)};
    Rect to{3, 1, 8, static_cast<short>(1 + (c.width < 30 ? c.width : 30))};
    CopyBits(src.bits(), &port()->portBits, &from, &to, srcCopy, nullptr);
    std::vector<uint32_t> direct;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) direct.push_back(pixel(x, y));
    clear();
    PicHandle pic = OpenPicture(&kFrame);
    ASSERT_NE(pic, nullptr);
    CopyBits(src.bits(), &port()->portBits, &from, &to, srcCopy, nullptr);
    ClosePicture();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*pic);
    // After the header and the clip opcode: the image opcode.
    size_t at = 40 + 12;
    if (tbx::readU16(bytes + at) == 0x001A || tbx::readU16(bytes + at) == 0x001B) at += 8;
    EXPECT_EQ(tbx::readU16(bytes + at), c.opcode);
    clear();
    DrawPicture(pic, &kFrame);
    EXPECT_EQ(tbx::lastPlaybackFault(), nullptr);
    std::vector<uint32_t> played;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) played.push_back(pixel(x, y));
    EXPECT_EQ(played, direct);
    KillPicture(pic);
  }
}

}  // namespace

namespace {

// The clipboard's bitmap picture: CopyBits fills it (clipped to it and to
// the source) instead of drawing, and DrawPicture draws it unscaled.
TEST_F(RecordedBitsTest, ClipboardPictureTakesTransfersAndDrawsThem) {
  Rect area{10, 20, 13, 24};  // 4 x 3
  PicHandle pic = TBX_OpenScrapPict(&area);
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ((**pic).picFrame.right, 4);
  EXPECT_EQ((**pic).picFrame.bottom, 3);
  MemoryMap src(32, 3, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) src.setColour(x, y, static_cast<uint32_t>((x * 40) << 16 | (y * 50) << 8 | 7));
  // Starts one pixel left of the picture and runs past the source's right.
  Rect from{0, 0, 3, 4};
  Rect to{10, 19, 13, 23};
  CopyBits(src.bits(), &port()->portBits, &from, &to, srcCopy, nullptr);
  ClosePicture();
  EXPECT_EQ(mask(0, 0, kWidth, kHeight).find('#'), std::string::npos);  // nothing drawn
  Rect at{2, 4, 5, 8};
  DrawPicture(pic, &at);
  // Picture column 0 holds source column 1, column 1 source column 2; the
  // rest stays black (zero bytes). Pixels read back as COLORREFs.
  EXPECT_EQ(pixel(4, 2), RGB(40, 0, 7));
  EXPECT_EQ(pixel(5, 4), RGB(80, 100, 7));
  EXPECT_EQ(pixel(6, 2), 0u);
  KillPicture(pic);
  Rect none{0, 0, 0, 5};
  EXPECT_EQ(TBX_OpenScrapPict(&none), nullptr);
}

}  // namespace
