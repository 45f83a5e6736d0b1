/*
 * wingdi.h: the graphics device interface of the stand-in platform: device
 * contexts, pens, brushes, fonts, bitmaps and device-independent bitmaps,
 * regions, palettes and the raster operations. Drawing goes into 32-bit (or
 * DIB-format) pixel buffers in memory; nothing reaches a real display.
 */
#ifndef TBXWIN_WINGDI_H
#define TBXWIN_WINGDI_H

#include "windef.h"

/* Under C++ everything up to the matching end macro gets C linkage, so these calls link by their
   plain names. */
WIN_EXTERN_C_BEGIN

/* ---- Records ----------------------------------------------------------- */

#pragma pack(push, 2)
typedef struct tagBITMAPFILEHEADER {
  /* Packing 2 lets the DWORD bfSize follow the WORD bfType with no padding, giving the 14-byte
     on-disk file header the assertion below checks. */
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
} BITMAPFILEHEADER, *LPBITMAPFILEHEADER, *PBITMAPFILEHEADER;
#pragma pack(pop)

/* At natural alignment this header has no padding, so its 40 bytes match the on-disk bitmap info
   header without a pack directive. */
typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  /* As in the bitmap file format, a positive height means bottom-up rows and a negative height
     top-down rows. */
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  /* Takes one of the BI_ compression codes defined further down. */
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER, *PBITMAPINFOHEADER;

/* The byte order is blue, green, red, the reverse of a COLORREF, so converting between the two
   swaps the red and blue bytes. */
typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;

typedef struct tagRGBTRIPLE {
  BYTE rgbtBlue;
  BYTE rgbtGreen;
  BYTE rgbtRed;
} RGBTRIPLE;

/* The one-entry colour array stands for a table of any length; a caller allocates the header plus
   as many RGBQUADs as the bitmap needs, even though sizeof gives only 44. */
typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO, *PBITMAPINFO;

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  /* Bytes per scan line, which can exceed width times bytes per pixel when rows are padded. */
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

typedef struct tagDIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  /* Holds the three colour masks that go with BI_BITFIELDS compression. */
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
} DIBSECTION, *LPDIBSECTION, *PDIBSECTION;

typedef struct tagLOGPEN {
  UINT lopnStyle;
  /* Only the x member of this POINT carries the pen width. */
  POINT lopnWidth;
  COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;

typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  /* Pointer-sized, so it can carry a hatch style or a handle or pointer for pattern brushes. */
  ULONG_PTR lbHatch;
} LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;

#define LF_FACESIZE 32
typedef struct tagLOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  /* The face name holds at most 31 characters plus its terminating zero. */
  CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *PLOGFONTA, *LPLOGFONTA;
typedef LOGFONTA LOGFONT;

/* Eleven LONGs and nine BYTEs make 53 bytes, padded to 56 for LONG alignment, as asserted below. */
typedef struct tagTEXTMETRICA {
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
} TEXTMETRICA, *PTEXTMETRICA, *LPTEXTMETRICA;
typedef TEXTMETRICA TEXTMETRIC;

/* abcA and abcC are signed because a glyph may overhang its cell on either side; abcB, the inked
   width, is unsigned. */
typedef struct tagABC {
  int abcA;
  UINT abcB;
  int abcC;
} ABC, *PABC, *LPABC;

typedef struct tagABCFLOAT {
  FLOAT abcfA;
  FLOAT abcfB;
  FLOAT abcfC;
} ABCFLOAT, *PABCFLOAT, *LPABCFLOAT;

typedef struct tagPALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
} PALETTEENTRY, *PPALETTEENTRY, *LPPALETTEENTRY;

typedef struct tagLOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  /* Like bmiColors, this one-entry array stands for palNumEntries entries allocated after the
     header. */
  PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *PLOGPALETTE, *LPLOGPALETTE;

/* rcBound bounds the region; nCount and nRgnSize describe the rectangle data that follows the
   header in RGNDATA. */
typedef struct _RGNDATAHEADER {
  DWORD dwSize;
  DWORD iType;
  DWORD nCount;
  DWORD nRgnSize;
  RECT rcBound;
} RGNDATAHEADER, *PRGNDATAHEADER;

/* Buffer is the start of the variable-length rectangle list that follows the header. */
typedef struct _RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];
} RGNDATA, *PRGNDATA, *LPRGNDATA;

