/*
 * Menus.h: the Menu Manager. Its calls and records come with the manager;
 * the Toolbox names of the calls exported under shortened names, and the
 * older names, are mapped here.
 */
#ifndef TBX_MENUS_H
#define TBX_MENUS_H

#include "MacTypes.h"
#include "Quickdraw.h"
#include "Events.h"
#include "Fonts.h"

TBX_EXTERN_C_BEGIN

enum {
  noMark = 0, /* checkMark and the other marks come with Fonts.h */
  hMenuCmd = 0x1B, /* keyEquivalent of a hierarchical item */
  hierMenu = -1,   /* InsertMenu's beforeID for the hierarchical list */
  mDrawMsg = 0,
  mChooseMsg = 1,
  mSizeMsg = 2,
  mPopUpMsg = 3,
  textMenuProc = 0
};

#pragma pack(push, 2)
/* A menu record; menuData holds the title, then each item's text and four
   bytes (icon, keyEquivalent, mark, style), then a zero byte. menuProc is a
   32-bit identifier of the definition's handle (0 for the standard menu). */
typedef struct MenuInfo {
  short menuID;
  short menuWidth;
  short menuHeight;
  UInt32 menuProc;
  SInt32 enableFlags;
  Str255 menuData;
} MenuInfo;
#pragma pack(pop)
typedef MenuInfo* MenuPtr;
typedef MenuPtr* MenuHandle;
typedef MenuHandle MenuRef;
/* A menu definition: draws (mDrawMsg), chooses (mChooseMsg), sizes
   (mSizeMsg) and places (mPopUpMsg) its menu. Registered as 'MDEF' code
   resources with TBX_CodeResource and named by a 'MENU' resource. */
typedef pascal void (*MenuDefProcPtr)(short message, MenuHandle theMenu, Rect* menuRect, Point hitPt,
                                      short* whichItem);
typedef MenuDefProcPtr MenuDefUPP;

EXTERN_API(void) InitMenus(void);
EXTERN_API(MenuHandle) NewMenu(short menuID, ConstStr255Param menuTitle);
EXTERN_API(MenuHandle) GetMen(short resourceID);
EXTERN_API(Handle) GetNewMBar(short menuBarID);
EXTERN_API(Handle) GetMenuBar(void);
EXTERN_API(void) SetMenuBar(Handle menuList);
EXTERN_API(void) ClearMenuBar(void);
EXTERN_API(void) InsertMen(MenuHandle theMenu, short beforeID);
EXTERN_API(void) DeleteMen(short menuID);
EXTERN_API(void) DrawMenuBa(void);
EXTERN_API(void) InvalMenuBar(void);
EXTERN_API(void) FlashMenuBar(short menuID);
EXTERN_API(void) HiliteMenu(short menuID);
EXTERN_API(MenuHandle) GetMenuHandle(short menuID);
EXTERN_API(short) GetMBarHeight(void);
EXTERN_API(void) DisposeMenu(MenuHandle theMenu);
EXTERN_API(void) AppendMen(MenuHandle menu, ConstStr255Param data);
EXTERN_API(void) InsertMenuIte(MenuHandle theMenu, ConstStr255Param itemString, short afterItem);
EXTERN_API(void) InsMenuItem(MenuHandle theMenu, ConstStr255Param itemString, short afterItem);
EXTERN_API(void) AppendResMenu(MenuHandle theMenu, ResType theType);
EXTERN_API(void) TBX_AddResFontMenu(MenuHandle theMenu, Boolean outline);
EXTERN_API(short) CountMItems(MenuHandle theMenu);
EXTERN_API(void) DeleteMenuItem(MenuHandle theMenu, short item);
EXTERN_API(void) GetMenuItemText(MenuHandle theMenu, short item, Str255 itemString);
EXTERN_API(void) SetMenuItemText(MenuHandle theMenu, short item, ConstStr255Param itemString);
EXTERN_API(void) CheckItem(MenuHandle theMenu, short item, Boolean checked);
EXTERN_API(void) SetItemMark(MenuHandle theMenu, short item, short markChar);
EXTERN_API(void) GetItemMark(MenuHandle theMenu, short item, short* markChar);
EXTERN_API(void) SetItemCmd(MenuHandle theMenu, short item, short cmdChar);
EXTERN_API(void) GetItemCmd(MenuHandle theMenu, short item, short* cmdChar);
EXTERN_API(void) SetItemIcon(MenuHandle theMenu, short item, short iconIndex);
EXTERN_API(void) GetItemIcon(MenuHandle theMenu, short item, short* iconIndex);
EXTERN_API(void) SetItemStyle(MenuHandle theMenu, short item, short chStyle);
EXTERN_API(void) GetItemStyle(MenuHandle theMenu, short item, Style* chStyle);
EXTERN_API(void) EnableItem(MenuHandle theMenu, short item);
EXTERN_API(void) DisableItem(MenuHandle theMenu, short item);
EXTERN_API(Boolean) TBX_GetItemEnabled(MenuHandle theMenu, short item);
EXTERN_API(void) CalcMenuSize(MenuHandle theMenu);
EXTERN_API(long) MenuSelect(Point startPt);
EXTERN_API(long) MenuKey(short ch);
EXTERN_API(MenuHandle) TBX_SearchHierMenuList(Boolean first);
/* While menu `menuHandle` is built, resource file `refNum` is current (for
   its items' icons); index 0 or 1. */
EXTERN_API(short) TBX_SetMenuResFile(short index, MenuHandle menuHandle, short refNum);
EXTERN_API(long) PopUpMenuSelect(MenuHandle menu, short top, short left, short popUpItem);
EXTERN_API(long) TBX_PopUpMenuSelectUsingDiffFont(MenuHandle menu, short top, short left, short popUpItem,
                                                  const char* faceName, short size);
typedef pascal void (*MenuHookProcPtr)(void);
EXTERN_API(void) TBX_SetMenuHook(MenuHookProcPtr proc);
/* An item or title as Windows text: "&" doubled, special characters
   spelled out, and with `usedLetters` (26 flags, A-Z) an automatic
   mnemonic. `out` holds at least 1026 bytes. */
EXTERN_API(void) TBX_CopyMacPtoWinC(ConstStr255Param text, char* out, Boolean* usedLetters);
EXTERN_API(MenuHookProcPtr) TBX_GetMenuHook(void);
EXTERN_API(void) DisposeMCInfo(Handle menuCTbl);
EXTERN_API(void) SetMCEntries(short numEntries, void* menuCEntries);
EXTERN_API(void) SetMCInfo(Handle menuCTbl);
/* GetMCInfo and GetMCEntry are declared with the colour calls (Quickdraw.h). */

TBX_EXTERN_C_END

#ifndef TBX_NO_TOOLBOX_NAMES
#define GetMenu GetMen
#define AppendMenu AppendMen
#define DeleteMenu DeleteMen
#define InsertMenu InsertMen
#define DrawMenuBar DrawMenuBa
#define InsertMenuItem InsertMenuIte
#define GetMHandle GetMenuHandle
#define AddResMenu AppendResMenu
#define DelMenuItem DeleteMenuItem
#define GetItem GetMenuItemText
#define SetItem SetMenuItemText
#define DisposMenu DisposeMenu
#define CountMenuItems CountMItems
#define CheckMenuItem CheckItem
#define NewMenuDefProc(userRoutine) (userRoutine)
#define NewMenuDefUPP(userRoutine) (userRoutine)
#endif

#endif
