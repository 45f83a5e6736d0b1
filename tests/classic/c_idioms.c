/* What only C accepted: void main, implicit int and definitions in the
   old style, as sources of the classic compilers have them. */
#include <MacTypes.h>
#include <Quickdraw.h>

#include "classic_check.h"

static twice(x) /* implicit int */
short x;
{
  return 2 * x;
}

void main(void) {
  register i;
  InitGraf(&qd.thePort);
  i = twice(21);
  CHECK(i == 42);
  CHECK(qd.thePort != nil);
}
