// The Scrap Manager's state, reset with the session and by tests.
#ifndef TBX_SCRAP_SCRAP_INTERNAL_H
#define TBX_SCRAP_SCRAP_INTERNAL_H

namespace tbx {

// The information record back to 0, 0, 1, 0, "scrapfile", not busy.
void scrapReset();

}  // namespace tbx

#endif
