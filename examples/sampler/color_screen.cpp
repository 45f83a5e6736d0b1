// The colour screen: the 8-bit system colour table, a colour wheel made
// with HSV2RGB, pixel patterns, CopyBits between depths with scaling, a
// table of every transfer mode (source over destination), and masks with
// CopyMask, CalcMask and SeedFill.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "MacMemory.h"
#include "Quickdraw.h"
#include "screens.h"

namespace {

// Takes left, top, right, bottom and reorders them into Rect's top, left, bottom, right fields.
Rect makeRect(int left, int top, int right, int bottom) {
  return Rect{static_cast<short>(top), static_cast<short>(left), static_cast<short>(bottom), static_cast<short>(right)};
}

// Multiplying by 257 maps 0..255 exactly onto 0..65535; for example 0xFF gives 65535 and 0x80
// gives 32896.
RGBColor rgbOf(uint32_t xrgb) {
  return RGBColor{static_cast<UInt16>(((xrgb >> 16) & 0xFF) * 257), static_cast<UInt16>(((xrgb >> 8) & 0xFF) * 257),
                  static_cast<UInt16>((xrgb & 0xFF) * 257)};
}

// Pixels in memory at one depth; indexed depths use the standard table.
class Pixels {
 public:
  // Rows are rounded up to whole 16-bit words. For depth 2 and width 24 that is 48 bits,
  // (48+15)/16 = 3 words, so 6 bytes; for depth 32 and width 176 it is 704 bytes.
  Pixels(int depth, int width, int height) : width_(width), height_(height) {
    rowBytes_ = ((depth * width + 15) / 16) * 2;
    bytes_.assign(static_cast<size_t>(rowBytes_) * height, 0);
    map_ = PixMap{};
    map_.baseAddr = reinterpret_cast<Ptr>(bytes_.data());
    // The top bit of rowBytes tells QuickDraw that this is a PixMap and not a plain BitMap.
    map_.rowBytes = static_cast<short>(0x8000 | rowBytes_);
    map_.bounds = makeRect(0, 0, width, height);
    map_.pixelSize = static_cast<short>(depth);
    // Deeper than 8 bits means direct RGB with three components: 5 bits each at depth 16 and 8
    // bits each at depth 32.
    map_.pixelType = depth > 8 ? RGBDirect : 0;
    map_.cmpCount = depth > 8 ? 3 : 1;
    map_.cmpSize = static_cast<short>(depth == 16 ? 5 : depth > 8 ? 8 : depth);
    // Only indexed depths take a table; for direct depths PixMap{} leaves pmTable null, which the
    // destructor relies on.
    if (depth <= 8) map_.pmTable = GetCTable(static_cast<short>(depth == 2 ? 1 : depth));
  }
  ~Pixels() {
    if (map_.pmTable != nullptr) DisposeCTable(map_.pmTable);
  }
  Pixels(const Pixels&) = delete;
  Pixels& operator=(const Pixels&) = delete;