/* A 2-by-2 matrix plus a translation: x' = x*eM11 + y*eM21 + eDx and y' = x*eM12 + y*eM22 + eDy. */
typedef struct tagXFORM {
  FLOAT eM11;
  FLOAT eM12;
  FLOAT eM21;
  FLOAT eM22;
  FLOAT eDx;
  FLOAT eDy;
} XFORM, *PXFORM, *LPXFORM;

typedef struct _DOCINFOA {
  int cbSize;
  LPCSTR lpszDocName;
  LPCSTR lpszOutput;
  LPCSTR lpszDatatype;
  DWORD fwType;
} DOCINFOA, *LPDOCINFOA;
typedef DOCINFOA DOCINFO;

/* Only declared, never defined here, so DEVMODEA can be used only through pointers, as CreateDCA
   and CreateICA do. */
typedef struct _devicemodeA DEVMODEA, *LPDEVMODEA;

#ifdef __cplusplus
/* The assertions run only under C++ and catch a layout drift from packing or type width at compile
   time. */
static_assert(sizeof(BITMAPFILEHEADER) == 14, "BITMAPFILEHEADER is 14 bytes");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");
static_assert(sizeof(RGBQUAD) == 4, "RGBQUAD is 4 bytes");
static_assert(sizeof(RGBTRIPLE) == 3, "RGBTRIPLE is 3 bytes");
/* 44 bytes is the 40-byte header plus the single placeholder RGBQUAD. */
static_assert(sizeof(BITMAPINFO) == 44, "BITMAPINFO is 44 bytes");
static_assert(sizeof(LOGPEN) == 16, "LOGPEN is 16 bytes");
/* 60 bytes: five LONGs (20), eight BYTEs (8) and the 32-character face name. */
static_assert(sizeof(LOGFONTA) == 60, "LOGFONTA is 60 bytes");
static_assert(sizeof(TEXTMETRICA) == 56, "TEXTMETRICA is 56 bytes");
static_assert(sizeof(PALETTEENTRY) == 4, "PALETTEENTRY is 4 bytes");
/* Two WORDs plus one four-byte placeholder entry make 8 bytes. */
static_assert(sizeof(LOGPALETTE) == 8, "LOGPALETTE is 8 bytes");
static_assert(sizeof(RGNDATAHEADER) == 32, "RGNDATAHEADER is 32 bytes");
#endif

/* ---- Constants --------------------------------------------------------- */

#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))
/* The top byte marks the kind of colour: 0 for a plain RGB value, 0x01 for a palette index in the
   low word (PALETTEINDEX) and 0x02 for a palette-relative RGB. */
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
/* All ones cannot be a plain RGB value, whose top byte is zero, so it can mark a failed colour
   call. */
#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL
/* HGDI_ERROR has the same bit pattern as INVALID_HANDLE_VALUE. */
#define HGDI_ERROR ((HANDLE)(LONG_PTR)-1)

/* Object types (GetObjectType) */
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
/* A memory DC reports OBJ_MEMDC, not OBJ_DC, so code that tests for a DC object needs to accept
   both. */
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11
#define OBJ_ENHMETADC 12
#define OBJ_ENHMETAFILE 13

/* Stock objects */
#define WHITE_BRUSH 0
/* Stock indices for GetStockObject; the value 9 is left unused between NULL_PEN and
   OEM_FIXED_FONT. */
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

/* Binary raster operations (SetROP2) */
#define R2_BLACK 1
/* The binary codes run from 1 to R2_LAST, so a value outside 1..16 is not a valid mix mode. */
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16
#define R2_LAST 16

/* Ternary raster operations */
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
/* These two high bits are flags ORed onto a ternary code, clear in every code listed above them. */
#define NOMIRRORBITMAP 0x80000000
#define CAPTUREBLT 0x40000000
/* The background operation's code byte goes into the top byte: MAKEROP4(SRCCOPY, PATCOPY) shifts
   0x00F00021 to 0xF0002100, masks it to 0xF0000000 and ORs in 0x00CC0020, giving 0xF0CC0020. */
#define MAKEROP4(fore, back) (DWORD)((((back) << 8) & 0xFF000000) | (fore))

/* Background modes */
#define TRANSPARENT 1
#define OPAQUE 2

/* Polygon fill modes */
#define ALTERNATE 1
#define WINDING 2

