/*
 * The seed Random starts from, and its reset for the library's tests. The
 * seed itself is qd.randSeed.
 */
#ifndef TBX_UTILITIES_RANDOM_H
#define TBX_UTILITIES_RANDOM_H

#include <cstdint>

namespace tbx {

// The seed Random starts from when the library loads.
inline constexpr int32_t kInitialRandomSeed = 0x01234567;

// Puts the generator back to its state at load.
void resetRandomSeed();

}  // namespace tbx

#endif
