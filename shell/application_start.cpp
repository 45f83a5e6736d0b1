/*
 * The shell's start-up and shutdown around the application's Toolbox main:
 * the session's window classes, the frame window, the session and its
 * globals, and the application's resource file, found by the library's
 * name rule (the executable's name with ".RSR").
 */
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Resources.h"
#include "TBXApp.h"
#include "shell_windows.h"

namespace tbxapp {

ShellWindows& shellWindows() {
  static ShellWindows windows;  // zero-initialised
  return windows;
}

namespace {

constexpr const char* kMainClass = "TBXMainWndClass";
constexpr const char* kSubClass = "TBXSubWndClass";
constexpr const char* kSubMDIClass = "TBXSubMDIWndClass";
// Three-dimensional dialog-style windows.
constexpr const char* kThreeDClass = "_TBX_THREED_";
// Identifiers of MDI children start here, clear of the application's menu
// commands.
constexpr UINT kFirstMDIChildId = 0xFF00;
constexpr const char* kSystemResourceFile = "TBXPORT.RSR";
// Extra bytes of a Toolbox window: the window pointer and flags the
// library keeps there.
constexpr int kWindowExtraBytes = 32;

bool fileBesideApplication(const char* name) {
  char path[256];
  TBX_MakeAppPathName(path, name);
  return access(path, R_OK) == 0;
}

const char* applicationTitle() {
  static char title[256];
  char path[256];
  TBX_MakeAppPathName(path, ".");
  const char* slash = std::strrchr(path, '\\');
  std::snprintf(title, sizeof title, "%s", slash != nullptr ? slash + 1 : path);
  size_t n = std::strlen(title);
  if (n > 0 && title[n - 1] == '.') title[n - 1] = '\0';
  return title;
}

}  // namespace
}  // namespace tbxapp

extern "C" void TBXApp_Configure(TBX_SessionBlock* session, TBX_GlobalsBlock* globals) __attribute__((weak));

using namespace tbxapp;

extern "C" {

void TBXApp_RegisterClasses(HINSTANCE instance) {
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = TBXApp_WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.cbWndExtra = kWindowExtraBytes;
  for (const char* name : {kMainClass, kSubClass, kSubMDIClass, kThreeDClass}) {
    WNDCLASSA existing;
    if (GetClassInfoA(instance, name, &existing)) continue;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
  }
}

HWND TBXApp_Start(const char* commandLine, UInt32 flags) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  TBXApp_RegisterClasses(instance);
  ShellWindows& windows = shellWindows();
  windows.frame = CreateWindowExA(0, kMainClass, applicationTitle(), WS_OVERLAPPEDWINDOW, 0, 0,
                                  GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                  instance, nullptr);
  if (windows.frame == nullptr) return nullptr;

  TBX_SessionBlock session = {};
  session.size = sizeof session;
  session.hInstance = instance;
  session.hwndMain = windows.frame;
  session.hwndMDIClient = windows.client;
  session.flags = flags;
  session.commandLine = commandLine != nullptr ? commandLine : "";
  session.mainClassName = kMainClass;
  session.subClassName = kSubClass;
  session.subMDIClassName = kSubMDIClass;
  // Without the library's system resource file only the application's is opened.
  session.systemResFileName = fileBesideApplication(kSystemResourceFile) ? kSystemResourceFile : "";
  TBX_GlobalsBlock globals = {};
  globals.size = sizeof globals;
  if (TBXApp_Configure != nullptr) TBXApp_Configure(&session, &globals);
  session.hwndMain = windows.frame;
  // An MDI session's Toolbox windows live in an MDI client filling the
  // frame; the frame's default procedure keeps it sized.
  if ((session.flags & kSessionMDI) != 0 && session.hwndMDIClient == nullptr) {
    CLIENTCREATESTRUCT create{nullptr, kFirstMDIChildId};
    RECT area;
    GetClientRect(windows.frame, &area);
    windows.client = CreateWindowExA(0, "MDIClient", "", WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, area.right,
                                     area.bottom, windows.frame, nullptr, instance, &create);
    session.hwndMDIClient = windows.client;
  }
  TBX_InitSession(&session);
  TBX_InitGlobals(&globals);
  if (fileBesideApplication(".RSR")) InitResources();

  ShowWindow(windows.frame, SW_SHOW);
  UpdateWindow(windows.frame);
  return windows.frame;
}

void TBXApp_Stop(void) {
  TBX_ExitSession();
  ShellWindows& windows = shellWindows();
  if (windows.frame != nullptr && IsWindow(windows.frame)) DestroyWindow(windows.frame);
  windows = ShellWindows{};
  // The frame's destruction asked for a quit that nobody will take now.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

int TBXApp_Run(int argc, char** argv, void (*toolboxMain)(void)) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  if (TBXApp_Start(commandLine.c_str(), 0) == nullptr) return 1;
  if (toolboxMain != nullptr) toolboxMain();
  TBXApp_Stop();
  return 0;
}

}  // extern "C"
