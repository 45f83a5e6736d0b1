// The trap table: what NGetTrapAddress answers, patches replacing the
// library's routine for every caller, and patches that call what they
// replaced staying callable until the session ends.
#include <vector>

#include "Traps.h"
#include "session/session_fixture.h"
#include "session/traps.h"

namespace {

UniversalProcPtr asProc(void (*f)()) { return f; }

int ownCalls, patchCalls, secondPatchCalls;
UniversalProcPtr savedByPatch, savedBySecondPatch;
void ownRoutine() { ++ownCalls; }
void patch() {
  ++patchCalls;
  savedByPatch();  // the usual patch: do something, then call the original
}
void secondPatch() {
  ++secondPatchCalls;
  savedBySecondPatch();
}

std::vector<void*> freedProcedures;
void* identityMake(void* procedure, HINSTANCE) { return procedure; }
void recordFree(void* made) { freedProcedures.push_back(made); }

class TrapsTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ownCalls = patchCalls = secondPatchCalls = 0;
    freedProcedures.clear();
    TBX_SessionBlock block = {};
    block.size = sizeof block;
    block.makeProc = identityMake;
    block.freeProc = recordFree;
    TBX_InitSession(&block);
    tbx::setTrapRoutine(tbx::Trap::GetNextEvent, asProc(ownRoutine));
  }
  void callGetNextEventSlot() { tbx::dispatchTrap(tbx::Trap::GetNextEvent, ownRoutine); }
};

TEST_F(TrapsTest, AddressesByTrapNumber) {
  const UniversalProcPtr unimplemented = NGetTrapAddress(_Unimplemented, ToolTrap);
  EXPECT_EQ(reinterpret_cast<intptr_t>(unimplemented), -1);
  const struct {
    UInt16 trap;
    intptr_t expected;  // 0: a routine of the library
  } cases[] = {
      {0x0060, 0x0060}, {0x008F, 0x008F}, {0xA1AD, 0xA1AD}, {0xAB03, 0xAB03},
      {0xA89F, -1},     {0x1234, -1},     {0xA9B5, -1},
      {0xA970, 0},      {0xA9B4, 0},      {0xAA45, 0},      {0xA80B, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trap);
    intptr_t address = reinterpret_cast<intptr_t>(NGetTrapAddress(c.trap, ToolTrap));
    if (c.expected != 0)
      EXPECT_EQ(address, c.expected);
    else
      EXPECT_NE(address, -1);
    EXPECT_EQ(reinterpret_cast<intptr_t>(GetTrapAddress(c.trap)), address);
    EXPECT_EQ(reinterpret_cast<intptr_t>(GetToolboxTrapAddress(c.trap)), address);
  }
}

TEST_F(TrapsTest, PatchReplacesTheRoutineUntilNilRestoresIt) {
  EXPECT_EQ(NGetTrapAddress(_GetNextEvent, ToolTrap), asProc(ownRoutine));
  savedByPatch = NGetTrapAddress(_GetNextEvent, ToolTrap);
  NSetTrapAddress(asProc(patch), _GetNextEvent, ToolTrap);
  EXPECT_EQ(NGetTrapAddress(_GetNextEvent, ToolTrap), asProc(patch));
  EXPECT_TRUE(tbx::trapPatched(tbx::Trap::GetNextEvent));
  callGetNextEventSlot();
  EXPECT_EQ(patchCalls, 1);
  EXPECT_EQ(ownCalls, 1);  // through the address the patch saved

  NSetTrapAddress(nullptr, _GetNextEvent, ToolTrap);
  EXPECT_EQ(NGetTrapAddress(_GetNextEvent, ToolTrap), asProc(ownRoutine));
  callGetNextEventSlot();
  EXPECT_EQ(patchCalls, 1);
  EXPECT_EQ(ownCalls, 2);

  NSetTrapAddress(asProc(patch), 0xA89F, ToolTrap);  // not patchable: nothing happens
  EXPECT_EQ(reinterpret_cast<intptr_t>(NGetTrapAddress(0xA89F, ToolTrap)), -1);
}

TEST_F(TrapsTest, ReplacedPatchesStayCallableUntilTheSessionEnds) {
  savedByPatch = NGetTrapAddress(_GetNextEvent, ToolTrap);
  SetTrapAddress(asProc(patch), _GetNextEvent);
  savedBySecondPatch = NGetTrapAddress(_GetNextEvent, ToolTrap);
  SetTrapAddress(asProc(secondPatch), _GetNextEvent);
  EXPECT_TRUE(freedProcedures.empty());  // the first patch is still called by the second
  callGetNextEventSlot();
  EXPECT_EQ(secondPatchCalls, 1);
  EXPECT_EQ(patchCalls, 1);
  EXPECT_EQ(ownCalls, 1);

  // Putting the first patch back reuses the address made for it.
  SetTrapAddress(savedBySecondPatch, _GetNextEvent);
  EXPECT_EQ(NGetTrapAddress(_GetNextEvent, ToolTrap), asProc(patch));
  EXPECT_TRUE(freedProcedures.empty());

  TBX_ExitSession();
  EXPECT_EQ(freedProcedures, (std::vector<void*>{reinterpret_cast<void*>(patch), reinterpret_cast<void*>(secondPatch)}));
  EXPECT_EQ(NGetTrapAddress(_GetNextEvent, ToolTrap), asProc(ownRoutine));
}

TEST_F(TrapsTest, DirectProceduresAreNeverReleased) {
  TBX_SetFlags(kSessionDirectProcs, kSessionDirectProcs, 0, 0);
  SetTrapAddress(asProc(patch), _GetNextEvent);
  TBX_ExitSession();
  EXPECT_TRUE(freedProcedures.empty());
}

int systemTaskPatches;
void countingSystemTask() { ++systemTaskPatches; }

TEST_F(TrapsTest, SystemTaskDispatchesThroughItsSlot) {
  SystemTask();  // the library's routine: nothing to do
  systemTaskPatches = 0;
  UniversalProcPtr own = NGetTrapAddress(_SystemTask, ToolTrap);
  SetTrapAddress(asProc(countingSystemTask), _SystemTask);
  SystemTask();
  EXPECT_EQ(systemTaskPatches, 1);
  SetTrapAddress(own, _SystemTask);  // the library's own routine given back
  EXPECT_FALSE(tbx::trapPatched(tbx::Trap::SystemTask));
  SystemTask();
  EXPECT_EQ(systemTaskPatches, 1);
}

}  // namespace
