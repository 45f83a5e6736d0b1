/*
 * wingdi_text.h: what the text side of the stand-in GDI adds to wingdi.h:
 * the records font enumeration hands out, the remaining weight, precision
 * and enumeration constants, and the calls wingdi.h leaves out. Text is
 * 8-bit: code page 1252 for ANSI fonts, the symbol encoding for symbol fonts.
 */
#ifndef TBXWIN_WINGDI_TEXT_H
#define TBXWIN_WINGDI_TEXT_H

#include "windef.h"
#include "wingdi.h"

WIN_EXTERN_C_BEGIN

#define LF_FULLFACESIZE 64
#define FW_EXTRALIGHT 200
#define FW_ULTRALIGHT 200
#define FW_ULTRABOLD 800
#define FW_EXTRABOLD 800
#define FW_BLACK 900
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2

/* ntmFlags of NEWTEXTMETRICA. */
#define NTM_REGULAR 0x00000040
#define NTM_BOLD 0x00000020
#define NTM_ITALIC 0x00000001

typedef struct tagNEWTEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  DWORD ntmFlags;
  UINT ntmSizeEM;
  UINT ntmCellHeight;
  UINT ntmAvgWidth;
} NEWTEXTMETRICA, *PNEWTEXTMETRICA, *LPNEWTEXTMETRICA;

typedef struct tagENUMLOGFONTA {
  LOGFONTA elfLogFont;
  BYTE elfFullName[LF_FULLFACESIZE];
  BYTE elfStyle[LF_FACESIZE];
} ENUMLOGFONTA, *LPENUMLOGFONTA;

#ifdef __cplusplus
static_assert(sizeof(NEWTEXTMETRICA) == 72, "NEWTEXTMETRICA is 72 bytes");
static_assert(sizeof(ENUMLOGFONTA) == 156, "ENUMLOGFONTA is 156 bytes");
static_assert(sizeof(ABC) == 12 && sizeof(ABCFLOAT) == 12, "ABC records are 12 bytes");
#endif

/* GetCharWidth32A is GetCharWidthA with the 32-bit name. */
BOOL WINAPI GetCharWidth32A(HDC dc, UINT first, UINT last, INT* widths);

WIN_EXTERN_C_END

#endif
