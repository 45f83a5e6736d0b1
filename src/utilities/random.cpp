/*
 * Random: the minimal standard generator (multiplier 16807, modulus
 * 2^31 - 1), stepped by Schrage's method so that no product exceeds 32 bits.
 * The seed is qd.randSeed, so applications that seed it get their sequence.
 */
#include "utilities/random.h"

#include "ToolUtils.h"

namespace tbx {
namespace {

int32_t nextSeed(int32_t s) {
  // 127773 = modulus / 16807 and 2836 = modulus % 16807.
  int32_t next = 16807 * (s % 127773) - 2836 * (s / 127773);
  if (next <= 0) next += 0x7FFFFFFF;
  return next;
}

}  // namespace

void resetRandomSeed() { qd.randSeed = kInitialRandomSeed; }

}  // namespace tbx

short Random(void) {
  // A zero seed would give zero for ever: an application's own qd that was
  // never seeded starts where the library's does.
  if (qd.randSeed == 0) qd.randSeed = tbx::kInitialRandomSeed;
  for (;;) {
    qd.randSeed = tbx::nextSeed(qd.randSeed);
    auto value = static_cast<short>(static_cast<uint16_t>(qd.randSeed >> 14));
    // -32768 has no positive counterpart; it is never handed out.
    if (value != -32768) return value;
  }
}
