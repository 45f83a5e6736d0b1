/*
 * The trap table (traps.h) and the calls on it: NGetTrapAddress,
 * NSetTrapAddress and their short forms, and SystemTask, whose routine is
 * the session's own. Application procedures pass through makeProc when
 * installed and are released only when the session ends: a patch commonly
 * keeps the address it replaced and calls it, so an address once handed out
 * must stay callable.
 */
#include "session/traps.h"

#include <vector>

#include "Traps.h"
#include "session/session_state.h"

namespace tbx {
namespace {

template <class F>
UniversalProcPtr procedureOf(F* routine) {
  return reinterpret_cast<UniversalProcPtr>(routine);
}

struct TrapEntry {
  UInt16 number;
  UniversalProcPtr own;  // the library's routine; null while not built
};

// In the order of Trap.
const TrapEntry kTraps[kTrapCount] = {
    {0xA80B, procedureOf(popUpMenuSelectRoutine)},  // PopUpMenuSelect
    {0xA850, procedureOf(initCursorRoutine)},    // InitCursor
    {0xA851, procedureOf(setCursorRoutine)},     // SetCursor
    {0xA860, procedureOf(waitNextEventRoutine)},  // WaitNextEvent
    {0xA878, procedureOf(setOriginRoutine)},     // SetOrigin
    {0xA8A3, procedureOf(eraseRectRoutine)},     // EraseRect
    {0xA913, procedureOf(newWindowRoutine)},    // NewWindow
    {0xA915, procedureOf(showWindowRoutine)},    // ShowWindow
    {0xA916, procedureOf(hideWindowRoutine)},    // HideWindow
    {0xA91F, procedureOf(selectWindowRoutine)},    // SelectWindow
    {0xA922, procedureOf(beginUpdateRoutine)},    // BeginUpdate
    {0xA923, procedureOf(endUpdateRoutine)},    // EndUpdate
    {0xA924, procedureOf(frontWindowRoutine)},    // FrontWindow
    {0xA927, procedureOf(invalRgnRoutine)},    // InvalRgn
    {0xA928, procedureOf(invalRectRoutine)},    // InvalRect
    {0xA92D, procedureOf(closeWindowRoutine)},    // CloseWindow
    {0xA937, procedureOf(drawMenuBarRoutine)},   // DrawMenuBar
    {0xA938, procedureOf(hiliteMenuRoutine)},    // HiliteMenu
    {0xA970, procedureOf(getNextEventRoutine)},    // GetNextEvent
    {0xA971, procedureOf(eventAvailRoutine)},    // EventAvail
    {0xA972, procedureOf(getMouseRoutine)},    // GetMouse
    {0xA973, procedureOf(stillDownRoutine)},    // StillDown
    {0xA974, procedureOf(buttonRoutine)},    // Button
    {0xA977, procedureOf(waitMouseUpRoutine)},    // WaitMouseUp
    {0xA991, nullptr},                           // ModalDialog
    {0xA9B4, procedureOf(systemTaskRoutine)},    // SystemTask
    {0xAA45, procedureOf(newCWindowRoutine)},    // NewCWindow
};

// Trap numbers that only answer that they are implemented.
constexpr UInt16 kImplementedOnly[] = {0x0060, 0x008F, 0xA1AD, 0xAB03};

// What NGetTrapAddress gives for _Unimplemented and every trap without a
// routine, so that the usual availability test fails for them.
UniversalProcPtr unimplementedAddress() { return reinterpret_cast<UniversalProcPtr>(static_cast<intptr_t>(-1)); }

struct TrapSlot {
  UniversalProcPtr patch;    // installed address (made callable), or null
  UniversalProcPtr original; // what the application passed for it
};

struct MadeProcedure {
  UniversalProcPtr address;
  bool fromMakeProc;  // freeProc releases it at the end of the session
};

TrapSlot slots[kTrapCount];  // zero-initialised

std::vector<MadeProcedure>& madeProcedures() {
  static auto* instance = new std::vector<MadeProcedure>;  // lives for the process
  return *instance;
}

int slotOf(UInt16 trapNumber) {
  for (int i = 0; i < kTrapCount; ++i)
    if (kTraps[i].number == trapNumber) return i;
  return -1;
}

// What the slot reads as while no patch is installed.
UniversalProcPtr unpatchedAddress(int index) {
  return kTraps[index].own != nullptr ? kTraps[index].own : unimplementedAddress();
}

bool isMadeProcedure(UniversalProcPtr address) {
  for (const MadeProcedure& m : madeProcedures())
    if (m.address == address) return true;
  return false;
}

}  // namespace

void systemTaskRoutine() {}

UniversalProcPtr trapProcedure(Trap trap) {
  const int index = static_cast<int>(trap);
  return slots[index].patch != nullptr ? slots[index].patch : kTraps[index].own;
}

bool trapPatched(Trap trap) { return slots[static_cast<int>(trap)].patch != nullptr; }

void releaseTrapProcedures() {
  for (TrapSlot& slot : slots) {
    slot.patch = nullptr;
    slot.original = nullptr;
  }
  TBX_FreeProcPtr freeProc = sessionBlock().freeProc;
  for (const MadeProcedure& m : madeProcedures())
    if (m.fromMakeProc && freeProc != nullptr) freeProc(reinterpret_cast<void*>(m.address));
  madeProcedures().clear();
}

}  // namespace tbx

