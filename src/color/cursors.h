/*
 * The cursor table shared with the managers around it: GetCursor's built-in
 * records, the event side's hooks for the obscured cursor and for a cursor
 * the platform set itself, the List Manager's drag cursors, and the release
 * at session end (with the colour table the icon calls keep).
 */
#ifndef TBX_COLOR_CURSORS_H
#define TBX_COLOR_CURSORS_H

#include "Quickdraw.h"

namespace tbx {

// Sets up the cursor table and its built-in cursors (InitResources); a
// table already set up is kept.
void cursorsStart();
// The built-in cursor record of GetCursor id 0-4 (arrow, I-beam, cross,
// plus, watch), each carrying the marker of its slot; nullptr otherwise.
CursHandle builtInCursor(int id);
// The next mouse message, activation or menu selection shows a cursor that
// ObscureCursor hid.
void showObscuredCursor();
// The platform set a class cursor itself (WM_SETCURSOR): the cursor in force
// is installed again by the next SetCursor.
void cursorAppliedElsewhere();
// Installs the cursor the List Manager shows while items are dragged out of
// their list.
enum class DragCursor { OneItem, SeveralItems };
void showDragCursor(DragCursor kind);
// Destroys the registered cursors, the built-in records and the drag cursors.
void cursorsRelease();
// Frees the colour table the icon calls keep.
void iconsRelease();

}  // namespace tbx

#endif
