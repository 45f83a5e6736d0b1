/*
 * The trap table: one slot for each Toolbox routine an application may
 * patch with NSetTrapAddress. Each slot holds the library's own routine
 * from the start; the exported call never runs its body directly but
 * dispatches through its slot, so that a patch replaces the routine for
 * every caller, the library included:
 *
 *   void tbx::eraseRectRoutine(const Rect* r) { ... }
 *   void EraseRect(const Rect* r) { tbx::dispatchTrap(tbx::Trap::EraseRect, tbx::eraseRectRoutine, r); }
 *
 * A routine whose manager is not built yet has no slot routine: the slot
 * reads as _Unimplemented until the application patches it.
 */
#ifndef TBX_SESSION_TRAPS_H
#define TBX_SESSION_TRAPS_H

#include <cassert>
#include <cstdint>
#include <utility>

#include "Events.h"
#include "MacTypes.h"

struct Cursor;
struct MenuInfo;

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

// The library's own routines of the patchable calls, defined by the
// managers that own them.
// Window Manager.
GrafPtr newWindowRoutine(void* storage, const Rect* bounds, ConstStr255Param title, Boolean visible, short procID,
                         GrafPtr behind, Boolean goAwayFlag, SInt32 refCon);
GrafPtr newCWindowRoutine(void* storage, const Rect* bounds, ConstStr255Param title, Boolean visible, short procID,
                          GrafPtr behind, Boolean goAwayFlag, SInt32 refCon);
GrafPtr frontWindowRoutine();
void selectWindowRoutine(GrafPtr window);
void showWindowRoutine(GrafPtr window);
void hideWindowRoutine(GrafPtr window);
void closeWindowRoutine(GrafPtr window);
void beginUpdateRoutine(GrafPtr window);
void endUpdateRoutine(GrafPtr window);
void invalRectRoutine(const Rect* r);
void invalRgnRoutine(RgnHandle rgn);
void setOriginRoutine(short h, short v);  // QuickDraw
void eraseRectRoutine(const Rect* r);     // QuickDraw
void systemTaskRoutine();                 // session
void initCursorRoutine();                 // cursors
void setCursorRoutine(const Cursor* crsr);  // cursors
// Event Manager.
Boolean waitNextEventRoutine(EventMask mask, EventRecord* theEvent, UInt32 sleep, RgnHandle mouseRgn);
Boolean getNextEventRoutine(EventMask mask, EventRecord* theEvent);
Boolean eventAvailRoutine(EventMask mask, EventRecord* theEvent);
void getMouseRoutine(Point* mouseLoc);
Boolean stillDownRoutine();
Boolean buttonRoutine();
Boolean waitMouseUpRoutine();
// Menu Manager.
long popUpMenuSelectRoutine(MenuInfo** menu, short top, short left, short popUpItem);
void drawMenuBarRoutine();
void hiliteMenuRoutine(short menuID);

// The procedure a call through the slot runs: the application's patch when
// one is installed, else the library's routine (null while not built).
UniversalProcPtr trapProcedure(Trap trap);

// True while an application procedure is installed in the slot.
bool trapPatched(Trap trap);

// Calls through the slot of `trap`; `own` is the library's routine the
// slot starts with, and gives the procedure's type.
template <class R, class... Params, class... Args>
inline R dispatchTrap(Trap trap, R (*own)(Params...), Args&&... args) {
  assert(trapPatched(trap) || trapProcedure(trap) == reinterpret_cast<UniversalProcPtr>(own));
  auto procedure = reinterpret_cast<R (*)(Params...)>(trapProcedure(trap));
  return procedure(std::forward<Args>(args)...);
}

}  // namespace tbx

#endif
