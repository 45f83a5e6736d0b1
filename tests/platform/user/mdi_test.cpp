// MDI: children created through the client, the active child, cycling,
// maximizing inside the client, and the keys TranslateMDISysAccel takes.
#include "user_test_util.h"

namespace {

using usertest::WindowTest;

// The MDI client handle that frameProcedure passes to DefFrameProcA; SetUp assigns it only after
// the frame window has been created.
HWND client;
LRESULT CALLBACK frameProcedure(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefFrameProcA(w, client, m, wp, lp); }

class Mdi : public WindowTest {
 protected:
  HWND frame = nullptr;
  void SetUp() override {
    WindowTest::SetUp();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = frameProcedure;
    wc.lpszClassName = "MdiFrame";
    RegisterClassA(&wc);
    wc.lpfnWndProc = DefMDIChildProcA;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "MdiDocument";
    RegisterClassA(&wc);
    frame = CreateWindowExA(0, "MdiFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                            nullptr, nullptr, nullptr);
    // The second member is the first child ID, so the client numbers its children from 500; the
    // test expects 500 and then 501.
    CLIENTCREATESTRUCT ccs = {nullptr, 500};
    RECT r;
    GetClientRect(frame, &r);
    client = CreateWindowExA(0, "MDIClient", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, r.right,
                             r.bottom, frame, nullptr, nullptr, &ccs);
  }
  void TearDown() override {
    WindowTest::TearDown();
    UnregisterClassA("MdiFrame", nullptr);
    UnregisterClassA("MdiDocument", nullptr);
  }
  HWND document(const char* title) {
    // CW_USEDEFAULT for position and size leaves placement to the client, and the test expects
    // each new child to be cascaded to the right of the one before.
    MDICREATESTRUCTA cs = {"MdiDocument", title, nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};
    return reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&cs)));
  }
  // WM_MDIGETACTIVE writes the maximized flag through lParam when it is given, and nullptr skips
  // that.
  HWND active(BOOL* maximized = nullptr) {
    return reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
  }
};

TEST_F(Mdi, ChildrenActivateCycleAndClose) {
  ASSERT_NE(client, nullptr);
  HWND one = document("one");
  HWND two = document("two");
  ASSERT_TRUE(one && two);
  EXPECT_EQ(GetParent(one), client);
  EXPECT_EQ(GetDlgCtrlID(one), 500);
  EXPECT_EQ(GetDlgCtrlID(two), 501);
  // The child created last becomes active and takes the keyboard focus.
  EXPECT_EQ(active(), two);
  EXPECT_EQ(GetFocus(), two);
  RECT a, b;
  GetWindowRect(one, &a);
  GetWindowRect(two, &b);
  EXPECT_GT(b.left, a.left);  // cascaded

  // With two children, moving on from the active "two" lands on "one".
  SendMessageA(client, WM_MDINEXT, 0, 0);
  EXPECT_EQ(active(), one);
  SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(two), 0);
  EXPECT_EQ(active(), two);

  SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(two), 0);
  BOOL maximized = FALSE;
  EXPECT_EQ(active(&maximized), two);
  EXPECT_TRUE(maximized);
  RECT inClient;
  GetClientRect(two, &inClient);
  RECT area;
  GetClientRect(client, &area);
  // Only the right edges are compared, because the bottom also depends on where the maximized
  // child's frame ends.
  EXPECT_EQ(inClient.right, area.right);  // the client area fills the MDI client
  SendMessageA(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(two), 0);
  EXPECT_FALSE(IsZoomed(two));

  // Ctrl+F4 closes the active child; the other becomes active.
  win::injectKey(VK_CONTROL, true);
  win::injectKey(VK_F4, true);
  MSG m;
  // Each message is offered to TranslateMDISysAccel first, so the Ctrl+F4 key-down closes the
  // active child instead of being dispatched as a key.
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
    if (!TranslateMDISysAccel(client, &m)) DispatchMessageA(&m);
  EXPECT_FALSE(IsWindow(two));
  EXPECT_EQ(active(), one);
  // Destroying the last remaining child leaves the client with no active child.
  SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(one), 0);
  EXPECT_FALSE(IsWindow(one));
  EXPECT_EQ(active(), nullptr);
}

}  // namespace
