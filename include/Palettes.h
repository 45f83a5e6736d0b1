/*
 * Palettes.h: the Palette Manager. A palette is a handle of a 16-byte header
 * and 16-byte ColorInfo entries; the library keeps the palette's window id,
 * its slot in the table of platform palettes and the seed of the colour
 * table it came from in the header's data fields.
 */
#ifndef TBX_PALETTES_H
#define TBX_PALETTES_H

#include "Quickdraw.h"

TBX_EXTERN_C_BEGIN

enum {
  /* Usage */
  pmCourteous = 0x0000,
  pmDithered = 0x0001,
  pmTolerant = 0x0002,
  pmAnimated = 0x0004,
  pmExplicit = 0x0008,
  pmWhite = 0x0010,
  pmBlack = 0x0020,
  pmInhibitG2 = 0x0100,
  pmInhibitC2 = 0x0200,
  pmInhibitG4 = 0x0400,
  pmInhibitC4 = 0x0800,
  pmInhibitG8 = 0x1000,
  pmInhibitC8 = 0x2000,

  /* NSetPalette update flags */
  pmNoUpdates = 0x8000,
  pmBkUpdates = 0xA000,
  pmFgUpdates = 0xC000,
  pmAllUpdates = 0xE000
};

#pragma pack(push, 2)

typedef struct ColorInfo {
  RGBColor ciRGB;
  short ciUsage;
  short ciTolerance;
  short ciFlags; /* 0x10 changed, 0x02 read, 0x04 usage changed, 0x08 tolerance changed */
  SInt32 ciPrivate;
} ColorInfo;

/* pmDataFields: [0..1] the window's 32-bit id, [2] the platform palette
   slot, [3..6] the seed of the colour table the palette was made from. */
typedef struct Palette {
  short pmEntries;
  short pmDataFields[7];
  ColorInfo pmInfo[1];
} Palette;
typedef Palette* PalettePtr;
typedef PalettePtr* PaletteHandle;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(ColorInfo) == 16, "ColorInfo is 16 bytes");
static_assert(sizeof(Palette) == 32, "Palette header is 16 bytes");
#endif


EXTERN_API(PaletteHandle) NewPalette(short entries, CTabHandle srcColors, short srcUsage,
                                     short srcTolerance);
EXTERN_API(PaletteHandle) GetNewPalette(short paletteID);
EXTERN_API(void) DisposePalette(PaletteHandle srcPalette);
EXTERN_API(PaletteHandle) GetPalette(GrafPtr srcWindow);
EXTERN_API(void) SetPalette(GrafPtr dstWindow, PaletteHandle srcPalette,
                            Boolean cUpdates);
EXTERN_API(void) NSetPalette(GrafPtr dstWindow, PaletteHandle srcPalette,
                             short nCUpdates);
EXTERN_API(void) ActivatePalette(GrafPtr srcWindow);
EXTERN_API(void) PmForeColor(short dstEntry);
EXTERN_API(void) PmBackColor(short dstEntry);
/* The Toolbox AnimatePalette, named so as not to clash with the platform's. */
EXTERN_API(void) AnimatePalett(GrafPtr dstWindow, CTabHandle srcCTab, short srcIndex,
                               short dstEntry, short dstLength);
EXTERN_API(void) GetEntryColor(PaletteHandle srcPalette, short srcEntry, RGBColor* dstRGB);
EXTERN_API(void) SetEntryColor(PaletteHandle dstPalette, short dstEntry, const RGBColor* srcRGB);
EXTERN_API(void) GetEntryUsage(PaletteHandle srcPalette, short srcEntry, short* dstUsage,
                               short* dstTolerance);
EXTERN_API(void) SetEntryUsage(PaletteHandle dstPalette, short dstEntry, short srcUsage,
                               short srcTolerance);
EXTERN_API(void) CTab2Palette(CTabHandle srcCTab, PaletteHandle dstPalette, short srcUsage,
                              short srcTolerance);
EXTERN_API(void) Palette2CTab(PaletteHandle srcPalette, CTabHandle dstCTab);
EXTERN_API(void) CopyPalette(PaletteHandle srcPalette, PaletteHandle dstPalette, short srcEntry,
                             short dstEntry, short dstLength);

/* The library's palette calls. */
EXTERN_API(void) TBX_BeginPaletteAnimation(void);
EXTERN_API(void) TBX_EndPaletteAnimation(void);
EXTERN_API(void) TBX_ForcePalette(void);

TBX_EXTERN_C_END

#endif
