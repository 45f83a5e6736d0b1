// The library's playback against an independent decoder (ImageMagick's
// convert, run as an outside program), pixel for pixel, for the outside
// pictures that hold only pixel opcodes; and recorded pictures read back by
// that decoder. Skipped where /usr/bin/convert is missing.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "color/colour_fixture.h"
#include "picture_fixture.h"

using namespace colourtest;
using namespace picturetest;

namespace {

constexpr const char* kConvert = "/usr/bin/convert";

struct Decoded {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// Runs the decoder on `path` and reads its binary PPM output.
bool decode(const std::string& path, Decoded& out) {
  std::string command = std::string(kConvert) + " 'PICT:" + path + "' ppm:- 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  if (pclose(pipe) != 0) return false;
  int maxValue = 0, consumed = 0;
  std::string head(bytes.begin(), bytes.begin() + static_cast<long>(std::min<size_t>(bytes.size(), 64)));
  if (std::sscanf(head.c_str(), "P6 %d %d %d%n", &out.width, &out.height, &maxValue, &consumed) != 3 ||
      maxValue != 255)
    return false;
  size_t start = static_cast<size_t>(consumed) + 1;
  size_t size = static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 3;
  if (bytes.size() < start + size) return false;
  out.rgb.assign(bytes.begin() + static_cast<long>(start), bytes.begin() + static_cast<long>(start + size));
  return true;
}

// A port over a white memory surface of its own size.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{40, width, -height, 1, 32, BI_RGB, 0, 2800, 2800, 0, 0};
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    previous_ = SelectObject(dc_, bitmap_);
    PatBlt(dc_, 0, 0, width, height, WHITENESS);
    GetPort(&saved_);
    OpenPortForHDC(&port_, dc_);
    Rect bounds{0, 0, static_cast<short>(height), static_cast<short>(width)};
    port_.portRect = bounds;
    ClipRect(&bounds);
  }
  ~Canvas() {
    CloseCPort(&port_);
    SetPort(saved_);
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  COLORREF pixel(int x, int y) const { return win::gdi::surfacePixel(dc_, x, y) & 0xFFFFFF; }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ previous_;
  CGrafPort port_{};
  GrafPtr saved_ = nullptr;
};

class OutsideDecoderTest : public ColourTest {
 protected:
  void SetUp() override {
    ColourTest::SetUp();
    if (access(kConvert, X_OK) != 0) GTEST_SKIP() << kConvert << " is missing: install imagemagick to run";
    char pattern[] = "/tmp/tbx-pictures-XXXXXX";
    directory_ = mkdtemp(pattern);
  }
  void TearDown() override {
    if (!directory_.empty()) std::filesystem::remove_all(directory_);
    ColourTest::TearDown();
  }
  std::string directory_;
};

// A component of ours against the decoder's: the decoder widens 5-bit
// components by shifting (c << 3), the format's playback by (c * 33) >> 2,
// so a 16-bit picture's components may differ exactly so.
bool sameComponent(int ours, int theirs, bool sixteenBit) {
  if (ours == theirs) return true;
  return sixteenBit && (ours >> 3) == (theirs >> 3) && (theirs & 7) == 0;
}

TEST_F(OutsideDecoderTest, PixelPicturesAgreeWithTheDecoder) {
  struct Case {
    const char* name;
    bool sixteenBit;
  };
  // mire32.pict is left out: the decoder refuses its packed rows ("unable
  // to uncompress image"), which the library plays.
  const Case cases[] = {{"16bit.pict", true}, {"32bit.pict", false}, {"mire16.pict", true},
                        {"BLK.PCT", false},   {"FLAG_B24.PCT", false}, {"TRU256.PCT", false},
                        {"VENUS.PCT", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decoded theirs;
    ASSERT_TRUE(decode(std::string(TBX_FIXTURES_DIR) + "/pict/" + c.name, theirs));
    PicHandle pic = fixturePicture(readFixture(c.name));
    ASSERT_NE(pic, nullptr);
    Canvas canvas(theirs.width, theirs.height);
    // The decoder draws at the source rectangle's size (at its resolution,
    // version -2), and so do we here; it may add a column or row of its own
    // beyond it, which is not compared.
    std::vector<uint8_t> file = readFixture(c.name);
    const uint8_t* header = file.data() + 512 + 10 + 6;
    Rect dst = (**pic).picFrame;
    if (static_cast<int16_t>(tbx::readU16(header)) == -2)
      dst = Rect{static_cast<short>(tbx::readU16(header + 12)), static_cast<short>(tbx::readU16(header + 14)),
                 static_cast<short>(tbx::readU16(header + 16)), static_cast<short>(tbx::readU16(header + 18))};
    OffsetRec(&dst, static_cast<short>(-dst.left), static_cast<short>(-dst.top));
    DrawPicture(pic, &dst);
    KillPicture(pic);
    EXPECT_EQ(tbx::lastPlaybackFault(), nullptr);
    int differing = 0;
    for (int y = 0; y < std::min<int>(theirs.height, dst.bottom); ++y)
      for (int x = 0; x < std::min<int>(theirs.width, dst.right); ++x) {
        COLORREF ours = canvas.pixel(x, y);
        const uint8_t* t = theirs.rgb.data() + (static_cast<size_t>(y) * theirs.width + x) * 3;
        if (!sameComponent(GetRValue(ours), t[0], c.sixteenBit) ||
            !sameComponent(GetGValue(ours), t[1], c.sixteenBit) || !sameComponent(GetBValue(ours), t[2], c.sixteenBit))
          ++differing;
      }
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(OutsideDecoderTest, RecordedPicturesAreReadBackByTheDecoder) {
  // Each recorded depth: 1-bit packed, 8-bit, 16-bit and 32-bit sources.
  for (int depth : {1, 8, 16, 32}) {
    SCOPED_TRACE(depth);
    MemoryMap src(depth, 40, 6);
    const uint32_t greys[] = {0x000000, 0xFFFFFF};
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 40; ++x)
        src.setColour(x, y, depth >= 16 ? static_cast<uint32_t>((x * 6) << 16 | (y * 40) << 8 | 0x80)
                                        : greys[(x / 3 + y) % 2]);
    Rect r{0, 0, 6, 40};
    // The decoder takes the recorded clip for the image's bounds: a wide
    // open clip (the port's default) it refuses.
    ClipRect(&r);
    OpenCPicParams params{r, 0x00480000, 0x00480000, -2, 0, 0};
    PicHandle pic = OpenCPicture(&params);
    ASSERT_NE(pic, nullptr);
    CopyBits(src.bits(), &port()->portBits, &r, &r, srcCopy, nullptr);
    ClosePicture();
    // The file: 512 bytes of header, the picture with its header big-endian.
    Size size = GetHandleSize(reinterpret_cast<Handle>(pic));
    std::vector<uint8_t> file(512 + static_cast<size_t>(size), 0);
    std::memcpy(file.data() + 512, *pic, static_cast<size_t>(size));
    tbx::writeU16(file.data() + 512, static_cast<uint16_t>((**pic).picSize));
    for (int i = 0; i < 4; ++i)
      tbx::writeU16(file.data() + 514 + 2 * i, static_cast<uint16_t>((&(**pic).picFrame.top)[i]));
    KillPicture(pic);
    std::string path = directory_ + "/recorded.pict";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    Decoded theirs;
    ASSERT_TRUE(decode(path, theirs));
    ASSERT_EQ(theirs.width, 40);
    ASSERT_EQ(theirs.height, 6);
    int differing = 0;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 40; ++x) {
        uint32_t want = src.colour(x, y);
        const uint8_t* t = theirs.rgb.data() + (static_cast<size_t>(y) * 40 + x) * 3;
        if (!sameComponent(static_cast<int>(want >> 16), t[0], depth == 16) ||
            !sameComponent(static_cast<int>((want >> 8) & 0xFF), t[1], depth == 16) ||
            !sameComponent(static_cast<int>(want & 0xFF), t[2], depth == 16))
          ++differing;
      }
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
