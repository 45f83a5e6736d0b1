/*
 * MacHeaders.h: every classic header at once, for sources that include
 * nothing and relied on the development environment's prefix. Give it to
 * the compiler with -include MacHeaders.h (tbx_add_application does so on
 * request).
 */
#ifndef TBX_MACHEADERS_H
#define TBX_MACHEADERS_H

#include "ConditionalMacros.h"
#include "MacTypes.h"
#include "MixedMode.h"
#include "MacErrors.h"
#include "MacMemory.h"
#include "OSUtils.h"
#include "Gestalt.h"
#include "Traps.h"
#include "Resources.h"
#include "Files.h"
#include "Devices.h"
#include "Quickdraw.h"
#include "QuickdrawText.h"
#include "Fonts.h"
#include "FixMath.h"
#include "ToolUtils.h"
#include "TextUtils.h"
#include "PLStringFuncs.h"
#include "Script.h"
#include "Icons.h"
#include "Events.h"
#include "MacWindows.h"
#include "Menus.h"
#include "Controls.h"
#include "TextEdit.h"
#include "Dialogs.h"
#include "Lists.h"
#include "StandardFile.h"
#include "Packages.h"
#include "Printing.h"
#include "Scrap.h"
#include "Desk.h"
#include "SegLoad.h"
#include "Processes.h"
#include "Notification.h"
#include "Sound.h"
#include "LowMem.h"
#include "Values.h"

#endif