/* Stretch modes */
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
/* The STRETCH_ names alias the older names, so both spellings select the same mode. */
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

/* Mapping modes */
#define MM_TEXT 1
/* MM_TEXT is 1, so a zero mapping mode is not a valid mode. */
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

/* Text alignment */
#define TA_NOUPDATECP 0
/* Alignment packs separate fields. TA_CENTER (6) contains the TA_RIGHT bit (2) and TA_BASELINE
   (24) contains the TA_BOTTOM bit (8), so test a field with an equality after masking rather than
   a single bit. TA_MASK is 24 + 6 + 1 + 256 = 287. */
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256
#define TA_MASK (TA_BASELINE + TA_CENTER + TA_UPDATECP + TA_RTLREADING)

/* ExtTextOut options */
#define ETO_OPAQUE 0x0002
/* The ETO_ values are bit flags, combined with OR in ExtTextOutA's options. */
#define ETO_CLIPPED 0x0004
#define ETO_GLYPH_INDEX 0x0010

/* Pen styles */
#define PS_SOLID 0
/* A pen style packs four fields, each with its own mask: line style in bits 0-3, end cap in bits
   8-11, join in bits 12-15 and pen type in bits 16-19. PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DASH is
   0x00010201, whose style field is 1. */
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
#define PS_STYLE_MASK 0x0000000F
/* Round caps and joins and the cosmetic type are zero, so they are what a style gets when those
   fields are left clear. */
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

/* Brush styles and hatches */
#define BS_SOLID 0
/* BS_HOLLOW is the same style as BS_NULL. */
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_INDEXED 4
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6
#define BS_PATTERN8X8 7
#define BS_DIBPATTERN8X8 8
/* Hatch indices go in LOGBRUSH.lbHatch when lbStyle is BS_HATCHED. */
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

/* Region results and CombineRgn modes */
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR
/* The CombineRgn modes run from RGN_MIN to RGN_MAX, 1 to 5. */
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
#define RGN_MIN RGN_AND
#define RGN_MAX RGN_COPY
/* The value for RGNDATAHEADER.iType when the region data is a list of rectangles. */
#define RDH_RECTANGLES 1

/* DIB colour usage and compression */
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define BI_JPEG 4
#define BI_PNG 5
/* The flag for CreateDIBitmap's init argument that asks it to fill the new bitmap from bits and
   info. */
#define CBM_INIT 0x04

/* GetDeviceCaps indices */
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMMARKERS 20
#define NUMFONTS 22
#define NUMCOLORS 24
#define PDEVICESIZE 26
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
/* From PHYSICALWIDTH on, the indices are consecutive rather than even. */
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define SCALINGFACTORX 114
#define SCALINGFACTORY 115
#define VREFRESH 116
#define DESKTOPVERTRES 117
#define DESKTOPHORZRES 118
#define BLTALIGNMENT 119

/* The TECHNOLOGY values that GetDeviceCaps can return. */
#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define DT_RASCAMERA 3

/* RASTERCAPS returns a mask of these bits, one per capability. */
#define RC_BITBLT 0x0001
#define RC_BANDING 0x0002
#define RC_SCALING 0x0004
#define RC_BITMAP64 0x0008
#define RC_GDI20_OUTPUT 0x0010
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_BIGFONT 0x0400
#define RC_STRETCHBLT 0x0800
#define RC_FLOODFILL 0x1000
#define RC_STRETCHDIB 0x2000

/* Palettes */
#define PC_RESERVED 0x01
/* The PC_ flags go in PALETTEENTRY.peFlags. */
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04
#define SYSPAL_ERROR 0
#define SYSPAL_STATIC 1
#define SYSPAL_NOSTATIC 2
#define SYSPAL_NOSTATIC256 3

/* Clip regions */
#define CLIPRGN 1  /* GetRandomRgn */

/* Fonts */
#define FW_DONTCARE 0
/* Weights run from 100 to 900 in steps of 100; FW_DONTCARE (0) leaves the weight to font matching,
   and FW_REGULAR equals FW_NORMAL. */
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
/* Charset codes for LOGFONTA.lfCharSet. */
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define OUT_TT_ONLY_PRECIS 7
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
/* Pitch uses the low two bits and family the high nibble of lfPitchAndFamily, so FIXED_PITCH |
   FF_MODERN is 0x31. */
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50
/* These bits describe a realised font in TEXTMETRICA.tmPitchAndFamily, a separate meaning from the
   pitch values in LOGFONTA. */
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08
/* Font-type bits that an enumeration hands to a FONTENUMPROCA in its type argument. */
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

