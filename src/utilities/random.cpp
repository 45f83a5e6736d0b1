/*
 * Random: the minimal standard generator (multiplier 16807, modulus
 * 2^31 - 1), stepped by Schrage's method so that no product exceeds 32 bits.
 * The seed belongs to the library; nothing else reads or resets it.
 */
#include "utilities/random.h"

#include "ToolUtils.h"

namespace tbx {
namespace {

int32_t seed = kInitialRandomSeed;  // constant-initialised, no start-up code

int32_t nextSeed(int32_t s) {
  // 127773 = modulus / 16807 and 2836 = modulus % 16807.
  int32_t next = 16807 * (s % 127773) - 2836 * (s / 127773);
  if (next <= 0) next += 0x7FFFFFFF;
  return next;
}

}  // namespace

void resetRandomSeed() { seed = kInitialRandomSeed; }

}  // namespace tbx

short Random(void) {
  for (;;) {
    tbx::seed = tbx::nextSeed(tbx::seed);
    auto value = static_cast<short>(static_cast<uint16_t>(tbx::seed >> 14));
    // -32768 has no positive counterpart; it is never handed out.
    if (value != -32768) return value;
  }
}
