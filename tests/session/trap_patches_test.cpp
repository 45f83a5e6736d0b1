// Every patchable call with the usual chaining patch: save the address the
// slot holds, install a procedure that does its own work and then calls the
// saved one. A call that is built must still do its work through the
// chain; one that is not built yet reads as _Unimplemented, takes the patch
// and gives the slot back when the saved address is restored.
#include <iterator>
#include <string>

#include "MacWindows.h"
#include "Menus.h"
#include "ToolUtils.h"
#include "Traps.h"
#include "quickdraw/qd_fixture.h"
#include "session/session_state.h"
#include "session/traps.h"

namespace {

// Casts any function pointer to UniversalProcPtr so one table can hold patches of differing
// signatures.
template <class F>
UniversalProcPtr asProc(F* f) {
  return reinterpret_cast<UniversalProcPtr>(f);
}

// Both variables are shared by every patch below and reset for each case. patchCalls counts
// entries into a patch, and saved holds the slot's address from before patching.
int patchCalls;
UniversalProcPtr saved;

void setOriginPatch(short h, short v) {
  ++patchCalls;
  // Each patch casts saved back to its own signature before chaining, so a patch must only go in a
  // slot of that signature.
  reinterpret_cast<void (*)(short, short)>(saved)(h, v);
}
void eraseRectPatch(const Rect* r) {
  ++patchCalls;
  reinterpret_cast<void (*)(const Rect*)>(saved)(r);
}
void setCursorPatch(const Cursor* c) {
  ++patchCalls;
  reinterpret_cast<void (*)(const Cursor*)>(saved)(c);
}
// Chains only when saved is not _Unimplemented. For a trap that is not built, the patch therefore
// runs alone instead of calling the placeholder.
void noArgumentPatch() {
  ++patchCalls;
  if (saved != NGetTrapAddress(_Unimplemented, ToolTrap)) saved();
}

// Declared ahead so that nothingToDo can take a TrapPatchTest reference before the class is
// defined.
class TrapPatchTest;

// Patches of the Window Manager's calls.
void windowPatch(GrafPtr w) {
  ++patchCalls;
  reinterpret_cast<void (*)(GrafPtr)>(saved)(w);
}
GrafPtr frontWindowPatch() {
  ++patchCalls;
  return reinterpret_cast<GrafPtr (*)()>(saved)();
}
void regionPatch(RgnHandle r) {
  ++patchCalls;
  reinterpret_cast<void (*)(RgnHandle)>(saved)(r);
}
using NewWindowProc = GrafPtr (*)(void*, const Rect*, ConstStr255Param, Boolean, short, GrafPtr, Boolean, SInt32);
GrafPtr newWindowPatch(void* storage, const Rect* bounds, ConstStr255Param title, Boolean visible, short procID,
                       GrafPtr behind, Boolean goAway, SInt32 refCon) {
  ++patchCalls;
  return reinterpret_cast<NewWindowProc>(saved)(storage, bounds, title, visible, procID, behind, goAway, refCon);
}

// Patches of the Event Manager's calls, chaining with their arguments.
Boolean waitNextEventPatch(EventMask mask, EventRecord* e, UInt32 sleep, RgnHandle region) {
  ++patchCalls;
  return reinterpret_cast<Boolean (*)(EventMask, EventRecord*, UInt32, RgnHandle)>(saved)(mask, e, sleep, region);
}
Boolean eventPatch(EventMask mask, EventRecord* e) {
  ++patchCalls;
  return reinterpret_cast<Boolean (*)(EventMask, EventRecord*)>(saved)(mask, e);
}
void getMousePatch(Point* p) {
  ++patchCalls;
  reinterpret_cast<void (*)(Point*)>(saved)(p);
}
Boolean booleanPatch() {
  ++patchCalls;
  return reinterpret_cast<Boolean (*)()>(saved)();
}
// Patches of the Menu Manager's calls.
long popUpMenuSelectPatch(MenuHandle menu, short top, short left, short item) {
  ++patchCalls;
  return reinterpret_cast<long (*)(MenuHandle, short, short, short)>(saved)(menu, top, left, item);
}
void hiliteMenuPatch(short menuID) {
  ++patchCalls;
  reinterpret_cast<void (*)(short)>(saved)(menuID);
}
// Stands in for calls whose effect is not checked, and always passes.
bool nothingToDo(TrapPatchTest&) { return true; }

// Builds height rows of width dots, joined by '|', in the form the fixture's mask returns for a
// white area. For example, whiteRows(2, 2) gives "..|..".
std::string whiteRows(int width, int height) {
  std::string rows;
  for (int y = 0; y < height; ++y) rows += (y == 0 ? "" : "|") + std::string(width, '.');
  return rows;
}

// Makes mask and port public so the cases' lambdas can reach them through a reference.
class TrapPatchTest : public QuickDrawTest {
 public:
  using QuickDrawTest::mask;
  using QuickDrawTest::port;

