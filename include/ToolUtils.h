/*
 * ToolUtils.h: the Toolbox utilities: bit and word operations, run-length
 * packing, byte-string editing in handles, hexadecimal stuffing, the
 * pseudo-random generator and the simple resource accessors (icons,
 * patterns, pictures, cursors). Fixed-point arithmetic and the string calls
 * come with it from FixMath.h and TextUtils.h.
 */
#ifndef TBX_TOOLUTILS_H
#define TBX_TOOLUTILS_H

#include "FixMath.h"
#include "MacTypes.h"
#include "Quickdraw.h"
#include "TextUtils.h"

/* The picture record is QuickDraw's; the picture header, which owns it, can
   define the same guard and take it over. */
#pragma pack(push, 2)
#ifndef TBX_QD_PICTURE_DEFINED
#define TBX_QD_PICTURE_DEFINED
typedef struct Picture {
  short picSize;
  Rect picFrame;
} Picture;
typedef Picture* PicPtr;
typedef PicPtr* PicHandle;
#endif
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(Picture) == 10, "Picture is 10 bytes");
#endif

/* GetCursor ids of the built-in cursors. */
enum {
  iBeamCursor = 1,
  crossCursor = 2,
  plusCursor = 3,
  watchCursor = 4
};

TBX_EXTERN_C_BEGIN

/* Bits and words. Bit numbers count from the most significant bit of the
   first byte. */
EXTERN_API(SInt32) BitAnd(SInt32 value1, SInt32 value2);
EXTERN_API(SInt32) BitOr(SInt32 value1, SInt32 value2);
EXTERN_API(SInt32) BitXor(SInt32 value1, SInt32 value2);
EXTERN_API(SInt32) BitNot(SInt32 value);
EXTERN_API(SInt32) BitShift(SInt32 value, short count);
EXTERN_API(Boolean) BitTst(const void* bytePtr, SInt32 bitNum);
EXTERN_API(void) BitSet(void* bytePtr, SInt32 bitNum);
EXTERN_API(void) BitClr(void* bytePtr, SInt32 bitNum);
EXTERN_API(short) HiWord(SInt32 x);
EXTERN_API(short) LoWord(SInt32 x);
EXTERN_API(SInt32) DeltaPoint(Point ptA, Point ptB);
EXTERN_API(void) ScreenRes(short* scrnHRes, short* scrnVRes);
EXTERN_API(short) AngleFromSlope(Fixed slope);

/* Run-length packing. Both advance the two pointers past what they read and
   wrote. PackBits writes at most srcBytes + (srcBytes + 126) / 127 bytes. */
EXTERN_API(void) PackBits(Ptr* srcPtr, Ptr* dstPtr, short srcBytes);
EXTERN_API(void) UnpackBits(Ptr* srcPtr, Ptr* dstPtr, short dstBytes);
/* The same with a 32-bit count, for rows beyond 32767 bytes. */
EXTERN_API(void) HPackBits(Ptr* srcPtr, Ptr* dstPtr, SInt32 srcBytes);
EXTERN_API(void) HUnpackBits(Ptr* srcPtr, Ptr* dstPtr, SInt32 dstBytes);

/* Byte strings in handles, hexadecimal, random numbers. */
EXTERN_API(SInt32) Munger(Handle h, SInt32 offset, const void* ptr1, SInt32 len1, const void* ptr2,
                        SInt32 len2);
EXTERN_API(void) StuffHex(void* thingPtr, ConstStr255Param s);
EXTERN_API(short) Random(void);

/* Simple resources. */
EXTERN_API(Handle) GetIcon(short iconID);
EXTERN_API(PatHandle) GetPattern(short patternID);
EXTERN_API(void) GetIndPattern(Pattern* thePattern, short patternListID, short index);
EXTERN_API(PicHandle) GetPicture(short pictureID);
EXTERN_API(CursHandle) GetCurso(short cursorID);

TBX_EXTERN_C_END

#ifndef TBX_NO_TOOLBOX_NAMES
#define GetCursor GetCurso
#endif

#endif
