/*
 * DrawPicture, StdGetPic and TBX_AllowPictStatePush: playing a picture's
 * opcodes into the current port, every point and rectangle mapped from the
 * picture's frame onto the destination. The bytes come through the port's
 * get-picture procedure; each length is checked against what is left, and
 * a damaged picture stops at its fault.
 */
#include <cstring>
#include <vector>

#include "Fonts.h"
#include "MacMemory.h"
#include "QuickdrawText.h"
#include "TBXLib.h"
#include "pictures/picture_format.h"
#include "pictures/picture_internal.h"
#include "pictures/pixel_patterns.h"
#include "pictures/played_patterns.h"
#include "quickdraw/port_extension.h"
#include "quickdraw/shape_internal.h"
#include "session/session.h"

namespace tbx {
namespace {

// Links a font number as the picture writes it to the family number that GetFNum found for the
// name a 0x2C opcode gave it. Opcode 0x03 looks fonts up in this list.
struct FontEntry {
  int16_t pictureNumber;
  int16_t familyID;
};

// Everything one DrawPicture call plays with; a nested call (from a comment
// handler or a picture drawn while playing) has its own and the outer one
// is found again through `outer`.
struct Playback {
  Handle picture = nullptr;
  // Offset in the handle of the next byte to read. It starts past the fixed header, and only the
  // standard read in PortSource and StdGetPic move it on.
  size_t position = kPictureHeaderSize;
  size_t size = 0;
  // Once a read asks for more than is left, this is set and every later standard read fails, even
  // one of zero bytes.
  bool ended = false;
  // The playback that was running when this one began. gPlaying goes back to it when this call
  // ends.
  Playback* outer = nullptr;

  Rect frame{};  // the source frame
  Rect dst{};
  // Set by readHeader. Version 1 reads one-byte opcodes; version 2 reads word opcodes aligned to
  // even offsets.
  int version = 2;
  // Set only when TBX_SystemValue(0, 52, 0) is nonzero and the frame and destination shapes
  // differ; text sizes are then not scaled.
  bool proportionsDiffer = false;
  RgnHandle savedClip = nullptr;  // the port's clip, put back at the end
  // The saved clip intersected with visRgn (when the port is not recording); nullptr when either
  // region could not be made, and clipTo then uses the picture's rectangle alone.
  RgnHandle baseClip = nullptr;   // what the picture may draw in
  Rect clipRect{};                // the picture's clip, source coordinates
  bool haveClip = false;
  // Set by opcode 0x10; while numerator and denominator are equal, text draws through DrawTex
  // without scaling.
  Point ratioNumer{1, 1}, ratioDenom{1, 1};

  // Source coordinates; shape opcodes with bit 3 set draw with this rectangle again instead of
  // reading one.
  Rect lastRect{};
  // Already scaled to the destination by opcode 0x0B.
  Point ovalSize{};
  Point penAt{};   // source coordinates
  Point textAt{};  // source coordinates
  Pattern fillPat{};
  PlayedPatterns patterns;
  std::vector<FontEntry> fonts;
};

// The innermost running playback; StdGetPic reads from it.
Playback* gPlaying = nullptr;
// Read once at the start of each drawPictureStream call; TBX_AllowPictStatePush changes it.
bool gStatePush = false;
// Holds a meaningful fault only while gFaulted is true.
PlaybackFault gFault{};
bool gFaulted = false;

// The port's get-picture procedure, or the standard reader.
class PortSource final : public ByteSource {
 public:
  explicit PortSource(Playback& play) : play_(play) {
    // The procedure is looked up once, so a change to the port's procedure during playback does
    // not reach this source.
    proc_ = reinterpret_cast<QDGetPicProcPtr>(customProc(currentPort(), kGetPicProc));
  }
  // With a procedure, the request goes out in pieces of at most 0x7FFF because its count is a
  // short: 70,000 bytes go as 32,767, 32,767 and 4,466. That path always reports success, so any
  // length check rests on the procedure.
  bool read(void* out, size_t n) override {
    if (proc_ != nullptr) {
      uint8_t* p = static_cast<uint8_t*>(out);
      for (size_t done = 0; done < n;) {
        short step = static_cast<short>(n - done < 0x7FFF ? n - done : 0x7FFF);
        proc_(p + done, step);
        done += static_cast<size_t>(step);
      }
      read_ += n;
      return true;
    }
    if (play_.ended || n > play_.size - play_.position) {
      play_.ended = true;
      return false;
    }
    if (n > 0) std::memcpy(out, *play_.picture + play_.position, n);
    play_.position += n;
    read_ += n;
    return true;
  }
  // Counts every byte read through this source since the handle header. Version 2 playback uses
  // its parity to align opcodes.
  size_t offset() const override { return read_; }