  // The cast lets the PixMap go wherever CopyBits and CopyMask expect a BitMap; the rowBytes flag
  // tells them apart.
  const BitMap* bits() const { return reinterpret_cast<const BitMap*>(&map_); }
  Rect bounds() const { return map_.bounds; }
  // No bounds check: y must lie in 0..height-1.
  uint8_t* row(int y) { return bytes_.data() + static_cast<size_t>(y) * rowBytes_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_, height_, rowBytes_;
  std::vector<uint8_t> bytes_;
  PixMap map_;
};

// The 256 colours of the standard 8-bit table, 16 to a row.
void drawSystemTable(int left, int top) {
  drawLabel(static_cast<short>(left), static_cast<short>(top - 8), "8-bit system colour table");
  CTabHandle table = GetCTable(8);
  if (table == nullptr) return;
  for (int i = 0; i < 256; ++i) {
    RGBColor c = (**table).ctTable[i].rgb;
    RGBForeColor(&c);
    // An 11-pixel pitch with 10-pixel squares leaves a one-pixel gap. Entry 17, for example, sits
    // in column 1 of row 1, at left+11, top+11.
    Rect r = makeRect(left + (i % 16) * 11, top + (i / 16) * 11, left + (i % 16) * 11 + 10, top + (i / 16) * 11 + 10);
    PaintRect(&r);
  }
  // Restores black for the labels and drawing that follow.
  ForeColor(blackColor);
  DisposeCTable(table);
}

// A wheel of hues around, saturation outward, drawn into 32-bit pixels and
// copied onto the screen.
void drawColourWheel(int left, int top, int size) {
  drawLabel(static_cast<short>(left), static_cast<short>(top - 8), "HSV2RGB colour wheel");
  Pixels wheel(32, size, size);
  // With size 176 the centre is 87.5, so pixel centres lie symmetrically around it.
  double centre = (size - 1) / 2.0;
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(wheel.row(y));
    for (int x = 0; x < size; ++x) {
      double dx = x - centre, dy = y - centre, distance = std::sqrt(dx * dx + dy * dy);
      if (distance > centre) {
        row[x] = 0xFFFFFF;
        continue;
      }
      // y is negated because rows run downward, making hue run anticlockwise from the right.
      // Dividing by 2π gives a fraction, and negative values wrap into 0..1; the pixel straight
      // above the centre gives π/2, that is 0.25.
      double angle = std::atan2(-dy, dx) / (2 * M_PI);
      if (angle < 0) angle += 1;
      // Hue from the angle, saturation from the distance out to the rim, value always full.
      HSVColor hsv{static_cast<UInt16>(angle * 65535), static_cast<UInt16>(distance / centre * 65535), 65535};
      RGBColor c;
      HSV2RGB(&hsv, &c);
      // Keeps the high byte of each 16-bit component and packs them as 0x00RRGGBB.
      row[x] = (static_cast<uint32_t>(c.red >> 8) << 16) | (static_cast<uint32_t>(c.green >> 8) << 8) | (c.blue >> 8);
    }
  }
  GrafPtr port;
  GetPort(&port);
  Rect src = wheel.bounds(), dst = makeRect(left, top, left + size, top + size);
  // The source and destination are the same size, so this copy does not scale.
  CopyBits(wheel.bits(), &port->portBits, &src, &dst, srcCopy, nullptr);
}

void drawPixelPatterns(int left, int top) {
  drawLabel(static_cast<short>(left), static_cast<short>(top - 8), "RGB pixel patterns");
  const uint32_t colours[] = {0xCC3333, 0x33AA55, 0x3355CC, 0xEEBB22};
  for (int i = 0; i < 4; ++i) {
    PixPatHandle pp = NewPixPat();
    // If no pattern can be had, that square is left undrawn.
    if (pp == nullptr) continue;
    RGBColor c = rgbOf(colours[i]);
    MakeRGBPat(pp, &c);
    // A 2 x 2 grid of 72-pixel squares on an 80-pixel pitch.
    Rect r = makeRect(left + (i % 2) * 80, top + (i / 2) * 80, left + (i % 2) * 80 + 72, top + (i / 2) * 80 + 72);
    FillCRect(&r, pp);
    DisposePixPat(pp);
  }
}

// One small picture at every depth, copied at twice its size.
void drawDepths(int left, int top) {
  drawLabel(static_cast<short>(left), static_cast<short>(top - 8),
            "CopyBits from 1, 2, 4, 8, 16 and 32 bits, scaled 2x and 3x");
  GrafPtr port;
  GetPort(&port);
  const int depths[] = {1, 2, 4, 8, 16, 32};
  for (int k = 0; k < 6; ++k) {
    int depth = depths[k];
    Pixels picture(depth, 24, 24);
    for (int y = 0; y < 24; ++y) {
      uint8_t* row = picture.row(y);
      for (int x = 0; x < 24; ++x) {
        uint32_t value;
        if (depth <= 8) {
          int levels = 1 << depth;
          // The index changes every 3 x 3 block and wraps at the depth's number of levels, so 1
          // bit alternates 0 and 1.
          value = static_cast<uint32_t>(((x / 3) + (y / 3) * 3) % levels);
          // Pixels are packed starting from the high bits. For depth 2 and x = 5, perByte is 4 and
          // shift is (3 - 1) * 2 = 4, so the pixel takes bits 5..4 of byte 1.
          int perByte = 8 / depth, shift = (perByte - 1 - x % perByte) * depth;
          // OR-ing is enough because the constructor zeroed the bytes.
          row[x / perByte] = static_cast<uint8_t>(row[x / perByte] | (value << shift));
        } else if (depth == 16) {
          // Red follows x in bits 10..14, green follows y in bits 5..9, and blue is fixed at 16;
          // x*31/23 maps 0..23 onto 0..31. memcpy stores the value in host byte order.
          uint16_t p = static_cast<uint16_t>(((x * 31 / 23) << 10) | ((y * 31 / 23) << 5) | 16);
          std::memcpy(row + 2 * x, &p, 2);
        } else {
          // Green follows x and blue follows y, with red fixed at 0x40.
          uint32_t p = (static_cast<uint32_t>(x * 255 / 23) << 8) | static_cast<uint32_t>(y * 255 / 23) | 0x400000;
          std::memcpy(row + 4 * x, &p, 4);
        }
      }
    }
    Rect src = picture.bounds();
    // Depths 1, 4 and 16 are scaled 2x and depths 2, 8 and 32 are scaled 3x; a 3x copy is 72
    // pixels wide and fits the 80-pixel cells.
    int scale = k % 2 == 0 ? 2 : 3;
    Rect dst = makeRect(left + k * 80, top, left + k * 80 + 24 * scale, top + 24 * scale);
    CopyBits(picture.bits(), &port->portBits, &src, &dst, srcCopy, nullptr);
  }
}

// Each transfer mode: a striped destination with a source drawn over it.
void drawModeTable(int left, int top) {
  drawLabel(static_cast<short>(left), static_cast<short>(top - 8),
            "Transfer modes: the source (black bar, grey bar, red and blue squares) over striped destinations");
  struct Mode {
    short mode;
    const char* name;
  };
  const Mode modes[] = {
      {srcCopy, "srcCopy"},       {srcOr, "srcOr"},           {srcXor, "srcXor"},       {srcBic, "srcBic"},
      {notSrcCopy, "notSrcCopy"}, {notSrcOr, "notSrcOr"},     {notSrcXor, "notSrcXor"}, {notSrcBic, "notSrcBic"},
      {blend, "blend"},           {addPin, "addPin"},         {addOver, "addOver"},     {subPin, "subPin"},
      {transparent, "transparent"}, {addMax, "addMax"},       {subOver, "subOver"},     {adMin, "adMin"},
  };
  GrafPtr port;
  GetPort(&port);
  Pixels source(32, 48, 48);
  for (int y = 0; y < 48; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(source.row(y));
    for (int x = 0; x < 48; ++x) {
      uint32_t c = 0xFFFFFF;
      if (x < 10) c = 0x000000;
      else if (x < 20) c = 0x808080;
      else if (y < 24) c = 0xE02020;
      else c = 0x2040E0;
      // Cuts a diagonal corner from the coloured squares: at x = 47, y = 20 the sum is 27 + 20 =
      // 47 > 40, so the pixel is white.
      if (x >= 20 && (x - 20) + (y % 24) > 40) c = 0xFFFFFF;
      row[x] = c;
    }
  }
  // Sets the op colour, which blend, addPin and subPin read.
  RGBColor op{0x8000, 0x8000, 0x8000};
  OpColor(&op);
  const uint32_t stripes[] = {0xFFFFFF, 0xF0D040, 0x40C0F0, 0x303030};
  for (int i = 0; i < 16; ++i) {
    // Eight cells per row, 124 apart across and 88 down; cell 9 is column 1 of row 1.
    int cellLeft = left + (i % 8) * 124, cellTop = top + (i / 8) * 88;
    // Four stripes of 14 pixels make the 96 x 56 destination.
    for (int s = 0; s < 4; ++s) {
      RGBColor c = rgbOf(stripes[s]);
      RGBForeColor(&c);
      Rect stripe = makeRect(cellLeft, cellTop + s * 14, cellLeft + 96, cellTop + s * 14 + 14);
      PaintRect(&stripe);
    }
    // CopyBits colours its result with the port's foreground, so black is set back before each
    // copy.
    ForeColor(blackColor);
    // The 48 x 48 source lands in 88 x 48, so it is stretched across.
    Rect src = source.bounds(), dst = makeRect(cellLeft + 4, cellTop + 4, cellLeft + 92, cellTop + 52);
    CopyBits(source.bits(), &port->portBits, &src, &dst, modes[i].mode, nullptr);
    drawLabel(static_cast<short>(cellLeft), static_cast<short>(cellTop + 72), modes[i].name);
  }
}

// CopyMask through a ring, CalcMask of an outline and SeedFill inside it.
void drawMasks(int left, int top) {
  drawLabel(static_cast<short>(left), static_cast<short>(top - 8), "CopyMask through a ring; CalcMask; SeedFill");
  GrafPtr port;
  GetPort(&port);
  // 64 pixels are 4 words, or 8 bytes, per row, making each 1-bit image 512 bytes.
  const int size = 64, words = size / 16;
  std::vector<uint8_t> ring(static_cast<size_t>(words) * 2 * size, 0), outline(ring.size(), 0),
      filled(ring.size(), 0), calc(ring.size(), 0);
  auto set = [&](std::vector<uint8_t>& bits, int x, int y) {
    // Sets bit x of row y, starting from the high bit of each byte.
    bits[static_cast<size_t>(y) * words * 2 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  };
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double d = std::hypot(x - 31.5, y - 31.5);
      if (d < 30 && d > 16) set(ring, x, y);
      // The outline is a circle of radius about 26 plus a two-pixel bar at x 31..32 running from
      // the top edge to y 19, into the circle.
      if (std::abs(d - 26) < 1.2 || (std::abs(x - 31.5) < 1 && y < 20)) set(outline, x, y);
    }
  // The initialiser fills baseAddr, rowBytes and bounds; rowBytes has no top bit, so this is a
  // plain bitmap.
  BitMap ringMap{reinterpret_cast<Ptr>(ring.data()), static_cast<short>(words * 2), makeRect(0, 0, size, size)};
  Pixels picture(32, size, size);
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(picture.row(y));
    // x*4 and y*4 reach at most 252, so each stays within its byte.
    for (int x = 0; x < size; ++x) row[x] = (static_cast<uint32_t>(x * 4) << 16) | (static_cast<uint32_t>(y * 4) << 8) | 0x60;
  }
  Rect src = picture.bounds();
  Rect dst = makeRect(left, top, left + size * 2, top + size * 2);
  Rect maskRect = ringMap.bounds;
  // The 64-pixel source and mask are drawn into 128 pixels, so the masked picture is doubled.
  CopyMask(picture.bits(), &ringMap, &port->portBits, &src, &maskRect, &dst);

