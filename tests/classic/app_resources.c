/* A program with its own resource file: tbx_add_application put the file
   beside the executable under the name the library looks for, and the
   program reads its resources under their classic names. */
#include <Resources.h>
#include <TextUtils.h>
#include <string.h>

#include "classic_check.h"

int main(void) {
  Handle h;
  StringHandle s;

  CHECK(InitResources() > 0);
  h = GetResource('STR ', 1);
  CHECK(h != nil && ResError() == noErr);
  if (h != nil) {
    CHECK((*h)[0] == 9 && memcmp(*h + 1, "preloaded", 9) == 0);
    CHECK(SizeResource(h) == 10);
    LoadResource(h);
    CHECK(ResError() == noErr);
    ReleaseResource(h);
  }
  s = GetString(1);
  CHECK(s != nil && (*s)[0] == 9);
  CHECK(GetResource('TEXT', 5) != nil);
  CHECK(GetResource('TEXT', 6) == nil && ResError() == resNotFound);
  return 0;
}
