/*
 * MacTypes.h: the basic Toolbox types shared by every manager.
 * Records are packed at 2-byte alignment in the classic 68000 field order;
 * pointers and handles are native width.
 */
#ifndef TBX_MACTYPES_H
#define TBX_MACTYPES_H

#include <stddef.h>
#include <stdint.h>

/* Calls whose Toolbox names are also names of Windows functions are exported
   under shortened names (FrameRec for FrameRect); each header maps the
   Toolbox names onto them for applications. Code that also sees the
   Windows declarations (the library itself, its tests and tools) defines
   TBX_NO_TOOLBOX_NAMES and calls the shortened names. */
#if defined(TBX_BUILDING_LIBRARY) && !defined(TBX_NO_TOOLBOX_NAMES)
#define TBX_NO_TOOLBOX_NAMES 1
#endif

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
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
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

/* ---- 32-bit out-parameters given `long` variables -------------------------
   Classic sources pass long* and unsigned long* where a call writes 32 bits;
   long is 64 bits here. The headers route such calls through a 32-bit
   temporary and store the whole variable: C chooses by the pointer's type
   (_Generic, or GCC's builtins before C11), C++ by overload. A call's header
   names TBX_OUT_PTR/TBX_OUT_KIND in C and TBX_Out32 in C++. */
#ifndef TBX_NO_TOOLBOX_NAMES
#ifdef __cplusplus
extern "C++" {
/* A 32-bit stand-in for a variable of type T, written back on destruction;
   a null pointer stays null. */
template <class T>
class TBX_Out32 {
 public:
  static_assert(sizeof(T) == 4 || sizeof(T) == sizeof(long), "an out-parameter of 32 bits or a long");
  explicit TBX_Out32(T* p) : p_(p), v_(p != nullptr ? static_cast<SInt32>(*p) : 0) {}
  ~TBX_Out32() {
    if (p_ == nullptr) return;
    if (static_cast<T>(-1) < 0)
      *p_ = static_cast<T>(v_);
    else
      *p_ = static_cast<T>(static_cast<UInt32>(v_));
  }
  TBX_Out32(const TBX_Out32&) = delete;
  TBX_Out32& operator=(const TBX_Out32&) = delete;
  SInt32* s() { return p_ != nullptr ? &v_ : nullptr; }
  UInt32* u() { return reinterpret_cast<UInt32*>(s()); }

 private:
  T* p_;
  SInt32 v_;
};
}
#else
/* Kind of an out-parameter: 0 a 32-bit variable (or nil), 1 long,
   2 unsigned long; any other type does not compile. */
#if defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define TBX_OUT_KIND(p) \
  _Generic((p), long*: 1, unsigned long*: 2, SInt32*: 0, UInt32*: 0, int: 0, void*: 0)
#define TBX_OUT_PTR(p) _Generic((p), int: (void*)0, default: (p))
#elif defined(__GNUC__)
/* Before C11 nil must be cast to the parameter's type. */
#define TBX_OUT_IS_LONG(p) __builtin_types_compatible_p(__typeof__(*(p)), long)
#define TBX_OUT_IS_ULONG(p) __builtin_types_compatible_p(__typeof__(*(p)), unsigned long)
#define TBX_OUT_KIND(p)                                                                        \
  ((int)sizeof(char[TBX_OUT_IS_LONG(p) || TBX_OUT_IS_ULONG(p) || sizeof(*(p)) == 4 ? 1 : -1]) - 1 + \
   (TBX_OUT_IS_LONG(p) ? 1 : TBX_OUT_IS_ULONG(p) ? 2 : 0))
#define TBX_OUT_PTR(p) (p)
#endif
#ifdef TBX_OUT_KIND
static __inline__ SInt32 TBX_LoadOut32(const void* p, int kind) {
  if (p == 0) return 0;
  if (kind == 1) return (SInt32)*(const long*)p;
  if (kind == 2) return (SInt32)*(const unsigned long*)p;
  return *(const SInt32*)p;
}
static __inline__ void TBX_StoreOut32(void* p, int kind, SInt32 v) {
  if (p == 0) return;
  if (kind == 1)
    *(long*)p = v;
  else if (kind == 2)
    *(unsigned long*)p = (UInt32)v;
  else
    *(SInt32*)p = v;
}
#endif
#endif
#endif

#endif
