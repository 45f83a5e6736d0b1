// What window creation leaves on the Windows side beyond the window itself:
// the system menu by procID and go-away flag, the class chosen, the
// window-creation hook, and MDI children made through the MDI client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MacWindows.h"
#include "TBXApp.h"
#include "events/events_fixture.h"
#include "session/session.h"
#include "windows/window_records.h"

namespace {

const unsigned char kTitle[] = "\x03" "Doc";
// A behind argument of -1 asks NewWindow to put the window in front of all others.
WindowPtr const kInFront = reinterpret_cast<WindowPtr>(-1);

class WindowCreationTest : public EventsTest {
 protected:
  // The window is settled before it is returned, so the checks run after its creation has been
  // processed.
  WindowPtr open(short procID, bool goAway = true, bool visible = true) {
    Rect bounds{60, 60, 200, 300};
    WindowPtr w = NewWindow(nullptr, &bounds, kTitle, visible, procID, kInFront, goAway, 0);
    settle();
    return w;
  }

  // The buffer starts empty, so a failed GetClassNameA yields an empty name rather than stack
  // bytes.
  static std::string className(WindowPtr w) {
    char name[64] = "";
    GetClassNameA(TBX_GethWnd(w), name, sizeof name);
    return name;
  }

  // Collects each item's command ID in menu order; separators report ID 0, which is why the cases
  // use kSeparator = 0. FALSE fetches the window's current menu without resetting it, and a null
  // menu gives an empty list.
  static std::vector<UINT> systemMenuCommands(WindowPtr w) {
    std::vector<UINT> commands;
    HMENU menu = GetSystemMenu(TBX_GethWnd(w), FALSE);
    for (int i = 0; menu != nullptr && i < GetMenuItemCount(menu); ++i) commands.push_back(GetMenuItemID(menu, i));
    return commands;
  }
};

TEST_F(WindowCreationTest, TheSystemMenuFollowsTheProcIDAndGoAwayFlag) {
  start();
  const UINT kSeparator = 0;
  const struct {
    const char* name;
    short procID;
    bool goAway;
    std::vector<UINT> commands;
  } cases[] = {
      {"document", documentProc, true,
       {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, kSeparator, SC_CLOSE}},
      {"document without close", documentProc, false, {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}},
      {"reduced", noGrowDocProc, true, {SC_MOVE, SC_CLOSE}},
      {"reduced without close", noGrowDocProc, false, {SC_MOVE}},
      {"rounded is reduced", rDocProc + 2, true, {SC_MOVE, SC_CLOSE}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WindowPtr w = open(c.procID, c.goAway);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(systemMenuCommands(w), c.commands);
    // WM_INITMENUPOPUP with TRUE in the high word marks the popup as a system menu, so the window
    // grays its items for its present state before they are read.
    if (c.procID == documentProc) {
      // Opened while not zoomed: Maximize is offered, Restore is not.
      HMENU menu = GetSystemMenu(TBX_GethWnd(w), FALSE);
      SendMessageA(TBX_GethWnd(w), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, TRUE));
      EXPECT_EQ(GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED, 0u);
      EXPECT_NE(GetMenuState(menu, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    }
    DisposeWindow(w);
  }
}

TEST_F(WindowCreationTest, TheClassFollowsTheLookAndTheOneShotSetting) {
  start();
  const struct {
    const char* name;
    short procID;
    bool threeDSetting;
    const char* className;
  } cases[] = {
      {"document", documentProc, false, "TBXSubWndClass"},
      {"movable modal frame", movableDBoxProc, false, "_TBX_THREED_"},
      {"asked for", documentProc, true, "_TBX_THREED_"},
      {"never a floating window", 720, true, "TBXSubWndClass"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The one-shot setting is made just before the window it is meant for; creating that window
    // must use it up, so the read after creation returns 0.
    if (c.threeDSetting) TBX_SystemValue(1, tbx::kSelectorOneShot3DDialogClass, 1);
    WindowPtr w = open(c.procID);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(className(w), c.className);
    // The setting is used up by the window it was set for.
    EXPECT_EQ(TBX_SystemValue(0, tbx::kSelectorOneShot3DDialogClass, 0), 0);
    DisposeWindow(w);
  }
}

// One record per call of the creation hook, keeping just the arguments the test compares.
struct HookCall {
  HWND window;
  std::string className;
  DWORD style;
  BOOL toolboxWindow;
};
// A global because the hook is a plain function with no context argument to carry a pointer to the
// test.
std::vector<HookCall> hookCalls;

// The signature must match what the creation hook is called with; the unnamed arguments are
// ignored. A null class name is stored as an empty string, since constructing std::string from a
// null pointer is undefined.
void recordCreation(HWND window, DWORD, const char* className, const char*, DWORD style, int, int, int, int, HWND,
                    HMENU, HINSTANCE, void*, BOOL toolboxWindow) {
  hookCalls.push_back(HookCall{window, className != nullptr ? className : "", style, toolboxWindow});
}

TEST_F(WindowCreationTest, TheCreationHookSeesEveryToolboxWindow) {
  start();
  hookCalls.clear();
  // The hook's address travels as an intptr_t through the same selector call used for other
  // settings.
  TBX_SystemValue(1, tbx::kSelectorWindowCreationHook, reinterpret_cast<intptr_t>(&recordCreation));
  WindowPtr w = open(zoomDocProc);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(hookCalls.size(), 1u);
  EXPECT_EQ(hookCalls[0].window, TBX_GethWnd(w));
  EXPECT_EQ(hookCalls[0].className, "TBXSubWndClass");
  EXPECT_EQ(hookCalls[0].style, 0x44CD0000u);
  EXPECT_TRUE(hookCalls[0].toolboxWindow);
  DisposeWindow(w);
  // Setting the hook to 0 removes it; the next window created must add no record.
  TBX_SystemValue(1, tbx::kSelectorWindowCreationHook, 0);
  hookCalls.clear();
  DisposeWindow(open(documentProc));
  EXPECT_TRUE(hookCalls.empty());
}

TEST_F(WindowCreationTest, MDIChildrenAreMadeAndDestroyedByTheClient) {
  // The MDI session creates an MDI client, and document windows become its children rather than
  // children of the frame.
  start(kSessionMDI);
  HWND client = tbx::sessionBlock().hwndMDIClient;
  ASSERT_NE(client, nullptr);
  WindowPtr first = open(documentProc);
  ASSERT_NE(first, nullptr);
  HWND firstHandle = TBX_GethWnd(first);
  EXPECT_EQ(GetParent(firstHandle), client);
  EXPECT_EQ(className(first), "TBXSubMDIWndClass");
  EXPECT_NE(tbx::windowInfo(first)->windowFlags & tbx::kWindowMDIChild, 0);
  EXPECT_EQ(FrontWindow(), first);

  // A maximised active child makes the next one maximised too.
  SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(firstHandle), 0);
  ASSERT_TRUE(IsZoomed(firstHandle));
  WindowPtr second = open(documentProc);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(IsZoomed(TBX_GethWnd(second)));
  DisposeWindow(second);
  // Restoring the first child here keeps the later children from being created maximised.
  SendMessageA(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(firstHandle), 0);

  // The one-shot class name of the next child.
  WNDCLASSA own = {};
  // The class uses the library's own window procedure and reserves 32 extra bytes per window; it
  // has to be registered before its name is given as the next child's class.
  own.lpfnWndProc = TBXApp_WindowProc;
  own.hInstance = GetModuleHandleA(nullptr);
  own.cbWndExtra = 32;
  own.lpszClassName = "OwnMDIChild";
  RegisterClassA(&own);
  // The literal has static storage, so the pointer handed over stays valid until the next creation
  // reads it.
  TBX_SystemValue(1, tbx::kSelectorOneShotMDIChildClass, reinterpret_cast<intptr_t>("OwnMDIChild"));
  WindowPtr third = open(documentProc);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(className(third), "OwnMDIChild");
  EXPECT_EQ(TBX_SystemValue(0, tbx::kSelectorOneShotMDIChildClass, 0), 0);
  // The handle is taken before disposal so that afterwards Windows can be asked whether it still
  // exists.
  HWND thirdHandle = TBX_GethWnd(third);
  DisposeWindow(third);
  EXPECT_FALSE(IsWindow(thirdHandle));

  // An invisible child stays hidden.
  WindowPtr hidden = open(documentProc, true, false);
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(IsWindowVisible(TBX_GethWnd(hidden)));
  DisposeWindow(hidden);

  DisposeWindow(first);
  EXPECT_FALSE(IsWindow(firstHandle));
  // With every child disposed, the client reports no active child.
  EXPECT_EQ(SendMessageA(client, WM_MDIGETACTIVE, 0, 0), 0);
}

}  // namespace
