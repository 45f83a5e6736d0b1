// Picture comments: the application's comment procedure takes them in
// place of the library, StdComment records them, and playback hands them
// back through PicComment in host order.
#include "picture_fixture.h"

using namespace picturetest;

namespace {

using CommentTest = QuickDrawTest;

const Rect kFrame{0, 0, 24, 32};

struct Seen {
  short kind;
  short size;
  std::vector<uint8_t> data;
};
std::vector<Seen>* gSeen = nullptr;

void commentProc(short kind, short size, Handle data) {
  Seen s{kind, size, {}};
  if (data != nullptr && size > 0) s.data.assign(*data, *data + size);
  gSeen->push_back(s);
}

std::vector<uint8_t> bytesOf(PicHandle pic) {
  Size n = GetHandleSize(reinterpret_cast<Handle>(pic));
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*pic);
  return std::vector<uint8_t>(p, p + n);
}

// Hands the port's comments to commentProc while it lives.
class CommentCatcher {
 public:
  CommentCatcher(CGrafPort& port, std::vector<Seen>& seen) : port_(port) {
    gSeen = &seen;
    SetStdCProcs(&procs_);
    procs_.commentProc = &commentProc;
    port_.grafProcs = &procs_;
  }
  ~CommentCatcher() {
    port_.grafProcs = nullptr;
    gSeen = nullptr;
  }

 private:
  CGrafPort& port_;
  CQDProcs procs_;
};

Handle handleOf(std::initializer_list<uint8_t> bytes) {
  Handle h = NewHandle(static_cast<Size>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), reinterpret_cast<uint8_t*>(*h));
  return h;
}

// Kind 200 (two 16-bit fields, then a 32-bit one) goes into the picture
// big-endian and comes back in host order; the caller's handle is unchanged.
TEST_F(CommentTest, RecordedCommentsPlayBackThroughTheProcedure) {
  const uint8_t host[8] = {0x01, 0x00, 0x5A, 0x00, 0x04, 0x03, 0x02, 0x01};  // 1, 90, 0x01020304
  Handle data = handleOf({host[0], host[1], host[2], host[3], host[4], host[5], host[6], host[7]});
  PicHandle pic = OpenPicture(&kFrame);
  ASSERT_NE(pic, nullptr);
  PicComment(190, 0, nullptr);
  PicComment(200, 8, data);
  ClosePicture();
  EXPECT_EQ(std::memcmp(*data, host, 8), 0);
  std::vector<uint8_t> b = bytesOf(pic);
  // After the header: ShortComment 190 (4 bytes), LongComment 200 with 8
  // bytes of data (14), end.
  const std::vector<uint8_t> expected = {0x00, 0xA0, 0x00, 0xBE, 0x00, 0xA1, 0x00, 0xC8, 0x00, 0x08, 0x00,
                                         0x01, 0x00, 0x5A, 0x01, 0x02, 0x03, 0x04, 0x00, 0xFF};
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 40, b.end()), expected);

  std::vector<Seen> seen;
  {
    CommentCatcher catcher(port_, seen);
    DrawPicture(pic, &kFrame);
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].kind, 190);
  EXPECT_EQ(seen[0].size, 0);
  EXPECT_EQ(seen[1].kind, 200);
  EXPECT_EQ(seen[1].data, std::vector<uint8_t>(host, host + 8));
  DisposeHandle(data);
  KillPicture(pic);
}

// A port whose comment procedure is set records nothing itself; playback
// into a picture being recorded records the comments again.
TEST_F(CommentTest, TheProcedureTakesCommentsInsteadOfTheRecorder) {
  std::vector<Seen> seen;
  PicHandle pic = nullptr;
  {
    CommentCatcher catcher(port_, seen);
    pic = OpenPicture(&kFrame);
    PicComment(191, 0, nullptr);
    ClosePicture();
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(pic)), 42);

  PicHandle source = pictureOf(kFrame, version2(kFrame, {0x00, 0xA0, 0x00, 0xBF}));
  PicHandle copy = OpenPicture(&kFrame);
  DrawPicture(source, &kFrame);
  ClosePicture();
  std::vector<uint8_t> b = bytesOf(copy);
  ASSERT_GE(b.size(), 4u);
  EXPECT_EQ(std::vector<uint8_t>(b.end() - 4, b.end() - 2), (std::vector<uint8_t>{0x00, 0xBF}));
  KillPicture(copy);
  KillPicture(source);
  KillPicture(pic);
}

}  // namespace
