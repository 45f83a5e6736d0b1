// DrawPicture: the opcodes it acts on, scaling onto the destination, the
// outside pictures, and damaged pictures that must stop at their fault.
#include "QuickdrawText.h"
#include "picture_fixture.h"

using namespace picturetest;

namespace {

using PlaybackTest = QuickDrawTest;

const Rect kFrame{0, 0, 24, 32};

void play(const std::vector<uint8_t>& opcodes, const Rect& dst = kFrame, const Rect& frame = kFrame) {
  PicHandle pic = pictureOf(frame, opcodes);
  ASSERT_NE(pic, nullptr);
  DrawPicture(pic, &dst);
  KillPicture(pic);
}

TEST_F(PlaybackTest, VersionOnePlaysByteOpcodesWithoutPadding) {
  // 0x11 0x01, paintRect (2,2)-(6,6), 0xFF.
  play({0x11, 0x01, 0x31, 0, 2, 0, 2, 0, 6, 0, 6, 0xFF});
  EXPECT_EQ(tbx::lastPlaybackFault(), nullptr);
  EXPECT_EQ(mask(1, 1, 7, 3), "......|.####.");
}

TEST_F(PlaybackTest, ScalingDoublesPenSizes) {
  // PnSize (1, 1) then frameRect (0,0)-(8,8) drawn at twice the size.
  Rect dst{0, 0, 48, 64};
  play(version2(kFrame, {0x00, 0x07, 0, 1, 0, 1, 0x00, 0x30, 0, 0, 0, 0, 0, 8, 0, 8}), dst);
  EXPECT_EQ(mask(0, 4, 4, 5), "##..");
  EXPECT_EQ(port_.pnSize.h, 2);
  EXPECT_EQ(port_.pnSize.v, 2);
}

TEST_F(PlaybackTest, TextSizeZeroBecomesOne) {
  play(version2(kFrame, {0x00, 0x0D, 0, 0}));
  EXPECT_EQ(port_.txSize, 1);
}

TEST_F(PlaybackTest, SkipsWhatItDoesNotDraw) {
  // An unknown 0x0100-0x7FFF opcode (0x0200: 4 bytes), a long 0x8100
  // opcode, a region opcode, then a paintRect that must still be played.
  play(version2(kFrame, {0x02, 0x00, 1, 2, 3, 4,                        //
                         0x81, 0x00, 0, 0, 0, 2, 9, 9,                  //
                         0x00, 0x81, 0, 10, 0, 0, 0, 0, 0, 4, 0, 4,     //
                         0x00, 0x31, 0, 2, 0, 2, 0, 4, 0, 4}));
  EXPECT_EQ(tbx::lastPlaybackFault(), nullptr);
  EXPECT_EQ(mask(0, 0, 4, 4), "....|....|..##|..##");
}

TEST_F(PlaybackTest, ClipOpcodeClipsToTheRegionsBox) {
  play(version2(kFrame, {0x00, 0x01, 0, 10, 0, 0, 0, 0, 0, 2, 0, 2,  //
                         0x00, 0x31, 0, 0, 0, 0, 0, 4, 0, 4}));
  EXPECT_EQ(mask(0, 0, 4, 3), "##..|##..|....");
}

// The picture's clips stay inside the port's clip; after an Origin opcode
// the clip box keeps its numbers in the moved coordinates.
TEST_F(PlaybackTest, PictureClipsStayInsideThePortsClip) {
  RgnHandle portClip = rectRegion(0, 0, 3, 3);
  SetClip(portClip);
  play(version2(kFrame, {0x00, 0x01, 0, 10, 0, 0, 0, 0, 0, 24, 0, 32,  //
                         0x00, 0x31, 0, 0, 0, 0, 0, 4, 0, 4}));
  EXPECT_EQ(mask(0, 0, 4, 4), "###.|###.|###.|....");
  ClipRect(&port_.portRect);
  clear();
  play(version2(kFrame, {0x00, 0x01, 0, 10, 0, 0, 0, 0, 0, 4, 0, 4,  //
                         0x00, 0x0C, 0, 2, 0, 0,                      //
                         0x00, 0x31, 0, 0, 0, 2, 0, 4, 0, 6}));
  EXPECT_EQ(mask(0, 0, 4, 5), "##..|##..|##..|##..|....");
  // The port's clip is back as it was.
  GetClip(portClip);
  EXPECT_EQ((**portClip).rgnBBox.right, port_.portRect.right);
  DisposeRgn(portClip);
}

// Images wider than one pixel map holds (4,095 32-bit pixels) are drawn
// in bands; the band edge at column 4,095 must not show.
TEST_F(PlaybackTest, WideImagesDrawAcrossBands) {
  const short width = 5000;
  const uint16_t rowBytes = width / 8;
  std::vector<uint8_t> body = {0x00, 0x90, static_cast<uint8_t>(rowBytes >> 8), static_cast<uint8_t>(rowBytes),
                               0, 0, 0, 0, 0, 2, static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width),
                               0, 0, 0x0F, 0xFA, 0, 2, 0x10, 0x0E,  // source (0,4090)-(2,4110)
                               0, 0, 0, 0, 0, 2, 0, 20,             // destination (0,0)-(2,20)
                               0, 0};                               // srcCopy
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < rowBytes; ++i) body.push_back(i >= 512 ? 0xFF : 0x00);  // black from 4,096
  play(version2(kFrame, body));
  EXPECT_EQ(tbx::lastPlaybackFault(), nullptr);
  EXPECT_EQ(mask(0, 0, 24, 2), "......##############....|......##############....");
}

