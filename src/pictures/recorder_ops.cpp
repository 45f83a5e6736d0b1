/*
 * The opcodes the drawing calls record while a picture is open: state
 * opcodes written only when the port's value differs from the last one
 * written, then the drawing opcode itself. Each opcode is built whole in a
 * buffer, padded to even length and handed to the put-picture procedure.
 */
#include <cstring>
#include <vector>

#include "Fonts.h"
#include "MacMemory.h"
#include "pictures/picture_format.h"
#include "pictures/recorder.h"
#include "quickdraw/port_extension.h"

namespace tbx {
namespace {

// Records the drawing calls of an open picture as opcodes. Each public record function first asks
// activeRecorder for the current port's recorder and returns at once when there is none. It then
// writes, through recordState, any state the port has changed since the recorder's last-written
// copy, and finally the drawing opcode. startRecordingState must seed those copies before the
// first drawing call, since the change tests compare against them. Every opcode goes into an
// OpcodeWriter, which stores integers big-endian and, in end, pads to even length and passes the
// bytes to putPictureBytes.
class OpcodeWriter {
 public:
  // The opcode number comes first, so every writer's buffer starts with those two bytes.
  explicit OpcodeWriter(uint16_t op) { u16(op); }
  void u8(uint8_t v) { bytes_.push_back(v); }
  void u16(uint16_t v) {
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
    bytes_.push_back(static_cast<uint8_t>(v));
  }
  void u32(uint32_t v) {
    u16(static_cast<uint16_t>(v >> 16));
    u16(static_cast<uint16_t>(v));
  }
  void rect(const Rect& r) {
    u16(static_cast<uint16_t>(r.top));
    u16(static_cast<uint16_t>(r.left));
    u16(static_cast<uint16_t>(r.bottom));
    u16(static_cast<uint16_t>(r.right));
  }
  void point(Point p) {
    u16(static_cast<uint16_t>(p.v));
    u16(static_cast<uint16_t>(p.h));
  }
  void bytes(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  void end(Recorder& rec) {
    // Opcodes must start on even offsets: a 3-byte text opcode such as 0x28 with a one-byte run
    // becomes 4 bytes here.
    if ((bytes_.size() & 1) != 0) bytes_.push_back(0);
    putPictureBytes(rec, bytes_.data(), bytes_.size());
  }

 private:
  std::vector<uint8_t> bytes_;
};

constexpr uint8_t kBlack[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr uint8_t kWhite[8] = {};

// Writes the 8-byte pattern opcode `op` only when `now` differs from `last`, and updates `last`
// first so the next call compares against what was written.
void recordPattern(Recorder& rec, uint16_t op, Pattern& last, const uint8_t* now) {
  if (std::memcmp(last.pat, now, 8) == 0) return;
  std::memcpy(last.pat, now, 8);
  OpcodeWriter w(op);
  w.bytes(now, 8);
  w.end(rec);
}

// A colour port's pattern: old-style ones with the old-style opcode, RGB
// and full pixel patterns with the pixel pattern opcode (0x10 past it).
void recordPixelPattern(Recorder& rec, uint16_t oldOp, PixelPatternRecord& last, PixelPatternRecord now) {
  // An unchanged pattern writes nothing and leaves `last` as it is.
  if (now == last) return;
  if (now.type == 0) {
    OpcodeWriter w(oldOp);
    w.bytes(now.pat1.pat, 8);
    w.end(rec);
  } else {
    std::vector<uint8_t> data;
    writePixelPattern(now, data);
    // Pen (0x09) maps to 0x13, background (0x02) to 0x12, and any other old opcode, in practice
    // fill (0x0A), to 0x14.
    OpcodeWriter w(oldOp == 0x02 ? 0x12 : oldOp == 0x09 ? 0x13 : 0x14);
    w.bytes(data.data(), data.size());
    w.end(rec);
  }
  // The written pattern becomes the new baseline by move, since `now` is a local copy.
  last = static_cast<PixelPatternRecord&&>(now);
}

bool sameRGB(const RGBColor& a, const RGBColor& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

// Same change test as recordPattern, for the foreground (0x1A) and background (0x1B) RGB colours.
void recordRGB(Recorder& rec, uint16_t op, RGBColor& last, const RGBColor& now) {
  if (sameRGB(last, now)) return;
  last = now;
  OpcodeWriter w(op);
  w.u16(now.red);
  w.u16(now.green);
  w.u16(now.blue);
  w.end(rec);
}

// The state opcodes ahead of a drawing opcode of `verb` (-1: none by verb).
void recordState(Recorder& rec, int verb, const Pattern* fill) {
  // The order is fixed: colours, origin, clip, then the verb's pen or pattern state. All of it
  // comes before the drawing opcode the caller writes next.
  GrafPtr port = rec.port;
  bool colour = isColourPort(port);
  if (colour) {
    CGrafPtr c = reinterpret_cast<CGrafPtr>(port);
    recordRGB(rec, 0x1A, rec.fore, c->rgbFgColor);
    recordRGB(rec, 0x1B, rec.back, c->rgbBkColor);
  }
  // The origin is the portRect's top-left, with v taken from top and h from left.
  Point origin{port->portRect.top, port->portRect.left};
  // The origin opcode carries the change, not the new value. Moving the portRect's top-left from
  // (0,0) to top 10, left 20 writes dh 20 and dv 10.
  if (origin.h != rec.origin.h || origin.v != rec.origin.v) {
    OpcodeWriter w(0x0C);
    w.u16(static_cast<uint16_t>(origin.h - rec.origin.h));
    w.u16(static_cast<uint16_t>(origin.v - rec.origin.v));
    w.end(rec);
    rec.origin = origin;
  }
  // A port without a clip region, or with a purged one, writes no clip opcode and leaves clipBox
  // unchanged.
  if (port->clipRgn != nullptr && *port->clipRgn != nullptr) {
    Rect box = (**port->clipRgn).rgnBBox;
    if (std::memcmp(&box, &rec.clipBox, sizeof box) != 0) {
      rec.clipBox = box;
      OpcodeWriter w(0x01);
      // Only the bounding box is recorded, as a 10-byte region made of the size word and one
      // rectangle.
      w.u16(10);
      w.rect(box);
      w.end(rec);
    }
  }
  // Pen size matters only to framing, so paint, erase and fill never write it.
  if (verb == kRecordFrame && (port->pnSize.h != rec.penSize.h || port->pnSize.v != rec.penSize.v)) {
    rec.penSize = port->pnSize;
    OpcodeWriter w(0x07);
    w.point(port->pnSize);
    w.end(rec);
  }
  // Frame and paint both draw with the pen, so both record its mode and pattern. Erase uses the
  // background and fill its own pattern.
  if (verb == kRecordFrame || verb == kRecordPaint) {
    if (port->pnMode != rec.penMode) {
      rec.penMode = port->pnMode;
      OpcodeWriter w(0x08);
      w.u16(static_cast<uint16_t>(port->pnMode));
      w.end(rec);
    }
    if (colour)
      recordPixelPattern(rec, 0x09, rec.penPix, pixelPatternOf(reinterpret_cast<CGrafPtr>(port)->pnPixPat, kBlack));
    else
      recordPattern(rec, 0x09, rec.penPat, port->pnPat.pat);
  } else if (verb == kRecordErase) {
    if (colour)
      recordPixelPattern(rec, 0x02, rec.backPix, pixelPatternOf(reinterpret_cast<CGrafPtr>(port)->bkPixPat, kWhite));
    else
      recordPattern(rec, 0x02, rec.backPat, port->bkPat.pat);
  } else if (verb == kRecordFill) {
    // An explicit fill pattern from the caller wins over the port's, and it is compared against
    // fillPix even in an old-style port.
    if (fill != nullptr)
      recordPixelPattern(rec, 0x0A, rec.fillPix, pixelPatternOf(nullptr, fill->pat));
    else if (colour)
      recordPixelPattern(rec, 0x0A, rec.fillPix, pixelPatternOf(reinterpret_cast<CGrafPtr>(port)->fillPixPat, kBlack));
    else
      recordPattern(rec, 0x0A, rec.fillPat, port->fillPat.pat);
  }
}

}  // namespace

// Sets the last-written copies to the values a picture is taken to start with, so only values that
// differ from them get written. Pen size 1×1, mode 8, black pen and fill, white background, black
// and white RGB colours, and the port's current origin. A zero clip box makes the first drawing
// call write the real clip.
void startRecordingState(Recorder& rec) {
  rec.penSize = Point{1, 1};
  rec.penMode = 8;
  std::memset(rec.penPat.pat, 0xFF, 8);
  std::memset(rec.fillPat.pat, 0xFF, 8);
  std::memset(rec.backPat.pat, 0, 8);
  rec.penPix = pixelPatternOf(nullptr, rec.penPat.pat);
  rec.backPix = pixelPatternOf(nullptr, rec.backPat.pat);
  rec.fillPix = pixelPatternOf(nullptr, rec.fillPat.pat);
  rec.fore = RGBColor{0, 0, 0};
  rec.back = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  rec.origin = Point{rec.port->portRect.top, rec.port->portRect.left};
  rec.clipBox = Rect{0, 0, 0, 0};
}

void endRecordingState(Recorder&) {}

// With shapeBase 0x30, a paint (verb 1) of a new rectangle writes 0x31 and its rectangle. Painting
// the same rectangle again writes only 0x39, the "same rectangle" form, 8 past the plain opcode.
void recordShape(int shapeBase, int verb, const Rect& r, const Pattern* fill) {
  Recorder* rec = activeRecorder();
  if (rec == nullptr) return;
  recordState(*rec, verb, fill);
  if (std::memcmp(&r, &rec->lastRect, sizeof r) == 0) {
    OpcodeWriter w(static_cast<uint16_t>(shapeBase + 8 + verb));
    w.end(*rec);
    return;
  }
  rec->lastRect = r;
  OpcodeWriter w(static_cast<uint16_t>(shapeBase + verb));
  w.rect(r);
  w.end(*rec);
}

// The oval size is clamped to the rectangle first. A 40×30 oval in a 20-wide, 50-high rectangle is
// recorded as 20×30. The oval opcode 0x0B goes out before the state opcodes that recordShape
// writes.
void recordRoundRect(int verb, const Rect& r, short ovalWidth, short ovalHeight, const Pattern* fill) {
  Recorder* rec = activeRecorder();
  if (rec == nullptr) return;
  short w = ovalWidth, h = ovalHeight;
  if (w > r.right - r.left) w = static_cast<short>(r.right - r.left);
  if (h > r.bottom - r.top) h = static_cast<short>(r.bottom - r.top);
  if (w != rec->ovalSize.h || h != rec->ovalSize.v) {
    // Point holds v then h, so the oval's height is stored in v and its width in h.
    rec->ovalSize = Point{h, w};
    OpcodeWriter o(0x0B);
    o.point(rec->ovalSize);
    o.end(*rec);
  }
  recordShape(0x40, verb, r, fill);
}

void recordArc(int verb, const Rect& r, short startAngle, short arcAngle, const Pattern* fill) {
  Recorder* rec = activeRecorder();
  if (rec == nullptr) return;
  recordState(*rec, verb, fill);
  // Arcs always write their rectangle, but lastRect is still updated so a following shape on the
  // same rectangle can use the short form.
  rec->lastRect = r;
  OpcodeWriter w(static_cast<uint16_t>(0x60 + verb));
  w.rect(r);
  w.u16(static_cast<uint16_t>(startAngle));
  w.u16(static_cast<uint16_t>(arcAngle));
  w.end(*rec);
}

void recordPolygon(int verb, PolyHandle poly, const Pattern* fill) {
  Recorder* rec = activeRecorder();
  if (rec == nullptr || poly == nullptr || *poly == nullptr) return;
  Size have = GetHandleSize(reinterpret_cast<Handle>(poly));
  uint16_t size = static_cast<uint16_t>((**poly).polySize);
  // polySize must cover the 10-byte head (size word and bounding box) plus 4 bytes per point, and
  // must fit the handle. A closed triangle of 4 points is 26. Any other size records nothing, not
  // even state.
  if (size < 10 || (size - 10) % 4 != 0 || static_cast<Size>(size) > have) return;
  recordState(*rec, verb, fill);
  OpcodeWriter w(static_cast<uint16_t>(0x70 + verb));
  w.u16(size);
  w.rect((**poly).polyBBox);
  for (size_t i = 0; i < (size - 10u) / 4; ++i) w.point((**poly).polyPoints[i]);
  w.end(*rec);
}

// Lines always record as framing, so pen size, mode and pattern are brought up to date first.
void recordLine(Point from, Point to) {
  Recorder* rec = activeRecorder();
  if (rec == nullptr) return;
  recordState(*rec, kRecordFrame, nullptr);
  int dh = to.h - from.h, dv = to.v - from.v;
  // fromLast is true only when this line starts where the previous recorded line ended. Such a
  // line omits its start point.
  bool fromLast = rec->haveLineEnd && rec->lineEnd.h == from.h && rec->lineEnd.v == from.v;
  // Short forms hold each delta in a signed byte. From (h 10, v 10) to (h 30, v 5) gives dh 20 and
  // dv -5, which fit. That writes 0x22, the start point, 0x14 and 0xFB.
  bool small = dh >= -128 && dh <= 127 && dv >= -128 && dv <= 127;
  rec->lineEnd = to;
  rec->haveLineEnd = true;
  if (small) {
    OpcodeWriter w(fromLast ? 0x23 : 0x22);
    if (!fromLast) w.point(from);
    w.u8(static_cast<uint8_t>(dh));
    w.u8(static_cast<uint8_t>(dv));
    w.end(*rec);
    return;
  }
  OpcodeWriter w(fromLast ? 0x21 : 0x20);
  if (!fromLast) w.point(from);
  w.point(to);
  w.end(*rec);
}

void recordText(const void* text, short count, Point at, Point numer, Point denom) {
  Recorder* rec = activeRecorder();
  if (rec == nullptr || text == nullptr || count <= 0) return;
  recordState(*rec, -1, nullptr);
  GrafPtr port = rec->port;
  auto change = [&](uint16_t op, int16_t& last, int16_t now) {
    if (last == now) return;
    last = now;
    OpcodeWriter w(op);
    w.u16(static_cast<uint16_t>(now));
    w.end(*rec);
  };
  bool named = false;
  // fontsNamed holds at most 64 numbers. Once it is full, fonts not in it are named again at every
  // use.
  for (int i = 0; i < rec->fontsNamedCount; ++i) named = named || rec->fontsNamed[i] == static_cast<uint16_t>(port->txFont);
  if (!named) {
    // The font's name goes with the picture the first time its number is
    // used, so that another system plays it in the same family.
    Str255 name{};
    GetFontName(port->txFont, name);
    if (name[0] != 0) {
      OpcodeWriter w(0x2C);
      // The data length is the name's characters plus the length byte plus the 2-byte font number.
      // A 6-character name gives 9.
      w.u16(static_cast<uint16_t>(name[0] + 3));
      w.u16(static_cast<uint16_t>(port->txFont));
      w.bytes(name, name[0] + 1u);
      w.end(*rec);
    }
    if (rec->fontsNamedCount < 64) rec->fontsNamed[rec->fontsNamedCount++] = static_cast<uint16_t>(port->txFont);
  }
  change(0x03, rec->font, port->txFont);
  // Face is one byte padded by a zero byte, so the opcode's data stays a full word.
  if (rec->face != static_cast<int16_t>(port->txFace)) {
    rec->face = static_cast<int16_t>(port->txFace);
    OpcodeWriter w(0x04);
    w.u8(static_cast<uint8_t>(port->txFace));
    w.u8(0);
    w.end(*rec);
  }
  change(0x05, rec->mode, port->txMode);
  change(0x0D, rec->size, port->txSize);
  // The space extra is always written before the first text, whatever its value, because
  // spExtraWritten starts false.
  if (!rec->spExtraWritten || rec->spExtra != port->spExtra) {
    rec->spExtraWritten = true;
    rec->spExtra = port->spExtra;
    OpcodeWriter w(0x06);
    w.u32(static_cast<uint32_t>(port->spExtra));
    w.end(*rec);
  }
  auto samePoint = [](Point a, Point b) { return a.h == b.h && a.v == b.v; };
  if (!samePoint(numer, rec->ratioNumer) || !samePoint(denom, rec->ratioDenom)) {
    rec->ratioNumer = numer;
    rec->ratioDenom = denom;
    OpcodeWriter w(0x10);
    w.point(numer);
    w.point(denom);
    w.end(*rec);
  }
  const uint8_t* chars = static_cast<const uint8_t*>(text);
  // The long text opcode holds up to 255 characters; longer runs go as
  // several, each at its own pen location.
  for (short done = 0; done < count;) {
    // A run of 600 characters goes out as three opcodes of 255, 255 and 90.
    uint8_t n = static_cast<uint8_t>(count - done > 255 ? 255 : count - done);
    OpcodeWriter w(0x28);
    w.point(at);
    w.u8(n);
    w.bytes(chars + done, n);
    w.end(*rec);
    done = static_cast<short>(done + n);
  }
}

// Writes the colour opcode unconditionally. When an RGB value is given, it also becomes the
// recorder's last foreground (0x1A) or background (other opcodes), so recordState does not write
// it again. An old-style 32-bit colour leaves those copies untouched.
void recordColourCall(uint16_t opcode, const RGBColor* rgb, int32_t oldColour) {
  Recorder* rec = activeRecorder();
  if (rec == nullptr) return;
  OpcodeWriter w(opcode);
  if (rgb != nullptr) {
    w.u16(rgb->red);
    w.u16(rgb->green);
    w.u16(rgb->blue);
    (opcode == 0x1A ? rec->fore : rec->back) = *rgb;
  } else {
    w.u32(static_cast<uint32_t>(oldColour));
  }
  w.end(*rec);
}

void recordComment(short kind, short size, Handle data) {
  Recorder* rec = activeRecorder();
  if (rec == nullptr) return;
  // The long form needs a positive size that the handle can supply. Otherwise, including a size
  // past the handle's length, only the kind is recorded as a short comment.
  if (size > 0 && data != nullptr && *data != nullptr && GetHandleSize(data) >= size) {
    // The data is copied before swapCommentData, so the caller's handle keeps its bytes as they
    // were.
    std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(*data), reinterpret_cast<uint8_t*>(*data) + size);
    swapCommentData(kind, bytes.data(), bytes.size());
    OpcodeWriter w(0xA1);
    w.u16(static_cast<uint16_t>(kind));
    w.u16(static_cast<uint16_t>(size));
    w.bytes(bytes.data(), bytes.size());
    w.end(*rec);
    return;
  }
  OpcodeWriter w(0xA0);
  w.u16(static_cast<uint16_t>(kind));
  w.end(*rec);
}

namespace {

// Packs a row of 16-bit pixels (already big-endian) in 16-bit units:
// literal stretches of up to 128 words, runs of up to 128 equal words.
void packWordsRow(const uint8_t* row, size_t words, std::vector<uint8_t>& out) {
  // Words are read big-endian from the already swapped row.
  auto word = [&](size_t i) { return static_cast<uint16_t>((row[2 * i] << 8) | row[2 * i + 1]); };
  size_t i = 0;
  while (i < words) {
    size_t run = 1;
    while (i + run < words && run < 128 && word(i + run) == word(i)) ++run;
    if (run >= 2) {
      // A run header is 1 minus the run length as a byte, followed by one word. A run of 3 equal
      // words gives 0xFE.
      out.push_back(static_cast<uint8_t>(1 - static_cast<int>(run)));
      out.push_back(row[2 * i]);
      out.push_back(row[2 * i + 1]);
      i += run;
      continue;
    }
    size_t start = i, n = 0;
    // A literal stretch stops just before two equal words, so the next pass starts a run there.
    while (i < words && n < 128 && !(i + 1 < words && word(i) == word(i + 1))) {
      ++i;
      ++n;
    }
    // A literal header is the count minus one, followed by that many words taken straight from the
    // row.
    out.push_back(static_cast<uint8_t>(n - 1));
    out.insert(out.end(), row + 2 * start, row + 2 * (start + n));
  }
}

// Unpacked rows go out as they are, with no byte count.
void writeRow(OpcodeWriter& w, const std::vector<uint8_t>& row, size_t rowBytes, bool packed, bool words) {
  if (!packed) {
    w.bytes(row.data(), row.size());
    return;
  }
  std::vector<uint8_t> out;
  if (words)
    packWordsRow(row.data(), row.size() / 2, out);
  else
    packBitsRow(row.data(), row.size(), out);
  // The packed length is a 16-bit count for rows wider than 250 bytes and a single byte otherwise.
  if (rowBytes > 250)
    w.u16(static_cast<uint16_t>(out.size()));
  else
    w.u8(static_cast<uint8_t>(out.size()));
  w.bytes(out.data(), out.size());
}

}  // namespace

// Nothing is recorded, not even state, for an unsupported depth, an indexed pixmap without a
// colour table, a source rectangle outside the bounds, or rows too short for the width.
void recordBits(const BitMap* srcBits, const Rect& srcRectIn, const Rect& dstRect, short mode) {
  Recorder* rec = activeRecorder();
  if (rec == nullptr || srcBits == nullptr || srcBits->baseAddr == nullptr) return;
  // The top bit of rowBytes marks a PixMap, whose rowBytes keeps two flag bits, hence the 0x3FFF
  // mask rather than 0x7FFF.
  bool isPixMap = (srcBits->rowBytes & 0x8000) != 0;
  const PixMap* pm = isPixMap ? reinterpret_cast<const PixMap*>(srcBits) : nullptr;
  int depth = pm != nullptr ? pm->pixelSize : 1;
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16 && depth != 32) return;
  bool direct = depth >= 16;
  if (pm != nullptr && !direct && (pm->pmTable == nullptr || *pm->pmTable == nullptr)) return;
  size_t rowBytes = static_cast<size_t>(srcBits->rowBytes & (isPixMap ? 0x3FFF : 0x7FFF));
  Rect bounds = srcBits->bounds, src;
  if (!sectRect(srcRectIn, bounds, src)) return;
  int width = bounds.right - bounds.left;
  if (rowBytes < (static_cast<size_t>(width) * depth + 7) / 8) return;
  recordState(*rec, -1, nullptr);

