/*
 * Quickdraw.h: graphics ports, regions, patterns, colours and the QuickDraw
 * globals. Records keep the published field order at 2-byte packing with
 * native-width pointers; see GrafPort for the fillers that keep a GrafPort
 * and a CGrafPort alike from portRect on.
 */
#ifndef TBX_QUICKDRAW_H
#define TBX_QUICKDRAW_H

#include "MacTypes.h"

/* Opens the C-linkage block for the records and calls up to TBX_EXTERN_C_END before the name
   macros. */
TBX_EXTERN_C_BEGIN

enum {
  /* Transfer modes */
  srcCopy = 0,
  srcOr = 1,
  srcXor = 2,
  srcBic = 3,
  notSrcCopy = 4,
  notSrcOr = 5,
  notSrcXor = 6,
  notSrcBic = 7,
  patCopy = 8,
  patOr = 9,
  patXor = 10,
  patBic = 11,
  notPatCopy = 12,
  notPatOr = 13,
  notPatXor = 14,
  notPatBic = 15,
  /* Some values carry two names: hilitetransfermode and hilite are both 50, and addMax and adMax
     are both 37. */
  grayishTextOr = 49,
  hilitetransfermode = 50,
  hilite = 50,
  blend = 32,
  addPin = 33,
  addOver = 34,
  subPin = 35,
  transparent = 36,
  addMax = 37,
  adMax = 37,
  subOver = 38,
  adMin = 39,
  ditherCopy = 64,

  /* Old-style colours */
  whiteColor = 30,
  blackColor = 33,
  yellowColor = 69,
  magentaColor = 137,
  redColor = 205,
  cyanColor = 273,
  greenColor = 341,
  blueColor = 409,

  /* Drawing verbs */
  frame = 0,
  paint = 1,
  erase = 2,
  invert = 3,
  fill = 4,

  /* Text faces */
  normal = 0,
  bold = 1,
  italic = 2,
  underline = 4,
  outline = 8,
  shadow = 0x10,
  condense = 0x20,
  extend = 0x40,

  /* Pixel types and highlight bit */
  RGBDirect = 16,
  pHiliteBit = 0,
  hiliteBit = 7
};

#pragma pack(push, 2)

/* Wrapped in a struct so that a pattern is copied as a value; the size is asserted to be 8 bytes. */
typedef struct Pattern {
  UInt8 pat[8];
} Pattern;
typedef const Pattern* ConstPatternParam;
typedef Pattern* PatPtr;
typedef PatPtr* PatHandle;

/* Sixteen shorts make a 16 x 16 one-bit image of 32 bytes; Cursor holds two of them plus a 4-byte
   hotSpot, giving the 68 bytes asserted below. */
typedef short Bits16[16];

/* Each channel is 16 bits; the record is 6 bytes, as asserted below. */
typedef struct RGBColor {
  UInt16 red;
  UInt16 green;
  UInt16 blue;
} RGBColor;
typedef RGBColor* RGBColorPtr;
typedef RGBColorPtr* RGBColorHdl;

/* baseAddr has native pointer width, so rowBytes falls at offset sizeof(void*), which the assert
   below checks. */
typedef struct BitMap {
  Ptr baseAddr; /* a pixel pointer, or a tag (see the port calls) */
  short rowBytes;
  Rect bounds;
} BitMap;
typedef BitMap* BitMapPtr;
typedef BitMapPtr* BitMapHandle;

typedef struct Cursor {
  Bits16 data;
  Bits16 mask;
  Point hotSpot;
} Cursor;
typedef Cursor* CursPtr;
typedef CursPtr* CursHandle;

typedef struct PenState {
  Point pnLoc;
  Point pnSize;
  short pnMode;
  Pattern pnPat; /* or a PixPatHandle when pnMode has bit 15 set */
} PenState;

/* The region header applications read. The library's handles carry a
   reference after it (rectangle, engine region or 1-bit mask). */
typedef struct MacRegion {
  UInt16 rgnSize;
  Rect rgnBBox;
} MacRegion;
typedef MacRegion Region;
typedef MacRegion* RgnPtr;
typedef RgnPtr* RgnHandle;

/* Published as Polygon; the platform's Polygon call takes that name. */
typedef struct MacPolygon {
  short polySize;
  Rect polyBBox;
  Point polyPoints[1];
} MacPolygon;
typedef MacPolygon* PolyPtr;
typedef PolyPtr* PolyHandle;

/* Four shorts, 8 bytes, as asserted below. */
typedef struct FontInfo {
  short ascent;
  short descent;
  short widMax;
  short leading;
} FontInfo;

/* A short plus a 6-byte RGBColor gives 8 bytes, the stride of a colour table's entries. */
typedef struct ColorSpec {
  short value;
  RGBColor rgb;
} ColorSpec;
typedef ColorSpec* ColorSpecPtr;
typedef ColorSpec CSpecArray[1];

/* ctSeed (4), ctFlags (2) and ctSize (2) put ctTable at offset 8, as asserted below; the
   one-element array stands for a longer list of ColorSpec entries held in the handle. */
typedef struct ColorTable {
  SInt32 ctSeed;
  short ctFlags;
  short ctSize;
  CSpecArray ctTable;
} ColorTable;
typedef ColorTable* CTabPtr;
typedef CTabPtr* CTabHandle;

/* The published pixel map, then the library's fields that bind it to
   platform objects (device contexts and bitmaps are 32-bit identifiers). */
