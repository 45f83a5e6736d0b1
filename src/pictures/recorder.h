// The picture recorder: one per open picture, chained innermost first, and
// the opcode writers the drawing calls use while a picture is open.
#ifndef TBX_PICTURES_RECORDER_H
#define TBX_PICTURES_RECORDER_H

#include <cstddef>
#include <cstdint>

#include "Quickdraw.h"
#include "pictures/pixel_patterns.h"

namespace tbx {

struct Recorder {
  GrafPtr port = nullptr;
  Handle picture = nullptr;
  Handle outerPicSave = nullptr;
  Recorder* outer = nullptr;
  bool scrap = false;          // the clipboard's bitmap picture
  bool failed = false;         // a grow failed: nothing more is written
  bool headerWritten = false;  // the 10-byte header is ours to convert
  Rect scrapRect{};            // the clipboard picture's rectangle

  // The last values written, for writing state only on change.
  Point penSize{};
  int16_t penMode = 0;
  Pattern penPat{}, backPat{}, fillPat{};
  // A colour port's patterns as last written, pixel patterns included.
  PixelPatternRecord penPix, backPix, fillPix;
  RGBColor fore{}, back{};
  Rect clipBox{};
  Point origin{};
  Rect lastRect{};
  Point ovalSize{};
  Point lineEnd{};
  bool haveLineEnd = false;
  int16_t font = -1, size = -1, mode = 1;
  int16_t face = -1;
  Fixed spExtra = 0;
  bool spExtraWritten = false;
  Point ratioNumer{1, 1}, ratioDenom{1, 1};
  uint16_t fontsNamed[64] = {};
  int fontsNamedCount = 0;
};

// The recorder of the current port's picture, nullptr when none records.
Recorder* activeRecorder();
// Every open picture, innermost first.
Recorder* recorderChain();
// A recorder for `picture`, made the port's picture (nullptr: no memory).
Recorder* newRecorder(GrafPtr port, Handle picture);
// Hands bytes to the port's put-picture procedure (any length).
void putPictureBytes(Recorder& rec, const void* data, size_t count);
void startRecordingState(Recorder& rec);
void endRecordingState(Recorder& rec);

// Drawing verbs as the opcodes number them.
enum RecordVerb : int { kRecordFrame, kRecordPaint, kRecordErase, kRecordInvert, kRecordFill };

// The hooks of the drawing calls.
void recordShape(int shapeBase, int verb, const Rect& r, const Pattern* fill);
void recordRoundRect(int verb, const Rect& r, short ovalWidth, short ovalHeight, const Pattern* fill);
void recordArc(int verb, const Rect& r, short startAngle, short arcAngle, const Pattern* fill);
void recordPolygon(int verb, PolyHandle poly, const Pattern* fill);
void recordLine(Point from, Point to);
// `numer` and `denom` are StdText's scaling ratio.
void recordText(const void* text, short count, Point at, Point numer = Point{1, 1}, Point denom = Point{1, 1});
void recordColourCall(uint16_t opcode, const RGBColor* rgb, int32_t oldColour);
void recordComment(short kind, short size, Handle data);
void recordBits(const BitMap* srcBits, const Rect& srcRect, const Rect& dstRect, short mode);

}  // namespace tbx

#endif
