// A QuickDraw session over a 32-bit memory surface with the colour calls,
// memory pixel maps of every depth for transfers, and the colour resource
// fixtures (tools/make_color_rsrc.py) opened on request.
#ifndef TBX_TESTS_COLOR_COLOUR_FIXTURE_H
#define TBX_TESTS_COLOR_COLOUR_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MacMemory.h"
#include "Palettes.h"
#include "Quickdraw.h"
#include "Resources.h"
#include "TBXLib.h"
#include "color/colour_state.h"
#include "kernel/drives.h"
#include "quickdraw/qd_fixture.h"

namespace colourtest {

// Keeps only the high byte of each 16-bit channel and packs them as 0xRRGGBB, so {0xFCFC, 0xF3F3,
// 0x0505} gives 0xFCF305; this is the form every colour comparison in the tests uses.
inline uint32_t xrgb(const RGBColor& c) {
  return (static_cast<uint32_t>(c.red >> 8) << 16) | (static_cast<uint32_t>(c.green >> 8) << 8) | (c.blue >> 8);
}
// Widens each byte by multiplying by 257, so 0xFF becomes 0xFFFF and 0x12 becomes 0x1212; for any
// 24-bit x, xrgb(rgb(x)) returns x.
inline RGBColor rgb(uint32_t x) {
  return RGBColor{static_cast<UInt16>(((x >> 16) & 0xFF) * 257), static_cast<UInt16>(((x >> 8) & 0xFF) * 257),
                  static_cast<UInt16>((x & 0xFF) * 257)};
}

// Pixels in memory at one depth, with the standard table of that depth for
// indexed depths (the 2-bit table being four greys).
class MemoryMap {
 public:
  MemoryMap(int depth, int width, int height) : depth_(depth), width_(width), height_(height) {
    // Rounds the bits in a row up to a whole number of 16-bit words: depth 2 and width 5 is 10
    // bits, giving 2 bytes; depth 32 and width 5 is 160 bits, giving 20 bytes.
    rowBytes_ = ((depth * width + 15) / 16) * 2;
    bytes_.assign(static_cast<size_t>(rowBytes_) * height, 0);
    pm_ = PixMap{};
    pm_.baseAddr = reinterpret_cast<Ptr>(bytes_.data());
    // The high bit marks the structure as a pixel map rather than a one-bit BitMap.
    pm_.rowBytes = static_cast<short>(0x8000 | rowBytes_);
    pm_.bounds = Rect{0, 0, static_cast<short>(height), static_cast<short>(width)};
    pm_.pixelSize = static_cast<short>(depth);
    pm_.pixelType = depth > 8 ? RGBDirect : 0;
    pm_.cmpCount = depth > 8 ? 3 : 1;
    // Direct 16-bit pixels hold 5 bits per component and 32-bit pixels hold 8; indexed depths give
    // their depth as the component size.
    pm_.cmpSize = static_cast<short>(depth == 16 ? 5 : depth > 8 ? 8 : depth);
    if (depth <= 8) {
      // The 2-bit table is built by twoBitTable; other indexed depths ask GetCTable with the depth
      // as the id. The map owns table_ and disposes of it in the destructor.
      table_ = depth == 2 ? twoBitTable() : GetCTable(static_cast<short>(depth));
      pm_.pmTable = table_;
    }
  }
  ~MemoryMap() {
    if (table_ != nullptr) DisposeCTable(table_);
  }
  // Copying is deleted so the owned table is disposed of once, and so pm_.baseAddr never points
  // into another object's bytes_.
  MemoryMap(const MemoryMap&) = delete;
  MemoryMap& operator=(const MemoryMap&) = delete;

  // The PixMap begins with the same fields as a BitMap, so QuickDraw calls can take it through
  // this cast; the flag in rowBytes tells them to read the rest.
  const BitMap* bits() const { return reinterpret_cast<const BitMap*>(&pm_); }
  Rect bounds() const { return pm_.bounds; }
  int depth() const { return depth_; }