typedef struct PixMap {
  Ptr baseAddr;
  short rowBytes;
  Rect bounds;
  short pmVersion;
  short packType;
  SInt32 packSize;
  Fixed hRes;
  Fixed vRes;
  short pixelType;
  short pixelSize;
  short cmpCount;
  short cmpSize;
  SInt32 planeBytes;
  CTabHandle pmTable;
  SInt32 pmReserved;
  /* From here on the fields belong to the library; the platform objects are held as 32-bit
     identifiers, not native handles, so the size of these fields does not vary with pointer width. */
  UInt16 pmLibFlags;
  UInt32 pmOwnerDC;
  UInt32 pmMemDC;
  UInt32 pmBitmap;
  UInt32 pmPrevBitmap;
  UInt32 pmDIBSeed;
  Handle pmDIB;
  Ptr pmDIBBits;
  UInt32 pmLibReserved;
} PixMap;
typedef PixMap* PixMapPtr;
typedef PixMapPtr* PixMapHandle;

/* The handle fields have native width, so this record's size differs between 32-bit and 64-bit
   builds. */
typedef struct PixPat {
  short patType;
  PixMapHandle patMap;
  Handle patData;
  Handle patXData;
  short patXValid;
  Handle patXMap;
  Pattern pat1Data;
  UInt32 patBrush; /* the brush built for it, 0 when none */
  RGBColor patRGB; /* the colour of an RGB pattern */
} PixPat;
typedef PixPat* PixPatPtr;
typedef PixPatPtr* PixPatHandle;

/* iTTable is a variable-length table declared with one byte. */
typedef struct ITab {
  SInt32 iTabSeed;
  short iTabRes;
  Byte iTTable[1];
} ITab;
typedef ITab* ITabPtr;
typedef ITabPtr* ITabHandle;

typedef struct GDevice {
  short gdRefNum;
  short gdID;
  short gdType;
  ITabHandle gdITable;
  short gdResPref;
  Handle gdSearchProc;
  Handle gdCompProc;
  short gdFlags;
  PixMapHandle gdPMap;
  SInt32 gdRefCon;
  /* Uses the struct tag because the GDHandle typedef is declared after the record. */
  struct GDevice** gdNextGD;
  Rect gdRect;
  SInt32 gdMode;
  short gdCCBytes;
  short gdCCDepth;
  Handle gdCCXData;
  Handle gdCCXMask;
  UInt32 gdReserved; /* the device's device context */
} GDevice;
typedef GDevice* GDPtr;
typedef GDPtr* GDHandle;

/* The colour fields a colour port keeps outside the CGrafPort, which holds them as the grafVars
   Handle. */
typedef struct GrafVars {
  RGBColor rgbOpColor;
  RGBColor rgbHiliteColor;
  Handle pmFgColor;
  short pmFgIndex;
  Handle pmBkColor;
  short pmBkIndex;
  short pmFlags;
} GrafVars;
typedef GrafVars* GVarPtr;
typedef GVarPtr* GVarHandle;

/* Bottleneck procedures. */
typedef void (*QDTextProcPtr)(short byteCount, const void* textBuf, Point numer, Point denom);
typedef void (*QDLineProcPtr)(Point newPt);
typedef void (*QDRectProcPtr)(short verb, const Rect* r);
typedef void (*QDRRectProcPtr)(short verb, const Rect* r, short ovalWidth, short ovalHeight);
typedef void (*QDOvalProcPtr)(short verb, const Rect* r);
typedef void (*QDArcProcPtr)(short verb, const Rect* r, short startAngle, short arcAngle);
typedef void (*QDPolyProcPtr)(short verb, PolyHandle poly);
typedef void (*QDRgnProcPtr)(short verb, RgnHandle rgn);
typedef void (*QDBitsProcPtr)(const BitMap* srcBits, const Rect* srcRect, const Rect* dstRect,
                              short mode, RgnHandle maskRgn);
typedef void (*QDCommentProcPtr)(short kind, short dataSize, Handle dataHandle);
typedef short (*QDTxMeasProcPtr)(short byteCount, const void* textAddr, Point* numer,
                                 Point* denom, FontInfo* info);
typedef void (*QDGetPicProcPtr)(void* dataPtr, short byteCount);
typedef void (*QDPutPicProcPtr)(const void* dataPtr, short byteCount);
typedef void (*QDOpcodeProcPtr)(const Rect* fromRect, const Rect* toRect, UInt16 opcode,
                                SInt16 version);
typedef QDTextProcPtr QDTextUPP;
typedef QDLineProcPtr QDLineUPP;
typedef QDRectProcPtr QDRectUPP;
typedef QDRRectProcPtr QDRRectUPP;
typedef QDOvalProcPtr QDOvalUPP;
typedef QDArcProcPtr QDArcUPP;
typedef QDPolyProcPtr QDPolyUPP;
typedef QDRgnProcPtr QDRgnUPP;
typedef QDBitsProcPtr QDBitsUPP;
typedef QDCommentProcPtr QDCommentUPP;
typedef QDTxMeasProcPtr QDTxMeasUPP;
typedef QDGetPicProcPtr QDGetPicUPP;
typedef QDPutPicProcPtr QDPutPicUPP;
typedef QDOpcodeProcPtr QDOpcodeUPP;

/* The first thirteen fields of CQDProcs match these in type and order. Every field is a pointer,
   so the shared prefix has the same offsets in both records. */
typedef struct QDProcs {
  QDTextUPP textProc;
  QDLineUPP lineProc;
  QDRectUPP rectProc;
  QDRRectUPP rRectProc;
  QDOvalUPP ovalProc;
  QDArcUPP arcProc;
  QDPolyUPP polyProc;
  QDRgnUPP rgnProc;
  QDBitsUPP bitsProc;
  QDCommentUPP commentProc;
  QDTxMeasUPP txMeasProc;
  QDGetPicUPP getPicProc;
  QDPutPicUPP putPicProc;
} QDProcs;
typedef QDProcs* QDProcsPtr;

