/*
 * Hooks of the stand-in (SetWindowsHookExA, UnhookWindowsHookEx,
 * CallNextHookEx). Each hook is a handle-table object in its thread's chain;
 * whatever raises a hook kind (the message pump, tests) calls the newest hook
 * first.
 */
#include <vector>

#include "kernel/object_table.h"
#include "user/user_control.h"
#include "winbase.h"
#include "winuser.h"

namespace win {
namespace {

struct Hook : Object {
  static constexpr ObjectKind kKind = ObjectKind::Hook;
  Hook(int id, HOOKPROC p, DWORD t) : Object(kKind), idHook(id), procedure(p), thread(t) {}
  bool close() override;
  int idHook;
  HOOKPROC procedure;
  DWORD thread;
  uint32_t handle = 0;  // set once inserted; close() runs after the slot is freed
};

// Installed hooks, oldest first.
std::vector<uint32_t>& chain() {
  static auto* instance = new std::vector<uint32_t>;  // lives for the process
  return *instance;
}

void noteInstalledKinds() {
  uint32_t kinds = 0;
  for (uint32_t h : chain()) {
    auto* hook = static_cast<Hook*>(lookupObject(h, ObjectKind::Hook));
    if (hook != nullptr) kinds |= 1u << (hook->idHook + 1);
  }
  installedHookKinds = kinds;
}

bool Hook::close() {
  std::vector<uint32_t>& c = chain();
  for (size_t i = 0; i < c.size(); ++i) {
    if (c[i] == handle) {
      c.erase(c.begin() + static_cast<long>(i));
      break;
    }
  }
  // This hook's slot is already free, so it no longer counts.
  noteInstalledKinds();
  return true;
}

// The next hook of the same kind and thread older than position `from`.
Hook* olderHook(int idHook, DWORD thread, size_t from) {
  std::vector<uint32_t>& c = chain();
  while (from-- > 0) {
    auto* h = static_cast<Hook*>(lookupObject(c[from], ObjectKind::Hook));
    if (h != nullptr && h->idHook == idHook && h->thread == thread) return h;
  }
  return nullptr;
}

size_t positionOf(const Hook* hook) {
  std::vector<uint32_t>& c = chain();
  for (size_t i = 0; i < c.size(); ++i)
    if (lookupObject(c[i], ObjectKind::Hook) == hook) return i;
  return 0;
}

}  // namespace

LRESULT callHooks(int idHook, int code, WPARAM wParam, LPARAM lParam) {
  Hook* newest = olderHook(idHook, GetCurrentThreadId(), chain().size());
  return newest != nullptr ? newest->procedure(code, wParam, lParam) : 0;
}

bool cbtRefuses(int code, WPARAM wParam, LPARAM lParam) {
  return hooksInstalled(WH_CBT) && callHooks(WH_CBT, code, wParam, lParam) != 0;
}

int hookCount(int idHook) {
  int n = 0;
  for (uint32_t h : chain()) {
    auto* hook = static_cast<Hook*>(lookupObject(h, ObjectKind::Hook));
    if (hook != nullptr && hook->idHook == idHook) ++n;
  }
  return n;
}

}  // namespace win

extern "C" {

HHOOK WINAPI SetWindowsHookExA(int idHook, HOOKPROC procedure, HINSTANCE module, DWORD threadId) {
  if (procedure == nullptr || idHook < WH_MSGFILTER || idHook > 14) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* hookObject = new win::Hook(idHook, procedure, threadId != 0 ? threadId : GetCurrentThreadId());
  uint32_t handle = win::insertObject(hookObject);
  if (handle == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  hookObject->handle = handle;
  win::chain().push_back(handle);
  win::noteInstalledKinds();
  return win::makeHandle<HHOOK>(handle);
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hook) {
  if (win::lookup<win::Hook>(hook) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return win::removeObject(win::handleValue(hook)) ? TRUE : FALSE;
}

LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  win::Hook* current = win::lookup<win::Hook>(hook);
  if (current == nullptr) return 0;
  win::Hook* next = win::olderHook(current->idHook, current->thread, win::positionOf(current));
  return next != nullptr ? next->procedure(code, wParam, lParam) : 0;
}

BOOL WINAPI CallMsgFilterA(LPMSG message, int code) {
  if (message == nullptr || !win::hooksInstalled(WH_MSGFILTER)) return FALSE;
  return win::callHooks(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(message)) != 0 ? TRUE : FALSE;
}

}  // extern "C"
