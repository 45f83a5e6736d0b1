// OpenPicture, OpenCPicture, ClosePicture and the recorder hooks: what is
// written, and recorded drawing played back pixel for pixel as drawn.
#include <algorithm>

#include "QuickdrawText.h"
#include "memory/fault_injection.h"
#include "picture_fixture.h"

using namespace picturetest;

namespace {

using RecordingTest = QuickDrawTest;

// Rect fields run top, left, bottom, right, so this frame is 24 rows by 32 columns, which the
// header checks read back as right 32 and bottom 24.
const Rect kFrame{0, 0, 24, 32};

// Copies the whole handle by GetHandleSize rather than by picSize, so a test also sees any bytes
// the handle holds past the recorded size.
std::vector<uint8_t> bytesOf(PicHandle pic) {
  Size n = GetHandleSize(reinterpret_cast<Handle>(pic));
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*pic);
  return std::vector<uint8_t>(p, p + n);
}

// An empty picture is 42 bytes: the 10-byte size and frame header, the 30-byte version 2 opening
// (version opcode, then the 0x0C00 header whose version field starts at byte 16), and the end
// opcode 0x00FF at bytes 40 and 41.
TEST_F(RecordingTest, EmptyPictureHasHeaderAndEnd) {
  PicHandle pic = OpenPicture(&kFrame);
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(port_.picSave, reinterpret_cast<Handle>(pic));
  ClosePicture();
  EXPECT_EQ(port_.picSave, nullptr);
  std::vector<uint8_t> b = bytesOf(pic);
  ASSERT_EQ(b.size(), 42u);
  EXPECT_EQ((**pic).picSize, 42);
  EXPECT_EQ((**pic).picFrame.right, 32);
  EXPECT_EQ((**pic).picFrame.bottom, 24);
  EXPECT_EQ(b[10], 0x00);
  EXPECT_EQ(b[11], 0x11);
  EXPECT_EQ(b[16], 0xFF);  // version -1
  EXPECT_EQ(b[40], 0x00);
  EXPECT_EQ(b[41], 0xFF);
  KillPicture(pic);
}

// Drawn once straight to the port and once while recording, so its masks can be compared;
// PenNormal before the lines puts the pen back to 1 x 1 after the 2 x 1 frame.
void drawScene() {
  Rect r{2, 2, 10, 12};
  PenSize(2, 1);
  FrameRec(&r);
  Rect o{12, 2, 22, 14};
  PaintOval(&o);
  Rect rr{2, 16, 12, 30};
  FrameRoundRect(&rr, 6, 4);
  Rect a{12, 16, 22, 30};
  Pattern gray{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
  FillArc(&a, 45, 180, &gray);
  PenNormal();
  MoveT(0, 23);
  LineT(31, 0);
  LineT(31, 23);
  PolyHandle poly = OpenPoly();
  MoveT(4, 20);
  LineT(8, 14);
  LineT(12, 20);
  LineT(4, 20);
  ClosePoly();
  InvertPoly(poly);
  KillPoly(poly);
  Rect inv{0, 0, 4, 4};
  InvertRec(&inv);
}

TEST_F(RecordingTest, RecordedDrawingPlaysBackAsDrawn) {
  drawScene();
  std::string direct = mask(0, 0, kWidth, kHeight);
  clear();
  PicHandle pic = OpenPicture(&kFrame);
  ASSERT_NE(pic, nullptr);
  drawScene();
  ClosePicture();
  // The pen is hidden while recording: nothing is drawn.
  EXPECT_EQ(mask(0, 0, kWidth, kHeight).find('#'), std::string::npos);
  clear();
  // Playback starts from the same default pen that the direct drawing started from.
  PenNormal();
  DrawPicture(pic, &kFrame);
  EXPECT_EQ(tbx::lastPlaybackFault(), nullptr);
  EXPECT_EQ(mask(0, 0, kWidth, kHeight), direct);
  KillPicture(pic);
}

TEST_F(RecordingTest, StateIsWrittenOnlyOnChange) {
  PicHandle pic = OpenPicture(&kFrame);
  Rect r{0, 0, 4, 4};
  PaintRect(&r);
  PaintRect(&r);
  ClosePicture();
  std::vector<uint8_t> b = bytesOf(pic);
  // After the header: Clip (12 bytes), paintRect (10), paintSameRect (2), end.
  std::vector<uint8_t> tail(b.begin() + 40, b.end());
  ASSERT_EQ(tail.size(), 12u + 10u + 2u + 2u);
  // Byte 1 is the low byte of the Clip opcode 0x0001; paintRect 0x31 follows the 12-byte clip at
  // 13, and the repeated rectangle is written as paintSameRect 0x39 at 23.
  EXPECT_EQ(tail[1], 0x01);
  EXPECT_EQ(tail[13], 0x31);
  EXPECT_EQ(tail[23], 0x39);
  KillPicture(pic);
}

TEST_F(RecordingTest, LargeExtendedPicturesKeepTheirHeader) {
  // Version -2 with 72 dpi in both directions as 16.16 fixed values (0x00480000).
  OpenCPicParams params{{0, 0, 24, 32}, 0x00480000, 0x00480000, -2, 0, 0};
  PicHandle pic = OpenCPicture(&params);
  ASSERT_NE(pic, nullptr);
  // Rectangles shift with i % 20, so each call records a new frameRect and the picture passes
  // 32,767 bytes; picSize is a short, so only its low 16 bits are compared.
  for (int i = 0; i < 4000; ++i) {
    Rect r{static_cast<short>(i % 20), 0, static_cast<short>(i % 20 + 2), 4};
    FrameRec(&r);
  }
  ClosePicture();
  std::vector<uint8_t> b = bytesOf(pic);
  ASSERT_GT(b.size(), 32768u);
  EXPECT_EQ(static_cast<uint16_t>((**pic).picSize), static_cast<uint16_t>(b.size()));
  EXPECT_EQ(b[16], 0xFF);
  EXPECT_EQ(b[17], 0xFE);  // version -2 kept
  EXPECT_EQ(b[20], 0x00);
  EXPECT_EQ(b[21], 0x48);  // 72 dpi kept
  DrawPicture(pic, &kFrame);
  EXPECT_EQ(tbx::lastPlaybackFault(), nullptr);
  KillPicture(pic);
}

// The inner picture takes the drawing; closing it hands recording back to the outer one, which
// stays empty at 42 bytes.
TEST_F(RecordingTest, NestedPicturesRestoreTheOuterOne) {
  PicHandle outer = OpenPicture(&kFrame);
  PicHandle inner = OpenPicture(&kFrame);
  Rect r{0, 0, 4, 4};
  PaintRect(&r);
  ClosePicture();
  EXPECT_EQ(port_.picSave, reinterpret_cast<Handle>(outer));
  ClosePicture();
  EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(outer)), 42);
  EXPECT_GT(GetHandleSize(reinterpret_cast<Handle>(inner)), 42);
  KillPicture(inner);
  KillPicture(outer);
}

}  // namespace