/* ---- Device contexts ---------------------------------------------------- */

HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init);
/* Takes the same driver, device, output and DEVMODEA arguments as CreateDCA. */
HDC WINAPI CreateICA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init);
HDC WINAPI CreateCompatibleDC(HDC dc);
BOOL WINAPI DeleteDC(HDC dc);
/* Screen DC only for now (NULL window); window DCs come with the window manager. */
HDC WINAPI GetDC(HWND window);
int WINAPI ReleaseDC(HWND window, HDC dc);
int WINAPI GetDeviceCaps(HDC dc, int index);
/* RestoreDC takes a value obtained from SaveDC. */
int WINAPI SaveDC(HDC dc);
BOOL WINAPI RestoreDC(HDC dc, int saved);
/* SelectObject's HGDIOBJ result lets the object that was selected before be put back when drawing
   is done. */
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);
BOOL WINAPI DeleteObject(HGDIOBJ object);
HGDIOBJ WINAPI GetStockObject(int index);
/* The size argument bounds how many bytes are written to buffer. */
int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
#define GetObject GetObjectA
DWORD WINAPI GetObjectType(HGDIOBJ object);
BOOL WINAPI GdiFlush(void);

/* Each Set call here pairs with a Get call on the same DC attribute. */
int WINAPI SetROP2(HDC dc, int rop2);
int WINAPI GetROP2(HDC dc);
int WINAPI SetBkMode(HDC dc, int mode);
int WINAPI GetBkMode(HDC dc);
COLORREF WINAPI SetBkColor(HDC dc, COLORREF color);
COLORREF WINAPI GetBkColor(HDC dc);
COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
COLORREF WINAPI GetTextColor(HDC dc);
UINT WINAPI SetTextAlign(HDC dc, UINT align);
UINT WINAPI GetTextAlign(HDC dc);
int WINAPI SetPolyFillMode(HDC dc, int mode);
int WINAPI GetPolyFillMode(HDC dc);
int WINAPI SetStretchBltMode(HDC dc, int mode);
int WINAPI GetStretchBltMode(HDC dc);
int WINAPI SetMapMode(HDC dc, int mode);
int WINAPI GetMapMode(HDC dc);
/* The Ex calls report an origin or position through a POINT pointer instead of a packed return
   value. */
BOOL WINAPI SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL WINAPI GetBrushOrgEx(HDC dc, LPPOINT origin);
BOOL WINAPI SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL WINAPI GetWindowOrgEx(HDC dc, LPPOINT origin);
BOOL WINAPI SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL WINAPI GetViewportOrgEx(HDC dc, LPPOINT origin);
BOOL WINAPI OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
BOOL WINAPI OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
BOOL WINAPI GetDCOrgEx(HDC dc, LPPOINT origin);
/* Both take a non-const array and a count, so the count points are converted in place. */
BOOL WINAPI LPtoDP(HDC dc, LPPOINT points, int count);
BOOL WINAPI DPtoLP(HDC dc, LPPOINT points, int count);
BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL WINAPI GetCurrentPositionEx(HDC dc, LPPOINT position);
COLORREF WINAPI GetNearestColor(HDC dc, COLORREF color);
int WINAPI SetTextCharacterExtra(HDC dc, int extra);
int WINAPI GetTextCharacterExtra(HDC dc);
BOOL WINAPI SetTextJustification(HDC dc, int extra, int breaks);

/* ---- Pens, brushes, palettes ------------------------------------------- */

HPEN WINAPI CreatePen(int style, int width, COLORREF color);
HPEN WINAPI CreatePenIndirect(const LOGPEN* pen);
/* styles points to styleCount DWORDs, the dash pattern used with PS_USERSTYLE. */
HPEN WINAPI ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                         const DWORD* styles);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF color);
HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap);
/* The two DIB pattern calls take the same packed DIB: one as an HGLOBAL, the Pt form as a plain
   pointer. */
HBRUSH WINAPI CreateDIBPatternBrush(HGLOBAL packedDib, UINT usage);
HBRUSH WINAPI CreateDIBPatternBrushPt(const void* packedDib, UINT usage);
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush);
BOOL WINAPI UnrealizeObject(HGDIOBJ object);

HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette);
HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL background);
UINT WINAPI RealizePalette(HDC dc);
/* The palette entry calls address a window of count entries starting at index start. */
UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries);
UINT WINAPI SetPaletteEntries(HPALETTE palette, UINT start, UINT count,
                              const PALETTEENTRY* entries);
BOOL WINAPI AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
BOOL WINAPI ResizePalette(HPALETTE palette, UINT count);
UINT WINAPI GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
UINT WINAPI GetSystemPaletteEntries(HDC dc, UINT start, UINT count, LPPALETTEENTRY entries);
UINT WINAPI SetSystemPaletteUse(HDC dc, UINT use);
UINT WINAPI GetSystemPaletteUse(HDC dc);
/* The DIB colour table calls take RGBQUADs and work on the DC passed in. */
UINT WINAPI GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors);
UINT WINAPI SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors);

/* ---- Bitmaps and device-independent bitmaps ----------------------------- */

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* bitmap);
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP WINAPI CreateDiscardableBitmap(HDC dc, int width, int height);
/* bits is an out-parameter that receives the address of the new pixel buffer. */
HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                HANDLE section, DWORD offset);
HBITMAP WINAPI CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init,
                              const void* bits, const BITMAPINFO* info, UINT usage);
LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
LONG WINAPI SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
BOOL WINAPI GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size);
/* start and lines select a band of scan lines; info describes the layout and colour table used for
   the transfer. */
int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits,
                     LPBITMAPINFO info, UINT usage);
int WINAPI SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
                     const BITMAPINFO* info, UINT usage);
int WINAPI SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc,
                             int ySrc, UINT startScan, UINT lines, const void* bits,
                             const BITMAPINFO* info, UINT usage);
/* Unlike BitBlt, the source here is a DIB in memory given by bits and info rather than a DC, with
   independent source and destination sizes. */
int WINAPI StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                         int ySrc, int srcWidth, int srcHeight, const void* bits,
                         const BITMAPINFO* info, UINT usage, DWORD rop);

/* ---- Raster transfers and pixels ---------------------------------------- */

BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                   DWORD rop);
BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc,
                       int ySrc, int srcWidth, int srcHeight, DWORD rop);
/* mask names a bitmap chosen per pixel between the foreground and background parts of a four-part
   code such as MAKEROP4 builds. */
BOOL WINAPI MaskBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                    HBITMAP mask, int xMask, int yMask, DWORD rop);
COLORREF WINAPI GetPixel(HDC dc, int x, int y);
/* SetPixel returns a COLORREF while SetPixelV returns only a BOOL. */
COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL WINAPI SetPixelV(HDC dc, int x, int y, COLORREF color);

/* ---- Lines and shapes ---------------------------------------------------- */

BOOL WINAPI LineTo(HDC dc, int x, int y);
BOOL WINAPI Polyline(HDC dc, const POINT* points, int count);
/* PolylineTo counts points with a DWORD, Polyline with an int. */
BOOL WINAPI PolylineTo(HDC dc, const POINT* points, DWORD count);
BOOL WINAPI Polygon(HDC dc, const POINT* points, int count);
/* counts holds one point count per polygon, taken in order from points: counts {3, 4} with
   polygons 2 uses 7 points. */
BOOL WINAPI PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons);
BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL WINAPI Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL WINAPI RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL WINAPI Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart,
                int xEnd, int yEnd);
BOOL WINAPI Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart,
                int xEnd, int yEnd);
BOOL WINAPI Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart,
                  int xEnd, int yEnd);
/* FillRect, FrameRect and InvertRect belong to USER on Windows; the stand-in
   keeps them with the rest of the drawing. */
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL WINAPI InvertRect(HDC dc, const RECT* rect);

/* ---- Regions ------------------------------------------------------------- */

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
HRGN WINAPI CreateRectRgnIndirect(const RECT* rect);
HRGN WINAPI CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
HRGN WINAPI CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN WINAPI CreateEllipticRgnIndirect(const RECT* rect);
HRGN WINAPI CreatePolygonRgn(const POINT* points, int count, int fillMode);
HRGN WINAPI CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons,
                                 int fillMode);
