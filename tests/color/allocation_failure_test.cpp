// Every colour call that allocates, with each of its allocations failing in
// turn: the call ends with its object made whole or with nothing, and no
// handle is left behind.
#include <functional>

#include "colour_fixture.h"
#include "memory/fault_injection.h"
#include "memory/memory_testing.h"

using namespace colourtest;

namespace {

using ColourAllocation = ColourTest;

TEST_F(ColourAllocation, EveryFailureLeavesNothingBehind) {
  ASSERT_GT(openFixture(), 0);
  GetMainDevice();  // the session's own colour state is made first
  CTabHandle eight = GetCTable(8);
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"NewPixMap", [] { DisposePixMap(NewPixMap()); }},
      {"NewPixPat", [] { DisposePixPat(NewPixPat()); }},
      {"GetPixPat", [] { DisposePixPat(GetPixPat(128)); }},
      {"GetCTable", [] { DisposeCTable(GetCTable(8)); }},
      {"NewPalette", [&] { DisposePalette(NewPalette(256, eight, pmTolerant, 0)); }},
      {"GetNewPalette", [] { DisposePalette(GetNewPalette(128)); }},
      {"GetCCursor", [] { DisposeCCursor(GetCCursor(128)); }},
      {"NewGDevice", [] { DisposeGDevice(NewGDevice(static_cast<short>(0x8002), 0)); }},
      {"CopyPixMap", [] {
         PixMapHandle a = NewPixMap(), b = NewPixMap();
         if (a != nullptr && b != nullptr) CopyPixMap(a, b);
         DisposePixMap(a);
         DisposePixMap(b);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.run();  // resources loaded once, so that the loop counts the call alone
    uint32_t before = tbx::memoryFigures().handlesInUse;
    for (uint32_t n = 1; n < 200; ++n) {
      tbx::injectAllocationFailure(n);
      c.run();
      bool fired = tbx::allocationFailureFired();
      tbx::clearAllocationFailure();
      ASSERT_EQ(tbx::memoryFigures().handlesInUse, before) << "failing request " << n;
      if (!fired) {
        EXPECT_GT(n, 1u);  // the call allocates at least once
        break;
      }
    }
  }
  DisposeCTable(eight);
}

}  // namespace
