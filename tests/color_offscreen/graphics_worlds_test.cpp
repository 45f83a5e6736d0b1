// Graphics worlds and ports bound to application pixels, checked by the
// pixels read back from memory and from the window surface.
#include <cstring>
#include <vector>

#include "MacErrors.h"
#include "QDOffscreen.h"
#include "color/colour_fixture.h"

using namespace colourtest;

namespace {

class OffscreenTest : public ColourTest {};

// Reads the 32-bit pixel at column x, row y counted from the map's first pixel, using rowBytes
// without its flag bits; for example, (2, 1) is read at offset rowBytes + 8. memcpy avoids an
// unaligned read, and the top byte is dropped so only RGB is compared.
uint32_t pixel32(PixMapHandle pm, int x, int y) {
  const PixMap& m = **pm;
  uint32_t v;
  std::memcpy(&v, m.baseAddr + static_cast<size_t>(y) * (m.rowBytes & 0x3FFF) + 4 * x, 4);
  return v & 0xFFFFFF;
}

TEST_F(OffscreenTest, AWorldAddressesItsBoundsAndDrawsIntoRealPixels) {
  GWorldPtr world = nullptr;
  // Top 10, left 20, bottom 110, right 220: 100 rows of 200 columns.
  Rect bounds{10, 20, 110, 220};
  ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
  ASSERT_NE(world, nullptr);
  GrafPtr current;
  GetPort(&current);
  EXPECT_EQ(current, port());  // the caller's port is current again
  auto* wp = reinterpret_cast<GrafPtr>(world);
  EXPECT_EQ(std::memcmp(&wp->portRect, &bounds, sizeof(Rect)), 0);
  // The clip region of a new world equals its bounds.
  EXPECT_EQ(std::memcmp(&(**wp->clipRgn).rgnBBox, &bounds, sizeof(Rect)), 0);
  PixMapHandle pm = GetGWorldPixMap(world);
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ((**pm).pixelSize, 32);
  EXPECT_GE((**pm).rowBytes & 0x3FFF, 200 * 4);

  // Drawing at the bounds' top-left reaches the first pixel in memory.
  SetGWorld(world, nullptr);
  // Rows 10 and 11, columns 20 to 22, are the world's local pixels (0..2, 0..1), so column 3 stays
  // white.
  Rect r{10, 20, 12, 23};
  PaintRect(&r);
  Ptr base = GetPixBaseAddr(pm);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(pixel32(pm, 0, 0), 0x000000u);
  EXPECT_EQ(pixel32(pm, 2, 1), 0x000000u);
  EXPECT_EQ(pixel32(pm, 3, 0), 0xFFFFFFu);
  // The application writes every row of the map through the base address.
  int32_t rowBytes = (**pm).rowBytes & 0x3FFF;
  // Clears row 99, the last row, so pixel (199, 99) reads black.
  std::memset(base + static_cast<size_t>(99) * rowBytes, 0, static_cast<size_t>(rowBytes));
  EXPECT_EQ(pixel32(pm, 199, 99), 0x000000u);

  // CopyBits to the window shows both.
  SetPort(port());
  // The source covers all 100 rows and the first 32 columns, placed at the window's origin.
  Rect src{10, 20, 110, 52}, dst{0, 0, 100, 32};
  CopyBits(reinterpret_cast<BitMap*>(*pm), &port()->portBits, &src, &dst, srcCopy, nullptr);
  // The painted 3 by 2 block shows in the top-left corner of the window.
  EXPECT_EQ(mask(0, 0, 5, 3), "###..|###..|.....");
  EXPECT_EQ(pixel(31, 23), 0xFFFFFFu);
  DisposeGWorld(world);
}

TEST_F(OffscreenTest, WorldsOfEveryDepthKeepToolboxLayout) {
  struct Case {
    short depth;
    uint32_t black;  // the pixel value PaintRect leaves
  } cases[] = {{1, 1}, {4, 15}, {8, 255}, {16, 0}, {32, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    GWorldPtr world = nullptr;
    Rect bounds{0, 0, 9, 17};
    ASSERT_EQ(NewGWorld(&world, c.depth, &bounds, nullptr, nullptr, 0), noErr);
    PixMapHandle pm = GetGWorldPixMap(world);
    EXPECT_EQ((**pm).pixelSize, c.depth);
    SetGWorld(world, nullptr);
    EraseRect(&bounds);
    Rect r{0, 0, 1, 1};
    PaintRect(&r);
    const auto* row = reinterpret_cast<const uint8_t*>(GetPixBaseAddr(pm));
    // Below 8 bits the first pixel is in the top bits of the byte: at depth 4 a byte of 0xF0
    // shifted right by 4 gives 15.
    uint32_t first = c.depth >= 8 ? row[0] : static_cast<uint32_t>(row[0] >> (8 - c.depth));
    // A 16-bit pixel is read as two bytes, low byte first.
    if (c.depth == 16) first = static_cast<uint32_t>(row[0] | (row[1] << 8));
    EXPECT_EQ(first, c.black);
    // The window port is made current again so the world is not current while it is disposed.
    SetPort(port());
    DisposeGWorld(world);
  }
}

TEST_F(OffscreenTest, AChangedTableReachesTheWorldsDrawing) {
  // The application gives entry 5 of an 8-bit world's table a colour of its
  // own and calls CTabChanged: painting in that colour lands on index 5.
  GWorldPtr world = nullptr;
  Rect bounds{0, 0, 4, 8};
  ASSERT_EQ(NewGWorld(&world, 8, &bounds, nullptr, nullptr, 0), noErr);
  PixMapHandle pm = GetGWorldPixMap(world);
  CTabHandle own = (**pm).pmTable;
  // Multiplying by 257 widens each 8-bit value to 16 bits, so 12 becomes 0x0C0C.
  RGBColor mine{12 * 257, 34 * 257, 56 * 257};
  (**own).ctTable[5].rgb = mine;
  CTabChanged(own);
  SetGWorld(world, nullptr);
  RGBForeColor(&mine);
  Rect r{0, 0, 1, 1};
  PaintRect(&r);
  EXPECT_EQ(static_cast<uint8_t>(GetPixBaseAddr(pm)[0]), 5);
  SetPort(port());
  DisposeGWorld(world);
}

TEST_F(OffscreenTest, RefusedWorlds) {
  // world starts non-null so the test can show that a failed call resets it to nullptr.
  GWorldPtr world = reinterpret_cast<GWorldPtr>(port());
  // 4096 columns at 4 bytes is 16384 bytes per row, past 0x3FFE; the empty rectangle has zero
  // height.
  Rect wide{0, 0, 10, 4096}, empty{0, 0, 0, 10}, ok{0, 0, 10, 10};
  EXPECT_EQ(NewGWorld(&world, 32, &wide, nullptr, nullptr, 0), -1);  // rowBytes over 0x3FFE
  EXPECT_EQ(world, nullptr);
  EXPECT_EQ(QDError(), pixMapTooDeepErr);
  EXPECT_EQ(NewGWorld(&world, 32, &empty, nullptr, nullptr, 0), paramErr);
  // Depth 3 is not one of the supported depths.
  EXPECT_EQ(NewGWorld(&world, 3, &ok, nullptr, nullptr, 0), cDepthErr);
  EXPECT_EQ(world, nullptr);
  // Failed calls leave the caller's port current.
  GrafPtr current;
  GetPort(&current);
  EXPECT_EQ(current, port());
}

TEST_F(OffscreenTest, WorldsSharingADCOutliveEachOther) {
  GWorldPtr a = nullptr, b = nullptr;
  Rect bounds{0, 0, 8, 8};
  // Both worlds are made with noNewDevice; after a is disposed, b must still draw.
  ASSERT_EQ(NewGWorld(&a, 32, &bounds, nullptr, nullptr, noNewDevice), noErr);
  ASSERT_EQ(NewGWorld(&b, 32, &bounds, nullptr, nullptr, noNewDevice), noErr);
  DisposeGWorld(a);
  SetGWorld(b, nullptr);
  Rect r{2, 2, 4, 4};
  PaintRect(&r);
  EXPECT_EQ(pixel32(GetGWorldPixMap(b), 3, 3), 0x000000u);
  EXPECT_EQ(pixel32(GetGWorldPixMap(b), 1, 1), 0xFFFFFFu);
  DisposeGWorld(b);
  GrafPtr current;
  GetPort(&current);
  // Disposing the current world leaves some other port current.
  EXPECT_NE(current, reinterpret_cast<GrafPtr>(b));
}

TEST_F(OffscreenTest, PixelsStateIsOneWord) {
  GWorldPtr world = nullptr;
  Rect bounds{0, 0, 4, 4};
  ASSERT_EQ(NewGWorld(&world, 8, &bounds, nullptr, nullptr, 0), noErr);
  PixMapHandle pm = GetGWorldPixMap(world);
  SetPixelsState(pm, 0);
  EXPECT_TRUE(LockPixels(pm));
  EXPECT_EQ(GetPixelsState(nullptr) & pixelsLocked, static_cast<GWorldFlags>(pixelsLocked));
  AllowPurgePixels(pm);
  UnlockPixels(pm);
  // After unlocking, only the purgeable flag remains; NoPurgePixels then clears it.
  EXPECT_EQ(GetPixelsState(pm), static_cast<GWorldFlags>(pixelsPurgeable));
  NoPurgePixels(pm);
  EXPECT_EQ(GetPixelsState(pm), 0u);
  DisposeGWorld(world);
}

TEST_F(OffscreenTest, SetPortBitsBindsWritesBackAndClearsPadding) {
  GrafPort old{};
  ASSERT_EQ(OpenPort(&old), 1);
  // In 1-bit pixels 0xFF is eight black pixels; zeroing the first 2 bytes of each row makes pixels
  // 0 to 15 white and leaves 16 to 19 black, along with the padding bits 20 to 31.
  std::vector<uint8_t> bits(4 * 10, 0xFF);  // 20 pixels wide, rows of 4 bytes
  for (size_t y = 0; y < 10; ++y) std::memset(bits.data() + y * 4, 0, 2);  // left 16 white
  BitMap bm{reinterpret_cast<Ptr>(bits.data()), 4, Rect{0, 0, 10, 20}};
  ASSERT_TRUE(SetPortBits(&bm));
  EXPECT_LT(reinterpret_cast<uintptr_t>(old.portBits.baseAddr), 32u);  // a slot number
  // Rows 1 and 2, columns 1 to 3.
  Rect r{1, 1, 3, 4};
  PaintRect(&r);
  BitMap none{reinterpret_cast<Ptr>(static_cast<uintptr_t>(0x8001)), 0, Rect{0, 0, 1, 1}};
  ASSERT_TRUE(SetPortBits(&none));  // ends the binding
  EXPECT_EQ(bits[0], 0x00);
  // Bits run most significant first, so pixels 1 to 3 of byte 0 give 0111 0000.
  EXPECT_EQ(bits[4], 0x70);                    // row 1: pixels 1-3
  EXPECT_EQ(bits[4 * 2 + 2], 0xF0);            // pixels 16-19 kept black
  // Byte 2 keeps pixels 16 to 19 (0xF0) while pixels 20 to 23 and all of byte 3 lie beyond the
  // 20-pixel width and come back cleared.
  EXPECT_EQ(bits[4 * 2 + 3], 0x00);            // padding cleared
  ClosePort(&old);
  SetPort(port());
}

TEST_F(OffscreenTest, ClosingABoundPortWritesBack) {
  GrafPort old{};
  ASSERT_EQ(OpenPort(&old), 1);
  std::vector<uint8_t> bits(2 * 8, 0);
  // Bounds of 8 rows by 16 columns at 2 bytes per row, with top-left (5, 5).
  BitMap bm{reinterpret_cast<Ptr>(bits.data()), 2, Rect{5, 5, 13, 21}};
  ASSERT_TRUE(SetPortBits(&bm));
  Rect r{5, 5, 6, 7};  // the bounds' top-left is the first pixel
  PaintRect(&r);
  // ClosePort writes the bound pixels back without an explicit unbinding.
  ClosePort(&old);
  EXPECT_EQ(bits[0], 0xC0);
  // Byte 2 is the start of row 1, which was not painted.
  EXPECT_EQ(bits[2], 0x00);
  SetPort(port());
}

uintptr_t baseOf(const GrafPort& p) {
  Ptr base;
  std::memcpy(&base, &p.portBits.baseAddr, sizeof(base));  // the record is packed
  return reinterpret_cast<uintptr_t>(base);
}

TEST_F(OffscreenTest, AllSlotsTakenFailsInOrder) {
  // 33 ports compete for 32 slots; each gets its own 4 bytes of pixels (2 rows of 2 bytes).
  std::vector<GrafPort> ports(33);
  std::vector<uint8_t> bits(2 * 2 * 33, 0);
  int bound = 0;
  for (int i = 0; i < 33; ++i) {
    ASSERT_EQ(OpenPort(&ports[i]), 1);
    BitMap bm{reinterpret_cast<Ptr>(bits.data() + 4 * i), 2, Rect{0, 0, 2, 8}};
    uintptr_t before = baseOf(ports[i]);
    if (SetPortBits(&bm)) {
      ++bound;
    } else {
      // A refused binding leaves the port's base address as it was.
      EXPECT_EQ(baseOf(ports[i]), before);
    }
  }
  EXPECT_EQ(bound, 32);
  for (GrafPort& p : ports) ClosePort(&p);
  SetPort(port());
}

TEST_F(OffscreenTest, ColourPortsAndNilPixMaps) {
  PixMapHandle before = GetGWorldPixMap(&port_);
  BitMap bm{reinterpret_cast<Ptr>(before), 2, Rect{0, 0, 1, 1}};
  // A BitMap whose base address holds the port's current pixel map handle is accepted and leaves
  // that map in place; SetPortPix(nullptr) returns false and also changes nothing.
  EXPECT_TRUE(SetPortBits(&bm));
  EXPECT_EQ(GetGWorldPixMap(&port_), before);
  EXPECT_FALSE(SetPortPix(nullptr));
  EXPECT_EQ(GetGWorldPixMap(&port_), before);
}

TEST_F(OffscreenTest, SetPortPixDrawsIntoApplicationPixels) {
  MemoryMap map(8, 6, 4);
  map.fill(0xFFFFFF);
  auto handle = reinterpret_cast<PixMapHandle>(NewHandleClear(sizeof(PixMap)));
  // The memory map's PixMap record is copied into a fresh handle so SetPortPix receives a handle.
  std::memcpy(*handle, map.bits(), sizeof(PixMap));
  PixMapHandle own = GetGWorldPixMap(&port_);
  ASSERT_TRUE(SetPortPix(handle));
  Rect r{1, 1, 2, 3};
  PaintRect(&r);
  // The pixels are checked only after the port's own map is restored.
  ASSERT_TRUE(SetPortPix(own));
  EXPECT_EQ(map.colour(1, 1), 0x000000u);
  EXPECT_EQ(map.colour(2, 1), 0x000000u);
  // The painted rectangle is row 1, columns 1 and 2, so column 3 and pixel (0, 0) stay white.
  EXPECT_EQ(map.colour(3, 1), 0xFFFFFFu);
  EXPECT_EQ(map.colour(0, 0), 0xFFFFFFu);
  DisposeHandle(reinterpret_cast<Handle>(handle));
}

}  // namespace
