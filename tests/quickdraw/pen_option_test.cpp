// The session's one-pixel-pen switch reaches the current port at once.
#include "TBXLib.h"
#include "quickdraw/qd_fixture.h"

namespace {

using PenOption = QuickDrawTest;

TEST_F(PenOption, SwitchingItRedrawsThickFramesWithOnePixel) {
  SetPort(port());
  PenSize(3, 3);
  Rect box{2, 2, 12, 12};
  struct Case {
    UInt16 bits;
    const char* row;  // row 6 from x = 2 to 7
  };
  const Case cases[] = {{0x0002, "#....."}, {0x0000, "###..."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    TBX_SetFlags(0, 0, 0x0002, c.bits);
    clear();
    FrameRec(&box);
    EXPECT_EQ(mask(2, 6, 8, 7), c.row);
  }
}

}  // namespace
