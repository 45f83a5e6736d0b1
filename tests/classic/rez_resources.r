/* The resources of a program that ships only resource source. */
#include "Types.r"

resource 'STR#' (128, "Messages") {
	{
		"Untitled";
		"Save changes?"
	}
};

resource 'MENU' (129, "File") {
	129, textMenuProc, allEnabled, enabled, "File",
	{
		"New", noIcon, "N", noMark, plain;
		"Quit", noIcon, "Q", noMark, plain
	}
};

resource 'WIND' (128, "Document", purgeable) {
	{40, 40, 240, 340}, documentProc, visible, goAway, 0x0, "Untitled"
};
