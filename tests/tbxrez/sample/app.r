/*
 * A small classic application's resources, written as such applications
 * ship them: menus, a document window, a dialog with every kind of item,
 * an alert, strings and version information.
 */
#include "Types.r"
#include "SysTypes.r"
#include "sample_ids.h"     /* found through the build's include folders */

#ifndef kSampleMinor
#error kSampleMinor comes from the build
#endif

resource 'MBAR' (128) {
	{ kAppleMenu; kFileMenu; kEditMenu }
};

resource 'MENU' (kAppleMenu) {
	kAppleMenu, textMenuProc, 0x7FFFFFFD, enabled, apple,
	{
		"About Sample\0xC9", noIcon, noKey, noMark, plain;
		"-", noIcon, noKey, noMark, plain
	}
};

resource 'MENU' (kFileMenu, "File") {
	kFileMenu, textMenuProc, allEnabled, enabled, "File",
	{
		"New", noIcon, "N", noMark, plain;
		"Open\0xC9", noIcon, "O", noMark, plain;
		"Settings\0xC9", noIcon, noKey, noMark, plain;
		"-", noIcon, noKey, noMark, plain;
		"Quit", noIcon, "Q", noMark, plain
	}
};

resource 'MENU' (kEditMenu, "Edit", preload) {
	kEditMenu, textMenuProc, 0x7FFFFFFC, enabled, "Edit",
	{
		"Undo", noIcon, "Z", noMark, plain;
		"-", noIcon, noKey, noMark, plain;
		"Cut", noIcon, "X", noMark, plain;
		"Copy", noIcon, "C", noMark, plain;
		"Paste", noIcon, "V", noMark, plain
	}
};

resource 'WIND' (kMainWindow, "Document", purgeable) {
	{40, 10, 340, 490}, zoomDocProc, invisible, goAway, 0x0, "Untitled"
};

resource 'DLOG' (kSettings, purgeable) {
	{60, 60, 360, 400}, dBoxProc, invisible, noGoAway, 0x0, kSettings, "Settings"
};

resource 'DITL' (kSettings, purgeable) {
	{
		{270, 250, 290, 320}, Button { enabled, "OK" };
		{270, 160, 290, 230}, Button { enabled, "Cancel" };
		{10, 10, 26, 200}, CheckBox { enabled, "Save on quit" };
		{30, 10, 46, 200}, RadioButton { enabled, "Small" };
		{50, 10, 66, 200}, RadioButton { enabled, "Large" };
		{80, 10, 100, 200}, Control { enabled, 128 };
		{110, 10, 126, 120}, StaticText { disabled, "Name:" };
		{110, 130, 126, 320}, EditText { enabled, "Sample" };
		{140, 10, 172, 42}, Icon { disabled, 128 };
		{140, 60, 200, 160}, Picture { disabled, 128 };
		{210, 10, 250, 320}, UserItem { disabled }
	}
};

resource 'CNTL' (128, purgeable) {
	{80, 10, 100, 200}, 0, visible, 1, 0, popupMenuProc + 8, 0, "Size:"
};

resource 'ALRT' (kAboutAlert, purgeable) {
	{80, 80, 200, 420}, kAboutAlert,
	{ OK, visible, silent; OK, visible, silent; OK, visible, silent; OK, visible, sound1 }
};

resource 'DITL' (kAboutAlert, purgeable) {
	{
		{90, 260, 110, 330}, Button { enabled, "OK" };
		{10, 70, 74, 330}, StaticText { disabled, "Sample ^0 for the library." }
	}
};

resource 'STR#' (kStrings, "Messages") {
	{
		"Untitled";
		"The document \"^0\" could not be opened.";
		"Version " $$Format("%d.%d", 1, kSampleMinor)
	}
};

resource 'STR ' (128) {
	"A classic application"
};

resource 'vers' (1) {
	0x01, 0x20, beta, 0x03, verUS,
	"1.2b3",
	"1.2b3, \0xA9 2026 Sample Software"
};

resource 'vers' (2) {
	0x01, 0x20, beta, 0x03, verBritain,
	"1.2b3",
	"Sample Suite 1.2"
};

resource 'SIZE' (-1) {
	reserved, acceptSuspendResumeEvents, reserved, canBackground,
	doesActivateOnFGSwitch, backgroundAndForeground, dontGetFrontClicks,
	ignoreAppDiedEvents, is32BitCompatible, isHighLevelEventAware,
	onlyLocalHLEvents, notStationeryAware, dontUseTextEditServices,
	reserved, reserved, reserved,
	512 * 1024, 384 * 1024
};

resource 'TBXD' (kSettings) {
	0, windowsFont, entryOrder, keepButtons, dialogBackground,
	{
		0, 4, noMnemonic, 1, notGroupBox, singleLine, notComboBox;
		0, 5, noMnemonic, 1, notGroupBox, singleLine, notComboBox;
		7, 8, "N", noRadioGroup, notGroupBox, singleLine, notComboBox
	}
};