/* Adds opcodeProc and six spare procedure slots after the thirteen fields shared with QDProcs. */
typedef struct CQDProcs {
  QDTextUPP textProc;
  QDLineUPP lineProc;
  QDRectUPP rectProc;
  QDRRectUPP rRectProc;
  QDOvalUPP ovalProc;
  QDArcUPP arcProc;
  QDPolyUPP polyProc;
  QDRgnUPP rgnProc;
  QDBitsUPP bitsProc;
  QDCommentUPP commentProc;
  QDTxMeasUPP txMeasProc;
  QDGetPicUPP getPicProc;
  QDPutPicUPP putPicProc;
  QDOpcodeUPP opcodeProc;
  UniversalProcPtr newProc1;
  UniversalProcPtr newProc2;
  UniversalProcPtr newProc3;
  UniversalProcPtr newProc4;
  UniversalProcPtr newProc5;
  UniversalProcPtr newProc6;
} CQDProcs;
typedef CQDProcs* CQDProcsPtr;

/* A GrafPort and a CGrafPort share every field from portRect on, as
   applications rely on when they treat a colour port as an old one. Native
   pointers make the colour port's handle fields wider than the old port's
   pattern fields, so the old port carries fillers where they differ. */
typedef struct GrafPort {
  short device;
  /* portBits.rowBytes falls at offset 10 on a 64-bit build, the offset of CGrafPort's portVersion,
     so reading portVersion through either port reads the same bytes. */
  BitMap portBits;
  /* sizeof(void*) - 4 bytes: 4 on a 64-bit build, where the colour port's two handles at the top
     are wider than baseAddr alone. */
  UInt8 hostFiller1[sizeof(void*) - 4];
  Rect portRect;
  RgnHandle visRgn;
  RgnHandle clipRgn;
  Pattern bkPat;
  Pattern fillPat;
  /* Covers the 4 bytes by which bkPixPat (8) and two RGBColors (12) exceed bkPat and fillPat (16)
     on a 64-bit build. */
  UInt8 hostFiller2[sizeof(void*) - 4];
  Point pnLoc;
  Point pnSize;
  short pnMode;
  Pattern pnPat;
  /* Twice the pointer size less 8: with pnPat this matches the 16 bytes of pnPixPat and fillPixPat
     on a 64-bit build. */
  UInt8 hostFiller3[2 * sizeof(void*) - 8];
  short pnVis;
  short txFont;
  StyleField txFace;
  char filler;
  short txMode;
  short txSize;
  Fixed spExtra;
  SInt32 fgColor;
  SInt32 bkColor;
  short colrBit;
  short patStretch;
  Handle picSave;
  Handle rgnSave;
  Handle polySave;
  /* Typed QDProcsPtr here and CQDProcsPtr in the colour port; the shared prefix of the two records
     lets old-style code read the first thirteen slots of either. */
  QDProcsPtr grafProcs;
} GrafPort;
typedef GrafPort* GrafPtr;

typedef struct CGrafPort {
  short device;
  /* The handle lies at the offset of the old port's baseAddr, and portVersion lies where rowBytes
     does. */
  PixMapHandle portPixMap;
  short portVersion;
  Handle grafVars;
  short chExtra;
  short pnLocHFrac;
  Rect portRect;
  RgnHandle visRgn;
  RgnHandle clipRgn;
  PixPatHandle bkPixPat;
  RGBColor rgbFgColor;
  RGBColor rgbBkColor;
  Point pnLoc;
  Point pnSize;
  short pnMode;
  PixPatHandle pnPixPat;
  PixPatHandle fillPixPat;
  short pnVis;
  short txFont;
  StyleField txFace;
  char filler;
  short txMode;
  short txSize;
  Fixed spExtra;
  SInt32 fgColor;
  SInt32 bkColor;
  short colrBit;
  short patStretch;
  Handle picSave;
  Handle rgnSave;
  Handle polySave;
  CQDProcsPtr grafProcs;
} CGrafPort;
typedef CGrafPort* CGrafPtr;

/* The QuickDraw globals as laid out before `thePort`; InitGraf writes
   thePort and fills the patterns and screen bits through the globals the
   session binds (see TBX_InitGlobals). */
typedef struct QDGlobals {
  /* The 76 bytes fill the space before randSeed, so the visible globals keep their classic
     positions relative to thePort. */
  char privates[76];
  SInt32 randSeed;
  BitMap screenBits;
  Cursor arrow;
  Pattern dkGray;
  Pattern ltGray;
  Pattern gray;
  Pattern black;
  Pattern white;
  /* thePort is the last field, so the &qd.thePort that InitGraf receives points at the end of the
     record, and every other global lies at a fixed negative offset from it. */
  GrafPtr thePort;
} QDGlobals;

typedef void (*DeviceLoopDrawingProcPtr)(short depth, short deviceFlags, GDHandle targetDevice,
                                         SInt32 userData);
/* Like the other UPP names, it is the procedure pointer itself. */
typedef DeviceLoopDrawingProcPtr DeviceLoopDrawingUPP;
typedef UInt32 DeviceLoopFlags;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(Pattern) == 8, "Pattern is 8 bytes");
static_assert(sizeof(RGBColor) == 6, "RGBColor is 6 bytes");
static_assert(sizeof(Cursor) == 68, "Cursor is 68 bytes");
static_assert(sizeof(MacRegion) == 10, "region header is 10 bytes");
static_assert(sizeof(FontInfo) == 8, "FontInfo is 8 bytes");
static_assert(sizeof(ColorSpec) == 8, "ColorSpec is 8 bytes");
static_assert(offsetof(BitMap, rowBytes) == sizeof(void*), "BitMap layout");
/* portBits must start right after the 2-byte device field for the filler arithmetic above to hold. */
static_assert(offsetof(GrafPort, portBits) == 2, "GrafPort layout");
/* These asserts fix every offset that the fillers are meant to align; a change to a field type in
   either port fails here at compile time. */
static_assert(offsetof(GrafPort, portRect) == offsetof(CGrafPort, portRect), "port layout");
static_assert(offsetof(GrafPort, portBits.rowBytes) == offsetof(CGrafPort, portVersion),
              "portVersion overlays rowBytes");
