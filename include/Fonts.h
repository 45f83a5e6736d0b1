/*
 * Fonts.h: the Font Manager. Font numbers name Windows font families through
 * the font map ("tbxfont.map"); the width table and metric records keep their
 * published layouts. Also the library's own font calls (TBX_...).
 */
#ifndef TBX_FONTS_H
#define TBX_FONTS_H

#include "MacTypes.h"
#include "Quickdraw.h"

TBX_EXTERN_C_BEGIN

enum {
  systemFont = 0,
  applFont = 1,
  newYork = 2,
  geneva = 3,
  monaco = 4,
  venice = 5,
  london = 6,
  athens = 7,
  sanFran = 8,
  toronto = 9,
  cairo = 11,
  losAngeles = 12,
  times = 20,
  helvetica = 21,
  courier = 22,
  symbol = 23,
  taliesin = 24
};

enum { commandMark = 17, checkMark = 18, diamondMark = 19, appleMark = 20 };

#pragma pack(push, 2)

typedef struct FMInput {
  short family;
  short size;
  Style face;
  Boolean needBits;
  short device;
  Point numer;
  Point denom;
} FMInput;

typedef struct FMOutput {
  short errNum;
  Handle fontHandle;
  UInt8 boldPixels;
  UInt8 italicPixels;
  UInt8 ulOffset;
  UInt8 ulShadow;
  UInt8 ulThick;
  UInt8 shadowPixels;
  SInt8 extra;
  UInt8 ascent;
  UInt8 descent;
  UInt8 widMax;
  SInt8 leading;
  SInt8 curStyle;
  Point numer;
  Point denom;
} FMOutput;
typedef FMOutput* FMOutPtr;
typedef FMOutput* FMOutputPtr;

typedef struct FMetricRec {
  Fixed ascent;
  Fixed descent;
  Fixed leading;
  Fixed widMax;
  Handle wTabHandle;
} FMetricRec;
typedef FMetricRec* FMetricRecPtr;
typedef FMetricRecPtr* FMetricRecHandle;

/* The width table: 256 character widths, then what they were computed for.
   The two handle fields of the 68000 layout are 32-bit identifiers here so
   that the table keeps its published 1072 bytes. */
typedef struct WidthTable {
  Fixed tabData[256];
  UInt32 tabFont;
  SInt32 sExtra;
  SInt32 style;
  short fID;
  short fSize;
  short face;
  short device;
  Point inNumer;
  Point inDenom;
  short aFID;
  UInt32 fHand;
  Boolean usedFam;
  UInt8 aFace;
  short vOutput;
  short hOutput;
  short vFactor;
  short hFactor;
  short aSize;
  short tabSize;
} WidthTable;
typedef WidthTable* WidthTablePtr;
typedef WidthTablePtr* WidthTableHdl;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(FMInput) == 16, "FMInput is 16 bytes");
static_assert(sizeof(WidthTable) == 1072, "WidthTable is 1072 bytes");
static_assert(offsetof(FMetricRec, wTabHandle) == 16, "FMetricRec layout");
#endif

EXTERN_API(void) InitFonts(void);
EXTERN_API(void) GetFontName(short familyID, Str255 name);
EXTERN_API(void) GetFNum(ConstStr255Param name, short* familyID);
EXTERN_API(Boolean) RealFont(short fontNum, short size);
EXTERN_API(void) SetFontLock(Boolean lockFlag);
EXTERN_API(FMOutPtr) FMSwapFont(const FMInput* inRec);
EXTERN_API(void) FontMetrics(FMetricRecPtr theMetrics);
EXTERN_API(OSErr) OutlineMetrics(short byteCount, const void* textPtr, Point numer, Point denom,
                                 short* yMax, short* yMin, FixedPtr awArray, FixedPtr lsbArray,
                                 Rect* boundsArray);
EXTERN_API(Boolean) IsOutline(Point numer, Point denom);
EXTERN_API(void) SetFractEnable(Boolean fractEnable);
EXTERN_API(void) SetFScaleDisable(Boolean fontScaleDisable);
EXTERN_API(Boolean) GetOutlinePreferred(void);
EXTERN_API(void) SetOutlinePreferred(Boolean outlinePreferred);

/* ---- The library's font calls ------------------------------------------- */

/* Rebuilds the font family list when the printer changed, or always when
   `always` is nonzero. */
EXTERN_API(void) TBX_UpdateFontList(short always);
/* The font number of the international system font (0 when none). */
EXTERN_API(short) TBX_GetIntlSystemFont(void);
/* Pushes the current port's text state into its DC and builds the font. */
EXTERN_API(void) SetTextAttributes(short on);
/* Width-table mode: bit 15 of `mode` saves the current mode first; 0x8000
   alone restores the saved one. Low bits nonzero switch the mode on with
   `widthTable` (or the FontMetrics table when 0); 2 skips the printer's
   information context. */
EXTERN_API(void) TBX_ExtDrawText(short mode, Handle widthTable, SInt32 value);

TBX_EXTERN_C_END

#endif
