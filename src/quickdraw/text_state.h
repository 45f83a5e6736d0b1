/*
 * The Font Manager's and QuickDraw text's private state: the font map, the
 * font family list built from the platform's enumeration, the shared
 * session fonts, the width table and width-table mode, and the per-port
 * text metrics. Ports reach it through their extension (port_extension.h).
 */
#ifndef TBX_QUICKDRAW_TEXT_STATE_H
#define TBX_QUICKDRAW_TEXT_STATE_H

#include <cstdint>
#include <vector>

#include "Fonts.h"
#include "quickdraw/port_extension.h"

namespace tbx {

// One line of "tbxfont.map" (or a built-in default).
struct FontMapEntry {
  char name[64];       // Toolbox name
  int16_t number;      // -1 when the line gives none
  char faces[3][32];   // Windows faces, in order of preference
  int faceCount;
  uint8_t familyClass;  // FF_* bits
};

// A size a raster family offers: the first 28 bytes of the enumerated
// LOGFONTA (everything before the face name) and the pixel size.
struct FontSizeEntry {
  LOGFONTA logFont;  // face name left empty
  int pixelSize;     // tmHeight - tmInternalLeading
};

struct FontFamily {
  int16_t numbers[8];  // Toolbox font numbers, -1 unused
  char name[64];       // family name (the full name of a TrueType font)
  char face[32];       // the face name as the platform reports it
  bool namesDiffer;
  uint8_t charSet;
  uint8_t pitchAndFamily;
  uint8_t fontType;  // RASTER_FONTTYPE, DEVICE_FONTTYPE, TRUETYPE_FONTTYPE
  std::vector<FontSizeEntry> sizes;
};

// What FontMetrics computed last, and everything that result depends on.
struct FontMetricsKey {
  int16_t font, size, face;
  bool printer;
  bool widthTableMode;
  int32_t scaling;  // transform scaling on
  int16_t scaleNumerH, scaleNumerV, scaleDenomH, scaleDenomV;
  // Which build of the port's font: a font handle may be reused for a
  // different font once the old one is deleted.
  uint32_t fontSerial;
  bool converting;  // character conversion on (entries 128-255)
  bool operator==(const FontMetricsKey& o) const;
};

struct WidthTableMode {
  bool on;
  bool skipPrinter;
  Handle table;  // 0: the FontMetrics table
  int32_t value;
};

struct FontState {
  bool mapRead;
  std::vector<FontMapEntry> map;
  bool listBuilt;
  std::vector<FontFamily> families;  // sorted by name without case
  int16_t nextNumber;                // automatic numbers start at 128
  int16_t intlSystemFont;

  // Session fonts (created at session start, never deleted by text calls).
  HFONT systemFont, dialogFont, smallDialogFont, system10, mono10, mono8;
  bool fontFileAdded;
  char fontFilePath[260];

  Handle widthTable;  // InitFonts, filled by FontMetrics
  bool metricsValid;
  FontMetricsKey metricsKey;
  FMetricRec metrics;

  WidthTableMode widthMode, savedWidthMode;
  bool fractEnable;

  // Metrics of each port's selected font, by extension slot, and the
  // serial number of the build that selected it.
  TEXTMETRICA portMetrics[256];
  uint32_t portFontSerial[256];
  uint32_t lastFontSerial;
};

FontState& fontState();

// ---- Font map and families (font_map.cpp) ------------------------------------

void fontMapEnsure();
// Builds the family list when it does not exist yet (reading the map first).
void fontListEnsure();
void fontListBuild(bool always);
// Discards the family list (the last port closed, or the session ended).
void fontListTearDown();
// Forgets the map as well, so the next text call reads "tbxfont.map" again.
void fontMapForget();
// The family drawing font number `number` by the lookup rules, and the map
// entry of that number (null when none); null family when nothing fits.
const FontFamily* familyForNumber(int16_t number, const FontMapEntry** entry);
const FontMapEntry* mapEntryForNumber(int16_t number);
// The size entry a family offers for `pixelSize` (null when it has none).
const FontSizeEntry* sizeEntryFor(const FontFamily& family, int pixelSize, bool* exact);

// ---- Building fonts (font_build.cpp) ------------------------------------------

bool isSharedFont(HFONT font);
// Builds and selects the port's font when it is stale; true when the DC
// holds the port's font afterwards.
bool ensurePortFont(PortExtension& ext);
// Pushes background mode, ROP2 and text colour, then the font.
bool pushTextState(PortExtension& ext);
// Selects the system font and deletes the port's font unless it is shared
// (port close, DC given back).
void releasePortFont(PortExtension& ext, HDC dc);
const TEXTMETRICA& portTextMetrics(const PortExtension& ext);
int portSlot(const PortExtension& ext);

// ---- Measuring (text_measure.cpp) ---------------------------------------------

// GetFontInfo's ascent and leading from the metrics under a flags byte
// (TBX_SystemValue selector 47): bit 0/1 add internal/external leading to
// the ascent, bits 2/3 subtract them; leading starts at internal leading
// with bit 4, bit 5 adds external, bits 6/7 subtract internal/external.
void composeAscentLeading(const TEXTMETRICA& tm, uint8_t flags, long* ascent, long* leading);

// Converts Toolbox text to the platform's characters into `out` (same
// length): the character tables when conversion is on.
void convertText(const uint8_t* text, int count, uint8_t* out);
// The advance of the command-key symbol (0x12 alone), drawn from a bitmap
// no wider than the font's widest character.
int commandKeyWidth(const PortExtension& ext);
// Width in device pixels of converted text with the port's font selected,
// space extra included (and justification set in the DC when it applies).
int deviceTextWidth(PortExtension& ext, const uint8_t* converted, int count);
// Per-character device advances in width-table mode (count entries), the
// space extra shared out over the spaces; returns their sum.
int widthTableAdvances(PortExtension& ext, const uint8_t* original, const uint8_t* converted, int count,
                       INT* advances);
int32_t spaceExtraPixels(PortExtension& ext, const uint8_t* converted, int count, int* spaces);

}  // namespace tbx

#endif