static_assert(offsetof(GrafPort, pnLoc) == offsetof(CGrafPort, pnLoc), "port layout");
static_assert(offsetof(GrafPort, pnVis) == offsetof(CGrafPort, pnVis), "port layout");
static_assert(offsetof(GrafPort, patStretch) == offsetof(CGrafPort, patStretch), "port layout");
/* Equal sizes let CWindowRecord and WindowRecord share the offsets of their window fields. */
static_assert(sizeof(GrafPort) == sizeof(CGrafPort), "port layout");
#endif

/* The QuickDraw globals. The library's start-up code defines `qd` (weakly:
   an application's own definition takes its place) and binds its fields to
   the globals pointer block; classic sources call InitGraf(&qd.thePort). */
extern TBXAPI QDGlobals qd;

/* ---- Ports ---------------------------------------------------------------- */
EXTERN_API(void) InitGraf(void* globalPtr);
EXTERN_API(short) OpenPort(GrafPtr port);
EXTERN_API(short) OpenCPort(CGrafPtr port);
EXTERN_API(void) InitCPort(CGrafPtr port);
EXTERN_API(void) ClosePort(GrafPtr port);
EXTERN_API(void) CloseCPort(CGrafPtr port);
/* SetPort selects the port that the drawing calls below act on; GetPort reads it back, so callers
   can save and restore it around their own drawing. */
EXTERN_API(void) SetPort(GrafPtr port);
EXTERN_API(void) GetPort(GrafPtr* port);
EXTERN_API(void) SetOrigin(short h, short v);
EXTERN_API(void) MovePortTo(short leftGlobal, short topGlobal);
EXTERN_API(void) PortSize(short width, short height);
EXTERN_API(void) ClipRect(const Rect* r);
EXTERN_API(void) SetClip(RgnHandle rgn);
EXTERN_API(void) GetClip(RgnHandle rgn);
EXTERN_API(void) LocalToGlobal(Point* pt);
EXTERN_API(void) GlobalToLocal(Point* pt);
EXTERN_API(void) TBX_LocalToScreen(Point* pt);
EXTERN_API(void) TBX_ScreenToLocal(Point* pt);
/* Each Std* procedure below has the exact signature of its bottleneck typedef, so it can be stored
   in a QDProcs or CQDProcs slot. */
EXTERN_API(void) SetStdProcs(QDProcs* procs);
EXTERN_API(void) SetStdCProcs(CQDProcs* procs);
EXTERN_API(void) TBX_StdProcFix(short flag);
EXTERN_API(short) QDError(void);

/* The standard bottleneck procedures. */
EXTERN_API(void) StdText(short byteCount, const void* textBuf, Point numer, Point denom);
EXTERN_API(void) StdLine(Point newPt);
EXTERN_API(void) StdRect(short verb, const Rect* r);
EXTERN_API(void) StdRRect(short verb, const Rect* r, short ovalWidth, short ovalHeight);
EXTERN_API(void) StdOval(short verb, const Rect* r);
EXTERN_API(void) StdArc(short verb, const Rect* r, short startAngle, short arcAngle);
EXTERN_API(void) StdPoly(short verb, PolyHandle poly);
EXTERN_API(void) StdBits(const BitMap* srcBits, const Rect* srcRect, const Rect* dstRect,
                         short mode, RgnHandle maskRgn);
EXTERN_API(void) StdComment(short kind, short dataSize, Handle dataHandle);
EXTERN_API(short) StdTxMeas(short byteCount, const void* textAddr, Point* numer, Point* denom,
                            FontInfo* info);
EXTERN_API(void) StdGetPic(void* dataPtr, short byteCount);
EXTERN_API(void) StdPutPic(const void* dataPtr, short byteCount);

/* ---- Pen and colours ------------------------------------------------------ */
EXTERN_API(void) PenMode(short mode);
EXTERN_API(void) PenSize(short width, short height);
/* The old-style calls take a Pattern by pointer; PenPixPat and BackPixPat take a PixPatHandle
   instead. */
EXTERN_API(void) PenPat(const Pattern* pat);
EXTERN_API(void) PenPixPat(PixPatHandle ppat);
EXTERN_API(void) BackPat(const Pattern* pat);
EXTERN_API(void) BackPixPat(PixPatHandle ppat);
EXTERN_API(void) PenNormal(void);
EXTERN_API(void) HidePen(void);
EXTERN_API(void) ShowPen(void);
EXTERN_API(void) GetPen(Point* pt);
EXTERN_API(void) GetPenState(PenState* state);
EXTERN_API(void) SetPenState(const PenState* state);
/* Takes one of the old-style colour constants above; RGBForeColor takes a full 16-bit-per-channel
   colour. */
EXTERN_API(void) ForeColor(SInt32 color);
EXTERN_API(void) BackColor(SInt32 color);
EXTERN_API(void) RGBForeColor(const RGBColor* color);
EXTERN_API(void) RGBBackColor(const RGBColor* color);
EXTERN_API(void) GetForeColor(RGBColor* color);
EXTERN_API(void) GetBackColor(RGBColor* color);
EXTERN_API(void) OpColor(const RGBColor* color);
EXTERN_API(void) HiliteColor(const RGBColor* color);
EXTERN_API(void) InvertColor(RGBColor* color);
/* Shortened export name; GetPixel maps to it through the macros at the end. */
EXTERN_API(Boolean) GetPixe(short h, short v);
EXTERN_API(void) GetCPixel(short h, short v, RGBColor* color);
EXTERN_API(void) SetCPixel(short h, short v, const RGBColor* color);
EXTERN_API(Boolean) RealColor(const RGBColor* color);
EXTERN_API(void) MakeRGBPat(PixPatHandle pp, const RGBColor* myColor);
EXTERN_API(void) AllocCursor(void);
EXTERN_API(void) InitCursor(void);
EXTERN_API(void) SetCurso(const Cursor* crsr);
EXTERN_API(void) HideCursor(void);
EXTERN_API(void) ShowCurso(void);
EXTERN_API(void) ObscureCursor(void);
EXTERN_API(Boolean) SetPortBits(const BitMap* bm);
EXTERN_API(Boolean) SetPortPix(PixMapHandle pm);

