// The trap table: what NGetTrapAddress answers, patches replacing the
// library's routine for every caller, and patches that call what they
// replaced staying callable until the session ends.
#include <vector>

#include "Traps.h"
#include "session/session_fixture.h"
#include "session/traps.h"

namespace {

template <class F>
UniversalProcPtr asProc(F* f) {
  return reinterpret_cast<UniversalProcPtr>(f);
}
// Gives the slot's address as an integer, so it can be compared with -1 and with trap numbers.
intptr_t addressOf(UInt16 trap) { return reinterpret_cast<intptr_t>(NGetTrapAddress(trap, ToolTrap)); }

int patchCalls, secondPatchCalls;
UniversalProcPtr savedByPatch, savedBySecondPatch;
// Counts entries and chains through savedByPatch, which must be set before the patch is installed.
void patch() {
  ++patchCalls;
  savedByPatch();  // the usual patch: do something, then call the original
}
void secondPatch() {
  ++secondPatchCalls;
  savedBySecondPatch();
}

// Records what the session's free hook receives. identityMake returns each procedure unchanged, so
// the freed values can be compared with the patch functions themselves.
std::vector<void*> freedProcedures;
void* identityMake(void* procedure, HINSTANCE) { return procedure; }
void recordFree(void* made) { freedProcedures.push_back(made); }

class TrapsTest : public SessionTest {
 protected:
  // Clears the counters and the record, then starts a session with these make and free hooks, so
  // each test sees its own releases only.
  void SetUp() override {
    SessionTest::SetUp();
    patchCalls = secondPatchCalls = 0;
    freedProcedures.clear();
    TBX_SessionBlock block = {};
    block.size = sizeof block;
    block.makeProc = identityMake;
    block.freeProc = recordFree;
    TBX_InitSession(&block);
  }
};

// _Unimplemented reads as -1. Some trap numbers answer with their own number, others answer -1,
// and routines of the library answer something other than -1. GetTrapAddress and
// GetToolboxTrapAddress must give the same answer as NGetTrapAddress.
TEST_F(TrapsTest, AddressesByTrapNumber) {
  const intptr_t unimplemented = addressOf(_Unimplemented);
  EXPECT_EQ(unimplemented, -1);
  const struct {
    UInt16 trap;
    intptr_t expected;  // 0: a routine of the library
  } cases[] = {
      {0x0060, 0x0060}, {0x008F, 0x008F}, {0xA1AD, 0xA1AD}, {0xAB03, 0xAB03},
      {0xA89F, -1},     {0x1234, -1},     {0xA9B5, -1},
      {0xA9B4, 0},      {0xA878, 0},      {0xA8A3, 0},      {0xA970, 0},      {0xA860, 0},      {0xAA45, 0},
      {0xA80B, 0},
      // Patchable, but not built yet: not available.
      {0xA991, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trap);
    intptr_t address = addressOf(c.trap);
    if (c.expected != 0)
      EXPECT_EQ(address, c.expected);
    else
      EXPECT_NE(address, unimplemented);
    EXPECT_EQ(reinterpret_cast<intptr_t>(GetTrapAddress(c.trap)), address);
    EXPECT_EQ(reinterpret_cast<intptr_t>(GetToolboxTrapAddress(c.trap)), address);
  }
  EXPECT_EQ(NGetTrapAddress(_SystemTask, ToolTrap), asProc(tbx::systemTaskRoutine));
  EXPECT_EQ(NGetTrapAddress(0xA8A3, ToolTrap), asProc(tbx::eraseRectRoutine));
}

TEST_F(TrapsTest, PatchReplacesTheRoutineUntilNilRestoresIt) {
  savedByPatch = NGetTrapAddress(_SystemTask, ToolTrap);
  EXPECT_EQ(savedByPatch, asProc(tbx::systemTaskRoutine));
  NSetTrapAddress(asProc(patch), _SystemTask, ToolTrap);
  EXPECT_EQ(NGetTrapAddress(_SystemTask, ToolTrap), asProc(patch));
  EXPECT_TRUE(tbx::trapPatched(tbx::Trap::SystemTask));
  SystemTask();
  EXPECT_EQ(patchCalls, 1);

  // Installing nil puts the library's routine back, so the next SystemTask skips the patch and the
  // count stays 1.
  NSetTrapAddress(nullptr, _SystemTask, ToolTrap);
  EXPECT_EQ(NGetTrapAddress(_SystemTask, ToolTrap), asProc(tbx::systemTaskRoutine));
  SystemTask();
  EXPECT_EQ(patchCalls, 1);

  // 0xA89F reads -1 both before and after the attempt.
  NSetTrapAddress(asProc(patch), 0xA89F, ToolTrap);  // not patchable: nothing happens
  EXPECT_EQ(addressOf(0xA89F), -1);
}

// The second patch chains to the first, which chains to the library, so one SystemTask enters both
// once. Nothing is freed while a replaced patch can still be reached. Ending the session frees
// both, in the order they were installed, and restores the library's routine.
TEST_F(TrapsTest, ReplacedPatchesStayCallableUntilTheSessionEnds) {
  savedByPatch = NGetTrapAddress(_SystemTask, ToolTrap);
  SetTrapAddress(asProc(patch), _SystemTask);
  savedBySecondPatch = NGetTrapAddress(_SystemTask, ToolTrap);
  SetTrapAddress(asProc(secondPatch), _SystemTask);
  EXPECT_TRUE(freedProcedures.empty());  // the first patch is still called by the second
  SystemTask();
  EXPECT_EQ(secondPatchCalls, 1);
  EXPECT_EQ(patchCalls, 1);

  // Putting the first patch back reuses the address made for it.
  SetTrapAddress(savedBySecondPatch, _SystemTask);
  EXPECT_EQ(NGetTrapAddress(_SystemTask, ToolTrap), asProc(patch));
  EXPECT_TRUE(freedProcedures.empty());

  TBX_ExitSession();
  EXPECT_EQ(freedProcedures, (std::vector<void*>{reinterpret_cast<void*>(patch), reinterpret_cast<void*>(secondPatch)}));
  EXPECT_EQ(NGetTrapAddress(_SystemTask, ToolTrap), asProc(tbx::systemTaskRoutine));
}

TEST_F(TrapsTest, DirectProceduresAreNeverReleased) {
  // With kSessionDirectProcs set, ending the session passes nothing to the free hook.
  TBX_SetFlags(kSessionDirectProcs, kSessionDirectProcs, 0, 0);
  savedByPatch = NGetTrapAddress(_SystemTask, ToolTrap);
  SetTrapAddress(asProc(patch), _SystemTask);
  TBX_ExitSession();
  EXPECT_TRUE(freedProcedures.empty());
}

}  // namespace
