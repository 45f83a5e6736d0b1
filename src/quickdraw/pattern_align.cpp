/*
 * TBX_BrushAlign: the counter that asks for pattern brushes aligned to the
 * screen instead of the device origin. While it is nonzero, origin changes
 * realign the brush origin of the current port (see SetOrigin).
 */
#include "quickdraw/port_extension.h"

namespace tbx {

int16_t& brushAlignCounter() {
  static int16_t counter = 0;
  return counter;
}

}  // namespace tbx

extern "C" {

TBXAPI void TBX_BrushAlign(short n) {
  int16_t& counter = tbx::brushAlignCounter();
  if (n == -1)
    counter = 0;
  else if (n != 0)
    ++counter;
  else if (counter > 0)
    --counter;
}

}  // extern "C"
