// Local and global coordinates on a window's port: global coordinates are
// the screen coordinates NewWindow's bounds are given in, whatever frame
// the window wears.
#include <gtest/gtest.h>

#include "MacWindows.h"
#include "QuickDraw.h"
#include "events/events_fixture.h"

namespace {

using WindowPortCoordinates = EventsTest;

TEST_F(WindowPortCoordinates, TheContentTopLeftIsTheBoundsTopLeft) {
  start();
  struct Case {
    const char* name;
    short procID;
  } cases[] = {{"document", documentProc}, {"dialog box", dBoxProc}, {"plain box", plainDBox},
               {"no grow", noGrowDocProc}, {"movable box", movableDBoxProc}, {"rounded", rDocProc}};
  // Bounds are global: content top 60, left 80, 100 tall and 200 wide, whatever frame the procID
  // gives.
  const Rect bounds{60, 80, 160, 280};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowPtr w = NewWindow(nullptr, &bounds, reinterpret_cast<ConstStr255Param>("\3doc"), true, c.procID,
                            reinterpret_cast<WindowPtr>(-1), true, 0);
    ASSERT_NE(w, nullptr);
    settle();
    SetPort(w);
    struct Origin {
      short h, v;
    } origins[] = {{0, 0}, {100, 50}, {-30, -7}};
    for (const Origin& o : origins) {
      SCOPED_TRACE(testing::Message() << "origin " << o.h << "," << o.v);
      SetOrigin(o.h, o.v);
      // After SetOrigin the port's top-left carries the origin, for example (v 50, h 100) for
      // origin (100, 50), and it must still map to global (60, 80).
      Point pt{w->portRect.top, w->portRect.left};
      LocalToGlobal(&pt);
      EXPECT_EQ(pt.v, bounds.top);
      EXPECT_EQ(pt.h, bounds.left);
      // A point 9 down and 13 right of the top-left must map to (69, 93) and come back unchanged
      // through GlobalToLocal.
      Point inside{static_cast<short>(w->portRect.top + 9), static_cast<short>(w->portRect.left + 13)};
      Point back = inside;
      LocalToGlobal(&back);
      EXPECT_EQ(back.v, bounds.top + 9);
      EXPECT_EQ(back.h, bounds.left + 13);
      GlobalToLocal(&back);
      EXPECT_EQ(back.v, inside.v);
      EXPECT_EQ(back.h, inside.h);
    }
    DisposeWindow(w);
  }
}

}  // namespace