  // Returns the raw stored value. 16-bit and 32-bit pixels are read in host byte order, and the
  // top byte of a 32-bit pixel is masked off. Indexed pixels are packed from the most significant
  // bits: at depth 2, x = 5 lies in byte 1 with a shift of (3 - 1) * 2 = 4.
  uint32_t value(int x, int y) const {
    const uint8_t* row = bytes_.data() + static_cast<size_t>(y) * rowBytes_;
    switch (depth_) {
      case 16: {
        uint16_t p;
        std::memcpy(&p, row + 2 * x, 2);
        return p;
      }
      case 32: {
        uint32_t p;
        std::memcpy(&p, row + 4 * x, 4);
        return p & 0xFFFFFF;
      }
      default: {
        int perByte = 8 / depth_;
        int shift = (perByte - 1 - x % perByte) * depth_;
        return (row[x / perByte] >> shift) & ((1u << depth_) - 1);
      }
    }
  }
  // Writes the value with the same layout that value() reads. For indexed depths the mask leaves
  // the neighbouring pixels in the byte untouched. A 32-bit write stores all four bytes of v.
  void setValue(int x, int y, uint32_t v) {
    uint8_t* row = bytes_.data() + static_cast<size_t>(y) * rowBytes_;
    switch (depth_) {
      case 16: {
        uint16_t p = static_cast<uint16_t>(v);
        std::memcpy(row + 2 * x, &p, 2);
        return;
      }
      case 32:
        std::memcpy(row + 4 * x, &v, 4);
        return;
      default: {
        int perByte = 8 / depth_;
        int shift = (perByte - 1 - x % perByte) * depth_;
        uint8_t mask = static_cast<uint8_t>(((1u << depth_) - 1) << shift);
        row[x / perByte] = static_cast<uint8_t>((row[x / perByte] & ~mask) | ((v << shift) & mask));
      }
    }
  }
  // xRGB of a pixel.
  uint32_t colour(int x, int y) const {
    uint32_t v = value(x, y);
    if (depth_ == 32) return v;
    // Expands each 5-bit component to 8 bits by repeating its top 3 bits, so 31 gives 0xFF and 16
    // gives 0x84; this lets a pure 16-bit colour compare equal to its 32-bit form.
    if (depth_ == 16) {
      uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
      return (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
    }
    // For indexed depths the value is used as the index into the map's own table.
    return xrgb((**table_).ctTable[v].rgb);
  }
  // Stores the exact colour (direct depths) or the index of an exact table
  // entry (indexed depths; the colour must be in the table).
  void setColour(int x, int y, uint32_t c) {
    if (depth_ == 32) return setValue(x, y, c);
    // Keeps the top 5 bits of each byte, so 0xFF0000 is stored as 0x7C00.
    if (depth_ == 16)
      return setValue(x, y, (((c >> 19) & 31) << 10) | (((c >> 11) & 31) << 5) | ((c >> 3) & 31));
    // ctSize holds the number of entries minus one. The first entry whose colour matches exactly
    // is chosen.
    int count = (**table_).ctSize + 1;
    for (int i = 0; i < count; ++i)
      if (xrgb((**table_).ctTable[i].rgb) == c) return setValue(x, y, static_cast<uint32_t>(i));
    // Records a non-fatal failure and leaves the pixel as it was, so the test carries on.
    ADD_FAILURE() << "colour " << std::hex << c << " not in the " << std::dec << depth_ << "-bit table";
  }
  void fill(uint32_t c) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) setColour(x, y, c);
  }

 private:
  // Allocates the 8-byte table header plus four 8-byte entries. The levels are 0xFFFF, 0xAAAA,
  // 0x5555 and 0, so index 0 is white and index 3 is black; ctSeed stays zero from the cleared
  // handle.
  static CTabHandle twoBitTable() {
    auto t = reinterpret_cast<CTabHandle>(NewHandleClear(8 + 4 * 8));
    (**t).ctSize = 3;
    for (int i = 0; i < 4; ++i) {
      UInt16 level = static_cast<UInt16>(0xFFFF - i * 0x5555);
      (**t).ctTable[i] = ColorSpec{static_cast<short>(i), {level, level, level}};
    }
    return t;
  }