  BitMap outlineMap{reinterpret_cast<Ptr>(outline.data()), static_cast<short>(words * 2), makeRect(0, 0, size, size)};
  Rect shown = makeRect(left + 150, top, left + 150 + size, top + size);
  CopyBits(&outlineMap, &port->portBits, &outlineMap.bounds, &shown, srcCopy, nullptr);
  // CalcMask marks what paint poured in from the edges would not reach; row widths are in bytes
  // and the last argument is in words.
  CalcMask(outline.data(), calc.data(), static_cast<short>(words * 2), static_cast<short>(words * 2), size,
           static_cast<short>(words));
  BitMap calcMap{reinterpret_cast<Ptr>(calc.data()), static_cast<short>(words * 2), makeRect(0, 0, size, size)};
  RGBColor green = rgbOf(0x22AA44);
  RGBForeColor(&green);
  shown = makeRect(left + 230, top, left + 230 + size, top + size);
  CopyBits(&calcMap, &port->portBits, &calcMap.bounds, &shown, srcCopy, nullptr);
  // The seed is h = 40, v = 32, which is 8.5 pixels from the centre and so inside the outline.
  SeedFill(outline.data(), filled.data(), static_cast<short>(words * 2), static_cast<short>(words * 2), size,
           static_cast<short>(words), 40, 32);
  BitMap filledMap{reinterpret_cast<Ptr>(filled.data()), static_cast<short>(words * 2), makeRect(0, 0, size, size)};
  RGBColor orange = rgbOf(0xE08020);
  RGBForeColor(&orange);
  shown = makeRect(left + 310, top, left + 310 + size, top + size);
  CopyBits(&outlineMap, &port->portBits, &outlineMap.bounds, &shown, srcCopy, nullptr);
  // The outline is copied first, then srcOr adds the fill over it without erasing the outline.
  CopyBits(&filledMap, &port->portBits, &filledMap.bounds, &shown, srcOr, nullptr);
  // Leaves the port with a black foreground for the caller.
  ForeColor(blackColor);
}

}  // namespace

// Each part draws into the current port at fixed coordinates chosen so the parts do not overlap;
// the masks reach x = 974.
void drawColorScreen() {
  drawSystemTable(20, 40);
  drawColourWheel(220, 40, 176);
  drawPixelPatterns(420, 40);
  drawMasks(600, 40);
  drawDepths(20, 250);
  drawModeTable(20, 360);
}
