/*
 * Headless message boxes, beeps and window flashes: each is recorded and
 * printed to the standard error stream; a message box is answered at once
 * by a test's script or by its default button.
 */
#include <cstdio>
#include <vector>

#include "user/user_control.h"
#include "winuser.h"

namespace win {
namespace {

struct UserRecord {
  std::vector<MessageBoxRecord> boxes;
  std::vector<int> script;  // answers still to give, next first
  size_t nextScripted = 0;
  std::vector<UINT> beeps;
  std::vector<HWND> flashes;
};

UserRecord& record() {
  static UserRecord* instance = new UserRecord;  // lives for the process
  return *instance;
}

// The button that a press of Enter would choose.
int defaultAnswer(UINT type) {
  static const int kButtons[][3] = {
      {IDOK, IDOK, IDOK},           {IDOK, IDCANCEL, IDCANCEL},   {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL},      {IDYES, IDNO, IDNO},          {IDRETRY, IDCANCEL, IDCANCEL},
  };
  UINT kind = type & MB_TYPEMASK;
  if (kind > 5) kind = 0;
  UINT button = (type & MB_DEFMASK) >> 8;
  if (button > 2) button = 0;
  return kButtons[kind][button];
}

}  // namespace

const std::vector<MessageBoxRecord>& messageBoxes() { return record().boxes; }

void scriptMessageBoxAnswers(const std::vector<int>& answers) {
  record().script = answers;
  record().nextScripted = 0;
}

const std::vector<UINT>& beeps() { return record().beeps; }
const std::vector<HWND>& flashes() { return record().flashes; }

void clearUserRecord() {
  UserRecord& r = record();
  r.boxes.clear();
  r.script.clear();
  r.nextScripted = 0;
  r.beeps.clear();
  r.flashes.clear();
}

}  // namespace win

extern "C" {

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  win::UserRecord& r = win::record();
  int answer = win::defaultAnswer(type);
  if (r.nextScripted < r.script.size()) answer = r.script[r.nextScripted++];
  // A null caption reads "Error" on the platform.
  win::MessageBoxRecord box{owner, text != nullptr ? text : "", caption != nullptr ? caption : "Error", type, answer};
  std::fprintf(stderr, "MessageBox [%s] %s -> %d\n", box.caption.c_str(), box.text.c_str(), answer);
  r.boxes.push_back(box);
  return answer;
}

BOOL WINAPI MessageBeep(UINT type) {
  win::record().beeps.push_back(type);
  std::fputs("MessageBeep\n", stderr);
  return TRUE;
}

BOOL WINAPI FlashWindow(HWND window, BOOL invert) {
  win::record().flashes.push_back(window);
  return FALSE;
}

}  // extern "C"
