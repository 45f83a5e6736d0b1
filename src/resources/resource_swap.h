/*
 * Conversion of resource data between file (big-endian) and host order by
 * resource type, as the Resource Manager does after reading and around
 * writing. Exported as TBX_ByteSwap_Code and TBX_ByteSwap.
 */
#ifndef TBX_RESOURCES_RESOURCE_SWAP_H
#define TBX_RESOURCES_RESOURCE_SWAP_H

#include <cstdint>

#include "MacTypes.h"

namespace tbx {

enum class SwapDirection { kToHost, kToFile };

// How a conversion went: kConverted also covers types that need no change.
enum class SwapOutcome { kConverted, kApplication, kUnknownType, kTooShort };

// Converts `size` bytes at `data` in place. Application types go to the
// session's swap procedure, then to `fileProc`. Data whose layout does not
// fit in `size` bytes is left exactly as it was and reported.
SwapOutcome swapResourceData(SwapDirection direction, ResType type, int16_t id, uint32_t size,
                             unsigned char* data, void* fileProc);

// True when the type has a built-in conversion (including "no change").
bool isBuiltInSwapType(ResType type);

}  // namespace tbx

#endif
