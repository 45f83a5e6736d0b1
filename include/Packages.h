/*
 * Packages.h: the package calls. Packages need no loading here, so
 * InitPack and InitAllPacks do nothing; the calls the packages carried
 * are declared in the headers included below.
 */
#ifndef TBX_PACKAGES_H
#define TBX_PACKAGES_H

#include "MacTypes.h"
#include "TextUtils.h"
#include "StandardFile.h"
#include "Lists.h"

enum {
  listMgr = 0,
  dskInit = 2,
  stdFile = 3,
  flPoint = 4,
  trFunc = 5,
  intUtil = 6,
  bdConv = 7,
  editionMgr = 11
};

#ifndef TBX_NO_TOOLBOX_NAMES
#define InitPack(packID) ((void)(packID))
#define InitAllPacks() ((void)0)
#endif

#endif