// A destination outside the port plays nothing.
TEST_F(PlaybackTest, DestinationOutOfSightPlaysNothing) {
  TextSize(12);
  Rect away{30, 40, 54, 72};
  play(version2(kFrame, {0x00, 0x0D, 0, 9}), away);
  EXPECT_EQ(port_.txSize, 12);
  play(version2(kFrame, {0x00, 0x0D, 0, 9}));
  EXPECT_EQ(port_.txSize, 9);
}

TEST_F(PlaybackTest, ColoursPlayAsRecorded) {
  // RGBFgCol white: blue 0xFFFF stays (white does not play yellow).
  PatBlt(dc_, 0, 0, 1, 1, BLACKNESS);
  play(version2(kFrame, {0x00, 0x1A, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x31, 0, 0, 0, 0, 0, 1, 0, 1}));
  EXPECT_EQ(pixel(0, 0), 0xFFFFFFu);
}

TEST_F(PlaybackTest, EndsWithTheDataWhenTheEndOpcodeIsMissing) {
  play(version2(kFrame, {0x00, 0x31, 0, 0, 0, 0, 0, 2, 0, 2}, false));
  EXPECT_EQ(mask(0, 0, 3, 1), "##.");
}

// Damaged pictures: each stops at its fault without reading or writing
// outside its buffers (the sanitizers watch) and reports it.
TEST_F(PlaybackTest, DamagedPicturesStopAtTheirFault) {
  struct Case {
    const char* name;
    std::vector<uint8_t> body;
  };
  // A 1-bit PackBitsRect of 64 x 1 pixels: row bytes 8, so its row is packed.
  std::vector<uint8_t> packedHead = {0x00, 0x98, 0, 8, 0, 0, 0, 0, 0, 1, 0, 64,  // rowBytes 8, bounds 64 x 1
                                     0, 0, 0, 0, 0, 1, 0, 64, 0, 0, 0, 0, 0, 1, 0, 64, 0, 0};
  std::vector<uint8_t> tooLongRow = packedHead;
  tooLongRow.insert(tooLongRow.end(), {3, 0xF6, 0xAA, 0});  // 11 bytes into a row of 8
  std::vector<uint8_t> pixelPastTable = {0x00, 0x98, 0x80, 8, 0, 0, 0, 0, 0, 1, 0, 8,  // 8-bit, 8 x 1
                                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                         0, 0, 0, 8, 0, 1, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                         0, 0, 0, 0, 0, 0, 0, 1,  // colour table of 2 entries
                                         0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                         0, 0, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0, 1, 0, 8, 0, 0,
                                         2, 0xF9, 5};  // eight pixels of value 5
  const Case cases[] = {
      {"region size under 10", {0x00, 0x01, 0, 4, 0, 0}},
      {"polygon not whole points", {0x00, 0x70, 0, 12, 0, 0, 0, 0, 0, 4, 0, 4, 0, 1}},
      {"comment longer than the data", {0x00, 0xA1, 0, 100, 0x7F, 0xFF, 1, 2}},
      {"packed row longer than row bytes", tooLongRow},
      {"pixel past the colour table", pixelPastTable},
      {"bit image ends early", packedHead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    play(version2(kFrame, c.body, false));
    EXPECT_NE(tbx::lastPlaybackFault(), nullptr);
  }
}

TEST_F(PlaybackTest, LongCommentsSwapOnlyWithinTheirLength) {
  uint8_t data[3] = {1, 2, 3};
  tbx::swapCommentData(200, data, 3);  // needs 4 bytes: left alone
  EXPECT_EQ(data[0], 1);
  EXPECT_EQ(data[2], 3);
  uint8_t six[6] = {0, 1, 0, 2, 0, 3};
  tbx::swapCommentData(150, six, 6);   // 16-bit at 2 only
  EXPECT_EQ(six[2], 2);
  EXPECT_EQ(six[3], 0);
  EXPECT_EQ(six[4], 0);
}

// Every outside picture plays to its end without a fault.
TEST_F(PlaybackTest, OutsidePicturesPlayWhole) {
  for (const char* name : kFixtureNames) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> file = readFixture(name);
    ASSERT_FALSE(file.empty());
    PicHandle pic = fixturePicture(file);
    ASSERT_NE(pic, nullptr);
    DrawPicture(pic, &kFrame);
    EXPECT_EQ(tbx::lastPlaybackFault(), nullptr);
    KillPicture(pic);
  }
}

}  // namespace

namespace {

TEST_F(QuickDrawTest, StatePushKeepsThePortsSettings) {
  const Rect frame{0, 0, 24, 32};
  std::vector<uint8_t> body = version2(frame, {0x00, 0x07, 0, 4, 0, 4, 0x00, 0x0D, 0, 30});
  PenSize(2, 3);
  TextSize(9);
  Boolean previous = TBX_AllowPictStatePush(true);
  EXPECT_FALSE(previous);
  PicHandle pic = pictureOf(frame, body);
  DrawPicture(pic, &frame);
  EXPECT_EQ(port_.pnSize.h, 2);
  EXPECT_EQ(port_.pnSize.v, 3);
  EXPECT_EQ(port_.txSize, 9);
  EXPECT_TRUE(TBX_AllowPictStatePush(false));
  DrawPicture(pic, &frame);
  EXPECT_EQ(port_.pnSize.h, 4);
  EXPECT_EQ(port_.txSize, 30);
  KillPicture(pic);
}

}  // namespace