namespace {

// Text with its space extra and a text ratio (StdText's numer and denom).
TEST_F(RecordingTest, RecordedTextPlaysBackAsDrawn) {
  auto draw = [] {
    TextFont(0);
    TextSize(9);
    // 3 << 16 is 3.0 as a fixed value, recorded as opcode 0x0006 followed by 0x00030000.
    SpaceExtra(3 << 16);
    MoveT(1, 9);
    DrawString(reinterpret_cast<ConstStr255Param>("\x03i i"));
    MoveT(1, 22);
    // A numer of (3, 3) over a denom of (2, 2) is recorded as the 0x0010 text ratio opcode.
    StdText(3, "i i", Point{3, 3}, Point{2, 2});
  };
  draw();
  std::string direct = mask(0, 0, kWidth, kHeight);
  ASSERT_NE(direct.find('#'), std::string::npos);
  clear();
  PicHandle pic = OpenPicture(&kFrame);
  draw();
  ClosePicture();
  std::vector<uint8_t> b = bytesOf(pic);
  const uint8_t spExtra[] = {0x00, 0x06, 0x00, 0x03, 0x00, 0x00};
  const uint8_t ratio[] = {0x00, 0x10, 0, 3, 0, 3, 0, 2, 0, 2};
  EXPECT_NE(std::search(b.begin(), b.end(), spExtra, spExtra + 6), b.end());
  EXPECT_NE(std::search(b.begin(), b.end(), ratio, ratio + 10), b.end());
  // Changing the font, size and space extra before playback shows that the picture sets these
  // itself.
  TextFont(3);
  TextSize(24);
  SpaceExtra(0);
  DrawPicture(pic, &kFrame);
  EXPECT_EQ(tbx::lastPlaybackFault(), nullptr);
  EXPECT_EQ(mask(0, 0, kWidth, kHeight), direct);
  KillPicture(pic);
}

// A grow that fails while recording leaves a closed picture that plays,
// and reports the failure; with every later allocation failing too, the
// picture still ends where its last whole opcode did.
TEST_F(RecordingTest, FailedGrowsLeaveAValidClosedPicture) {
  for (tbx::FaultPersistence persistence : {tbx::FaultPersistence::Once, tbx::FaultPersistence::Persistent}) {
    // Fails the nth allocation for n counting up, stopping at the first n that recording no longer
    // reaches.
    for (uint32_t n = 1; n < 400; ++n) {
      SCOPED_TRACE(n);
      tbx::injectAllocationFailure(n, persistence);
      PicHandle pic = OpenPicture(&kFrame);
      for (short i = 0; i < 40; ++i) {
        Rect r{i, 0, static_cast<short>(i + 3), 8};
        PaintRect(&r);
      }
      ClosePicture();
      bool fired = tbx::allocationFailureFired();
      tbx::clearAllocationFailure();
      EXPECT_EQ(port_.picSave, nullptr);
      // The picture is null when the failed allocation was OpenPicture's own.
      if (pic != nullptr) {
        if (fired) {
          EXPECT_EQ(QDError(), memFullErr);
        }
        DrawPicture(pic, &kFrame);
        EXPECT_EQ(tbx::lastPlaybackFault(), nullptr);
        KillPicture(pic);
      }
      if (!fired) break;
    }
  }
}

}  // namespace
