/* The idioms a classic source meets before it reaches the managers:
   pascal procedures, nil, TRUE and FALSE, routine descriptors made from
   plain procedures, the desk-accessory and segment calls, C and Pascal
   string conversions, the older routine names and headers under their
   older names. */
#include <Types.h>
#include <Memory.h>
#include <QuickDraw.h>
#include <Resources.h>
#include <GestaltEqu.h>
#include <Values.h>
#include <MixedMode.h>
#include <Desk.h>
#include <SegLoad.h>
#include <Packages.h>
#include <Dialogs.h>
#include <Strings.h>
#include <string.h>

#include "classic_check.h"

static short growCalls;

static pascal long MyGrowZone(Size cbNeeded) {
  ++growCalls;
  return cbNeeded > 0 ? 0 : 0;
}

static pascal void MyFilter(void) {}

int main(void) {
  Handle h;
  Ptr p;
  RgnHandle rgn;
  GrowZoneUPP grow = NewGrowZoneProc(MyGrowZone);
  UniversalProcPtr routine = NewRoutineDescriptor((ProcPtr)MyFilter, 0, GetCurrentISA());
  Boolean handled;
  long response = 0;
  char text[16] = "names";
  StringPtr pascalText;

  InitGraf(&qd.thePort);
  InitPack(stdFile);
  InitAllPacks();
  MaxApplZone();
  MoreMasters();

  CHECK(TRUE == 1 && FALSE == 0 && nil == 0);
  CHECK(MAXSHORT == 32767 && MINLONG < 0 && MAXLONG == 2147483647L);
  CHECK(grow == MyGrowZone);
  CHECK(routine == (UniversalProcPtr)MyFilter);
  CHECK(NewModalFilterProc(MyFilter) == MyFilter && NewUserItemProc(MyFilter) == MyFilter);
  SetGrowZone(grow);
  SetGrowZone(nil);
  DisposeRoutineDescriptor(routine);

  h = NewHandle(16);
  p = NewPtr(16);
  CHECK(h != nil && p != nil && MemError() == noErr);
  DisposHandle(h);
  DisposPtr(p);
  CHECK(MemError() == noErr);
  ResrvMem(64);
  CHECK(ApplicZone() == ApplicationZone());

  rgn = NewRgn();
  SetRectRgn(rgn, 0, 0, 4, 4);
  CHECK(!EmptyRgn(rgn));
  DisposRgn(rgn);

  CHECK(Gestalt(gestaltSystemVersion, &response) == noErr && response > 0);

  pascalText = c2pstr(text);
  CHECK(pascalText[0] == 5 && pascalText[1] == 'n' && pascalText[5] == 's');
  CHECK(strcmp(p2cstr(pascalText), "names") == 0);
  CHECK(strcmp(PtoCstr(CtoPstr(text)), "names") == 0);

  SystemTask();
  handled = SystemEdit(2);
  CHECK(handled == FALSE);
  SystemClick(nil, nil);
  CHECK(OpenDeskAcc("\pCalculator") == 0);
  UnloadSeg(MyFilter);
  return 0;
}
