// Fixed and Fract arithmetic against exact integer results computed apart
// (fixtures/fixed_math.txt), and the published edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

#include "FixMath.h"
#include "ToolUtils.h"
#include "utilities/fixture_file.h"

namespace {

using Op = std::function<int64_t(int32_t, int32_t)>;

// Maps each fixture operation name to a call that widens its result to int64. Unary operations
// ignore b. FixRatio takes shorts, so its arguments are narrowed first.
const std::map<std::string, Op>& integerOps() {
  static const std::map<std::string, Op> ops = {
      {"FixRatio", [](int32_t a, int32_t b) { return FixRatio(static_cast<short>(a), static_cast<short>(b)); }},
      {"FixMul", [](int32_t a, int32_t b) { return FixMul(a, b); }},
      {"FixDiv", [](int32_t a, int32_t b) { return FixDiv(a, b); }},
      {"FracMul", [](int32_t a, int32_t b) { return FracMul(a, b); }},
      {"FracDiv", [](int32_t a, int32_t b) { return FracDiv(a, b); }},
      {"FixATan2", [](int32_t a, int32_t b) { return FixATan2(a, b); }},
      {"FixRound", [](int32_t a, int32_t) { return FixRound(a); }},
      {"Fix2Long", [](int32_t a, int32_t) { return Fix2Long(a); }},
      {"Long2Fix", [](int32_t a, int32_t) { return Long2Fix(a); }},
      {"Fix2Frac", [](int32_t a, int32_t) { return Fix2Frac(a); }},
      {"Frac2Fix", [](int32_t a, int32_t) { return Frac2Fix(a); }},
      {"FracSqrt", [](int32_t a, int32_t) { return FracSqrt(a); }},
      {"FracSin", [](int32_t a, int32_t) { return FracSin(a); }},
      {"FracCos", [](int32_t a, int32_t) { return FracCos(a); }},
      {"AngleFromSlope", [](int32_t a, int32_t) { return AngleFromSlope(a); }},
  };
  return ops;
}

// Each row is operation, a, b, expected. X2Fix and X2Frac take a decimal double in the a column
// instead of an integer.
TEST(FixedMath, MatchesExactArithmeticOfTheFixture) {
  auto lines = tbx::test::readFixtureLines("fixed_math.txt");
  ASSERT_GT(lines.size(), 1000u) << "fixture missing; run tools/utilities_fixtures.py";
  for (const auto& row : lines) {
    ASSERT_EQ(row.size(), 4u);
    SCOPED_TRACE(row[0] + " " + row[1] + " " + row[2]);
    int64_t expected = std::stoll(row[3]);
    if (row[0] == "X2Fix" || row[0] == "X2Frac") {
      double x = std::strtod(row[1].c_str(), nullptr);
      EXPECT_EQ(row[0] == "X2Fix" ? X2Fix(x) : X2Frac(x), expected);
      continue;
    }
    auto op = integerOps().find(row[0]);
    ASSERT_NE(op, integerOps().end());
    // Parsing with stoll and then casting lets a row write a 32-bit pattern as an unsigned number.
    // It is taken modulo 2^32.
    auto a = static_cast<int32_t>(std::stoll(row[1]));
    auto b = static_cast<int32_t>(std::stoll(row[2]));
    EXPECT_EQ(op->second(a, b), expected);
  }
}

// Each result is computed when the array is built, before the loop checks it, and the name labels
// a failure.
struct EdgeCase {
  const char* name;
  int64_t result;
  int64_t expected;
};

TEST(FixedMath, PublishedEdgeCases) {
  const EdgeCase cases[] = {
      {"FixMul 1.5 * 1.5", FixMul(0x00018000, 0x00018000), 0x00024000},
      {"FixDiv 1 / 3", FixDiv(0x00010000, 0x00030000), 0x00005555},
      {"FixDiv x / 0, x >= 0", FixDiv(5, 0), 0x7FFFFFFF},
      {"FixDiv 0 / 0", FixDiv(0, 0), 0x7FFFFFFF},
      {"FixDiv -x / 0", FixDiv(-5, 0), INT32_MIN},
      {"FixDiv overflow, signs differ", FixDiv(0x7FFF8000, -1), -0x7FFFFFFF},
      {"FixRound 1.5", FixRound(0x00018000), 2},
      {"FixRound -1.5", FixRound(-0x00018000), -2},
      {"FixRound -1.25", FixRound(-0x00014000), -1},
      {"Fix2Long -1.5", Fix2Long(-0x00018000), -1},
      {"Fix2Long 0x7FFF8000", Fix2Long(0x7FFF8000), 32768},
      {"FixRatio 1/3", FixRatio(1, 3), 0x00005555},
      {"FixRatio 5/5", FixRatio(5, 5), 0x00010000},
      {"FixRatio -32768/-1", FixRatio(-32768, -1), 0x7FFFFFFF},
      {"FixRatio -1/0", FixRatio(-1, 0), -0x7FFFFFFF},
      {"FracSqrt 1", FracSqrt(0x40000000), 0x40000000},
      {"FracSqrt 0.25", FracSqrt(0x10000000), 0x20000000},
      {"FracDiv x / 0, x < 0", FracDiv(-1, 0), INT32_MIN},
      {"FracDiv overflow, signs differ", FracDiv(0x40000000, -0x10000000), INT32_MIN},
      {"FixATan2(1, 0)", FixATan2(1, 0), 0},
      {"FixATan2(-1, 0)", FixATan2(-1, 0), 205888},
      {"FixATan2(0, -5)", FixATan2(0, -5), -102944},
      {"AngleFromSlope 0", AngleFromSlope(0), 180},
      {"AngleFromSlope 1", AngleFromSlope(0x00010000), 135},
      {"Fix2Frac sign kept", Fix2Frac(INT32_MIN), INT32_MIN},
      {"Long2Fix keeps the low half", Long2Fix(0x12345), 0x23450000},
      {"X2Fix above range", X2Fix(40000.0), 0x7FFFFFFF},
      {"X2Fix below range", X2Fix(-40000.0), INT32_MIN},
      {"X2Fix half away from zero", X2Fix(-0.5 / 65536), -1},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.result, c.expected);
  }
}

