/* A classic event loop run under the scripted user (event_loop.script):
   clicks and typed keys arrive as events, null events fill the waits,
   and the loop ends on "q" or on the quit command. */
#include <Events.h>
#include <stdio.h>
#include <string.h>

#include "classic_check.h"

void main(void)
{
  EventRecord event;
  Boolean done = false;
  int downs = 0, ups = 0, nulls = 0, n = 0;
  char typed[64];
  Point firstClick = {0, 0};

  FlushEvents(everyEvent, 0);
  while (!done) {
    if (!WaitNextEvent(everyEvent, &event, 1, nil)) {
      ++nulls;
      continue;
    }
    switch (event.what) {
      case mouseDown:
        if (event.where.h == -1) { done = true; break; }  /* the quit command */
        if (downs++ == 0) firstClick = event.where;
        break;
      case mouseUp:
        ++ups;
        break;
      case keyDown:
        if (n < 63) typed[n++] = (char)(event.message & charCodeMask);
        if ((event.message & charCodeMask) == 'q') done = true;
        break;
    }
  }
  typed[n] = 0;
  CHECK(downs == 2);
  CHECK(ups == 2);
  CHECK(firstClick.h == 120 && firstClick.v == 80);
  CHECK(strcmp(typed, "Hi q") == 0);
  CHECK(nulls > 0);
  printf("event loop: %d clicks, typed \"%s\"\n", downs, typed);
}
