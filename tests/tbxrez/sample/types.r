/* One resource of every standard type, for the declarations' round trip. */
#include "Types.r"
#include "SysTypes.r"

resource 'MENU' (1) { 1, textMenuProc, allEnabled, enabled, "M", { "Item", noIcon, "I", check, 1 } };
resource 'MBAR' (1) { { 1; 2 } };
resource 'WIND' (1) { {1, 2, 3, 4}, documentProc, visible, goAway, 0x12345678, "W" };
resource 'DLOG' (1) { {1, 2, 3, 4}, movableDBoxProc, visible, noGoAway, 0, 1, "" };
resource 'ALRT' (1) { {1, 2, 3, 4}, 1, { Cancel, visible, sound3; OK, invisible, sound2; OK, visible, sound1; OK, visible, silent } };
resource 'DITL' (1) {
	{
		{1, 2, 3, 4}, Button { enabled, "B" };
		{5, 6, 7, 8}, UserItem { enabled };
		{0, 0, 0, 0}, HelpItem { disabled, HMScanAppendhdlg { 128, 3 } }
	}
};
resource 'CNTL' (1) { {1, 2, 3, 4}, 1, visible, 10, 0, scrollBarProc, 0, "" };
resource 'RECT' (1) { {1, 2, 3, 4} };
resource 'STR ' (1) { "String" };
resource 'STR#' (1) { { "a"; ""; "c" } };
resource 'TEXT' (1) { "Some text\rwith two lines" };
resource 'styl' (1) { { 0, 12, 9, 3, 0x01, 12, 0, 0, 0; 4, 16, 12, 4, 0x00, 14, 65535, 0, 0 } };
resource 'vers' (1) { 0x02, 0x10, release, 0x00, verFrance, "2.1", "2.1 \0xA9 2026" };
resource 'SIZE' (-1) {
	reserved, acceptSuspendResumeEvents, reserved, canBackground, doesActivateOnFGSwitch,
	backgroundAndForeground, getFrontClicks, ignoreAppDiedEvents, is32BitCompatible,
	notHighLevelEventAware, onlyLocalHLEvents, notStationeryAware, dontUseTextEditServices,
	reserved, reserved, reserved, 1048576, 524288
};
resource 'BNDL' (128) { 'SMPL', 0, { 'ICN#', { 0, 128; 1, 129 }; 'FREF', { 0, 128 } } };
resource 'FREF' (128) { 'APPL', 0, "" };
resource 'ICON' (1) { $"0001 0203" };
resource 'ICN#' (128) { { $"FFFF"; $"0000 FFFF" } };
resource 'ics#' (128) { { $"F0F0"; $"0F0F" } };
resource 'SICN' (1) { { $"0102" } };
resource 'icl4' (128) { $"0123 4567" };
resource 'icl8' (128) { $"FF00" };
resource 'ics4' (128) { $"1234" };
resource 'ics8' (128) { $"5678" };
resource 'CURS' (128) { $"0000 7FFE", $"FFFF", {8, 8} };
resource 'acur' (128) { { 128; 129 } };
resource 'PAT ' (128) { $"AA55 AA55 AA55 AA55" };
resource 'PAT#' (128) { { $"FFFF FFFF FFFF FFFF"; $"0000 0000 0000 0000" } };
resource 'PICT' (128) { 14, {0, 0, 10, 10}, $"1101 FF" };
resource 'clut' (128) { { 0, 65535, 65535, 65535; 1, 0, 0, 0 } };
resource 'pltt' (128) { { 65535, 65535, 65535, pmTolerant, 0; 0, 0, 0, pmCourteous + pmExplicit, 4096 } };
resource 'wctb' (128) { { wContentColor, 65535, 65535, 65535; wFrameColor, 0, 0, 0 } };
resource 'dctb' (128) { { wContentColor, 56797, 56797, 56797 } };
resource 'actb' (128) { { wTextColor, 0, 0, 0 } };
resource 'cctb' (128) { { cFrameColor, 0, 0, 0; cBodyColor, 65535, 65535, 65535; cThumbColor, 4369, 4369, 4369 } };
resource 'ppat' (128) {
	newPattern, $"AA55 AA55 AA55 AA55",
	2, {0, 0, 8, 4}, 0, unpacked, 0, chunky, fourBitsPerPixel, oneComponent, fourBitsPerPixel, 0,
	$"0123 4567 89AB CDEF 0123 4567 89AB CDEF",
	0, 0, { 0, 65535, 65535, 65535; 1, 0, 0, 0 }
};
resource 'cicn' (128) {
	4, {0, 0, 2, 8}, 0, unpacked, 0, chunky, fourBitsPerPixel, oneComponent, fourBitsPerPixel, 0,
	2, {0, 0, 2, 8},
	2, {0, 0, 2, 8},
	$"FF00 FF00", $"AA00 5500",
	0, 0, { 0, 65535, 65535, 65535; 1, 0, 0, 0 },
	$"0123 4567 89AB CDEF"
};
resource 'TBXD' (1) { 12, macFont, layoutOrder, swapButtons, whiteBackground, { 2, 3, "x", 15, groupBox, multiLine, comboBox } };
