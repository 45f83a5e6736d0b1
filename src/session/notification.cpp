/*
 * The Notification Manager: NMInstall keeps the request and a 16 x 16
 * one-bit bitmap of its icon, which the main window's frame shows; NMRemove
 * drops it. The icon handle comes from the application and is checked for
 * the 32 bytes the image needs before any is read.
 */
#include <cstring>

#include "MacMemory.h"
#include "Notification.h"
#include "session/session_state.h"
#include "session/session.h"
#include "wingdi.h"
#include "winuser.h"

namespace tbx {
namespace {

constexpr Size kIconBytes = 32;
constexpr int kIconSide = 16;  // rows of 2 bytes: the word-aligned rows of a one-bit bitmap

struct NotificationState {
  NMRecPtr request;
  HBITMAP bitmap;  // null while none is installed
};
NotificationState notification;  // zero-initialised

void dropBitmap() {
  if (notification.bitmap != nullptr) DeleteObject(notification.bitmap);
  notification.bitmap = nullptr;
}

// The frame of hwndMain shows notificationBitmap() (its default procedure,
// TBX_DefFrameWndProc, draws it after the caption): have it drawn again.
void frameChanged() {
  HWND mainWindow = sessionBlock().hwndMain;
  if (mainWindow != nullptr && IsWindow(mainWindow))
    RedrawWindow(mainWindow, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

}  // namespace

HBITMAP notificationBitmap() { return notification.bitmap; }

void releaseNotification() {
  notification.request = nullptr;
  dropBitmap();
}

}  // namespace tbx

extern "C" {

TBXAPI OSErr NMInstall(NMRecPtr nmReqPtr) {
  using tbx::notification;
  if (nmReqPtr == nullptr) return nmTypErr;
  notification.request = nmReqPtr;
  Handle icon = nmReqPtr->nmIcon;
  // A handle too short for the image counts as no icon at all.
  if (icon == nullptr || *icon == nullptr || GetHandleSize(icon) < tbx::kIconBytes) return nmTypErr;
  HBITMAP bitmap = CreateBitmap(tbx::kIconSide, tbx::kIconSide, 1, 1, *icon);
  if (bitmap == nullptr) return memFullErr;
  tbx::dropBitmap();
  notification.bitmap = bitmap;
  tbx::frameChanged();
  return noErr;
}

TBXAPI OSErr NMRemove(NMRecPtr nmReqPtr) {
  using tbx::notification;
  if (notification.bitmap == nullptr) return -1;
  tbx::dropBitmap();
  notification.request = nullptr;
  tbx::frameChanged();
  return noErr;
}

}  // extern "C"
