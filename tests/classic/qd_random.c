/* A program with its own QuickDraw globals: its qd takes the place of the
   library's, InitGraf fills it through the globals the start-up bound, and
   Random draws from the seed the program puts in qd.randSeed. */
#include <Quickdraw.h>
#include <ToolUtils.h>

#include "classic_check.h"

QDGlobals qd;

int main(void) {
  short first[3];
  short i;

  InitGraf(&qd.thePort);
  CHECK(qd.thePort != nil);
  CHECK(qd.screenBits.bounds.bottom > 0 && qd.screenBits.bounds.right > 0);
  CHECK(qd.black.pat[7] == 0xFF && qd.ltGray.pat[0] == 0x88 && qd.dkGray.pat[0] == 0x77);

  /* The minimal standard generator from seed 1: 16807, 282475249, ... */
  qd.randSeed = 1;
  for (i = 0; i < 3; ++i) first[i] = Random();
  CHECK(first[0] == (short)(16807L >> 14));
  CHECK(first[1] == (short)(282475249L >> 14));
  CHECK(qd.randSeed == 1622650073L);

  /* Seeding again repeats the sequence. */
  qd.randSeed = 1;
  for (i = 0; i < 3; ++i) CHECK(Random() == first[i]);

  /* A program that never seeds gets a sequence, not zeros. */
  qd.randSeed = 0;
  CHECK(Random() != 0 || Random() != 0);
  CHECK(qd.randSeed != 0);
  return 0;
}
