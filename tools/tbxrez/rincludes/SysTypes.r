/*
 * SysTypes.r: declarations of resource types that belong to the system
 * rather than to an application's interface, for tbxrez and
 * `tbxres derez`, and of this library's own dialog extension 'TBXD'.
 */

#ifndef __SYSTYPES_R__
#define __SYSTYPES_R__

/* The dialog extension, found by the item list's ID: which user items are
   combo boxes or group boxes, which edit items take several lines, the
   radio groups, and the band whose first static text becomes the title. */
type 'TBXD' {
	byte;                                           /* height of the top band */
	boolean macFont, windowsFont;                   /* 0x80 */
	boolean layoutOrder, entryOrder;                /* 0x40: Tab and first focus */
	boolean keepButtons, swapButtons;               /* 0x20: items 1 and 2 */
	boolean dialogBackground, whiteBackground;      /* 0x10 */
	fill bit[4];
	integer = $$CountOf(TBXDEntries);
	wide array TBXDEntries {
		byte noRelatedItem;                         /* group box title or label */
		byte;                                       /* item number */
		char noMnemonic = "\0x00";                  /* mnemonic character */
		unsigned bitstring[4] noRadioGroup;         /* radio group number */
		fill bit;
		boolean notGroupBox, groupBox;
		boolean singleLine, multiLine;
		boolean notComboBox, comboBox;
	};
};

#endif /* __SYSTYPES_R__ */
