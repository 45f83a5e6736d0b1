/*
 * Calls that exist only so that applications link: they report themselves
 * through DebugStr (silent under kSessionQuiet) or do nothing, and return a
 * neutral result.
 */
#include "AEObjects.h"
#include "Aliases.h"
#include "Components.h"
#include "FileTransfers.h"
#include "OSUtils.h"
#include "PPCToolbox.h"
#include "Terminals.h"
#include "session/session.h"

extern "C" {

// Returns noErr after the report, so a caller that checks the result carries on as though the
// component were closed.
TBXAPI OSErr CloseComponent(ComponentInstance aComponentInstance) {
  tbx::reportUnsupported("CloseComponent");
  return noErr;
}

TBXAPI OSErr PPCBrowser(ConstStr255Param prompt, ConstStr255Param applListLabel, Boolean defaultSpecified,
                        struct LocationNameRec* theLocation, struct PortInfoRec* thePortInfo, void* portFilter,
                        ConstStr32Param theLocNBPType) {
  tbx::reportUnsupported("PPCBROWSER");
  return noErr;
}

TBXAPI SInt32 TMSetSelection(TermHandle hTerm, const Rect* theSelection, short selType) {
  // The literal is a Pascal string: its first byte, 15, counts the characters after it. The call
  // returns whatever debugStr returns.
  return tbx::debugStr(reinterpret_cast<const unsigned char*>("\x0F TMSetSelection"));
}

// Nothing is reported, and *hFT is left as it was.
TBXAPI short FTChoose(FTHandle* hFT, Point where, void* idleProc) { return 0; }

TBXAPI short TMChoose(TermHandle* hTerm, Point where, void* idleProc) { return 0; }

// Both A5 calls return 0 and change nothing.
TBXAPI SInt32 SetCurrentA5(void) { return 0; }

TBXAPI SInt32 SetA5(SInt32 newA5) { return 0; }

// *state is left unwritten.
TBXAPI UInt32 KeyTranslate(const void* transData, UInt16 keycode, UInt32* state) {
  tbx::reportUnsupported("KeyTrans");
  return 0;
}

// The procedure is never called; each size variant returns 0 whatever its result type.
TBXAPI SInt32 CallPascal(void* procedure, ...) {
  tbx::reportUnsupported("CallPascal");
  return 0;
}
TBXAPI SInt32 CallPascalB(void* procedure, ...) {
  tbx::reportUnsupported("CallPascalB");
  return 0;
}
TBXAPI SInt32 CallPascalW(void* procedure, ...) {
  tbx::reportUnsupported("CallPascalW");
  return 0;
}
TBXAPI SInt32 CallPascalL(void* procedure, ...) {
  tbx::reportUnsupported("CallPascalL");
  return 0;
}

TBXAPI void ClearIntlResourceCache(void) {}

// *target and *wasChanged stay unwritten even though noErr comes back.
TBXAPI OSErr ResolveAlias(const struct FSSpec* fromFile, AliasHandle alias, struct FSSpec* target,
                          Boolean* wasChanged) {
  tbx::reportUnsupported("ResolveAlias");
  return noErr;
}

// Reported through the System 7 variant of the report; *theToken is not written.
TBXAPI OSErr AEResolve(const AEDesc* objectSpecifier, short callbackFlags, AEDesc* theToken) {
  tbx::reportUnsupportedSystem7("AEResolve");
  return noErr;
}

}  // extern "C"
