/*
 * Fixed (16.16) and Fract (2.30) arithmetic: products, quotients, rounding,
 * square root, sine and cosine by octant polynomials, arctangent, and the
 * conversions to integers and doubles. Everything is computed in 64-bit
 * integers so that no intermediate overflows; the results keep the classic
 * saturation values (0x7FFFFFFF, 0x80000000, 0x80000001).
 */
#include <cmath>
#include <cstdint>

#include "FixMath.h"

namespace tbx {
namespace {

constexpr int32_t kFixedMax = 0x7FFFFFFF;
constexpr int32_t kFixedMin = INT32_MIN;
constexpr int32_t kFixedMinPlusOne = INT32_MIN + 1;  // -0x7FFFFFFF

// Wrap-around 32-bit arithmetic, which the classic routines rely on.
inline int32_t wrap32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

inline uint32_t magnitude(int32_t value) {
  return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

// pi/4, pi/2 and pi in Fixed.
constexpr int32_t kOctant = 51472;
constexpr int32_t kHalfPi = 102944;
constexpr int32_t kPi = 205888;

int32_t cosinePolynomial(int32_t u) {
  int32_t f = FracMul(u, u);
  int32_t p = wrap32(int64_t{FracMul(-1364951, f)} + 44547129);
  p = wrap32(int64_t{FracMul(p, f)} - 536776893);
  return wrap32(int64_t{FracMul(p, f)} + 0x40000000);
}

int32_t sinePolynomial(int32_t u) {
  int32_t f = FracMul(u, u);
  int32_t p = wrap32(int64_t{FracMul(-209399, f)} + 8946434);
  p = wrap32(int64_t{FracMul(p, f)} - 178956794);
  p = wrap32(int64_t{FracMul(p, f)} + 0x40000000);
  return FracMul(p, u);
}

enum class Wave { kSine, kCosine };

int32_t octantWave(Fixed x, Wave wave) {
  // Shift the angle by octants so that both waves reduce to a sine of a
  // non-negative angle: cos(x) = sin(x + pi/2), sin(-x) = sin(x + pi).
  uint32_t octantOffset = wave == Wave::kSine ? 0 : 2;
  uint32_t angle = static_cast<uint32_t>(x);
  if (x < 0) {
    if (wave == Wave::kSine) octantOffset = 4;
    angle = magnitude(x);
  }
  uint32_t octant = (octantOffset + angle / kOctant) & 7;
  auto remainder = static_cast<int32_t>(angle % kOctant);
  int32_t complement = kOctant - remainder;
  int32_t value = 0;
  switch (octant & 3) {
    case 0: value = sinePolynomial(remainder << 14); break;
    case 1: value = cosinePolynomial(complement << 14); break;
    case 2: value = cosinePolynomial(remainder << 14); break;
    case 3: value = sinePolynomial(complement << 14); break;
  }
  return (octant & 4) != 0 ? wrap32(-int64_t{value}) : value;
}

}  // namespace
}  // namespace tbx

using tbx::kFixedMax;
using tbx::kFixedMin;
using tbx::kFixedMinPlusOne;
using tbx::magnitude;
using tbx::wrap32;

Fixed FixRatio(short numer, short denom) {
  if (numer == denom) return 0x00010000;
  if (denom == 0) return numer >= 0 ? kFixedMax : kFixedMinPlusOne;
  int64_t quotient = (int64_t{numer} * 65536) / denom;  // truncates toward zero
  return quotient > kFixedMax ? kFixedMax : static_cast<Fixed>(quotient);
}

Fixed FixMul(Fixed a, Fixed b) {
  if (b == 0x00010000) return a;
  if (a == 0x00010000) return b;
  return wrap32((int64_t{a} * b + 0x8000) >> 16);
}

Fixed FixDiv(Fixed a, Fixed b) {
  if (b == 0x00010000) return a;
  if (b == 0) return a < 0 ? kFixedMin : kFixedMax;
  bool negative = (a < 0) != (b < 0);
  uint64_t absA = magnitude(a);
  uint64_t absB = magnitude(b);
  if ((absA >> 15) >= absB) return negative ? kFixedMinPlusOne : kFixedMax;
  // Below the saturation test the quotient stays under 2^31.
  auto quotient = static_cast<int64_t>((absA * 65536 + absB / 2) / absB);
  return static_cast<Fixed>(negative ? -quotient : quotient);
}

short FixRound(Fixed x) {
  if ((x & 0xFFFF) == 0) return static_cast<short>(x >> 16);
  int64_t wide = x;
  int64_t rounded = wide >= 0 ? (wide + 0x8000) >> 16 : -((-wide + 0x8000) >> 16);
  return static_cast<short>(static_cast<uint16_t>(rounded));
}

SInt32 Fix2Long(Fixed x) {
  SInt32 whole = static_cast<short>(static_cast<uint16_t>(static_cast<uint32_t>(x) >> 16));
  return whole + ((x & 0x8000) != 0 ? 1 : 0);
}

Fixed Long2Fix(SInt32 x) { return static_cast<Fixed>((static_cast<uint32_t>(x) & 0xFFFF) << 16); }

Fract Fix2Frac(Fixed x) {
  auto bits = static_cast<uint32_t>(x);
  return static_cast<Fract>((bits << 14) | (bits & 0x80000000u));
}

Fixed Frac2Fix(Fract x) { return x >> 14; }

Fract FracMul(Fract a, Fract b) { return wrap32((int64_t{a} * b) >> 30); }

Fract FracDiv(Fract a, Fract b) {
  if (b == 0) return a < 0 ? kFixedMin : kFixedMax;
  bool negative = (a < 0) != (b < 0);
  if ((magnitude(a) >> 1) >= magnitude(b)) return negative ? kFixedMin : kFixedMax;
  return static_cast<Fract>((int64_t{a} * (int64_t{1} << 30)) / b);
}

Fract FracSqrt(Fract x) {
  // The root of x * 2^30, a 62-bit number, one result bit per step.
  uint64_t remainder = uint64_t{static_cast<uint32_t>(x)} << 30;
  uint64_t root = 0;
  for (int bit = 31; bit >= 0; --bit) {
    uint64_t trial = (root << 1 | (uint64_t{1} << bit)) << bit;  // (2*root + 2^bit) * 2^bit
    if (remainder >= trial) {
      remainder -= trial;
      root |= uint64_t{1} << bit;
    }
  }
  // remainder = n - root^2; the true root is nearer root + 1 once the
  // remainder passes root (n > root^2 + root + 1/4).
  if (remainder > root) ++root;
  return static_cast<Fract>(static_cast<uint32_t>(root));
}

Fract FracSin(Fixed x) { return tbx::octantWave(x, tbx::Wave::kSine); }

Fract FracCos(Fixed x) { return tbx::octantWave(x, tbx::Wave::kCosine); }

Fixed FixATan2(SInt32 x, SInt32 y) {
  int32_t fx = x;
  int32_t fy = y;
  if (fx == 0) return fy == 0 ? 0 : (fy < 0 ? -tbx::kHalfPi : tbx::kHalfPi);
  if (fy == 0) return fx < 0 ? tbx::kPi : 0;
  // |0x80000000| does not fit; one unit less changes no angle.
  auto clampAbs = [](int32_t v) -> int32_t {
    uint32_t m = magnitude(v);
    return m > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(m);
  };
  int32_t ax = clampAbs(fx);
  int32_t ay = clampAbs(fy);
  bool small = ay < ax;
  Fract d = FracDiv(small ? ay : ax, small ? ax : ay);
  Fract e = FracMul(d, d);
  int32_t p = wrap32(int64_t{FracMul(-12583336, e)} + 56529665);
  p = wrap32(int64_t{FracMul(p, e)} - 125011984);
  p = wrap32(int64_t{FracMul(p, e)} + 207812392);
  p = wrap32(int64_t{FracMul(p, e)} - 357151043);
  p = wrap32(int64_t{FracMul(p, e)} + 1073717360);
  Fract f = FracMul(d, p);
  int32_t g = (f >> 14) + ((f >> 13) & 1);
  if (!small && fx > 0) {
    g = tbx::kHalfPi - g;
  } else if (fx < 0) {
    g = small ? tbx::kPi - g : g + tbx::kHalfPi;
  }
  return fy < 0 ? -g : g;
}

double Fix2X(Fixed x) { return x / 65536.0; }

double Frac2X(Fract x) { return x / 1073741824.0; }

Fixed X2Fix(double x) {
  if (std::isnan(x)) return kFixedMax;
  if (x >= 32768.0) return kFixedMax;
  if (x <= -32768.0) return kFixedMin;
  double scaled = std::round(x * 65536.0);  // halves away from zero
  if (scaled > kFixedMax) return kFixedMax;
  return static_cast<Fixed>(scaled);
}

Fract X2Frac(double x) {
  if (!std::isfinite(x)) return 0;
  // Out of range keeps the low 32 bits of the rounded value.
  double scaled = std::round(x * 1073741824.0);
  double low = std::fmod(scaled, 4294967296.0);
  if (low < 0) low += 4294967296.0;
  return static_cast<Fract>(static_cast<uint32_t>(low));
}
