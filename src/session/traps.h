/*
 * The trap table: one slot for each Toolbox routine an application may
 * patch with NSetTrapAddress. The exported call of such a routine never runs
 * its body directly; it dispatches through its slot, so that a patch
 * replaces the routine for every caller, the library included:
 *
 *   static Boolean getNextEventRoutine(EventMask mask, EventRecord* event);
 *   Boolean GetNextEvent(EventMask mask, EventRecord* event) {
 *     return tbx::dispatchTrap(tbx::Trap::GetNextEvent, getNextEventRoutine, mask, event);
 *   }
 *
 * and the manager's Init call names its routines once with setTrapRoutine,
 * so that NGetTrapAddress gives them before their first call.
 */
#ifndef TBX_SESSION_TRAPS_H
#define TBX_SESSION_TRAPS_H

#include <cstdint>
#include <utility>

#include "MacTypes.h"

namespace tbx {

enum class Trap : uint8_t {
  PopUpMenuSelect,  // 0xA80B
  InitCursor,       // 0xA850
  SetCursor,        // 0xA851 (exported as SetCurso)
  WaitNextEvent,    // 0xA860
  SetOrigin,        // 0xA878
  EraseRect,        // 0xA8A3
  NewWindow,        // 0xA913
  ShowWindow,       // 0xA915 (ShowWindo)
  HideWindow,       // 0xA916
  SelectWindow,     // 0xA91F
  BeginUpdate,      // 0xA922
  EndUpdate,        // 0xA923
  FrontWindow,      // 0xA924
  InvalRgn,         // 0xA927
  InvalRect,        // 0xA928
  CloseWindow,      // 0xA92D (CloseWindo)
  DrawMenuBar,      // 0xA937 (DrawMenuBa)
  HiliteMenu,       // 0xA938
  GetNextEvent,     // 0xA970
  EventAvail,       // 0xA971
  GetMouse,         // 0xA972
  StillDown,        // 0xA973
  Button,           // 0xA974
  WaitMouseUp,      // 0xA977
  ModalDialog,      // 0xA991
  SystemTask,       // 0xA9B4
  NewCWindow,       // 0xAA45
};
constexpr int kTrapCount = 27;

// Names the library's own routine of a slot.
void setTrapRoutine(Trap trap, UniversalProcPtr routine);

// The procedure a call through the slot runs: the application's patch when
// one is installed, else the library's routine (`own` is recorded as that).
UniversalProcPtr trapProcedure(Trap trap, UniversalProcPtr own);

// True while an application procedure is installed in the slot.
bool trapPatched(Trap trap);

template <class R, class... Params, class... Args>
inline R dispatchTrap(Trap trap, R (*own)(Params...), Args&&... args) {
  auto procedure = reinterpret_cast<R (*)(Params...)>(trapProcedure(trap, reinterpret_cast<UniversalProcPtr>(own)));
  return procedure(std::forward<Args>(args)...);
}

}  // namespace tbx

#endif
