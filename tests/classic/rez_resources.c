/* A program whose resources come only as resource source: the build
   compiled rez_resources.r beside it, and it reads them as it would from a
   resource file made by the classic tools. */
#include <MacMemory.h>
#include <Resources.h>
#include <TextUtils.h>
#include <string.h>

#include "classic_check.h"

int main(void) {
  Str255 text;
  Handle menu, window;

  CHECK(InitResources() > 0);
  GetIndString(text, 128, 2);
  CHECK(text[0] == 13 && memcmp(text + 1, "Save changes?", 13) == 0);
  menu = GetResource('MENU', 129);
  CHECK(menu != nil && ResError() == noErr);
  if (menu != nil) {
    /* menuID, then after width, height, procedure and the enable flags,
       the title "File". */
    CHECK(*(short*)*menu == 129);
    CHECK((*menu)[14] == 4 && memcmp(*menu + 15, "File", 4) == 0);
  }
  window = GetResource('WIND', 128);
  CHECK(window != nil && GetHandleSize(window) >= 19);
  if (window != nil) {
    Rect* bounds = (Rect*)*window;
    CHECK(bounds->top == 40 && bounds->left == 40 && bounds->bottom == 240 && bounds->right == 340);
  }
  return 0;
}
