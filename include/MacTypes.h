/*
 * MacTypes.h: the basic Toolbox types shared by every manager.
 * Records are packed at 2-byte alignment in the classic 68000 field order;
 * pointers and handles are native width.
 */
#ifndef TBX_MACTYPES_H
#define TBX_MACTYPES_H

#include <stddef.h>
#include <stdint.h>

/* Declarations of calls exported by the library. */
#define TBXAPI __attribute__((visibility("default")))
#ifdef __cplusplus
#define TBX_EXTERN_C_BEGIN extern "C" {
#define TBX_EXTERN_C_END }
#else
#define TBX_EXTERN_C_BEGIN
#define TBX_EXTERN_C_END
#endif

/* Classic sources mark Toolbox calls and callbacks "pascal"; the calling
   convention is the host's own here. */
#ifndef pascal
#define pascal
#endif
#define EXTERN_API(type) extern TBXAPI type
#define EXTERN_API_C(type) extern TBXAPI type
#define CALLBACK_API(type, name) type (*name)
#define CALLBACK_API_C(type, name) type (*name)

#ifndef nil
#define nil 0
#endif

typedef uint8_t UInt8;
typedef int8_t SInt8;
typedef uint16_t UInt16;
typedef int16_t SInt16;
typedef uint32_t UInt32;
typedef int32_t SInt32;
typedef uint64_t UInt64;
typedef int64_t SInt64;

typedef SInt32 Fixed;
typedef Fixed* FixedPtr;
typedef SInt32 Fract;
typedef Fract* FractPtr;
typedef UInt32 UnsignedFixed;
typedef short ShortFixed;
typedef long double extended80;
typedef double extended;
typedef SInt64 comp;

typedef SInt16 OSErr;
typedef SInt32 OSStatus;
typedef UInt32 OptionBits;
typedef SInt16 ScriptCode;
typedef SInt16 LangCode;
typedef SInt16 RegionCode;
typedef UInt32 FourCharCode;
typedef FourCharCode OSType;
typedef FourCharCode ResType;
typedef OSType* OSTypePtr;
typedef ResType* ResTypePtr;

typedef unsigned char Boolean;
#ifndef __cplusplus
#ifndef true
#define true 1
#define false 0
#endif
#endif

typedef char* Ptr;
typedef Ptr* Handle;
typedef SInt32 Size;  /* published as 32-bit; blocks never exceed it */
typedef long (*ProcPtr)(void);
typedef ProcPtr* ProcHandle;
typedef void (*UniversalProcPtr)(void);

typedef unsigned char Str255[256];
typedef unsigned char Str63[64];
typedef unsigned char Str32[33];
typedef unsigned char Str31[32];
typedef unsigned char Str27[28];
typedef unsigned char Str15[16];
typedef unsigned char Str32Field[34];
typedef unsigned char* StringPtr;
typedef StringPtr* StringHandle;
typedef const unsigned char* ConstStringPtr;
typedef const unsigned char* ConstStr255Param;
typedef const unsigned char* ConstStr63Param;
typedef const unsigned char* ConstStr32Param;
typedef const unsigned char* ConstStr31Param;
typedef const unsigned char* ConstStr27Param;
typedef const unsigned char* ConstStr15Param;
typedef unsigned char Str63Array[64];

typedef UInt16 UniChar;
typedef UInt32 UnicodeScalarValue;
typedef unsigned char Byte;
typedef signed char SignedByte;
typedef char* WordPtr;
typedef long* LongPtr;
typedef SInt16 CharParameter;
typedef unsigned char Style;
typedef short StyleParameter;
typedef Style StyleField;
typedef SInt32 TimeValue;
typedef SInt32 TimeScale;
typedef UInt32 ItemCount;
typedef UInt32 ByteCount;
typedef const unsigned char* ConstStrFileNameParam;

#pragma pack(push, 2)

typedef struct Point {
  short v;
  short h;
} Point;
typedef Point* PointPtr;

typedef struct Rect {
  short top;
  short left;
  short bottom;
  short right;
} Rect;
typedef Rect* RectPtr;

typedef struct FixedPoint {
  Fixed x;
  Fixed y;
} FixedPoint;

typedef struct FixedRect {
  Fixed left;
  Fixed top;
  Fixed right;
  Fixed bottom;
} FixedRect;

typedef struct NumVersion {
  UInt8 nonRelRev;
  UInt8 stage;
  UInt8 minorRev;
  UInt8 majorRev;
} NumVersion;

typedef struct wide {
  UInt32 lo;
  SInt32 hi;
} wide;

typedef struct UnsignedWide {
  UInt32 lo;
  UInt32 hi;
} UnsignedWide;

typedef struct QElem {
  struct QElem* qLink;
  short qType;
  short qData[1];
} QElem;
typedef QElem* QElemPtr;

typedef struct QHdr {
  short qFlags;
  QElemPtr qHead;
  QElemPtr qTail;
} QHdr;
typedef QHdr* QHdrPtr;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(Point) == 4, "Point is 4 bytes");
static_assert(sizeof(Rect) == 8, "Rect is 8 bytes");
static_assert(sizeof(FixedPoint) == 8, "FixedPoint is 8 bytes");
static_assert(sizeof(NumVersion) == 4, "NumVersion is 4 bytes");
static_assert(sizeof(wide) == 8, "wide is 8 bytes");
#endif

enum {
  noErr = 0,
  kNilOptions = 0,
  kUnknownType = 0x3F3F3F3F
};

#include "MacErrors.h"

#endif