typedef SInt16 IconAlignmentType;
typedef SInt16 IconTransformType;
/* CALLBACK_API declares a procedure pointer with the calling convention the library uses for
   callbacks. */
typedef CALLBACK_API(Handle, IconGetterProcPtr)(ResType theType, void* yourDataPtr);
typedef IconGetterProcPtr IconGetterUPP;
EXTERN_API(OSErr) PlotIconMethod(const Rect* theRect, IconAlignmentType align, IconTransformType transform,
                                 IconGetterUPP theMethod, void* yourDataPtr);
/* updateRgn is the region handle that receives the area the scroll leaves to be redrawn. */
EXTERN_API(void) ScrollRect(const Rect* r, short dh, short dv, RgnHandle updateRgn);
EXTERN_API(SInt32) GetCTSeed(void);
EXTERN_API(void) DeviceLoop(RgnHandle drawingRgn, DeviceLoopDrawingUPP drawingProc,
                            SInt32 userData, DeviceLoopFlags flags);

/* ---- The library's port calls --------------------------------------------- */
EXTERN_API(void) TBX_ChangeThePortAttr(void);
EXTERN_API(void) TBX_DialogFontMode(GrafPtr port, short on);
EXTERN_API(void) TBX_PortRectChange(void);
EXTERN_API(void) TBX_UseRectForLine(short value);
EXTERN_API(void) TBX_MoveFixedAmount(short relative, Fixed dh, Fixed dv);
EXTERN_API(void) XformXY(short* h, short* v);
EXTERN_API(void) RevXformXY(short* h, short* v);
EXTERN_API(void) XformUpdate(void);
EXTERN_API(void) TBX_XFormToQDRect(Rect* r);
EXTERN_API(void) TBX_GetSysColor(short index, RGBColor* color);
EXTERN_API(void) TBX_ClipRgnChange(GrafPtr port);

/* ---- Shapes, lines and polygons ----------------------------------------------- */
EXTERN_API(void) FrameRec(const Rect* r);
/* FrameRec, InvertRec and FillRec around this call carry shortened names, which FrameRect,
   InvertRect and FillRect map to through the macro block. */
EXTERN_API(void) PaintRect(const Rect* r);
EXTERN_API(void) EraseRect(const Rect* r);
EXTERN_API(void) InvertRec(const Rect* r);
EXTERN_API(void) FillRec(const Rect* r, const Pattern* pat);
EXTERN_API(void) FillCRect(const Rect* r, PixPatHandle ppat);
EXTERN_API(void) FrameOval(const Rect* r);
EXTERN_API(void) PaintOval(const Rect* r);
EXTERN_API(void) EraseOval(const Rect* r);
EXTERN_API(void) InvertOval(const Rect* r);
EXTERN_API(void) FillOval(const Rect* r, const Pattern* pat);
EXTERN_API(void) FrameRoundRect(const Rect* r, short ovalWidth, short ovalHeight);
EXTERN_API(void) PaintRoundRect(const Rect* r, short ovalWidth, short ovalHeight);
EXTERN_API(void) EraseRoundRect(const Rect* r, short ovalWidth, short ovalHeight);
EXTERN_API(void) InvertRoundRect(const Rect* r, short ovalWidth, short ovalHeight);
EXTERN_API(void) FillRoundRect(const Rect* r, short ovalWidth, short ovalHeight, const Pattern* pat);
EXTERN_API(void) FrameArc(const Rect* r, short startAngle, short arcAngle);
EXTERN_API(void) PaintArc(const Rect* r, short startAngle, short arcAngle);
EXTERN_API(void) EraseArc(const Rect* r, short startAngle, short arcAngle);
EXTERN_API(void) FillArc(const Rect* r, short startAngle, short arcAngle, const Pattern* pat);
EXTERN_API(void) PtToAngle(const Rect* r, Point pt, short* angle);
/* OpenPoly returns the handle being recorded; ClosePoly takes no argument, and KillPoly releases
   the handle. */
