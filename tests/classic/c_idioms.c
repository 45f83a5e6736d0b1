/* What only C accepted: void main, implicit int and definitions in the
   old style, as sources of the classic compilers have them; built as C89,
   where long out-parameters go through GCC's builtins rather than
   _Generic. */
#include <MacTypes.h>
#include <Quickdraw.h>
#include <Gestalt.h>
#include <OSUtils.h>

#include "classic_check.h"

static twice(x) /* implicit int */
short x;
{
  return 2 * x;
}

void main(void) {
  register i;
  long response = (long)0x5A5A5A5A5A5A5A5AL;
  unsigned long secs = (unsigned long)0x5A5A5A5A5A5A5A5AL;

  InitGraf(&qd.thePort);
  i = twice(21);
  CHECK(i == 42);
  CHECK(qd.thePort != nil);

  CHECK(Gestalt(gestaltSystemVersion, &response) == noErr);
  CHECK(response > 0 && response <= 0x7FFFFFFFL);
  GetDateTime(&secs);
  CHECK(secs > 3000000000UL && secs <= 0xFFFFFFFFUL);
}
