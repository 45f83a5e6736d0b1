/*
 * The seed of Random, reachable by the library's tests only: applications
 * have no way to read or set it.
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