// x runs from -8.0 to 8.0 in Fixed, since 0x80000 is 8. At 8 radians the tolerance is 2e-5 +
// 2.4e-5 = 4.4e-5. FixATan2 takes x first, so it is compared with std::atan2(3, radians).
TEST(FixedMath, WavesAndArctangentStayCloseToTheTrueFunctions) {
  for (int32_t x = -0x80000; x <= 0x80000; x += 1237) {
    SCOPED_TRACE(x);
    double radians = Fix2X(x);
    // The octant width 51472 is pi/4 rounded up by 0.15/65536, so the error
    // grows with the number of octants reduced away.
    double tolerance = 2e-5 + std::fabs(radians) * 3e-6;
    EXPECT_NEAR(Frac2X(FracSin(x)), std::sin(radians), tolerance);
    EXPECT_NEAR(Frac2X(FracCos(x)), std::cos(radians), tolerance);
    EXPECT_NEAR(Fix2X(FixATan2(x, 0x30000)), std::atan2(3.0, radians), 1e-4);
  }
}

TEST(FixedMath, ConversionsToDoubleAreExact) {
  EXPECT_EQ(Fix2X(-0x00018000), -1.5);
  // Frac has 30 fraction bits, so 0x40000000 is 1 and 0x60000000 is 1.5.
  EXPECT_EQ(Frac2X(0x60000000), 1.5);
  EXPECT_EQ(X2Frac(1.5), 0x60000000);
  EXPECT_EQ(X2Frac(2.0), INT32_MIN);  // out of range: the low 32 bits
}

}  // namespace