  // Rows unpacked below 8 row bytes, as the format and the player expect.
  bool packed = rowBytes >= 8;
  // Direct pixels use 0x9A. Indexed ones and bitmaps use 0x98 when packed and 0x90 when not.
  uint16_t opcode = direct ? 0x9A : (packed ? 0x98 : 0x90);
  OpcodeWriter w(opcode);
  // The direct opcode starts with a base address word before its pixmap.
  if (direct) w.u32(0x000000FF);
  // Packed 32-bit rows hold three planes of width bytes each, so a 100-pixel row packs 300 bytes
  // rather than rowBytes.
  size_t rowOut = direct && depth == 32 && packed ? static_cast<size_t>(width) * 3 : rowBytes;
  w.u16(static_cast<uint16_t>(rowBytes | (isPixMap ? 0x8000 : 0)));
  // Only the rows of the source rectangle are sent, but each row covers the bitmap's full width.
  Rect written{src.top, bounds.left, src.bottom, bounds.right};
  w.rect(written);
  if (isPixMap) {
    w.u16(0);                                                  // version
    w.u16(static_cast<uint16_t>(direct ? (depth == 16 ? 3 : 4) : 0));  // pack type
    w.u32(0);                                                  // pack size
    w.u32(0x00480000);
    w.u32(0x00480000);
    w.u16(direct ? 16 : 0);  // pixel type
    w.u16(static_cast<uint16_t>(depth));
    w.u16(direct ? 3 : 1);
    // Component size is 5 for 16-bit pixels, 8 for 32-bit ones, and the depth itself for indexed
    // pixels.
    w.u16(static_cast<uint16_t>(depth == 16 ? 5 : depth == 32 ? 8 : depth));
    w.u32(0);
    w.u32(0);
    w.u32(0);
    if (!direct) {
      const ColorTable& table = **pm->pmTable;
      int count = table.ctSize + 1;
      // Returning here skips end, so nothing of this opcode reaches the picture, although its
      // state opcodes already have.
      if (count < 1 || count > 256) return;
      w.u32(static_cast<uint32_t>(table.ctSeed));
      w.u16(table.ctFlags);
      w.u16(static_cast<uint16_t>(table.ctSize));
      for (int i = 0; i < count; ++i) {
        w.u16(static_cast<uint16_t>(table.ctTable[i].value));
        w.u16(table.ctTable[i].rgb.red);
        w.u16(table.ctTable[i].rgb.green);
        w.u16(table.ctTable[i].rgb.blue);
      }
    }
  }
  w.rect(src);
  w.rect(dstRect);
  w.u16(static_cast<uint16_t>(mode));
  std::vector<uint8_t> row(direct && depth == 32 && packed ? rowOut : rowBytes);
  for (int y = src.top; y < src.bottom; ++y) {
    const uint8_t* from = reinterpret_cast<const uint8_t*>(srcBits->baseAddr) +
                          static_cast<size_t>(y - bounds.top) * rowBytes;
    if (depth == 16) {
      // 16-bit pixels are read in host order and rewritten big-endian for packWordsRow.
      for (size_t x = 0; x < rowBytes / 2; ++x) {
        uint16_t p;
        std::memcpy(&p, from + 2 * x, 2);
        row[2 * x] = static_cast<uint8_t>(p >> 8);
        row[2 * x + 1] = static_cast<uint8_t>(p);
      }
      writeRow(w, row, rowBytes, packed, true);
    } else if (depth == 32) {
      if (packed) {
        // Each 32-bit pixel splits into red, green and blue planes, one after another in the row.
        // The top byte is dropped.
        for (int x = 0; x < width; ++x) {
          uint32_t p;
          std::memcpy(&p, from + 4 * x, 4);
          row[static_cast<size_t>(x)] = static_cast<uint8_t>(p >> 16);
          row[static_cast<size_t>(width + x)] = static_cast<uint8_t>(p >> 8);
          row[static_cast<size_t>(2 * width + x)] = static_cast<uint8_t>(p);
        }
      } else {
        for (size_t x = 0; x < rowBytes / 4; ++x) {
          uint32_t p;
          std::memcpy(&p, from + 4 * x, 4);
          // Unpacked 32-bit pixels keep their low 24 bits, written big-endian with a zero top
          // byte.
          writeU32(row.data() + 4 * x, p & 0xFFFFFF);
        }
      }
      writeRow(w, row, rowBytes, packed, false);
    } else {
      std::memcpy(row.data(), from, rowBytes);
      writeRow(w, row, rowBytes, packed, false);
    }
  }
  w.end(*rec);
}

}  // namespace tbx