 private:
  Playback& play_;
  QDGetPicProcPtr proc_ = nullptr;
  size_t read_ = 0;
};

// The widest image one 32-bit pixel map holds (row bytes are 14 bits).
constexpr int kWidestPixMap = 0x3FFF / 4;

// Scales by num/den with truncation and clamps the result to 1..32767; a den of zero or less
// returns the value unchanged. For example 12 with 200/100 gives 24, and 1 with 50/100 gives 0,
// raised to 1.
int16_t scaled(int16_t value, int num, int den) {
  if (den <= 0) return value;
  long v = static_cast<long>(value) * num / den;
  if (v < 1) v = 1;
  if (v > 32767) v = 32767;
  return static_cast<int16_t>(v);
}

// Decodes one opcode at a time: it reads the operands through in_, keeps the drawing state in the
// Playback, and maps source coordinates to the destination before each drawing call.
class Player {
 public:
  Player(Playback& play, PortSource& in) : p_(play), in_(in) {}

  // Maps from the current frame, so an origin change by opcode 0x0C shifts every later point.
  Point mapPoint(Point pt) const {
    MapPt(&pt, &p_.frame, &p_.dst);
    return pt;
  }
  Rect mapRect(Rect r) const {
    MapRect(&r, &p_.frame, &p_.dst);
    return r;
  }
  int srcWidth() const { return p_.frame.right - p_.frame.left; }
  int srcHeight() const { return p_.frame.bottom - p_.frame.top; }
  int dstWidth() const { return p_.dst.right - p_.dst.left; }
  int dstHeight() const { return p_.dst.bottom - p_.dst.top; }

  // Plays one opcode; false at the end or at a fault.
  bool play(uint16_t op);

 private:
  bool shape(uint16_t op);
  bool text(uint16_t op);
  bool bitImage(uint16_t op);
  bool comment(uint16_t op);
  bool skipByLayout(uint16_t op);
  bool pixelPattern(uint16_t op);
  void clipTo(const Rect& r);
  void drawText(Point at, const uint8_t* chars, uint8_t count);