EXTERN_API(PolyHandle) OpenPoly(void);
EXTERN_API(void) ClosePoly(void);
EXTERN_API(void) KillPoly(PolyHandle poly);
EXTERN_API(void) OffsetPoly(PolyHandle poly, short dh, short dv);
EXTERN_API(void) MapPoly(PolyHandle poly, const Rect* srcRect, const Rect* dstRect);
EXTERN_API(void) FramePoly(PolyHandle poly);
EXTERN_API(void) PaintPoly(PolyHandle poly);
EXTERN_API(void) ErasePoly(PolyHandle poly);
EXTERN_API(void) InvertPoly(PolyHandle poly);
EXTERN_API(void) FillPoly(PolyHandle poly, const Pattern* pat);
EXTERN_API(void) Move(short dh, short dv);
EXTERN_API(void) MoveT(short h, short v);
EXTERN_API(void) Line(short dh, short dv);
EXTERN_API(void) LineT(short h, short v);
EXTERN_API(void) TBX_BrushAlign(short n);
/* ---- Rectangle and point utilities ------------------------------------------ */
EXTERN_API(void) SetRec(Rect* r, short left, short top, short right, short bottom);
EXTERN_API(void) OffsetRec(Rect* r, short dh, short dv);
EXTERN_API(void) InsetRec(Rect* r, short dh, short dv);
/* Writes the intersection to dstRect and returns a Boolean. */
EXTERN_API(Boolean) SectRect(const Rect* src1, const Rect* src2, Rect* dstRect);
EXTERN_API(void) UnionRec(const Rect* src1, const Rect* src2, Rect* dstRect);
EXTERN_API(Boolean) PtInRec(Point pt, const Rect* r);
EXTERN_API(void) Pt2Rect(Point pt1, Point pt2, Rect* dstRect);
EXTERN_API(Boolean) EqualRec(const Rect* rect1, const Rect* rect2);
EXTERN_API(Boolean) EmptyRect(const Rect* r);
EXTERN_API(void) SetPt(Point* pt, short h, short v);
EXTERN_API(void) AddPt(Point src, Point* dst);
EXTERN_API(void) SubPt(Point src, Point* dst);
EXTERN_API(Boolean) EqualPt(Point pt1, Point pt2);
EXTERN_API(void) ScalePt(Point* pt, const Rect* srcRect, const Rect* dstRect);
EXTERN_API(void) MapPt(Point* pt, const Rect* srcRect, const Rect* dstRect);
EXTERN_API(void) MapRect(Rect* r, const Rect* srcRect, const Rect* dstRect);
/* ---- Regions ---------------------------------------------------------------- */
EXTERN_API(RgnHandle) NewRgn(void);
EXTERN_API(void) DisposeRgn(RgnHandle rgn);
EXTERN_API(void) CopyRg(RgnHandle srcRgn, RgnHandle dstRgn);
EXTERN_API(void) SetEmptyRgn(RgnHandle rgn);
EXTERN_API(void) SetRectRg(RgnHandle rgn, short left, short top, short right, short bottom);
EXTERN_API(void) RectRgn(RgnHandle rgn, const Rect* r);
EXTERN_API(void) OpenRgn(void);
EXTERN_API(void) CloseRgn(RgnHandle dstRgn);
EXTERN_API(void) OffsetRg(RgnHandle rgn, short dh, short dv);
EXTERN_API(void) InsetRg(RgnHandle rgn, short dh, short dv);
EXTERN_API(void) SectRgn(RgnHandle srcRgnA, RgnHandle srcRgnB, RgnHandle dstRgn);
EXTERN_API(void) UnionRg(RgnHandle srcRgnA, RgnHandle srcRgnB, RgnHandle dstRgn);
EXTERN_API(void) DiffRgn(RgnHandle srcRgnA, RgnHandle srcRgnB, RgnHandle dstRgn);
EXTERN_API(void) XorRg(RgnHandle srcRgnA, RgnHandle srcRgnB, RgnHandle dstRgn);
EXTERN_API(Boolean) PtInRgn(Point pt, RgnHandle rgn);
EXTERN_API(Boolean) RectInRgn(const Rect* r, RgnHandle rgn);
EXTERN_API(Boolean) EqualRg(RgnHandle rgnA, RgnHandle rgnB);
EXTERN_API(Boolean) EmptyRgn(RgnHandle rgn);
EXTERN_API(void) MapRgn(RgnHandle rgn, const Rect* srcRect, const Rect* dstRect);
/* Both take the same arguments and return an OSErr. */
EXTERN_API(OSErr) BitMapToRegion(RgnHandle region, const BitMap* bMap);
EXTERN_API(OSErr) BitMapToRegionGlue(RgnHandle region, const BitMap* bMap);
EXTERN_API(void) FrameRg(RgnHandle rgn);
EXTERN_API(void) PaintRg(RgnHandle rgn);
EXTERN_API(void) EraseRgn(RgnHandle rgn);
EXTERN_API(void) InvertRg(RgnHandle rgn);
EXTERN_API(void) FillRg(RgnHandle rgn, const Pattern* pat);
/* Has the QDRgnProcPtr signature, so it can fill the rgnProc slot. */
EXTERN_API(void) StdRgn(short verb, RgnHandle rgn);

/* The library's region calls. */
EXTERN_API(Boolean) TBX_IsRectRgn(RgnHandle rgn);
EXTERN_API(void) TBX_VisRgnChange(GrafPtr port);

/* ==== Colour QuickDraw: pixel maps, colour tables, devices, bit transfer ====
   The records are above (PixMap, PixPat, ColorTable, GDevice); here are the
   colour icon and cursor records and the calls of the Color Manager, the
   device list and CopyBits. */

enum {
  /* Device types and gdFlags attribute bits */
  clutType = 0,
  fixedType = 1,
  directType = 2,
  gdDevType = 0,
  burstDevice = 7,
  ext32Device = 8,
  ramInit = 10,
  mainScreen = 11,
  allInit = 12,
  screenDevice = 13,
  noDriver = 14,
  screenActive = 15,

  /* Pattern types */
  oldPat = 0,
  newPat = 1,
  ditherPat = 2,

  /* Colour table flags */
  defQDColors = 127,
  RGBDirectType = 16
};

#pragma pack(push, 2)

typedef struct HSVColor {
  UInt16 hue; /* SmallFract values */
  UInt16 saturation;
  UInt16 value;
} HSVColor;

/* iconMaskData is declared with one element, but the handle holds the whole mask, so the record is
   read through the handle. */
typedef struct CIcon {
  PixMap iconPMap;
  BitMap iconMask;
  BitMap iconBMap;
  Handle iconData;
  SInt16 iconMaskData[1];
} CIcon;
typedef CIcon* CIconPtr;
typedef CIconPtr* CIconHandle;

/* crsr1Data and crsrMask are 16 x 16 one-bit images of the same kind as Cursor's data and mask. */
typedef struct CCrsr {
  short crsrType;
  PixMapHandle crsrMap;
  Handle crsrData;
  Handle crsrXData;
  short crsrXValid;
  Handle crsrXHandle;
  Bits16 crsr1Data;
  Bits16 crsrMask;
  Point crsrHotSpot;
  SInt32 crsrXTable;
  SInt32 crsrID;
} CCrsr;
typedef CCrsr* CCrsrPtr;
typedef CCrsrPtr* CCrsrHandle;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(HSVColor) == 6, "HSVColor is 6 bytes");
static_assert(offsetof(PixMap, pmTable) == sizeof(void*) + 38, "PixMap layout");
static_assert(offsetof(ColorTable, ctTable) == 8, "ColorTable layout");
#endif

