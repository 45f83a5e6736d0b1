/*
 * Measuring text: StdTxMeas and the calls built on it (TextWidth, CharWidth,
 * StringWidth, MeasureText), GetFontInfo, FontMetrics with its width table,
 * OutlineMetrics, and the width-table mode of TBX_ExtDrawText. Widths are
 * taken from the port's GDI font in device pixels and scaled back to local
 * units when the port's transform scales.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FixMath.h"
#include "QuickdrawText.h"
#include "quickdraw/memory_glue.h"
#include "quickdraw/text_state.h"
#include "session/char_tables.h"
#include "session/session.h"
#include "wingdi_text.h"
#include "scratch_buffer.h"

namespace tbx {

// Two keys are equal only when every field matches. A change to any one of them makes FontMetrics
// rebuild its result: font, size, face, printer DC, width-table mode, transform factors, font
// build serial or character conversion.
bool FontMetricsKey::operator==(const FontMetricsKey& o) const {
  return font == o.font && size == o.size && face == o.face && printer == o.printer &&
         widthTableMode == o.widthTableMode && scaling == o.scaling && scaleNumerH == o.scaleNumerH &&
         scaleNumerV == o.scaleNumerV && scaleDenomH == o.scaleDenomH && scaleDenomV == o.scaleDenomV &&
         fontSerial == o.fontSerial && converting == o.converting;
}

namespace {

// Local length of a device width (the transform's scaling undone).
// width * src / dst to the nearest, halves away from zero (as MulDiv).
long scaleRounded(long value, long src, long dst) {
  // The product is widened to 64 bits, so value * src cannot overflow where long is 32 bits.
  long long product = static_cast<long long>(value) * src;
  // Adds half the divisor to the magnitude before dividing, then restores the sign. For example, 7
  // * 72 / 300 gives (504 + 150) / 300 = 2. Both callers skip the call when dst is 0.
  long long magnitude = ((product < 0 ? -product : product) + (dst < 0 ? -dst : dst) / 2) / (dst < 0 ? -dst : dst);
  return static_cast<long>(((product < 0) != (dst < 0)) ? -magnitude : magnitude);
}

int16_t localWidth(const PortExtension& ext, long width) {
  const DrawingTransform& t = ext.transform;
  // Scales only while the transform scales and dstWidth is non-zero. For example, a device width
  // of 300 at src 72, dst 300 becomes 300 * 72 / 300 = 72.
  if (t.scaling && t.dstWidth != 0) width = scaleRounded(width, t.srcWidth, t.dstWidth);
  // Clamps to the int16_t range instead of wrapping, so an overlong line reports 32767.
  if (width > 32767) width = 32767;
  if (width < -32768) width = -32768;
  return static_cast<int16_t>(width);
}

int16_t localHeight(const PortExtension& ext, long height) {
  const DrawingTransform& t = ext.transform;
  // Same rule as localWidth, with the vertical factors.
  if (t.scaling && t.dstHeight != 0) height = scaleRounded(height, t.srcHeight, t.dstHeight);
  if (height > 32767) height = 32767;
  if (height < -32768) height = -32768;
  return static_cast<int16_t>(height);
}

// Whole units to 16.16 Fixed: 3 becomes 196608.
Fixed fixedOf(long value) { return static_cast<Fixed>(value * 65536L); }

// A device length in local units as Fixed, keeping the fraction a scaling
// transform leaves (a 300 dpi printer's widths in 72 dpi units).
Fixed localFixed(long value, bool scaling, int16_t src, int16_t dst) {
  if (!scaling || dst == 0) return fixedOf(value);
  // Multiplies before dividing so the fraction survives, then truncates toward zero. 26 device
  // pixels at src 72, dst 300 give 1703936 * 72 / 300 = 408944 (about 6.24).
  int64_t scaled = static_cast<int64_t>(value) * 65536 * src / dst;
  // Clamped to the range of Fixed.
  if (scaled > INT32_MAX) scaled = INT32_MAX;
  if (scaled < INT32_MIN) scaled = INT32_MIN;
  return static_cast<Fixed>(scaled);
}
Fixed localFixedWidth(const PortExtension& ext, long value) {
  const DrawingTransform& t = ext.transform;
  return localFixed(value, t.scaling != 0, t.srcWidth, t.dstWidth);
}
Fixed localFixedHeight(const PortExtension& ext, long value) {
  const DrawingTransform& t = ext.transform;
  return localFixed(value, t.scaling != 0, t.srcHeight, t.dstHeight);
}

// The width table in use in width-table mode.
Handle activeWidthTable() {
  FontState& fs = fontState();
  // A table handed to TBX_ExtDrawText takes precedence. Without one, the table that FontMetrics
  // fills is used.
  return fs.widthMode.table != nullptr ? fs.widthMode.table : fs.widthTable;
}

// True only for raster printer DCs. The result is part of the FontMetrics key, so screen and
// printer widths are cached apart.
bool isPrinterDC(HDC dc) { return GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER; }

// Applies numer/denom to the port's text size for one call; false when the
// scale is unusable (a zero factor), in which case nothing is measured.
struct ScaledSize {
  GrafPtr port = nullptr;
  PortExtension* ext = nullptr;
  short saved = 0;
  bool changed = false;
  bool usable = true;
  // The constructor changes the size and the destructor puts it back, so the port keeps its own
  // size on every return path of StdTxMeas. Setting fontStale makes ensurePortFont rebuild the
  // font for both changes.
  ScaledSize(PortExtension& e, Point numer, Point denom) : port(e.port), ext(&e), saved(e.port->txSize) {
    // Only the vertical factors scale the size. Equal factors, 1/1 included, leave it untouched
    // and usable.
    if (numer.v == denom.v) return;
    if (numer.v == 0 || denom.v == 0) {
      usable = false;
      return;
    }
    // A size of 0 counts as 12. Size 0 with 3/2 gives 18. Size 1 with 1/2 gives 0, which marks the
    // scale unusable.
    long size = static_cast<long>(saved != 0 ? saved : 12) * numer.v / denom.v;
    if (size <= 0) {
      usable = false;
      return;
    }
    // Sizes above 32767 are clamped.
    port->txSize = static_cast<short>(size > 32767 ? 32767 : size);
    e.fontStale = true;
    changed = true;
  }
  ~ScaledSize() {
    // Only a changed size is restored. fontStale is set again so the next call rebuilds the font
    // at the original size.
    if (!changed) return;
    port->txSize = saved;
    ext->fontStale = true;
  }
};

}  // namespace

// The bits of a leading-composition byte.
enum LeadingBit : uint8_t {
  kAscentAddsInternal = 0x01,
  kAscentAddsExternal = 0x02,
  kAscentSubtractsInternal = 0x04,
  kAscentSubtractsExternal = 0x08,
  kLeadingStartsInternal = 0x10,
  kLeadingAddsExternal = 0x20,
  kLeadingSubtractsInternal = 0x40,
  kLeadingSubtractsExternal = 0x80,
};

void composeAscentLeading(const TEXTMETRICA& tm, uint8_t flags, long* ascentOut, long* leadingOut) {
  // Additions are applied before subtractions. Ascent 12, internal 3, external 1 under flags 0x31
  // give ascent 15 and leading 3 + 1 = 4.
  long ascent = tm.tmAscent;
  if (flags & kAscentAddsInternal) ascent += tm.tmInternalLeading;
  if (flags & kAscentAddsExternal) ascent += tm.tmExternalLeading;
  if (flags & kAscentSubtractsInternal) ascent -= tm.tmInternalLeading;
  if (flags & kAscentSubtractsExternal) ascent -= tm.tmExternalLeading;
  long leading = (flags & kLeadingStartsInternal) ? tm.tmInternalLeading : 0;
  if (flags & kLeadingAddsExternal) leading += tm.tmExternalLeading;
  if (flags & kLeadingSubtractsInternal) leading -= tm.tmInternalLeading;
  if (flags & kLeadingSubtractsExternal) leading -= tm.tmExternalLeading;
  *ascentOut = ascent;
  *leadingOut = leading;
}

void convertText(const uint8_t* text, int count, uint8_t* out) {
  if (!characterConversionOn()) {
    // Without conversion the bytes pass through unchanged; count is cast to size_t, so it must not
    // be negative.
    std::memcpy(out, text, static_cast<size_t>(count));
    return;
  }
  // Each byte maps on its own, so the output has exactly count bytes.
  for (int i = 0; i < count; ++i) out[i] = macToAnsi(text[i]);
}

int32_t spaceExtraPixels(PortExtension& ext, const uint8_t* converted, int count, int* spaces) {
  int found = 0;
  // Spaces are counted in the converted text, and counted even when spExtra is 0, because
  // deviceTextWidth uses the count to reset justification.
  for (int i = 0; i < count; ++i) found += converted[i] == ' ';
  *spaces = found;
  Fixed extra = ext.port->spExtra;
  if (extra == 0 || found == 0) return 0;
  // spExtra is a Fixed amount per space, multiplied by the count and rounded once. For example,
  // 1.25 with 3 spaces gives 3.75, which rounds to 4.
  int32_t pixels = FixRound(FixMul(extra, static_cast<Fixed>(found) << 16));
  // The local extra becomes device pixels like any other horizontal length.
  if (ext.transform.scaling) pixels = scaleLengthH(ext.transform, static_cast<int16_t>(pixels));
  return pixels;
}

int widthTableAdvances(PortExtension& ext, const uint8_t* original, const uint8_t* converted, int count,
                       INT* advances) {
  Handle table = activeWidthTable();
  // A missing, empty or short handle yields zero advances and a width of 0.
  if (table == nullptr || *table == nullptr || qdHandleSize(table) < static_cast<Size>(sizeof(WidthTable))) {
    for (int i = 0; i < count; ++i) advances[i] = 0;
    return 0;
  }
  const auto* widths = reinterpret_cast<const WidthTable*>(*table);
  // The table is in local units; a scaling transform (printing) places the
  // characters at the scaled positions. Positions are rounded from the
  // running fractional sum, so rounding errors do not add up along the line.
  const DrawingTransform& t = ext.transform;
  bool scaling = t.scaling != 0 && t.srcWidth != 0;
  // The ratio runs local to device (dst/src), the opposite direction from localWidth. Without
  // scaling it is 1/1.
  int64_t numer = scaling ? t.dstWidth : 1, denom = scaling ? t.srcWidth : 1;
  int64_t sum = 0;
  int placed = 0;
  for (int i = 0; i < count; ++i) {
    // Indexed by the original Toolbox byte, because FontMetrics fills each entry by Toolbox code.
    sum += widths->tabData[original[i]];
    // Widths 6.5, 6.5, 6.5 without scaling give running sums 6.5, 13 and 19.5. These round to
    // positions 7, 13 and 20, so the advances are 7, 6 and 7.
    int position = static_cast<int>(std::floor(static_cast<double>(sum) * numer / denom / 65536.0 + 0.5));
    advances[i] = position - placed;
    placed = position;
  }
  // The space extra widens the spaces themselves, as justification does
  // outside this mode.
  int spaces = 0;
  int32_t extra = spaceExtraPixels(ext, converted, count, &spaces);
  if (extra != 0) {
    int seen = 0;
    for (int i = 0; i < count; ++i) {
      if (converted[i] != ' ') continue;
      // Each space gets the difference of two rounded shares, so the shares add up to exactly
      // extra. An extra of 5 over 3 spaces gives 1, 2, 2.
      advances[i] += static_cast<INT>(static_cast<int64_t>(extra) * (seen + 1) / spaces -
                                      static_cast<int64_t>(extra) * seen / spaces);
      ++seen;
    }
  }
  // Equals the sum of all advances: the last position plus the whole extra.
  return placed + extra;
}

int commandKeyWidth(const PortExtension& ext) {
  const TEXTMETRICA& tm = portTextMetrics(ext);
  // The width is the font's widest character, capped at 9 pixels.
  return tm.tmMaxCharWidth < 9 ? static_cast<int>(tm.tmMaxCharWidth) : 9;
}

int deviceTextWidth(PortExtension& ext, const uint8_t* converted, int count) {
  int spaces = 0;
  int32_t extra = spaceExtraPixels(ext, converted, count, &spaces);
  // Set whenever spaces are measured: the application may have cleared
  // spExtra in the port itself, leaving the DC's justification behind.
  if (extra != 0 || spaces != 0) SetTextJustification(ext.dc, extra, spaces);
  SIZE size = {0, 0};
  // A failed GDI measure gives 0.
  if (!GetTextExtentPoint32A(ext.dc, reinterpret_cast<const char*>(converted), count, &size)) return 0;
  // tmOverhang is the width GDI adds for simulated bold or italic. It is removed so the pen
  // advance is what is returned.
  return static_cast<int>(size.cx - portTextMetrics(ext).tmOverhang);
}

}  // namespace tbx

using namespace tbx;

namespace {

// Width in device pixels of Toolbox text on the current port (font built).
int measureDevice(PortExtension& ext, const uint8_t* text, int count) {
  // Empty text, or a font that cannot be selected, measures 0.
  if (count <= 0 || !ensurePortFont(ext)) return 0;
  ScratchBuffer<uint8_t, 512> scratch(static_cast<size_t>(count));
  uint8_t* converted = scratch.data();
  // If the scratch allocation fails, the width is 0.
  if (converted == nullptr) return 0;
  convertText(text, count, converted);
  // Measured as drawn: a control character alone draws nothing and does
  // not move the pen, the command-key symbol is a bitmap of its own.
  if (count == 1 && converted[0] <= 13) return 0;
  if (count == 1 && text[0] == 0x12) return commandKeyWidth(ext);
  if (fontState().widthMode.on) {
    // The per-character advances are discarded; only their sum is returned.
    std::vector<INT> advances(static_cast<size_t>(count));
    return widthTableAdvances(ext, text, converted, count, advances.data());
  }
  // Outside width-table mode, GDI measures the converted run, with the space extra applied as
  // justification.
  return deviceTextWidth(ext, converted, count);
}

}  // namespace

extern "C" {

TBXAPI void GetFontInfo(FontInfo* info) {
  PortExtension* ext = currentExtension();
  if (info == nullptr) return;
  // Zeroed first, so a missing port or a font that fails to build leaves every field 0.
  std::memset(info, 0, sizeof *info);
  if (ext == nullptr || !ensurePortFont(*ext)) return;
  const TEXTMETRICA& tm = portTextMetrics(*ext);
  int32_t flagsWord = systemValue(kSelectorTextMetricFlags);
  // Width-table mode uses the high byte of the selector value, otherwise the low byte. A value of
  // 0x3110 gives 0x31 in that mode and 0x10 outside it.
  uint8_t flags = static_cast<uint8_t>(fontState().widthMode.on ? (flagsWord >> 8) : flagsWord);
  long ascent = 0;
  long leading = 0;
  composeAscentLeading(tm, flags, &ascent, &leading);
  // Device metrics go back to local units: heights by the vertical scale, widMax by the horizontal
  // scale.
  info->ascent = localHeight(*ext, ascent);
  info->descent = localHeight(*ext, tm.tmDescent);
  info->widMax = localWidth(*ext, tm.tmMaxCharWidth);
  info->leading = localHeight(*ext, leading);
}

TBXAPI short StdTxMeas(short byteCount, const void* textAddr, Point* numer, Point* denom, FontInfo* info) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr) return 0;
  Point one = {1, 1};
  // The scaled size is applied before GetFontInfo and measuring, so both see it.
  ScaledSize scale(*ext, numer != nullptr ? *numer : one, denom != nullptr ? *denom : one);
  // numer and denom are returned as 1/1, so the caller applies no further scaling.
  if (numer != nullptr) *numer = one;
  if (denom != nullptr) *denom = one;
  // An unusable scale reports zeroed info and width 0.
  if (!scale.usable) {
    if (info != nullptr) std::memset(info, 0, sizeof *info);
    return 0;
  }
  if (info != nullptr) GetFontInfo(info);
  if (byteCount <= 0 || textAddr == nullptr) return 0;
  // For example, 300 device pixels under a 72/300 transform return 72.
  return localWidth(*ext, measureDevice(*ext, static_cast<const uint8_t*>(textAddr), byteCount));
}

TBXAPI short TextWidth(const void* textBuf, short firstByte, short byteCount) {
  GrafPtr port = currentPort();
  // No port, no text, a non-positive count or a negative start all measure 0.
  if (port == nullptr || textBuf == nullptr || byteCount <= 0 || firstByte < 0) return 0;
  const auto* text = static_cast<const uint8_t*>(textBuf) + firstByte;
  Point numer = {1, 1};
  Point denom = {1, 1};
  // A port's own measure proc replaces StdTxMeas. info is a local buffer the proc may write into;
  // its contents are dropped.
  if (void* proc = customProc(port, kTxMeasProc)) {
    FontInfo info;
    return reinterpret_cast<QDTxMeasProcPtr>(proc)(byteCount, text, &numer, &denom, &info);
  }
  // Passing null info skips GetFontInfo.
  return StdTxMeas(byteCount, text, &numer, &denom, nullptr);
}

TBXAPI short CharWidth(CharParameter ch) {
  // Only the low byte of the parameter is measured.
  uint8_t byte = static_cast<uint8_t>(ch);
  return TextWidth(&byte, 0, 1);
}

TBXAPI short StringWidth(ConstStr255Param s) {
  if (s == nullptr) return 0;
  // A Pascal string: the length byte, then that many characters.
  return TextWidth(s + 1, 0, s[0]);
}

TBXAPI void MeasureText(short count, const void* textAddr, void* charLocs) {
  if (charLocs == nullptr) return;
  auto* locs = static_cast<uint8_t*>(charLocs);
  short sum = 0;
  // The output holds count + 1 shorts: entry 0 is 0 and entry i + 1 is the width through character
  // i. memcpy avoids assuming charLocs is aligned.
  std::memcpy(locs, &sum, sizeof sum);
  if (count <= 0 || textAddr == nullptr) return;
  const auto* text = static_cast<const uint8_t*>(textAddr);
  for (short i = 0; i < count; ++i) {
    // Each character is measured alone, so widths 6 and 7 give 0, 6, 13. This sum can differ from
    // TextWidth of the whole run.
    sum = static_cast<short>(sum + TextWidth(text, i, 1));
    std::memcpy(locs + 2 * (i + 1), &sum, sizeof sum);
  }
}

TBXAPI void FontMetrics(FMetricRecPtr theMetrics) {
  PortExtension* ext = currentExtension();
  if (theMetrics == nullptr) return;
  // Zeroed, then wTabHandle is filled before the font check, so even a failed call returns the
  // table handle.
  std::memset(theMetrics, 0, sizeof *theMetrics);
  FontState& fs = fontState();
  // The table handle is created on first use and kept in FontState for later calls.
  if (fs.widthTable == nullptr) fs.widthTable = qdNewHandle(sizeof(WidthTable));
  theMetrics->wTabHandle = fs.widthTable;
  if (ext == nullptr || !ensurePortFont(*ext)) return;
  GrafPtr port = ext->port;
  const DrawingTransform& t = ext->transform;
  FontMetricsKey key = {port->txFont,         port->txSize,
                        static_cast<int16_t>(port->txFace), isPrinterDC(ext->dc),
                        fs.widthMode.on,       t.scaling,
                        t.srcWidth,            t.srcHeight,
                        t.dstWidth,            t.dstHeight,
                        fs.portFontSerial[portSlot(*ext)], characterConversionOn()};
  // A matching key returns the cached record. The table's contents from that build are still in
  // the handle.
  if (fs.metricsValid && fs.metricsKey == key) {
    *theMetrics = fs.metrics;
    return;
  }
  const TEXTMETRICA& tm = portTextMetrics(*ext);
  bool widthMode = fs.widthMode.on;
  FMetricRec m = {};
  // In width-table mode, external leading is folded into ascent and leading is reported as 0.
  m.ascent = localFixedHeight(*ext, tm.tmAscent + (widthMode ? tm.tmExternalLeading : 0));
  m.descent = localFixedHeight(*ext, tm.tmDescent);
  m.leading = widthMode ? 0 : localFixedHeight(*ext, tm.tmExternalLeading);
  m.widMax = localFixedWidth(*ext, tm.tmMaxCharWidth);
  m.wTabHandle = fs.widthTable;

  INT windowsWidths[256];
  // All 256 widths come from one call. If that call fails, each character is measured by its own
  // extent instead.
  if (!GetCharWidthA(ext->dc, 0, 255, windowsWidths)) {
    for (int c = 0; c < 256; ++c) {
      char ch = static_cast<char>(c);
      SIZE size = {0, 0};
      GetTextExtentPoint32A(ext->dc, &ch, 1, &size);
      windowsWidths[c] = size.cx;
    }
  }
  // The overhang is removed from every width, as deviceTextWidth does for a run.
  for (INT& w : windowsWidths) w -= tm.tmOverhang;
  // Code 13 advances nothing, matching measureDevice's rule for lone control characters.
  windowsWidths[13] = 0;
  if ((tm.tmPitchAndFamily & TMPF_TRUETYPE) == 0) {
    // Raster fonts lack the typographic characters Windows draws in place.
    windowsWidths[147] = windowsWidths[148] = windowsWidths[static_cast<uint8_t>('"')];
    // These codes get composite widths built from plain characters: three periods, or the four
    // characters of (tm).
    windowsWidths[133] = 3 * windowsWidths[static_cast<uint8_t>('.')];
    windowsWidths[153] = windowsWidths[static_cast<uint8_t>('(')] + windowsWidths[static_cast<uint8_t>('t')] +
                         windowsWidths[static_cast<uint8_t>('m')] + windowsWidths[static_cast<uint8_t>(')')];
  }
  if (fs.widthTable != nullptr && *fs.widthTable != nullptr &&
      qdHandleSize(fs.widthTable) >= static_cast<Size>(sizeof(WidthTable))) {
    WidthTable table = {};
    for (int c = 0; c < 256; ++c) {
      // Codes below 128 are used as they are. Higher codes map through macToAnsi only while
      // conversion is on, so the table is indexed by Toolbox byte.
      uint8_t windows = c < 128 ? static_cast<uint8_t>(c) : (characterConversionOn() ? macToAnsi(static_cast<uint8_t>(c)) : static_cast<uint8_t>(c));
      // A Windows width of 25 at 72/300 becomes 6.0 in Fixed.
      table.tabData[c] = localFixedWidth(*ext, windowsWidths[windows]);
    }
    table.fID = port->txFont;
    table.fSize = port->txSize;
    table.face = port->txFace;
    table.aFID = port->txFont;
    table.aFace = static_cast<UInt8>(port->txFace);
    // The size is the cell height minus internal leading: tmHeight 16 with internal 3 gives 13.
    table.aSize = static_cast<short>(tm.tmHeight - tm.tmInternalLeading);
    table.tabSize = static_cast<short>(tm.tmHeight - tm.tmInternalLeading);
    table.vOutput = 256;
    table.hOutput = 256;
    table.inNumer = {1, 1};
    table.inDenom = {1, 1};
    // The table is built in a local and copied into the handle's block in one step.
    std::memcpy(*fs.widthTable, &table, sizeof table);
  }
  // The cache is updated only after a full build.
  fs.metrics = m;
  fs.metricsKey = key;
  fs.metricsValid = true;
  *theMetrics = m;
}

TBXAPI OSErr OutlineMetrics(short byteCount, const void* textPtr, Point numer, Point denom, short* yMax,
                            short* yMin, FixedPtr awArray, FixedPtr lsbArray, Rect* boundsArray) {
  PortExtension* ext = currentExtension();
  // No port, or a font that cannot be selected, reports memFullErr.
  if (ext == nullptr || !ensurePortFont(*ext)) return memFullErr;
  if (byteCount <= 0 || textPtr == nullptr) return noErr;
  const auto* text = static_cast<const uint8_t*>(textPtr);
  // With fractEnable set, float ABC widths keep their fractions; otherwise integer ABC widths are
  // used.
  bool fract = fontState().fractEnable;
  for (short i = 0; i < byteCount; ++i) {
    uint8_t c = characterConversionOn() ? macToAnsi(text[i]) : text[i];
    Fixed advance = 0;
    Fixed lsb = 0;
    if (fract) {
      ABCFLOAT abc;
      // A failure on any character stops with memFullErr, leaving the arrays filled only up to
      // that character.
      if (!GetCharABCWidthsFloatA(ext->dc, c, c, &abc)) return memFullErr;
      // A 1.25, B 5.5, C 0.75 give 7.5, stored as 491520. The conversion truncates toward zero.
      advance = static_cast<Fixed>((abc.abcfA + abc.abcfB + abc.abcfC) * 65536.0f);
      lsb = static_cast<Fixed>(abc.abcfA * 65536.0f);
    } else {
      ABC abc;
      if (!GetCharABCWidthsA(ext->dc, c, c, &abc)) return memFullErr;
      advance = fixedOf(abc.abcA + static_cast<long>(abc.abcB) + abc.abcC);
      lsb = fixedOf(abc.abcA);
    }
    if (awArray != nullptr) awArray[i] = advance;
    if (lsbArray != nullptr) lsbArray[i] = lsb;
  }
  return noErr;
}

TBXAPI Boolean IsOutline(Point numer, Point denom) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || !ensurePortFont(*ext)) return false;
  // The answer is the port's TrueType flag for the font now selected.
  return (ext->flags & kPortTrueTypeFont) != 0;
}

TBXAPI void SetFractEnable(Boolean fractEnable) {
  fontState().fractEnable = fractEnable != 0;
  // Both the state and the global are updated; the global holds 0xFF or 0.
  storeGlobal<uint8_t>(kSlotFractEnable, fractEnable ? 0xFF : 0);
}

TBXAPI FMOutPtr FMSwapFont(const FMInput* inRec) { return nullptr; }

TBXAPI void SetFontLock(Boolean lockFlag) {}

TBXAPI void SetFScaleDisable(Boolean fontScaleDisable) { reportUnsupported("SetFScaleDisable"); }

TBXAPI Boolean GetOutlinePreferred(void) {
  reportUnsupported("GetOutlinePreferred");
  return false;
}

TBXAPI void SetOutlinePreferred(Boolean outlinePreferred) { reportUnsupported("SetOutlinePreferred"); }

TBXAPI void TBX_ExtDrawText(short mode, Handle widthTable, SInt32 value) {
  FontState& fs = fontState();
  uint16_t bits = static_cast<uint16_t>(mode);
  // With the high bit set, 0x8000 alone restores the saved mode. Any other value with the high bit
  // saves the current mode, then sets the new one. For example, 0x8001 followed by 0x8000 turns
  // the mode on, then back.
  if (bits & 0x8000) {
    if (bits == 0x8000) {
      fs.widthMode = fs.savedWidthMode;
      // Cached metrics are dropped because the table handle is not part of the key.
      fs.metricsValid = false;
      return;
    }
    fs.savedWidthMode = fs.widthMode;
  }
  // The mode is reset before applying; low bits of 0 leave it off.
  fs.widthMode = WidthTableMode();
  uint16_t low = bits & 0x7FFF;
  if (low != 0) {
    fs.widthMode.on = true;
    fs.widthMode.table = widthTable;
    fs.widthMode.value = value;
    // A low value of 2 also sets skipPrinter. Any other non-zero low value turns the mode on
    // without it.
    fs.widthMode.skipPrinter = low == 2;
  }
  fs.metricsValid = false;
}

}  // extern "C"
