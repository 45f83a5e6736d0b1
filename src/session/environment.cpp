/*
 * The environment queries: SysEnvirons, Environs and Gestalt. They describe
 * a colour machine of system 6.0.5 with a floating-point unit, as told by
 * the configuration word that start-up sets.
 */
#include "Gestalt.h"
#include "OSUtils.h"
#include "session/session_state.h"

namespace tbx {
namespace {

// Shared by SysEnvirons, Environs (as the ROM word) and gestaltSystemVersion, so all three report
// the same version.
constexpr short kSystemVersion = 0x0605;
// With the configuration word 0x0421, 0x0421 & 0x0400 is nonzero, so a floating-point unit is
// reported.
constexpr uint16_t kHasFPUBit = 0x0400;

struct GestaltAnswer {
  OSType selector;
  SInt32 response;
};

// Gestalt searches this linearly and takes the first match; gestaltFPUType is answered before the
// search, so it is not listed here.
constexpr GestaltAnswer kFixedAnswers[] = {
    {gestaltVersion, 1},        {gestaltMachineType, 11},      {gestaltSystemVersion, kSystemVersion},
    {gestaltProcessorType, 4},  {gestaltQuickdrawVersion, 0x0200}, {gestaltKeyboardType, 4},
    {gestaltScriptMgrVersion, 1}, {gestaltTextEditVersion, 1},  {gestaltFindFolderAttr, 1},
    {gestaltAppleTalkVersion, 0}, {gestaltHardwareAttr, 0},     {gestaltOSAttr, 0},
    {0x65766E74 /* 'evnt' */, 0}, {gestaltEditionMgrAttr, 0},   {gestaltHelpMgrAttr, 0},
    {gestaltAliasMgrAttr, 0},   {gestaltPopupAttr, 0},         {gestaltFontMgrAttr, 0},
};

bool hasFPU() { return (configurationWord() & kHasFPUBit) != 0; }

}  // namespace
}  // namespace tbx

extern "C" {

// A null record still returns noErr, and the requested version is echoed back without being
// checked.
TBXAPI OSErr SysEnvirons(short versionRequested, SysEnvRec* theWorld) {
  if (theWorld == nullptr) return noErr;
  theWorld->environsVersion = versionRequested;
  theWorld->machineType = 4;
  theWorld->systemVersion = tbx::kSystemVersion;
  theWorld->processor = 0;
  theWorld->hasFPU = tbx::hasFPU() ? 1 : 0;
  theWorld->hasColorQD = 1;
  theWorld->keyBoardType = 0;
  theWorld->atDrvrVersNum = 0;
  theWorld->sysVRefNum = 0;
  return noErr;
}

TBXAPI void Environs(short* rom, short* machine) {
  if (rom != nullptr) *rom = tbx::kSystemVersion;
  if (machine != nullptr) *machine = 1;
}

// A null response is redirected to a local, and the response is zeroed first, so an unknown
// selector returns 0 alongside gestaltUndefSelectorErr.
TBXAPI OSErr Gestalt(OSType selector, SInt32* response) {
  SInt32 ignored;
  if (response == nullptr) response = &ignored;
  *response = 0;
  // Read from the configuration word on each call: all bits set when the bit is on, else 0.
  if (selector == gestaltFPUType) {
    *response = tbx::hasFPU() ? static_cast<SInt32>(0xFFFFFFFF) : 0;
    return noErr;
  }
  for (const tbx::GestaltAnswer& a : tbx::kFixedAnswers) {
    if (a.selector == selector) {
      *response = a.response;
      return noErr;
    }
  }
  return gestaltUndefSelectorErr;
}

}  // extern "C"