/* Both procedures return a Boolean and receive the colour by pointer; the search procedure also
   receives a position pointer. */
typedef Boolean (*ColorSearchProcPtr)(RGBColor* rgb, SInt32* position);
typedef Boolean (*ColorComplementProcPtr)(RGBColor* rgb);
typedef ColorSearchProcPtr ColorSearchUPP;
typedef ColorComplementProcPtr ColorComplementUPP;

/* ---- Pixel maps and pixel patterns ------------------------------------------ */
EXTERN_API(PixMapHandle) NewPixMap(void);
EXTERN_API(void) DisposePixMap(PixMapHandle pm);
EXTERN_API(void) CopyPixMap(PixMapHandle srcPM, PixMapHandle dstPM);
EXTERN_API(PixPatHandle) NewPixPat(void);
EXTERN_API(PixPatHandle) GetPixPat(short patID);
EXTERN_API(void) CopyPixPat(PixPatHandle srcPP, PixPatHandle dstPP);
EXTERN_API(void) DisposePixPat(PixPatHandle pp);
EXTERN_API(void) MakeRGBPat(PixPatHandle pp, const RGBColor* myColor);
EXTERN_API(SInt32) TBX_GetPixMapSize(PixMapHandle pm);

/* ---- Colour tables and the Color Manager ------------------------------------ */
EXTERN_API(CTabHandle) GetCTable(short ctID);
EXTERN_API(void) DisposeCTable(CTabHandle cTable);
EXTERN_API(void) MakeITable(CTabHandle cTabH, ITabHandle iTabH, short res);
/* Color2Index and Index2Color convert between an RGB colour and an SInt32 index in opposite
   directions. */
EXTERN_API(SInt32) Color2Index(const RGBColor* myColor);
EXTERN_API(void) Index2Color(SInt32 index, RGBColor* aColor);
EXTERN_API(Boolean) RealColor(const RGBColor* color);
EXTERN_API(Boolean) GetGray(GDHandle device, const RGBColor* backGround, RGBColor* foreGround);
EXTERN_API(void) ProtectEntry(short index, Boolean protect);
EXTERN_API(void) ReserveEntry(short index, Boolean reserve);
EXTERN_API(void) SetEntries(short start, short count, CSpecArray aTable);
EXTERN_API(void) SaveEntries(CTabHandle srcTable, CTabHandle resultTable, void* selection);
EXTERN_API(void) RestoreEntries(CTabHandle srcTable, CTabHandle dstTable, void* selection);
EXTERN_API(void) SaveFore(ColorSpec* c);
EXTERN_API(void) SaveBack(ColorSpec* c);
EXTERN_API(void) RestoreFore(const ColorSpec* c);
EXTERN_API(void) RestoreBack(const ColorSpec* c);
EXTERN_API(Boolean) GetColor(Point where, ConstStr255Param prompt, const RGBColor* inColor,
                             RGBColor* outColor);
EXTERN_API(void) HSV2RGB(const HSVColor* hColor, RGBColor* rColor);
EXTERN_API(void) RGB2HSV(const RGBColor* rColor, HSVColor* hColor);
EXTERN_API(OSErr) SetDepth(GDHandle gd, short depth, short whichFlags, short flags);
EXTERN_API(short) HasDepth(GDHandle gd, short depth, short whichFlags, short flags);
EXTERN_API(Handle) GetMCInfo(void);
EXTERN_API(void*) GetMCEntry(Handle mcTable, short id, short item);
/* The colour GetColor answers while no colour dialog can be shown (tests and
   headless runs): with `set` true the next calls answer `answer`, accepted
   when `accept` is true; with `set` false the dialog is used again. */
EXTERN_API(void) TBX_SetColorPickerAnswer(Boolean set, const RGBColor* answer, Boolean accept);

/* ---- Graphics devices -------------------------------------------------------- */
EXTERN_API(GDHandle) NewGDevice(short refNum, SInt32 mode);
EXTERN_API(void) InitGDevice(short qdRefNum, SInt32 mode, GDHandle gdh);
EXTERN_API(void) DisposeGDevice(GDHandle gdh);
EXTERN_API(GDHandle) GetGDevice(void);
EXTERN_API(void) SetGDevice(GDHandle gd);
EXTERN_API(GDHandle) GetDeviceList(void);
EXTERN_API(GDHandle) GetMainDevice(void);
EXTERN_API(GDHandle) GetMaxDevice(const Rect* globalRect);
EXTERN_API(GDHandle) GetNextDevice(GDHandle curDevice);
EXTERN_API(void) SetDeviceAttribute(GDHandle gdh, short attribute, Boolean value);
EXTERN_API(Boolean) TestDeviceAttribute(GDHandle gdh, short attribute);
/* AddSearch and AddComp take the procedure pointer types declared above; DelSearch and DelComp
   take the same pointers back. */
EXTERN_API(void) AddSearch(ColorSearchUPP searchProc);
EXTERN_API(void) DelSearch(ColorSearchUPP searchProc);
EXTERN_API(void) AddComp(ColorComplementUPP compProc);
EXTERN_API(void) DelComp(ColorComplementUPP compProc);
EXTERN_API(void) TBX_GetAppWinRect(Rect* r);

/* ---- Colour icons and cursors ------------------------------------------------- */
EXTERN_API(CIconHandle) GetCIcon(short iconID);
EXTERN_API(void) DisposeCIcon(CIconHandle theIcon);
EXTERN_API(CCrsrHandle) GetCCursor(short crsrID);
EXTERN_API(void) DisposeCCursor(CCrsrHandle cCrsr);
EXTERN_API(void) SetCCursor(CCrsrHandle cCrsr);

/* ---- Bit transfer and masks ------------------------------------------------------ */
EXTERN_API(void) CopyBits(const BitMap* srcBits, const BitMap* dstBits, const Rect* srcRect,
                          const Rect* dstRect, short mode, RgnHandle maskRgn);
