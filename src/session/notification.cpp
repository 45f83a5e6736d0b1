/*
 * The Notification Manager: NMInstall keeps the request and a 16 x 16
 * one-bit image of its icon, which the main window's frame shows; NMRemove
 * drops it. The icon handle comes from the application and is checked for
 * the 32 bytes the image needs before any is read.
 */
#include <cstring>

#include "MacMemory.h"
#include "Notification.h"
#include "session/session_state.h"


namespace tbx {
namespace {

constexpr Size kIconBytes = 32;

struct NotificationState {
  NMRecPtr request;
  bool installed;
  uint8_t icon[kIconBytes];
};
NotificationState notification;  // zero-initialised

// FIXME: make the 16 x 16 bitmap and redraw the frame of hwndMain once the
// GDI and window stand-ins exist; until then the frame reads notificationIcon().
void frameChanged() {}

}  // namespace

const uint8_t* notificationIcon() { return notification.installed ? notification.icon : nullptr; }

void releaseNotification() {
  notification.request = nullptr;
  notification.installed = false;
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
  std::memcpy(notification.icon, *icon, tbx::kIconBytes);
  notification.installed = true;
  tbx::frameChanged();
  return noErr;
}

TBXAPI OSErr NMRemove(NMRecPtr nmReqPtr) {
  using tbx::notification;
  if (!notification.installed) return -1;
  notification.installed = false;
  notification.request = nullptr;
  tbx::frameChanged();
  return noErr;
}

}  // extern "C"
