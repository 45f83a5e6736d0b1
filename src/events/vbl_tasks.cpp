/*
 * Vertical-blanking tasks (VInstall, VRemove, TBX_VBL_Interrupt) and the
 * mouse capture count they share with the capture calls: while a task is
 * installed the mouse is captured, so that tracking sees every move, and
 * the pump counts the tasks down while the button is down.
 */
#include "events/event_state.h"
#include "windows/window_records.h"
#include "session/session.h"

namespace tbx {
namespace {

bool taskInstalled(const VBLTask* task) {
  for (VBLTask* t = eventState().vblHead; t != nullptr; t = reinterpret_cast<VBLTask*>(t->qLink))
    if (t == task) return true;
  return false;
}

}  // namespace

void raiseCapture(HWND window) {
  EventState& s = eventState();
  if (s.captureCount++ == 0 && window != nullptr) SetCapture(window);
}

void lowerCapture() {
  EventState& s = eventState();
  if (s.captureCount <= 0) return;
  if (--s.captureCount == 0) ReleaseCapture();
}

void countVBLTasks() {
  EventState& s = eventState();
  VBLTask* t = s.vblHead;
  while (t != nullptr) {
    // The task may remove itself when it runs.
    VBLTask* next = reinterpret_cast<VBLTask*>(t->qLink);
    if (t->vblCount > 0 && --t->vblCount == 0 && t->vblAddr != nullptr) t->vblAddr();
    t = next;
  }
}


}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI OSErr VInstall(QElemPtr vblTaskPtr) {
  auto* task = reinterpret_cast<VBLTask*>(vblTaskPtr);
  // A second install would link the task to itself and cut the list.
  if (task == nullptr || taskInstalled(task)) return qErr;
  EventState& s = eventState();
  raiseCapture(sessionBlock().hwndMain);
  task->qLink = nullptr;
  task->vblAddr = reinterpret_cast<VBLUPP>(makeProcedure(reinterpret_cast<void*>(task->vblAddr)));
  if (s.vblTail != nullptr)
    s.vblTail->qLink = reinterpret_cast<QElemPtr>(task);
  else
    s.vblHead = task;
  s.vblTail = task;
  return noErr;
}

TBXAPI OSErr VRemove(QElemPtr vblTaskPtr) {
  auto* task = reinterpret_cast<VBLTask*>(vblTaskPtr);
  EventState& s = eventState();
  VBLTask* previous = nullptr;
  for (VBLTask* t = s.vblHead; t != nullptr; previous = t, t = reinterpret_cast<VBLTask*>(t->qLink)) {
    if (t != task) continue;
    if (previous == nullptr)
      s.vblHead = reinterpret_cast<VBLTask*>(t->qLink);
    else
      previous->qLink = t->qLink;
    if (s.vblTail == t) s.vblTail = previous;
    t->qLink = nullptr;
    freeProcedure(reinterpret_cast<void*>(t->vblAddr));
    lowerCapture();
    return noErr;
  }
  return qErr;
}

TBXAPI void TBX_VBL_Interrupt(void) {
  if (eventState().vblHead == nullptr) return;
  pumpAndSearch(mDownMask, nullptr, 0, nullptr);
}

TBXAPI void TBX_SetCapture(SInt32 on) {
  if (on != 0)
    raiseCapture(sessionBlock().hwndMain);
  else
    lowerCapture();
}

TBXAPI void TBX_SetWinCapture(GrafPtr window, SInt32 on) {
  if (on != 0)
    raiseCapture(windowHandle(window));
  else
    lowerCapture();
}

TBXAPI SInt32 TBX_ForceCapture(SInt32 count) {
  EventState& s = eventState();
  SInt32 previous = s.captureCount;
  HWND frame = sessionBlock().hwndMain;
  if (count != 0 && previous == 0 && GetCapture() == nullptr && frame != nullptr) SetCapture(frame);
  // NOT YET: the library's edit controls also hold the capture.
  if (count == 0 && previous != 0 && GetCapture() != nullptr && GetCapture() == frame) ReleaseCapture();
  s.captureCount = static_cast<int16_t>(count);
  return previous;
}

}  // extern "C"