/* CopyDeepMask adds the transfer mode and mask region that CopyMask lacks. */
EXTERN_API(void) CopyMask(const BitMap* srcBits, const BitMap* maskBits, const BitMap* dstBits,
                          const Rect* srcRect, const Rect* maskRect, const Rect* dstRect);
EXTERN_API(void) CopyDeepMask(const BitMap* srcBits, const BitMap* maskBits, const BitMap* dstBits,
                              const Rect* srcRect, const Rect* maskRect, const Rect* dstRect,
                              short mode, RgnHandle maskRgn);
/* These take raw pointers with row strides and a height; words gives the width in 16-bit words. */
EXTERN_API(void) SeedFill(const void* srcPtr, void* dstPtr, short srcRow, short dstRow,
                          short height, short words, short seedH, short seedV);
EXTERN_API(void) CalcMask(const void* srcPtr, void* dstPtr, short srcRow, short dstRow,
                          short height, short words);
EXTERN_API(void) CalcCMask(const BitMap* srcBits, const BitMap* dstBits, const Rect* srcRect,
                           const Rect* dstRect, const RGBColor* seedRGB, ColorSearchUPP matchProc,
                           SInt32 matchData);
EXTERN_API(void) SeedCFill(const BitMap* srcBits, const BitMap* dstBits, const Rect* srcRect,
                           const Rect* dstRect, short seedH, short seedV, ColorSearchUPP matchProc,
                           SInt32 matchData);
/* Returns a plain Handle; asRegion selects between the two kinds of mask result. */
EXTERN_API(Handle) TBX_CreateMask(const BitMap* bits, Boolean widen, Boolean asRegion);
EXTERN_API(void) TBX_CopyBitsMacToDIB(const BitMap* srcBits, PixMapHandle dstDIB,
                                      const Rect* srcRect, const Rect* dstRect, short mode);
EXTERN_API(void) TBX_QDInitTestScreen(void);

/* ---- Pictures ------------------------------------------------------------------ */
/* A picture handle: this 10-byte header in host order, then the opcode
   stream big-endian, as stored in a 'PICT' resource. */
#pragma pack(push, 2)
#ifndef TBX_QD_PICTURE_DEFINED
#define TBX_QD_PICTURE_DEFINED
/* The 10-byte header: picSize is a short, so a 70,000-byte picture records 70,000 - 65,536 =
   4,464. */
typedef struct Picture {
  short picSize; /* the total size modulo 65536 */
  Rect picFrame;
} Picture;
typedef Picture* PicPtr;
typedef PicPtr* PicHandle;
#endif
#pragma pack(pop)

#pragma pack(push, 2)
/* The header for OpenCPicture: srcRect, hRes and vRes describe the picture, and the reserved
   fields follow. */
typedef struct OpenCPicParams {
  Rect srcRect;
  Fixed hRes;
  Fixed vRes;
  short version;
  short reserved1;
  SInt32 reserved2;
} OpenCPicParams;
#pragma pack(pop)

/* OpenPicture returns the handle being recorded; ClosePicture takes no argument, and KillPicture
   releases the handle. */
EXTERN_API(PicHandle) OpenPicture(const Rect* picFrame);
EXTERN_API(PicHandle) OpenCPicture(const OpenCPicParams* newHeader);
EXTERN_API(void) ClosePicture(void);
EXTERN_API(void) KillPicture(PicHandle myPicture);
EXTERN_API(void) DrawPicture(PicHandle myPicture, const Rect* dstRect);
/* When on, DrawPicture keeps the port's pen, text and pattern settings;
   returns the previous setting. Off at load. */
EXTERN_API(Boolean) TBX_AllowPictStatePush(Boolean on);
/* A picture holding a device-independent bitmap of the rectangle's size,
   made the current port's picture for the clipboard. */
EXTERN_API(PicHandle) TBX_OpenScrapPict(const Rect* r);
/* A picture comment: to the port's commentProc when it has one, else
   StdComment, which writes it into the picture being recorded. */
EXTERN_API(void) PicComment(short kind, short dataSize, Handle dataHandle);

TBX_EXTERN_C_END

/* Toolbox names of the calls exported under shortened names, and older
   names; see MacTypes.h for TBX_NO_TOOLBOX_NAMES. */
#ifndef TBX_NO_TOOLBOX_NAMES
typedef MacPolygon Polygon;
/* Each macro maps the Toolbox name onto the shortened export, so classic sources compile unchanged
   unless TBX_NO_TOOLBOX_NAMES is defined. */
#define FrameRect FrameRec
#define InvertRect InvertRec
#define FillRect FillRec
#define MoveTo MoveT
#define LineTo LineT
#define GetPixel GetPixe
#define SetRect SetRec
#define OffsetRect OffsetRec
#define InsetRect InsetRec
#define UnionRect UnionRec
#define PtInRect PtInRec
#define EqualRect EqualRec
#define CopyRgn CopyRg
#define SetRectRgn SetRectRg
#define OffsetRgn OffsetRg
#define InsetRgn InsetRg
#define UnionRgn UnionRg
#define XorRgn XorRg
#define EqualRgn EqualRg
#define FrameRgn FrameRg
#define PaintRgn PaintRg
#define InvertRgn InvertRg
#define FillRgn FillRg
#define ShowCursor ShowCurso
#define SetCursor SetCurso
#define AnimatePalette AnimatePalett /* the Palette Manager's, over this header */
/* The older Dispos spellings map onto the Dispose calls. */
#define DisposRgn DisposeRgn
#define DisposPixMap DisposePixMap
#define DisposPixPat DisposePixPat
#define DisposCTable DisposeCTable
#define DisposGDevice DisposeGDevice
#define DisposCCursor DisposeCCursor
#define DisposCIcon DisposeCIcon
#endif

#endif