extern "C" {

TBXAPI UniversalProcPtr NGetTrapAddress(UInt16 trapNum, TrapType tTyp) {
  int index = tbx::slotOf(trapNum);
  if (index >= 0) {
    const tbx::TrapSlot& slot = tbx::slots[index];
    return slot.patch != nullptr ? slot.patch : tbx::unpatchedAddress(index);
  }
  for (UInt16 implemented : tbx::kImplementedOnly)
    if (implemented == trapNum) return reinterpret_cast<UniversalProcPtr>(static_cast<uintptr_t>(trapNum));
  return tbx::unimplementedAddress();
}

TBXAPI UniversalProcPtr GetTrapAddress(UInt16 trapNum) { return NGetTrapAddress(trapNum, 0); }

TBXAPI UniversalProcPtr GetToolboxTrapAddress(UInt16 trapNum) { return NGetTrapAddress(trapNum, 0); }

TBXAPI void NSetTrapAddress(UniversalProcPtr trapAddr, UInt16 trapNum, TrapType tTyp) {
  using namespace tbx;
  int index = slotOf(trapNum);
  if (index < 0) return;
  TrapSlot& slot = slots[index];
  if (trapAddr == nullptr || trapAddr == unpatchedAddress(index)) {
    slot.patch = nullptr;
    slot.original = nullptr;
    return;
  }
  if (slot.patch != nullptr && (trapAddr == slot.original || trapAddr == slot.patch)) return;
  // The procedure replaced now stays alive (see above). An address this
  // table already made callable (a patch put back) is used as it is.
  UniversalProcPtr callable = trapAddr;
  if (!isMadeProcedure(trapAddr)) {
    const TBX_SessionBlock& block = sessionBlock();
    bool viaMakeProc = !sessionFlag(kSessionDirectProcs) && block.makeProc != nullptr;
    if (viaMakeProc)
      callable = reinterpret_cast<UniversalProcPtr>(block.makeProc(reinterpret_cast<void*>(trapAddr), block.hInstance));
    madeProcedures().push_back({callable, viaMakeProc});
  }
  slot.patch = callable;
  slot.original = trapAddr;
}

TBXAPI void SetTrapAddress(UniversalProcPtr trapAddr, UInt16 trapNum) { NSetTrapAddress(trapAddr, trapNum, 0); }

TBXAPI void SystemTask(void) {
  tbx::dispatchTrap(tbx::Trap::SystemTask, tbx::systemTaskRoutine);
}

}  // extern "C"
