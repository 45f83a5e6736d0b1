// The text screen: the font families at several sizes, every style, the
// transfer modes over a patterned block, extra space, and measured text.
#include <cstdio>

#include "Fonts.h"
#include "Quickdraw.h"
#include "QuickdrawText.h"
#include "screens.h"

namespace {

const Pattern kGray = {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
const char kSample[] = "The quick brown fox jumps over the lazy dog";

// The temporary PascalString lives until the end of the full expression, so the pointer from get()
// is valid for the whole DrawString call; text past 255 characters is cut.
void drawText(const char* text) { DrawString(PascalString(text).get()); }

// Sets all three of font, size and face, since each persists in the port and a face left over from
// an earlier call would otherwise apply.
void useFont(short family, short size, Style face) {
  TextFont(family);
  TextSize(size);
  TextFace(face);
}

// The families under their Toolbox names, each at three sizes.
short drawFamilies(short top) {
  struct Family {
    short number;
    const char* name;
  };
  static const Family kFamilies[] = {
      {systemFont, "System"}, {applFont, "Application"}, {times, "Times"},
      {helvetica, "Helvetica"}, {courier, "Courier"},   {monaco, "Monaco"},
  };
  static const short kSizes[] = {9, 12, 18};
  short v = top;
  for (const Family& family : kFamilies) {
    short h = 20;
    for (short size : kSizes) {
      useFont(family.number, size, normal);
      FontInfo info;
      GetFontInfo(&info);
      char line[64];
      std::snprintf(line, sizeof line, "%s %d", family.name, size);
      // The baseline is placed at v + ascent, so the top of the text sits at v whatever the size.
      MoveT(h, static_cast<short>(v + info.ascent));
      drawText(line);
      // The column step grows with the size: after 9-point text h becomes 236, after 12-point 464.
      h = static_cast<short>(h + 180 + size * 4);
    }
    // Rows are 26 pixels apart whatever the sizes, so the six families end at top + 156, which is
    // returned.
    v = static_cast<short>(v + 26);
  }
  return v;
}

// Each style, and some together, in Times 14.
short drawStyles(short top) {
  struct Face {
    Style face;
    const char* name;
  };
  static const Face kFaces[] = {
      {normal, "plain"},        {bold, "bold"},       {italic, "italic"},
      {underline, "underline"}, {outline, "outline"}, {shadow, "shadow"},
      {condense, "condense"},   {extend, "extend"},   {bold | italic | underline, "bold italic underline"},
  };
  short h = 20;
  short v = static_cast<short>(top + 16);
  for (const Face& face : kFaces) {
    useFont(times, 14, face.face);
    MoveT(h, v);
    drawText(face.name);
    // The width is measured after useFont, so it includes the face's extra width; 24 pixels
    // separate the names.
    h = static_cast<short>(h + StringWidth(PascalString(face.name).get()) + 24);
  }
  // The face is reset so later text in this port is plain.
  TextFace(normal);
  return static_cast<short>(v + 14);
}

// The transfer modes, each over a block half gray, half black.
short drawModes(short top) {
  struct Mode {
    short mode;
    const char* name;
  };
  static const Mode kModes[] = {
      {srcCopy, "srcCopy"}, {srcOr, "srcOr"},       {srcXor, "srcXor"},       {srcBic, "srcBic"},
      {notSrcCopy, "notSrcCopy"}, {notSrcOr, "notSrcOr"}, {notSrcXor, "notSrcXor"}, {notSrcBic, "notSrcBic"},
  };
  short h = 20;
  for (const Mode& mode : kModes) {
    // Blocks are 116 pixels wide at a 124-pixel step; the eighth ends at 20 + 7 * 124 + 116 =
    // 1004.
    Rect block{top, h, static_cast<short>(top + 36), static_cast<short>(h + 116)};
    FillRec(&block, &kGray);
    Rect half = block;
    half.left = static_cast<short>(h + 58);
    PaintRect(&half);
    useFont(helvetica, 18, bold);
    // The transfer mode applies only to the word drawn next; it is set back to srcOr before the
    // mode's name is drawn under the block.
    TextMode(mode.mode);
    MoveT(static_cast<short>(h + 6), static_cast<short>(top + 26));
    drawText("Mode");
    TextMode(srcOr);
    useFont(geneva, 9, normal);
    MoveT(h, static_cast<short>(top + 50));
    drawText(mode.name);
    h = static_cast<short>(h + 124);
  }
  return static_cast<short>(top + 60);
}

// Extra space between words, and a line measured against its pixels.
short drawSpacingAndMeasure(short top) {
  useFont(helvetica, 12, normal);
  short v = static_cast<short>(top + 14);
  // Fixed values are 16.16, so 3 << 16 is 3 pixels per space, and extra >> 16 gives back the whole
  // number for the label.
  static const Fixed kExtras[] = {0, 3 << 16, 8 << 16};
  for (Fixed extra : kExtras) {
    SpaceExtra(extra);
    MoveT(20, v);
    char line[96];
    std::snprintf(line, sizeof line, "SpaceExtra %d: %s", static_cast<int>(extra >> 16), kSample);
    drawText(line);
    v = static_cast<short>(v + 18);
  }
  // Reset so no later text gets the extra space.
  SpaceExtra(0);

  useFont(courier, 14, normal);
  v = static_cast<short>(v + 12);
  PascalString sample(kSample);
  short width = StringWidth(sample.get());
  FontInfo info;
  GetFontInfo(&info);
  // The box runs from ascent above the baseline to descent below it and is exactly StringWidth
  // wide, so the drawn line should fill it edge to edge.
  Rect box{static_cast<short>(v - info.ascent), 20, static_cast<short>(v + info.descent),
           static_cast<short>(20 + width)};
  ForeColor(blueColor);
  FrameRec(&box);
  ForeColor(blackColor);
  MoveT(20, v);
  DrawString(sample.get());
  char note[64];
  std::snprintf(note, sizeof note, "StringWidth = %d, ascent %d, descent %d", width, info.ascent, info.descent);
  useFont(geneva, 9, normal);
  // The note begins 12 pixels after the measured end of the sample.
  MoveT(static_cast<short>(32 + width), v);
  drawText(note);
  return static_cast<short>(v + 20);
}

}  // namespace

// Shared by every screen; it leaves the port in Geneva 10 plain with the pen after the label.
void drawLabel(short h, short v, const char* text) {
  useFont(geneva, 10, normal);
  MoveT(h, v);
  drawText(text);
}

void drawTextScreen() {
  drawLabel(20, 30, "Text: font families and sizes, styles, transfer modes, extra space, measuring");
  short v = drawFamilies(44);
  v = drawStyles(static_cast<short>(v + 10));
  v = drawModes(static_cast<short>(v + 20));
  drawSpacingAndMeasure(static_cast<short>(v + 10));
  // Puts the port back to the system font at 12 points, plain, after the smaller fonts used above.
  useFont(systemFont, 12, normal);
}