 protected:
  void TearDown() override {
    // Releases the trap procedures the test made before the base fixture tears down.
    tbx::releaseTrapProcedures();
    QuickDrawTest::TearDown();
  }
};

// For each trap, saves its slot, installs a patch, makes the call and checks that the patch ran
// exactly once and the library still did its work. It then restores the saved address and checks
// the slot is no longer patched.
TEST_F(TrapPatchTest, EveryPatchableCallChainsThroughItsSlot) {
  const UniversalProcPtr unimplemented = NGetTrapAddress(_Unimplemented, ToolTrap);
  const Rect area{4, 4, 12, 20};
  struct Case {
    UInt16 trap;
    UniversalProcPtr patch;
    void (*call)();       // the exported call, for a built one
    bool (*didItsWork)(TrapPatchTest&);
  };
  // Static, so the lambdas can use it without capturing and still convert to plain function
  // pointers.
  static const Rect* erased;
  erased = &area;
  // Row i must belong to tbx::Trap(i), because the loop turns the index into the enumerator.
  const Case cases[] = {
      {0xA80B, asProc(popUpMenuSelectPatch), [] { PopUpMenuSelect(nullptr, 0, 0, 0); }, nothingToDo},
      {0xA850, asProc(noArgumentPatch), [] { InitCursor(); }, [](TrapPatchTest&) { return true; }},
      {0xA851, asProc(setCursorPatch), [] { SetCurso(*GetCurso(watchCursor)); }, [](TrapPatchTest&) { return true; }},
      {0xA860, asProc(waitNextEventPatch), [] { EventRecord e; WaitNextEvent(0, &e, 0, nullptr); }, nothingToDo},
      {0xA878, asProc(setOriginPatch), [] { SetOrigin(10, 5); },
       [](TrapPatchTest& t) { return t.port()->portRect.left == 10 && t.port()->portRect.top == 5; }},
      {0xA8A3, asProc(eraseRectPatch), [] { EraseRect(erased); },
       [](TrapPatchTest& t) { return t.mask(4, 4, 20, 12) == whiteRows(16, 8); }},
      // Without bounds, a window or a window port, each call only chains.
      {0xA913, asProc(newWindowPatch), [] { NewWindow(nullptr, nullptr, nullptr, false, 0, nullptr, false, 0); },
       nothingToDo},
      {0xA915, asProc(windowPatch), [] { ShowWindo(nullptr); }, nothingToDo},
      {0xA916, asProc(windowPatch), [] { HideWindow(nullptr); }, nothingToDo},
      {0xA91F, asProc(windowPatch), [] { SelectWindow(nullptr); }, nothingToDo},
      {0xA922, asProc(windowPatch), [] { BeginUpdate(nullptr); }, nothingToDo},
      {0xA923, asProc(windowPatch), [] { EndUpdate(nullptr); }, nothingToDo},
      {0xA924, asProc(frontWindowPatch), [] { FrontWindow(); }, nothingToDo},
      {0xA927, asProc(regionPatch), [] { InvalRgn(nullptr); }, nothingToDo},
      {0xA928, asProc(eraseRectPatch), [] { InvalRect(erased); }, nothingToDo},
      {0xA92D, asProc(windowPatch), [] { CloseWindo(nullptr); }, nothingToDo},
      {0xA937, asProc(noArgumentPatch), [] { DrawMenuBa(); }, nothingToDo},
      {0xA938, asProc(hiliteMenuPatch), [] { HiliteMenu(0); }, nothingToDo},
      {0xA970, asProc(eventPatch), [] { EventRecord e; GetNextEvent(0, &e); }, nothingToDo},
      {0xA971, asProc(eventPatch), [] { EventRecord e; EventAvail(0, &e); }, nothingToDo},
      {0xA972, asProc(getMousePatch), [] { Point p; GetMouse(&p); }, nothingToDo},
      {0xA973, asProc(booleanPatch), [] { StillDown(); }, nothingToDo},
      {0xA974, asProc(booleanPatch), [] { Button(); }, nothingToDo},
      {0xA977, asProc(booleanPatch), [] { WaitMouseUp(); }, nothingToDo},
      {0xA991, asProc(noArgumentPatch)},
      {0xA9B4, asProc(noArgumentPatch), [] { SystemTask(); }, [](TrapPatchTest&) { return true; }},
      {0xAA45, asProc(newWindowPatch), [] { NewCWindow(nullptr, nullptr, nullptr, false, 0, nullptr, false, 0); },
       nothingToDo},
  };
  // Ties the table's length to the number of traps, so a trap without a row fails to compile.
  static_assert(std::size(cases) == tbx::kTrapCount);
  for (int i = 0; i < tbx::kTrapCount; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << std::hex << c.trap);
    const auto trap = static_cast<tbx::Trap>(i);
    // Clears the area to black so that what EraseRect paints white shows in the mask.
    PatBlt(dc_, 0, 0, kWidth, kHeight, BLACKNESS);
    patchCalls = 0;
    saved = NGetTrapAddress(c.trap, ToolTrap);
    // A trap reads as _Unimplemented exactly when its row has no exported call.
    EXPECT_EQ(saved == unimplemented, c.call == nullptr) << "read as available only once built";
    NSetTrapAddress(c.patch, c.trap, ToolTrap);
    EXPECT_EQ(NGetTrapAddress(c.trap, ToolTrap), c.patch);
    EXPECT_TRUE(tbx::trapPatched(trap));
    if (c.call != nullptr) {
      c.call();
      // For SetOrigin(10, 5), portRect must now start at left 10 and top 5. For EraseRect of {4,
      // 4, 12, 20}, meaning top, left, bottom, right, the mask from (4, 4) to (20, 12) must be a
      // white block 16 wide and 8 high.
      EXPECT_TRUE(c.didItsWork(*this));
    } else {
      // With no exported call, the trap's procedure is run directly, and noArgumentPatch then runs
      // once without chaining.
      tbx::trapProcedure(trap)();  // what the call will run once built
    }
    // A count of exactly 1 shows the call went through the slot, and only once.
    EXPECT_EQ(patchCalls, 1);
    NSetTrapAddress(saved, c.trap, ToolTrap);  // the patch taken out again
    EXPECT_EQ(NGetTrapAddress(c.trap, ToolTrap), saved);
    EXPECT_FALSE(tbx::trapPatched(trap));
    // Puts the origin back after every row, because the SetOrigin row moves it and later rows draw
    // at fixed places.
    SetOrigin(0, 0);
  }
}

}  // namespace
