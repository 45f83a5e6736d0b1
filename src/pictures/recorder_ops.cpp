/*
 * The opcodes the drawing calls record while a picture is open: state
 * opcodes written only when the port's value differs from the last one
 * written, then the drawing opcode itself. Each opcode is built whole in a
 * buffer, padded to even length and handed to the put-picture procedure.
 */
#include <cstring>
#include <vector>

#include "MacMemory.h"
#include "pictures/picture_format.h"
#include "pictures/recorder.h"
#include "quickdraw/port_extension.h"

namespace tbx {
namespace {

class OpcodeWriter {
 public:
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
    if ((bytes_.size() & 1) != 0) bytes_.push_back(0);
    putPictureBytes(rec, bytes_.data(), bytes_.size());
  }

 private:
  std::vector<uint8_t> bytes_;
};

const uint8_t* patternBytes(PixPatHandle h) {
  static const uint8_t kBlack[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  return h != nullptr && *h != nullptr ? (**h).pat1Data.pat : kBlack;
}

void recordPattern(Recorder& rec, uint16_t op, Pattern& last, const uint8_t* now) {
  if (std::memcmp(last.pat, now, 8) == 0) return;
  std::memcpy(last.pat, now, 8);
  OpcodeWriter w(op);
  w.bytes(now, 8);
  w.end(rec);
}

bool sameRGB(const RGBColor& a, const RGBColor& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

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
  GrafPtr port = rec.port;
  bool colour = isColourPort(port);
  if (colour) {
    CGrafPtr c = reinterpret_cast<CGrafPtr>(port);
    recordRGB(rec, 0x1A, rec.fore, c->rgbFgColor);
    recordRGB(rec, 0x1B, rec.back, c->rgbBkColor);
  }
  Point origin{port->portRect.top, port->portRect.left};
  if (origin.h != rec.origin.h || origin.v != rec.origin.v) {
    OpcodeWriter w(0x0C);
    w.u16(static_cast<uint16_t>(origin.h - rec.origin.h));
    w.u16(static_cast<uint16_t>(origin.v - rec.origin.v));
    w.end(rec);
    rec.origin = origin;
  }
  if (port->clipRgn != nullptr && *port->clipRgn != nullptr) {
    Rect box = (**port->clipRgn).rgnBBox;
    if (std::memcmp(&box, &rec.clipBox, sizeof box) != 0) {
      rec.clipBox = box;
      OpcodeWriter w(0x01);
      w.u16(10);
      w.rect(box);
      w.end(rec);
    }
  }
  if (verb == kRecordFrame && (port->pnSize.h != rec.penSize.h || port->pnSize.v != rec.penSize.v)) {
    rec.penSize = port->pnSize;
    OpcodeWriter w(0x07);
    w.point(port->pnSize);
    w.end(rec);
  }
  if (verb == kRecordFrame || verb == kRecordPaint) {
    if (port->pnMode != rec.penMode) {
      rec.penMode = port->pnMode;
      OpcodeWriter w(0x08);
      w.u16(static_cast<uint16_t>(port->pnMode));
      w.end(rec);
    }
    const uint8_t* pen = colour ? patternBytes(reinterpret_cast<CGrafPtr>(port)->pnPixPat) : port->pnPat.pat;
    recordPattern(rec, 0x09, rec.penPat, pen);
  } else if (verb == kRecordErase) {
    const uint8_t* back = colour ? patternBytes(reinterpret_cast<CGrafPtr>(port)->bkPixPat) : port->bkPat.pat;
    recordPattern(rec, 0x02, rec.backPat, back);
  } else if (verb == kRecordFill && fill != nullptr) {
    recordPattern(rec, 0x0A, rec.fillPat, fill->pat);
  }
}

}  // namespace

void startRecordingState(Recorder& rec) {
  rec.penSize = Point{1, 1};
  rec.penMode = 8;
  std::memset(rec.penPat.pat, 0xFF, 8);
  std::memset(rec.fillPat.pat, 0xFF, 8);
  std::memset(rec.backPat.pat, 0, 8);
  rec.fore = RGBColor{0, 0, 0};
  rec.back = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  rec.origin = Point{rec.port->portRect.top, rec.port->portRect.left};
  rec.clipBox = Rect{0, 0, 0, 0};
}

void endRecordingState(Recorder&) {}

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

void recordRoundRect(int verb, const Rect& r, short ovalWidth, short ovalHeight, const Pattern* fill) {
  Recorder* rec = activeRecorder();
  if (rec == nullptr) return;
  short w = ovalWidth, h = ovalHeight;
  if (w > r.right - r.left) w = static_cast<short>(r.right - r.left);
  if (h > r.bottom - r.top) h = static_cast<short>(r.bottom - r.top);
  if (w != rec->ovalSize.h || h != rec->ovalSize.v) {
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
  if (size < 10 || (size - 10) % 4 != 0 || static_cast<Size>(size) > have) return;
  recordState(*rec, verb, fill);
  OpcodeWriter w(static_cast<uint16_t>(0x70 + verb));
  w.u16(size);
  w.rect((**poly).polyBBox);
  for (size_t i = 0; i < (size - 10u) / 4; ++i) w.point((**poly).polyPoints[i]);
  w.end(*rec);
}

void recordLine(Point from, Point to) {
  Recorder* rec = activeRecorder();
  if (rec == nullptr) return;
  recordState(*rec, kRecordFrame, nullptr);
  int dh = to.h - from.h, dv = to.v - from.v;
  bool fromLast = rec->haveLineEnd && rec->lineEnd.h == from.h && rec->lineEnd.v == from.v;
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

void recordText(const void* text, short count, Point at) {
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
  change(0x03, rec->font, port->txFont);
  if (rec->face != static_cast<int16_t>(port->txFace)) {
    rec->face = static_cast<int16_t>(port->txFace);
    OpcodeWriter w(0x04);
    w.u8(static_cast<uint8_t>(port->txFace));
    w.u8(0);
    w.end(*rec);
  }
  change(0x05, rec->mode, port->txMode);
  change(0x0D, rec->size, port->txSize);
  const uint8_t* chars = static_cast<const uint8_t*>(text);
  // The long text opcode holds up to 255 characters; longer runs go as
  // several, each at its own pen location.
  for (short done = 0; done < count;) {
    uint8_t n = static_cast<uint8_t>(count - done > 255 ? 255 : count - done);
    OpcodeWriter w(0x28);
    w.point(at);
    w.u8(n);
    w.bytes(chars + done, n);
    w.end(*rec);
    done = static_cast<short>(done + n);
  }
}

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
  if (size > 0 && data != nullptr && *data != nullptr && GetHandleSize(data) >= size) {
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

void recordBits(const BitMap*, const Rect&, const Rect&, short) {
  // FIXME: recording transfers (BitsRect, PackBitsRect, DirectBitsRect).
}

}  // namespace tbx
