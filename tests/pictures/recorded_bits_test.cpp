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