  int depth_, width_, height_;
  int rowBytes_;
  std::vector<uint8_t> bytes_;
  PixMap pm_;
  CTabHandle table_ = nullptr;
};

// A one-bit BitMap drawn from text rows ('#' black, anything else white).
class TextBitMap {
 public:
  // Every row is taken to be as wide as the first. '#' sets a bit, with pixel 0 in the high bit of
  // byte 0, and rows are padded to an even number of bytes.
  explicit TextBitMap(const std::vector<std::string>& rows) {
    height_ = static_cast<int>(rows.size());
    width_ = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    rowBytes_ = ((width_ + 15) / 16) * 2;
    bytes_.assign(static_cast<size_t>(rowBytes_) * height_, 0);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (rows[y][x] == '#') bytes_[y * rowBytes_ + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    map_ = BitMap{reinterpret_cast<Ptr>(bytes_.data()), static_cast<short>(rowBytes_),
                  Rect{0, 0, static_cast<short>(height_), static_cast<short>(width_)}};
  }
  const BitMap* bits() const { return &map_; }
  Rect bounds() const { return map_.bounds; }
  uint8_t* data() { return bytes_.data(); }
  short rowBytes() const { return static_cast<short>(rowBytes_); }
  // Reads the bits back in the same row form, using '.' for white, so tests can compare whole
  // pictures as string vectors.
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (int y = 0; y < height_; ++y) {
      std::string row;
      for (int x = 0; x < width_; ++x) row += (bytes_[y * rowBytes_ + x / 8] >> (7 - x % 8)) & 1 ? '#' : '.';
      out.push_back(row);
    }
    return out;
  }

 private:
  int width_ = 0, height_ = 0, rowBytes_ = 0;
  std::vector<uint8_t> bytes_;
  BitMap map_{};
};

// Adds, on top of the QuickDraw session, quiet mode, reset file handles, and resource loading
// switched on before the base SetUp runs.
class ColourTest : public QuickDrawTest {
 protected:
  void SetUp() override {
    // Keeps the flags returned by the call; TearDown writes them back under an all-ones mask,
    // after the base TearDown.
    savedFlags_ = TBX_SetFlags(kSessionQuiet, kSessionQuiet, 0, 0);
    tbx::fileHandlesReset();
    SetResLoad(true);
    QuickDrawTest::SetUp();
  }
  void TearDown() override {
    // The fixture file is closed first, then any remaining resource files and file handles, and
    // the base QuickDraw session last.
    if (resFile_ > 0) CloseResFile(resFile_);
    tbx::resourcesCloseAll();
    tbx::fileHandlesCloseAll();
    QuickDrawTest::TearDown();
    TBX_SetFlags(0xFFFFFFFFu, savedFlags_, 0, 0);
  }

  // Opens tests/color/fixtures/colour.rsrc (or an outside fixture).
  short openFixture(const std::string& path = std::string(TBX_SOURCE_DIR) + "/tests/color/fixtures/colour.rsrc") {
    // OpenResFile takes a Pascal string, so the Windows form of the path is given a length byte in
    // front. The reference number is returned and also kept for TearDown.
    std::string windows;
    EXPECT_TRUE(win::windowsFormOf(path, windows)) << path;
    unsigned char name[256] = {static_cast<unsigned char>(windows.size())};
    std::memcpy(name + 1, windows.data(), windows.size());
    resFile_ = OpenResFile(name);
    return resFile_;
  }

  // The port's DC pixel as xRGB.
  uint32_t portPixel(int x, int y) {
    // A COLORREF holds red in its low byte. Swapping the red and blue bytes gives xRGB, so
    // RGB(255, 0, 0) = 0x0000FF becomes 0xFF0000.
    COLORREF c = pixel(x, y);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }

  UInt32 savedFlags_ = 0;
  // Stays zero unless openFixture succeeded, which is how TearDown knows whether to close a file.
  short resFile_ = 0;
};

}  // namespace colourtest

#endif
