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

constexpr UInt16 kTrapNumbers[kTrapCount] = {
    0xA80B, 0xA850, 0xA851, 0xA860, 0xA878, 0xA8A3, 0xA913, 0xA915, 0xA916,
    0xA91F, 0xA922, 0xA923, 0xA924, 0xA927, 0xA928, 0xA92D, 0xA937, 0xA938,
    0xA970, 0xA971, 0xA972, 0xA973, 0xA974, 0xA977, 0xA991, 0xA9B4, 0xAA45,
};

// Trap numbers that only answer that they are implemented.
constexpr UInt16 kImplementedOnly[] = {0x0060, 0x008F, 0xA1AD, 0xAB03};

void systemTaskRoutine() {}

// Stands for a library routine whose manager has not named it yet.
long routineNotNamedYet() { return 0; }

struct TrapSlot {
  UniversalProcPtr own;      // the library's routine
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
    if (kTrapNumbers[i] == trapNumber) return i;
  return -1;
}

UniversalProcPtr ownRoutine(int index) {
  if (slots[index].own != nullptr) return slots[index].own;
  if (index == static_cast<int>(Trap::SystemTask)) return reinterpret_cast<UniversalProcPtr>(systemTaskRoutine);
  return reinterpret_cast<UniversalProcPtr>(routineNotNamedYet);
}

bool isMadeProcedure(UniversalProcPtr address) {
  for (const MadeProcedure& m : madeProcedures())
    if (m.address == address) return true;
  return false;
}

}  // namespace

void setTrapRoutine(Trap trap, UniversalProcPtr routine) { slots[static_cast<int>(trap)].own = routine; }

UniversalProcPtr trapProcedure(Trap trap, UniversalProcPtr own) {
  TrapSlot& slot = slots[static_cast<int>(trap)];
  if (slot.own == nullptr) slot.own = own;
  return slot.patch != nullptr ? slot.patch : own;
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
    return slot.patch != nullptr ? slot.patch : tbx::ownRoutine(index);
  }
  for (UInt16 implemented : tbx::kImplementedOnly)
    if (implemented == trapNum) return reinterpret_cast<UniversalProcPtr>(static_cast<uintptr_t>(trapNum));
  return reinterpret_cast<UniversalProcPtr>(static_cast<intptr_t>(-1));
}

TBXAPI UniversalProcPtr GetTrapAddress(UInt16 trapNum) { return NGetTrapAddress(trapNum, 0); }

TBXAPI UniversalProcPtr GetToolboxTrapAddress(UInt16 trapNum) { return NGetTrapAddress(trapNum, 0); }

TBXAPI void NSetTrapAddress(UniversalProcPtr trapAddr, UInt16 trapNum, TrapType tTyp) {
  using namespace tbx;
  int index = slotOf(trapNum);
  if (index < 0) return;
  TrapSlot& slot = slots[index];
  if (trapAddr == nullptr || trapAddr == ownRoutine(index)) {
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
