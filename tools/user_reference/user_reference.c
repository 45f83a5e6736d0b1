/*
 * Records the messages windows receive for a few scenarios, on the real
 * platform (run under Wine by regenerate.sh). Each scenario prints its
 * name, then one line per message: the window's label and the message's
 * name. Only the messages the stand-in models are printed, so that the
 * comparison is about order, not about messages the stand-in never sends.
 */
#include <stdio.h>
#include <string.h>
#include <windows.h>

static HWND labelled[8];
static const char* labels[8];
static int labelCount;
static int recording;
static const char* nextLabel; /* names the next window first heard from */

static const char* labelOf(HWND w) {
  for (int i = 0; i < labelCount; ++i)
    if (labelled[i] == w) return labels[i];
  return "?";
}

static void label(HWND w, const char* name) {
  if (labelCount < 8) labelled[labelCount] = w, labels[labelCount++] = name;
}

static const char* nameOf(UINT m) {
  switch (m) {
#define NAME(x) \
  case x: return #x;
    NAME(WM_CREATE) NAME(WM_DESTROY) NAME(WM_MOVE) NAME(WM_SIZE) NAME(WM_ACTIVATE) NAME(WM_SETFOCUS)
    NAME(WM_KILLFOCUS) NAME(WM_ENABLE) NAME(WM_PAINT) NAME(WM_CLOSE) NAME(WM_ERASEBKGND) NAME(WM_SHOWWINDOW)
    NAME(WM_ACTIVATEAPP) NAME(WM_MOUSEACTIVATE) NAME(WM_GETMINMAXINFO) NAME(WM_WINDOWPOSCHANGING)
    NAME(WM_WINDOWPOSCHANGED) NAME(WM_NCCREATE) NAME(WM_NCDESTROY) NAME(WM_NCCALCSIZE) NAME(WM_NCPAINT)
    NAME(WM_NCACTIVATE) NAME(WM_KEYDOWN) NAME(WM_KEYUP) NAME(WM_CHAR) NAME(WM_SYSKEYDOWN) NAME(WM_SYSKEYUP)
    NAME(WM_SYSCHAR) NAME(WM_TIMER) NAME(WM_LBUTTONDOWN) NAME(WM_LBUTTONUP) NAME(WM_CAPTURECHANGED)
    NAME(WM_MDIACTIVATE) NAME(WM_CHILDACTIVATE) NAME(WM_USER) NAME(WM_NCLBUTTONDOWN) NAME(WM_SYSCOMMAND)
    NAME(WM_ENTERSIZEMOVE) NAME(WM_EXITSIZEMOVE)
#undef NAME
    default: return NULL;
  }
}

/* WM_NCACTIVATE shows its state, WM_MOUSEACTIVATE its top-level window
 * and hit-test code: what the stand-in has to match beyond the order. */
static void record(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  const char* name = nameOf(m);
  if (nextLabel != NULL && strcmp(labelOf(w), "?") == 0) {
    label(w, nextLabel);
    nextLabel = NULL;
  }
  if (!recording || name == NULL) return;
  if (m == WM_NCACTIVATE)
    printf("%s %s %d\n", labelOf(w), name, wp != 0);
  else if (m == WM_MOUSEACTIVATE)
    printf("%s %s %s %d\n", labelOf(w), name, labelOf((HWND)wp), (int)(short)LOWORD(lp));
  else
    printf("%s %s\n", labelOf(w), name);
}

static LRESULT CALLBACK procedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  record(w, m, wp, lp);
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(w, &ps);
    EndPaint(w, &ps);
    return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

static LRESULT CALLBACK childProcedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  record(w, m, wp, lp);
  return DefMDIChildProcA(w, m, wp, lp);
}

static HWND frameClient;
static LRESULT CALLBACK frameProcedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  record(w, m, wp, lp);
  return DefFrameProcA(w, frameClient, m, wp, lp);
}

static void pump(void) {
  MSG m;
  while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

static void begin(const char* name) {
  pump();
  fflush(stdout);
  printf("= %s\n", name);
  labelCount = 0;
  recording = 1;
}

static void end(void) {
  recording = 0;
  fflush(stdout);
}

/* A real press and release of the left button at a screen point. */
static void click(int x, int y) {
  INPUT in[2];
  memset(in, 0, sizeof in);
  SetCursorPos(x, y);
  pump();
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, in, sizeof(INPUT));
  for (int i = 0; i < 5; ++i) {
    Sleep(20);
    pump();
  }
}

static HWND make(const char* name, DWORD style, int x, int y, HWND parent) {
  nextLabel = name;
  HWND w = CreateWindowExA(0, "Recorder", name, style, x, y, 200, 150, parent, NULL, GetModuleHandleA(NULL), NULL);
  label(w, name);
  return w;
}