  Playback& p_;
  PortSource& in_;
};

// Shape 0 is a rectangle, 1 a rounded rectangle, 2 an oval and 3 an arc. Verb 0 frames, 1 paints,
// 2 erases, 3 inverts and 4 fills. A fill takes the pixel pattern when one is given and the
// old-style bytes otherwise.
void drawShapeVerb(int shape, int verb, const Rect& r, const Point& oval, int16_t start, int16_t arc,
                   const Pattern& fill, PixPatHandle fillPixPat) {
  if (verb == 4 && fillPixPat != nullptr) {
    switch (shape) {
      case 0: fillRectWithPixPat(r, fillPixPat); return;
      case 1: fillRoundRectWithPixPat(r, oval.h, oval.v, fillPixPat); return;
      case 2: fillOvalWithPixPat(r, fillPixPat); return;
      default: fillArcWithPixPat(r, start, arc, fillPixPat); return;
    }
  }
  switch (shape) {
    case 0:
      switch (verb) {
        case 0: FrameRec(&r); return;
        case 1: PaintRect(&r); return;
        case 2: EraseRect(&r); return;
        case 3: InvertRec(&r); return;
        default: FillRec(&r, &fill); return;
      }
    case 1:
      switch (verb) {
        case 0: FrameRoundRect(&r, oval.h, oval.v); return;
        case 1: PaintRoundRect(&r, oval.h, oval.v); return;
        case 2: EraseRoundRect(&r, oval.h, oval.v); return;
        case 3: InvertRoundRect(&r, oval.h, oval.v); return;
        default: FillRoundRect(&r, oval.h, oval.v, &fill); return;
      }
    case 2:
      switch (verb) {
        case 0: FrameOval(&r); return;
        case 1: PaintOval(&r); return;
        case 2: EraseOval(&r); return;
        case 3: InvertOval(&r); return;
        default: FillOval(&r, &fill); return;
      }
    default:
      switch (verb) {
        case 0: FrameArc(&r, start, arc); return;
        case 1: PaintArc(&r, start, arc); return;
        case 2: EraseArc(&r, start, arc); return;
        case 3: invertArc(r, start, arc); return;
        default: FillArc(&r, start, arc, &fill); return;
      }
  }
}

// r is in destination coordinates. Intersecting it with baseClip keeps the picture inside the
// port's clip. When no region can be made, the clip is left as it was.
void Player::clipTo(const Rect& r) {
  RgnHandle clip = NewRgn();
  if (clip == nullptr) return;
  RectRgn(clip, &r);
  if (p_.baseClip != nullptr) SectRgn(clip, p_.baseClip, clip);
  SetClip(clip);
  DisposeRgn(clip);
}

void Player::drawText(Point at, const uint8_t* chars, uint8_t count) {
  // The pen moves to the mapped point even when there are no characters to draw.
  Point mapped = mapPoint(at);
  MoveT(mapped.h, mapped.v);
  if (count == 0) return;
  if (p_.ratioNumer.h == p_.ratioDenom.h && p_.ratioNumer.v == p_.ratioDenom.v) {
    DrawTex(chars, 0, count);
    return;
  }
  // A text ratio goes to the text procedure as it went to the recorder.
  if (auto proc = reinterpret_cast<QDTextProcPtr>(customProc(currentPort(), kTextProc)))
    proc(count, chars, p_.ratioNumer, p_.ratioDenom);
  else
    StdText(count, chars, p_.ratioNumer, p_.ratioDenom);
}

// 0x28 reads a full point. 0x29 adds a signed byte to h, 0x2A adds one to v, and 0x2B adds one to
// each, all relative to the last text point in source coordinates. From h 10, v 20, 0x2B with
// bytes 0x05 and 0xFE gives h 15, v 18.
bool Player::text(uint16_t op) {
  Point at = p_.textAt;
  if (op == 0x28) {
    if (!in_.point(at)) return false;
  } else {
    uint8_t d[2] = {0, 0};
    if (!in_.read(d, op == 0x2B ? 2 : 1)) return false;
    if (op == 0x29 || op == 0x2B) at.h = static_cast<short>(at.h + static_cast<int8_t>(d[0]));
    if (op == 0x2A) at.v = static_cast<short>(at.v + static_cast<int8_t>(d[0]));
    if (op == 0x2B) at.v = static_cast<short>(at.v + static_cast<int8_t>(d[1]));
  }
  uint8_t count;
  uint8_t chars[256];
  if (!in_.u8(count) || !in_.read(chars, count)) return false;
  // The text point changes only after the characters were read whole.
  p_.textAt = at;
  drawText(at, chars, count);
  return true;
}

bool Player::shape(uint16_t op) {
  // For 0x4A, shape is (0x1A >> 4) = 1 (rounded rectangle) and verb is 2 (erase). Bit 3 is set, so
  // the last rectangle is used again.
  int shape = (op - 0x30) >> 4, verb = op & 7;
  bool same = (op & 8) != 0;
  // Verbs 5 to 7 draw nothing; their data is skipped by its layout.
  if (verb > 4) return skipByLayout(op);
  int16_t start = 0, arc = 0;
  if (!same && !in_.rect(p_.lastRect)) return false;
  // Arcs carry start and arc angles even when they reuse the last rectangle.
  if (shape == 3 && (!in_.s16(start) || !in_.s16(arc))) return false;
  Rect r = mapRect(p_.lastRect);
  drawShapeVerb(shape, verb, r, p_.ovalSize, start, arc, p_.fillPat, p_.patterns.fill());
  return true;
}

bool Player::bitImage(uint16_t op) {
  BitImage image;
  ImageError e = readBitImage(in_, op, true, image);
  if (e != ImageError::None) {
    notePlaybackFault(p_.position, imageErrorText(e));
    return false;
  }
  // Recorded as soon as an image decodes, even one with no pixels.
  setSystemValue(kSelectorBitImagePlayed, 1);
  if (image.width == 0 || image.height == 0) return true;
  GrafPtr port = currentPort();
  if (port == nullptr) return true;
  Rect dst = mapRect(image.dstRect);
  int16_t mode = static_cast<int16_t>(image.mode & ~0x40);  // no dither
  // An image that fits one pixel map is copied in a single call straight from its decoded pixels.
  if (image.width <= kWidestPixMap) {
    PixMap pm = directPixMap(image.pixels.data(), image.width, image.height);
    pm.bounds = image.bounds;
    CopyBits(reinterpret_cast<const BitMap*>(&pm), &port->portBits, &image.srcRect, &dst, mode, nullptr);
    return true;
  }
  // A pixel map's row bytes hold 4,095 32-bit pixels at most: a wider
  // image goes in bands of columns, each copied out with its own rows.
  Rect src;
  // Only the part of srcRect inside the image's bounds is copied; when they do not meet, nothing
  // is drawn.
  if (!sectRect(image.srcRect, image.bounds, src)) return true;
  int rows = src.bottom - src.top;
  std::vector<uint32_t> band;
  band.resize(static_cast<size_t>(kWidestPixMap) * static_cast<size_t>(rows));
  // For a source from 0 to 10,000 the bands are 0–4,095, 4,095–8,190 and 8,190–10,000, the last
  // one 1,810 pixels wide.
  for (int left = src.left; left < src.right; left += kWidestPixMap) {
    int right = src.right - left < kWidestPixMap ? src.right : left + kWidestPixMap;
    int width = right - left;
    for (int y = 0; y < rows; ++y) {
      const uint32_t* from = image.pixels.data() + static_cast<size_t>(src.top - image.bounds.top + y) * image.width +
                             (left - image.bounds.left);
      // Each band's rows are packed at its own width, matching the pixel map built for it below.
      std::memcpy(band.data() + static_cast<size_t>(y) * width, from, static_cast<size_t>(width) * 4);
    }
    PixMap pm = directPixMap(band.data(), width, rows);
    Rect bandSrc{src.top, static_cast<short>(left), src.bottom, static_cast<short>(right)};
    pm.bounds = bandSrc;
    Rect bandDst = bandSrc;
    // The band is first placed within the image's destination rectangle, which is in picture
    // coordinates, and then mapped onto the port.
    MapRect(&bandDst, &image.srcRect, &image.dstRect);
    bandDst = mapRect(bandDst);
    CopyBits(reinterpret_cast<const BitMap*>(&pm), &port->portBits, &bandSrc, &bandDst, mode, nullptr);
  }
  return true;
}

// 0xA0 carries only a kind. 0xA1 adds a length and data, which is copied into a handle,
// byte-swapped by kind, handed to handComment and then disposed.
bool Player::comment(uint16_t op) {
  int16_t kind;
  if (!in_.s16(kind)) return false;
  short size = 0;
  Handle data = nullptr;
  if (op == 0xA1) {
    uint16_t length;
    if (!in_.u16(length)) return false;
    // The length is checked against the data left only for the standard reader.
    if (length > p_.size - p_.position && customProc(currentPort(), kGetPicProc) == nullptr) {
      notePlaybackFault(p_.position, "comment longer than the data left");
      return false;
    }
    data = NewHandle(length);
    // When no handle can be made, the data is skipped and the comment is not handed on.
    if (data == nullptr) return in_.skip(length);
    if (!in_.read(*data, length)) {
      DisposeHandle(data);
      return false;
    }
    swapCommentData(kind, reinterpret_cast<uint8_t*>(*data), length);
    size = static_cast<short>(length);
  }
  handComment(kind, size, data);
  if (data != nullptr) DisposeHandle(data);
  return true;
}

// Skips the data of an opcode this player does not draw, using the size rule opcodeLayout gives
// for it.
bool Player::skipByLayout(uint16_t op) {
  OpcodeLayout layout = opcodeLayout(op);
  switch (layout.data) {
    case OpcodeData::Fixed:
    case OpcodeData::ByOpcode: return in_.skip(layout.size);
    case OpcodeData::Word:
    case OpcodeData::FontName: {
      uint16_t n;
      return in_.u16(n) && in_.skip(n);
    }
    case OpcodeData::Long: {
      uint32_t n;
      return in_.u32(n) && in_.skip(n);
    }
    case OpcodeData::Region:
    case OpcodeData::Polygon: {
      uint16_t n;
      // A region's or polygon's size word counts itself, so n - 2 bytes follow; a size under 2
      // ends playback.
      return in_.u16(n) && n >= 2 && in_.skip(n - 2u);
    }
    case OpcodeData::Text:
    case OpcodeData::PixelPattern:
    case OpcodeData::BitImage:
    // These layouts have their own decoders in play.
    case OpcodeData::LongComment: return play(op);
  }
  return false;
}

bool Player::pixelPattern(uint16_t op) {
  PixelPatternRecord rec;
  ImageError e = readPixelPattern(in_, rec);
  if (e != ImageError::None) {
    // A truncated pattern ends playback without a note here; drawPictureStream then notes that the
    // opcode data ended early.
    if (e != ImageError::Truncated) notePlaybackFault(p_.position, imageErrorText(e));
    return false;
  }
  BrushKind kind = op == 0x12 ? kBackBrush : op == 0x13 ? kPenBrush : kFillBrush;
  GrafPtr port = currentPort();
  PixPatHandle pp = nullptr;
  // Pixel patterns are built only for type 1 or 2 in a colour port; install takes ownership of the
  // handle.
  if (rec.type != 0 && port != nullptr && isColourPort(port)) pp = newPixPatOf(rec);
  if (pp != nullptr) {
    p_.patterns.install(kind, pp);
    return true;
  }
  // An old-style port (or no memory) draws the old-style bytes.
  if (kind == kBackBrush) {
    BackPat(&rec.pat1);
  } else if (kind == kPenBrush) {
    PenPat(&rec.pat1);
  } else {
    p_.fillPat = rec.pat1;
    p_.patterns.useOldStyleFill();
  }
  return true;
}

bool Player::play(uint16_t op) {
  switch (op) {
    // 0x01 (clip) and 0x80–0x84 (region shapes) read only the region's bounds and skip the rest.
    // Only the clip has an effect, set to the mapped bounding rectangle.
    case 0x01:
    case 0x80: case 0x81: case 0x82: case 0x83: case 0x84: {
      uint16_t size;
      Rect bounds;
      if (!in_.u16(size)) return false;
      // Ten bytes is the size word plus the bounds, so a smaller size cannot be a region.
      if (size < 10) {
        notePlaybackFault(p_.position, "region size under 10");
        return false;
      }
      if (!in_.rect(bounds) || !in_.skip(size - 10u)) return false;
      if (op == 0x01) {
        p_.clipRect = bounds;
        p_.haveClip = true;
        clipTo(mapRect(bounds));
      }
      return true;
    }
    case 0x02: case 0x09: case 0x0A: {
      Pattern pat;
      if (!in_.read(pat.pat, 8)) return false;
      if (op == 0x02) BackPat(&pat);
      else if (op == 0x09) PenPat(&pat);
      else p_.fillPat = pat;
      // An old-style fill pattern replaces any fill pixel pattern set earlier.
      if (op == 0x0A) p_.patterns.useOldStyleFill();
      return true;
    }
    case 0x03: {
      int16_t font;
      if (!in_.s16(font)) return false;
      // A 0x2C opcode renames a number in place, so each picture number appears once in the list.
      for (const FontEntry& e : p_.fonts)
        if (e.pictureNumber == font) font = e.familyID;
      TextFont(font);
      return true;
    }
    case 0x04: {
      uint8_t face;
      if (!in_.u8(face)) return false;
      TextFace(face);
      return true;
    }
    case 0x05: case 0x08: case 0x0D: {
      int16_t v;
      if (!in_.s16(v)) return false;
      if (op == 0x05) TextMode(v);
      else if (op == 0x08) PenMode(v);
      else TextSize(p_.proportionsDiffer || v <= 1 ? (v <= 1 ? 1 : v) : scaled(v, dstHeight(), srcHeight()));
      return true;
    }
    case 0x06: {
      uint32_t v;
      if (!in_.u32(v)) return false;
      SpaceExtra(static_cast<Fixed>(v));
      return true;
    }
    case 0x07: case 0x0B: {
      Point size;
      if (!in_.point(size)) return false;
      // A pen with a zero dimension stays zero; scaled would raise it to 1.
      if (op == 0x07 && (size.h == 0 || size.v == 0)) {
        PenSize(size.h, size.v);
        return true;
      }
      size.h = scaled(size.h, dstWidth(), srcWidth());
      size.v = scaled(size.v, dstHeight(), srcHeight());
      if (op == 0x07) PenSize(size.h, size.v);
      else p_.ovalSize = size;
      return true;
    }
    case 0x0C: {
      int16_t dh, dv;
      if (!in_.s16(dh) || !in_.s16(dv)) return false;
      // Moving the frame moves the origin for later opcodes: with a frame at left 0 and dh 10, a
      // source h of 10 maps to the destination's left edge.
      OffsetRec(&p_.frame, dh, dv);
      // The picture's clip keeps its numbers in the moved coordinates.
      if (p_.haveClip) clipTo(mapRect(p_.clipRect));
      return true;
    }
    case 0x10: {
      Point numer, denom;
      if (!in_.point(numer) || !in_.point(denom)) return false;
      p_.ratioNumer = numer;
      p_.ratioDenom = denom;
      return true;
    }
    case 0x0E: case 0x0F: {
      uint32_t colour;
      if (!in_.u32(colour)) return false;
      if (op == 0x0E) ForeColor(static_cast<SInt32>(colour));
      else BackColor(static_cast<SInt32>(colour));
      return true;
    }
    case 0x12: case 0x13: case 0x14: return pixelPattern(op);
    case 0x1A: case 0x1B: case 0x1D: {
      uint16_t c[3];
      if (!in_.u16(c[0]) || !in_.u16(c[1]) || !in_.u16(c[2])) return false;
      // Colours play as recorded (white stays white).
      RGBColor colour{c[0], c[1], c[2]};
      if (op == 0x1A) RGBForeColor(&colour);
      else if (op == 0x1B) RGBBackColor(&colour);
      else HiliteColor(&colour);
      return true;
    }
    case 0x1C: {
      // Only the top bit of the hilite mode byte is cleared; the other bits are kept.
      uint8_t mode = loadGlobal<uint8_t>(kSlotHiliteMode);
      storeGlobal<uint8_t>(kSlotHiliteMode, static_cast<uint8_t>(mode & 0x7F));
      return true;
    }
    // 0x20 reads both ends. 0x21 starts at the pen and reads the end. 0x22 reads the start and a
    // signed byte offset for each axis. 0x23 starts at the pen and reads offsets. The pen is kept
    // in source coordinates.
    case 0x20: case 0x21: case 0x22: case 0x23: {
      Point from = p_.penAt, to;
      if ((op == 0x20 || op == 0x22) && !in_.point(from)) return false;
      if (op == 0x20 || op == 0x21) {
        if (!in_.point(to)) return false;
      } else {
        uint8_t d[2];
        if (!in_.read(d, 2)) return false;
        to.h = static_cast<short>(from.h + static_cast<int8_t>(d[0]));
        to.v = static_cast<short>(from.v + static_cast<int8_t>(d[1]));
      }
      Point a = mapPoint(from), b = mapPoint(to);
      MoveT(a.h, a.v);
      LineT(b.h, b.v);
      p_.penAt = to;
      return true;
    }
    case 0x28: case 0x29: case 0x2A: case 0x2B: return text(op);
    // The data is a length word, a font number and a Pascal name. At most 256 name bytes are kept
    // and the rest is skipped.
    case 0x2C: {
      uint16_t length;
      int16_t number;
      uint8_t name[256];
      if (!in_.u16(length)) return false;
      if (length < 3) return in_.skip(length);
      if (!in_.s16(number) || !in_.read(name, length - 2u < 256 ? length - 2u : 256)) return false;
      if (length - 2u > 256 && !in_.skip(length - 2u - 256)) return false;
      // A name whose length byte disagrees with the opcode's is not used.
      if (static_cast<size_t>(name[0]) + 3 != length) return true;
      short family = number;
      GetFNum(name, &family);
      for (FontEntry& e : p_.fonts)
        if (e.pictureNumber == number) {
          e.familyID = family;
          return true;
        }
      p_.fonts.push_back({number, family});
      return true;
    }
    // The size word counts itself and the bounding box, so the points take size minus 10 bytes at
    // 4 each: a size of 22 holds 3 points.
    case 0x70: case 0x71: case 0x72: case 0x73: case 0x74: {
      uint16_t size;
      if (!in_.u16(size)) return false;
      if (size < 10 || (size - 10) % 4 != 0) {
        notePlaybackFault(p_.position, "polygon size not 10 plus whole points");
        return false;
      }
      Handle poly = NewHandle(size);
      // The size word is already read, so size minus 2 bytes remain to skip.
      if (poly == nullptr) return in_.skip(size - 2u);
      PolyPtr pp = reinterpret_cast<PolyPtr>(*poly);
      pp->polySize = static_cast<short>(size);
      Rect box;
      bool ok = in_.rect(box);
      // The box and points are mapped to the destination before any drawing.
      pp->polyBBox = mapRect(box);
      size_t count = (size - 10u) / 4;
      for (size_t i = 0; ok && i < count; ++i) {
        Point pt;
        ok = in_.point(pt);
        pp = reinterpret_cast<PolyPtr>(*poly);
        pp->polyPoints[i] = mapPoint(pt);
      }
      if (ok) {
        PolyHandle h = reinterpret_cast<PolyHandle>(poly);
        switch (op & 7) {
          case 0: FramePoly(h); break;
          case 1: PaintPoly(h); break;
          case 2: ErasePoly(h); break;
          case 3: InvertPoly(h); break;
          default:
            if (PixPatHandle pp = p_.patterns.fill())
              fillPolyWithPixPat(h, pp);
            else
              FillPoly(h, &p_.fillPat);
            break;
        }
      }
      DisposeHandle(poly);
      // A short point list ends playback; the handle is disposed either way.
      return ok;
    }
    case 0x90: case 0x91: case 0x98: case 0x99: case 0x9A: case 0x9B: return bitImage(op);
    case 0xA0: case 0xA1: return comment(op);
    default: break;
  }
  // Opcodes 0x30–0x6F are rectangles, rounded rectangles, ovals and arcs.
  if (op >= 0x30 && op <= 0x6F) return shape(op);
  if (op == 0x1E) {
    // Starts as black in case the system colour call leaves it unset.
    RGBColor standard{0, 0, 0};
    TBX_GetSysColor(13, &standard);
    HiliteColor(&standard);
    return true;
  }
  return skipByLayout(op);
}

// The port settings DrawPicture keeps while TBX_AllowPictStatePush is on.
struct SavedPortState {
  PenState pen;
  short font, size, mode;
  Style face;
  Fixed spExtra;
  Pattern bkPat;
  RGBColor fore, back;
};

// Takes the pen, text settings, space extra, background pattern and both colours.
void savePortState(GrafPtr port, SavedPortState& s) {
  GetPenState(&s.pen);
  s.font = port->txFont;
  s.size = port->txSize;
  s.mode = port->txMode;
  s.face = port->txFace;
  s.spExtra = port->spExtra;
  std::memcpy(s.bkPat.pat, port->bkPat.pat, 8);
  GetForeColor(&s.fore);
  GetBackColor(&s.back);
}

// The background pattern is put back only in an old-style port; colours always go back through the
// RGB calls.
void restorePortState(GrafPtr port, const SavedPortState& s) {
  SetPenState(&s.pen);
  TextFont(s.font);
  TextSize(s.size);
  TextMode(s.mode);
  TextFace(s.face);
  SpaceExtra(s.spExtra);
  if (!isColourPort(port)) BackPat(&s.bkPat);
  RGBForeColor(&s.fore);
  RGBBackColor(&s.back);
}

// Reads the header after the 10-byte handle header; false when it is
// neither version.
bool readHeader(Playback& play, PortSource& in, uint16_t& first) {
  // A version 1 picture starts with bytes 0x11 0x01 and goes straight on to byte opcodes.
  uint8_t start[2];
  if (!in.read(start, 2)) return false;
  if (start[0] == 0x11 && start[1] == 0x01) {
    play.version = 1;
    uint8_t op;
    if (!in.u8(op)) return false;
    first = op;
    return true;
  }
  play.version = 2;
  uint8_t header[28];
  // Reads 28 more bytes. The version word sits at offset 4; a value of -2 puts resolutions at 8
  // and 12 and a source rectangle at 16–23.
  if (!in.read(header, sizeof header)) return false;
  int16_t version = static_cast<int16_t>(readU16(header + 4));
  if (version == -2) {
    Fixed hRes = static_cast<Fixed>(readU32(header + 8)), vRes = static_cast<Fixed>(readU32(header + 12));
    Rect source{static_cast<short>(readU16(header + 16)), static_cast<short>(readU16(header + 18)),
                static_cast<short>(readU16(header + 20)), static_cast<short>(readU16(header + 22))};
    // The opcodes are in the source rectangle's coordinates. A header whose
    // resolutions and source rectangle agree (source = frame x res / 72)
    // gives the same frame either way; one that does not (outside files
    // with a 72 dpi source rectangle and a larger resolution) still plays
    // whole.
    if (hRes != 0 && vRes != 0 && !rectEmpty(source)) play.frame = source;
  }
  // The first version 2 opcode; the 28 header bytes leave the offset even.
  return in.u16(first);
}

}  // namespace

const PlaybackFault* lastPlaybackFault() { return gFaulted ? &gFault : nullptr; }
void notePlaybackFault(size_t offset, const char* what) {
  gFault = PlaybackFault{offset, what};
  gFaulted = true;
}
void clearPlaybackFault() { gFaulted = false; }

// Plays `picture` into the current port scaled to dstRect, with its clips kept inside the port's
// clip, and restores the clip and patterns afterwards.
void drawPictureStream(Handle picture, const Rect& dstRect) {
  GrafPtr port = currentPort();
  if (port == nullptr || picture == nullptr || *picture == nullptr) return;
  Size size = GetHandleSize(picture);
  if (size < static_cast<Size>(kPictureHeaderSize)) return;

  // A destination wholly outside a visible port draws nothing, unless the
  // port records: its picture takes the drawing wherever it goes.
  RgnHandle vis = port->visRgn;
  if (port->picSave == nullptr && vis != nullptr && *vis != nullptr) {
    Rect seen;
    // A destination outside portRect draws nothing while the port is not recording.
    if (!sectRect(dstRect, port->portRect, seen)) return;
  }

  Playback play;
  play.picture = picture;
  play.size = static_cast<size_t>(size);
  play.frame = reinterpret_cast<PicPtr>(*picture)->picFrame;
  play.dst = dstRect;
  play.outer = gPlaying;
  // The fill pattern starts with every bit set.
  std::memset(play.fillPat.pat, 0xFF, 8);
  // Set before any read so that StdGetPic, reached through a port's get-picture procedure, reads
  // this playback.
  gPlaying = &play;

  SavedPortState saved{};
  bool push = gStatePush;
  if (push) savePortState(port, saved);
  play.savedClip = NewRgn();
  if (play.savedClip != nullptr) GetClip(play.savedClip);
  // The picture's own clips are taken within the port's clip and what the
  // port shows of the device.
  play.baseClip = NewRgn();
  // baseClip is kept only when both regions could be made.
  if (play.baseClip != nullptr && play.savedClip != nullptr) {
    CopyRg(play.savedClip, play.baseClip);
    if (port->picSave == nullptr && vis != nullptr && *vis != nullptr) SectRgn(play.baseClip, vis, play.baseClip);
  } else if (play.baseClip != nullptr) {
    DisposeRgn(play.baseClip);
    play.baseClip = nullptr;
  }

  PortSource in(play);
  clearPlaybackFault();
  uint16_t op = 0;
  if (readHeader(play, in, op)) {
    // The port starts from default pen and text settings and a zero background pattern, whatever
    // it held before.
    PenNormal();
    TextFont(0);
    TextFace(0);
    TextSize(0);
    TextMode(srcOr);
    SpaceExtra(0);
    Pattern white{};
    BackPat(&white);
    if (TBX_SystemValue(0, 52, 0) != 0) {
      long sw = play.frame.right - play.frame.left, sh = play.frame.bottom - play.frame.top;
      long dw = play.dst.right - play.dst.left, dh = play.dst.bottom - play.dst.top;
      // Shapes are compared by cross-multiplying: 100x50 into 200x100 gives 100*100 = 50*200, so
      // proportions match.
      play.proportionsDiffer = sw * dh != sh * dw;
    }
    Player player(play, in);
    // Stops at the end opcode, at 0xFF, or when an opcode fails.
    while (op != kEndOpcode && op != 0xFF) {
      if (!player.play(op)) {
        // A failure that noted no fault of its own is recorded as early end of data.
        if (lastPlaybackFault() == nullptr) notePlaybackFault(play.position, "opcode data ends early");
        break;
      }
      if (play.version == 1) {
        uint8_t next;
        if (!in.u8(next)) break;
        op = next;
      } else {
        // Version 2 opcodes start at even offsets, so after odd-length data such as 3 text
        // characters a pad byte is skipped.
        if ((in.offset() & 1) != 0 && !in.skip(1)) break;
        if (!in.u16(op)) break;
      }
    }
  }

  // The port's clip goes back before the patterns and pushed state, and gPlaying returns to the
  // outer playback last.
  if (play.savedClip != nullptr) {
    SetClip(play.savedClip);
    DisposeRgn(play.savedClip);
  }
  if (play.baseClip != nullptr) DisposeRgn(play.baseClip);
  play.patterns.handBack();
  if (push) restorePortState(port, saved);
  gPlaying = play.outer;
}

}  // namespace tbx

using namespace tbx;

extern "C" {

// Copies the next bytes of the innermost playback. Past the end it fills the remainder with zeros
// and marks the playback ended; with no playback it fills the whole buffer with zeros.
TBXAPI void StdGetPic(void* dataPtr, short byteCount) {
  if (dataPtr == nullptr || byteCount <= 0) return;
  Playback* play = gPlaying;
  size_t n = static_cast<size_t>(byteCount);
  if (play == nullptr || play->ended) {
    std::memset(dataPtr, 0, n);
    return;
  }
  size_t left = play->size - play->position;
  size_t take = n < left ? n : left;
  std::memcpy(dataPtr, *play->picture + play->position, take);
  if (take < n) {
    std::memset(static_cast<uint8_t*>(dataPtr) + take, 0, n - take);
    play->ended = true;
  }
  play->position += take;
}

// Returns the earlier setting; only DrawPicture calls that start afterwards see the new one.
TBXAPI Boolean TBX_AllowPictStatePush(Boolean on) {
  Boolean previous = gStatePush ? 1 : 0;
  gStatePush = on != 0;
  return previous;
}

}  // extern "C"
