/*
 * FixMath.h: Fixed (16.16) and Fract (2.30) arithmetic and their conversions
 * to and from integers and doubles (extended values are 64-bit doubles).
 */
#ifndef TBX_FIXMATH_H
#define TBX_FIXMATH_H

#include "MacTypes.h"

/* fixed1 is 1.0 in 16.16 form (1 << 16) and fract1 is 1.0 in 2.30 form (1 << 30), so 0x00018000 is
   1.5 as a Fixed. The infinities are the largest and smallest SInt32, and the cast turns the
   unsigned literal 0x80000000 into that smallest value. */
enum {
  fixed1 = 0x00010000,
  fract1 = 0x40000000,
  positiveInfinity = 0x7FFFFFFF,
  negativeInfinity = (SInt32)0x80000000
};

TBX_EXTERN_C_BEGIN

EXTERN_API(Fixed) FixRatio(short numer, short denom);
EXTERN_API(Fixed) FixMul(Fixed a, Fixed b);
EXTERN_API(Fixed) FixDiv(Fixed a, Fixed b);
EXTERN_API(short) FixRound(Fixed x);
EXTERN_API(SInt32) Fix2Long(Fixed x);
EXTERN_API(Fixed) Long2Fix(SInt32 x);
EXTERN_API(Fract) Fix2Frac(Fixed x);
EXTERN_API(Fixed) Frac2Fix(Fract x);
EXTERN_API(Fract) FracMul(Fract a, Fract b);
EXTERN_API(Fract) FracDiv(Fract a, Fract b);
EXTERN_API(Fract) FracSqrt(Fract x);
EXTERN_API(Fract) FracSin(Fixed x);
EXTERN_API(Fract) FracCos(Fixed x);
EXTERN_API(Fixed) FixATan2(SInt32 x, SInt32 y);
/* These conversions work with double, which `extended` stands for here; Fix2X(0x00018000) gives
   1.5. */
EXTERN_API(double) Fix2X(Fixed x);
EXTERN_API(double) Frac2X(Fract x);
EXTERN_API(Fixed) X2Fix(double x);
EXTERN_API(Fract) X2Frac(double x);

TBX_EXTERN_C_END

#endif