int main(void) {
  WNDCLASSA wc = {0};
  wc.lpfnWndProc = procedure;
  wc.hInstance = GetModuleHandleA(NULL);
  wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
  wc.lpszClassName = "Recorder";
  RegisterClassA(&wc);
  wc.lpfnWndProc = childProcedure;
  wc.lpszClassName = "RecorderChild";
  RegisterClassA(&wc);
  wc.lpfnWndProc = frameProcedure;
  wc.lpszClassName = "RecorderFrame";
  RegisterClassA(&wc);

  /* Creating a hidden window, showing it, destroying it with a child. */
  begin("create");
  HWND a = make("a", WS_OVERLAPPEDWINDOW, 10, 10, NULL);
  end();
  begin("show");
  label(a, "a");
  ShowWindow(a, SW_SHOW);
  end();
  begin("child");
  label(a, "a");
  HWND c = make("c", WS_CHILD | WS_VISIBLE, 0, 0, a);
  end();
  begin("move");
  label(a, "a");
  label(c, "c");
  SetWindowPos(a, NULL, 30, 40, 250, 160, SWP_NOZORDER | SWP_NOACTIVATE);
  end();
  begin("paint");
  label(a, "a");
  label(c, "c");
  InvalidateRect(a, NULL, TRUE);
  UpdateWindow(a);
  end();
  begin("timer-and-posted");
  label(a, "a");
  SetTimer(a, 1, 10, NULL);
  Sleep(50);
  PostMessageA(a, WM_USER, 0, 0);
  {
    MSG m;
    int n = 0;
    while (n < 2 && GetMessageA(&m, NULL, 0, 0)) {
      if (m.message == WM_TIMER || m.message == WM_USER) ++n;
      DispatchMessageA(&m);
    }
  }
  KillTimer(a, 1);
  end();
  begin("capture");
  label(a, "a");
  label(c, "c");
  SetCapture(a);
  SetCapture(c);
  ReleaseCapture();
  end();
  begin("second-window");
  label(a, "a");
  HWND b = make("b", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 10, NULL);
  end();
  begin("activate");
  label(a, "a");
  label(b, "b");
  SetActiveWindow(a);
  end();
  begin("destroy");
  label(a, "a");
  label(b, "b");
  label(c, "c");
  DestroyWindow(a);
  end();
  DestroyWindow(b);

  /* MDI: a frame, its client, two children; activation moves between them. */
  HWND frame = CreateWindowExA(0, "RecorderFrame", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, NULL,
                               NULL, wc.hInstance, NULL);
  CLIENTCREATESTRUCT ccs = {NULL, 100};
  frameClient = CreateWindowExA(0, "MDICLIENT", NULL, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 480, 360, frame,
                                NULL, wc.hInstance, &ccs);
  MDICREATESTRUCTA mcs = {"RecorderChild", "one", wc.hInstance, 0, 0, 200, 150, 0, 0};
  HWND one = (HWND)SendMessageA(frameClient, WM_MDICREATE, 0, (LPARAM)&mcs);
  mcs.szTitle = "two";
  begin("mdi-create");
  label(one, "one");
  nextLabel = "two";
  HWND two = (HWND)SendMessageA(frameClient, WM_MDICREATE, 0, (LPARAM)&mcs);
  end();
  begin("mdi-activate");
  label(one, "one");
  label(two, "two");
  SendMessageA(frameClient, WM_MDIACTIVATE, (WPARAM)one, 0);
  end();
  DestroyWindow(frame);
  pump();

  /* Child windows with captions inside an active frame: clicks on the
   * client and the caption of the back one, then on the front one. The
   * front one overlaps the back one's right part only. */
  HWND host = make("host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, NULL);
  SetWindowPos(host, NULL, 20, 20, 420, 320, SWP_NOZORDER);
  DWORD childStyle = WS_CHILD | WS_CAPTION | WS_VISIBLE | WS_CLIPSIBLINGS;
  HWND back = make("back", childStyle, 10, 10, host);
  HWND front = make("front", childStyle, 120, 60, host);
  SetForegroundWindow(host);
  SetActiveWindow(host);
  pump();
  /* Points left of and above the front one. */
  POINT backClient = {40, 30}, backCaption = {0, 0}, frontClient = {60, 60}, hostClient = {380, 250};
  ClientToScreen(host, &hostClient);
  ClientToScreen(back, &backClient);
  ClientToScreen(front, &frontClient);
  {
    RECT r;
    GetWindowRect(back, &r);
    backCaption.x = r.left + 40;
    backCaption.y = r.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 2;
  }
  {
    /* Each click starts with the front one on top again. */
    struct {
      const char* name;
      POINT at;
    } clicks[] = {{"child-click-client", backClient},
                  {"child-click-caption", backCaption},
                  {"child-click-front", frontClient},
                  {"active-frame-click", hostClient}};
    for (int i = 0; i < 4; ++i) {
      SetWindowPos(front, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      begin(clicks[i].name);
      label(host, "host"), label(back, "back"), label(front, "front");
      click(clicks[i].at.x, clicks[i].at.y);
      end();
    }
  }
  DestroyWindow(host);
  pump();
  return 0;
}
