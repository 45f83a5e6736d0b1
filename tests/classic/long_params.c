/* Classic declarations meet 32-bit out-parameters: long and unsigned long
   variables (64 bits here) get whole values from the clock, Gestalt and the
   File Manager, and Pascal string literals reach the calls as such. */
#include <Files.h>
#include <Gestalt.h>
#include <MacMemory.h>
#include <OSUtils.h>
#include <TextUtils.h>

#include "classic_check.h"

#define kGarbage ((long)0x5A5A5A5A5A5A5A5AL)

static unsigned char kTitle[] = "\pClassic";
static Str31 kNames[] = {"\pone", "\pthree"};

int main(void) {
  unsigned long secs = (unsigned long)kGarbage;
  long signedSecs = kGarbage;
  UInt32 secs32 = 0;
  long response = kGarbage;
  SInt32 response32 = 0;
  unsigned long finalTicks = (unsigned long)kGarbage;
  short refNum = 0;
  long count;
  long pos = kGarbage;
  unsigned long eof = (unsigned long)kGarbage;
  char data[8];
  ConstStr255Param name = "\pclassic.dat";

  /* Pascal strings: the length byte first, then the characters. */
  CHECK(kTitle[0] == 7 && kTitle[1] == 'C' && sizeof kTitle == 9);
  CHECK(kNames[1][0] == 5 && kNames[1][5] == 'e');
  CHECK(name[0] == 11);
  CHECK(EqualString("\pTOOLBOX", "\ptoolbox", false, true));
  CHECK(!EqualString("\pa\x41", "\pab", true, true));

  {
    /* Both spellings of a memory figure get the whole figure, and a 32-bit
       one gets no more than its four bytes. */
    long total = kGarbage, contig = kGarbage;
    struct { Size figure; SInt32 after; } guarded = {0, 0x11223344};
    PurgeSpace(&total, &contig);
    CHECK(total >= 0 && total <= 0x7FFFFFFFL && contig >= 0 && contig <= 65536);
    PurgeSpace(&guarded.figure, &contig);
    CHECK(guarded.figure == total && guarded.after == 0x11223344);
  }
  GetDateTime(&secs);
  GetDateTime(&secs32);
  GetDateTime(&signedSecs);
  /* Whole variables: no garbage above 32 bits; a long reads as it did on a
     machine whose long was 32 bits. */
  CHECK(secs <= 0xFFFFFFFFUL && secs32 - secs <= 2 && secs > 3000000000UL);
  CHECK(signedSecs == (long)(SInt32)(UInt32)signedSecs && signedSecs < 0);

  CHECK(Gestalt(gestaltSystemVersion, &response) == noErr);
  Gestalt(gestaltSystemVersion, &response32);
  CHECK(response == response32 && response > 0);
  response = kGarbage;
  CHECK(Gestalt('????', &response) != noErr && response == 0);

  Delay(1, &finalTicks);
  CHECK(finalTicks <= 0xFFFFFFFFUL);

  CHECK(Create(name, 0, 'TBXC', 'TEXT') == noErr);
  CHECK(FSOpen(name, 0, &refNum) == noErr);
  count = 5;
  CHECK(FSWrite(refNum, &count, "abcde") == noErr && count == 5);
  CHECK(GetFPos(refNum, &pos) == noErr && pos == 5);
  CHECK(GetEOF(refNum, &eof) == noErr && eof == 5);
  CHECK(SetFPos(refNum, fsFromStart, 1) == noErr);
  count = 8;
  CHECK(FSRead(refNum, &count, data) == eofErr && count == 4);
  CHECK(data[0] == 'b' && data[3] == 'e');
  CHECK(FSClose(refNum) == noErr);
  CHECK(FSDelete(name, 0) == noErr);
  return 0;
}