/* size is the byte length of data: the header plus its rectangle buffer. */
HRGN WINAPI ExtCreateRegion(const XFORM* transform, DWORD size, const RGNDATA* data);
int WINAPI CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
int WINAPI OffsetRgn(HRGN region, int dx, int dy);
int WINAPI GetRgnBox(HRGN region, LPRECT box);
BOOL WINAPI EqualRgn(HRGN region1, HRGN region2);
BOOL WINAPI PtInRegion(HRGN region, int x, int y);
BOOL WINAPI RectInRegion(HRGN region, const RECT* rect);
BOOL WINAPI SetRectRgn(HRGN region, int left, int top, int right, int bottom);
/* size bounds the bytes written to data. */
DWORD WINAPI GetRegionData(HRGN region, DWORD size, LPRGNDATA data);
BOOL WINAPI PaintRgn(HDC dc, HRGN region);
BOOL WINAPI FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL WINAPI FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
BOOL WINAPI InvertRgn(HDC dc, HRGN region);

/* The clip calls return the region complexity codes above. */
int WINAPI SelectClipRgn(HDC dc, HRGN region);
int WINAPI ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int WINAPI GetClipBox(HDC dc, LPRECT box);
int WINAPI GetClipRgn(HDC dc, HRGN region);
int WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int WINAPI ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int WINAPI OffsetClipRgn(HDC dc, int dx, int dy);
BOOL WINAPI PtVisible(HDC dc, int x, int y);
BOOL WINAPI RectVisible(HDC dc, const RECT* rect);

/* ---- Fonts and text ------------------------------------------------------ */

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font);
HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCSTR faceName);
#define CreateFontIndirect CreateFontIndirectA
#define CreateFont CreateFontA
BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
/* dx, when given, supplies one advance per character for count characters. */
BOOL WINAPI ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text,
                        UINT count, const INT* dx);
BOOL WINAPI GetTextExtentPointA(HDC dc, LPCSTR text, int count, LPSIZE size);
BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size);
BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);
BOOL WINAPI GetCharWidthA(HDC dc, UINT first, UINT last, INT* widths);
BOOL WINAPI GetCharABCWidthsA(HDC dc, UINT first, UINT last, LPABC widths);
BOOL WINAPI GetCharABCWidthsFloatA(HDC dc, UINT first, UINT last, LPABCFLOAT widths);
int WINAPI GetTextFaceA(HDC dc, int count, LPSTR face);
/* Enumeration calls this once per font with its logical font, metrics and font-type bits; data is
   passed through unchanged from the EnumFontFamiliesA or EnumFontsA caller. */
typedef int(CALLBACK* FONTENUMPROCA)(const LOGFONTA* font, const TEXTMETRICA* metrics,
                                     DWORD type, LPARAM data);
int WINAPI EnumFontFamiliesA(HDC dc, LPCSTR family, FONTENUMPROCA proc, LPARAM data);
int WINAPI EnumFontsA(HDC dc, LPCSTR face, FONTENUMPROCA proc, LPARAM data);
int WINAPI AddFontResourceA(LPCSTR file);
BOOL WINAPI RemoveFontResourceA(LPCSTR file);
#define TextOut TextOutA
#define ExtTextOut ExtTextOutA
#define GetTextExtentPoint GetTextExtentPointA
#define GetTextExtentPoint32 GetTextExtentPoint32A
#define GetTextMetrics GetTextMetricsA
#define GetCharWidth GetCharWidthA
#define GetCharABCWidths GetCharABCWidthsA
#define EnumFontFamilies EnumFontFamiliesA

/* ---- Printing ------------------------------------------------------------ */

typedef BOOL(CALLBACK* ABORTPROC)(HDC dc, int error);
int WINAPI StartDocA(HDC dc, const DOCINFOA* info);
int WINAPI EndDoc(HDC dc);
int WINAPI StartPage(HDC dc);
int WINAPI EndPage(HDC dc);
int WINAPI AbortDoc(HDC dc);
int WINAPI SetAbortProc(HDC dc, ABORTPROC proc);
int WINAPI Escape(HDC dc, int escape, int inputSize, LPCSTR input, LPVOID output);
/* SP_ERROR is -1, the failure value for the printing calls that return int. */
#define SP_ERROR (-1)

/* Closes the C-linkage block opened at the top of the declarations. */
WIN_EXTERN_C_END

#endif
