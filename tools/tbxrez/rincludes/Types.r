/*
 * Types.r: declarations of the standard resource types for tbxrez and
 * `tbxres derez`, written from the published layouts of the resources.
 *
 * Define SystemSevenOrLater as 1 before including this file for the
 * window, dialog and alert templates that end with a positioning word.
 */

#ifndef __TYPES_R__
#define __TYPES_R__

#ifndef SystemSevenOrLater
#define SystemSevenOrLater 0
#endif

/* The names of window definition procedures and of the positions the
   system may choose for a window, shared by several types. */
#define __TBXWindowDefinitions \
	documentProc, dBoxProc, plainDBox, altDBoxProc, noGrowDocProc, \
	movableDBoxProc, zoomDocProc = 8, zoomNoGrow = 12, rDocProc = 16
#define __TBXPositions \
	noAutoCenter = 0x0000, \
	centerParentWindow = 0xA80A, staggerParentWindow = 0xE80A, \
	alertPositionParentWindow = 0xB00A, \
	centerMainScreen = 0x280A, staggerMainScreen = 0x380A, \
	alertPositionMainScreen = 0x300A, \
	centerParentWindowScreen = 0x680A, staggerParentWindowScreen = 0x780A, \
	alertPositionParentWindowScreen = 0x700A

/* The fields of a pixel map from its version to its plane bytes, and the
   entries of a color table. */
#define __TBXPixMapFields \
	integer; integer unpacked; unsigned longint; \
	unsigned hex longint = 0x00480000; unsigned hex longint = 0x00480000; \
	integer chunky, chunkyPlanar, planar; \
	integer oneBitPerPixel = 1, twoBitsPerPixel = 2, fourBitsPerPixel = 4, eightBitsPerPixel = 8; \
	integer oneComponent = 1; \
	integer oneBitPerPixel = 1, twoBitsPerPixel = 2, fourBitsPerPixel = 4, eightBitsPerPixel = 8; \
	unsigned longint;
#define __TBXColorSpecs \
	wide array ColorSpec { integer; unsigned integer; unsigned integer; unsigned integer; };

/*----------------------------------------------------------- menus ---*/

type 'MENU' {
	integer;                                        /* menu ID */
	fill word[2];                                   /* width, height */
	integer textMenuProc = 0;                       /* definition procedure */
	fill word;
	unsigned hex bitstring[31] allEnabled = 0x7FFFFFFF;    /* items enabled */
	boolean disabled, enabled;                      /* menu enabled */
	pstring apple = "\0x14";                        /* title */
	wide array {
		pstring;                                    /* item text */
		byte noIcon;                                /* icon number */
		char noKey = "\0x00", hierarchicalMenu = "\0x1B";  /* key or submenu */
		char noMark = "\0x00", check = "\0x12";    /* mark, or submenu ID */
		fill bit;
		unsigned bitstring[7] plain;                /* style */
	};
	byte = 0;
};

type 'MBAR' {
	integer = $$CountOf(MenuArray);
	wide array MenuArray {
		integer;                                    /* menu ID */
	};
};

/*------------------------------------------------ windows, dialogs ---*/

type 'WIND' {
	rect;                                           /* bounds */
	integer __TBXWindowDefinitions;                 /* definition procedure */
	byte invisible, visible;
	fill byte;
	byte noGoAway, goAway;
	fill byte;
	unsigned hex longint;                           /* reference constant */
	pstring Untitled = "Untitled";                  /* title */
#if SystemSevenOrLater
	align word;
	unsigned hex integer __TBXPositions;            /* where the system places it */
#endif
};

type 'DLOG' {
	rect;                                           /* bounds */
	integer __TBXWindowDefinitions;                 /* definition procedure */
	byte invisible, visible;
	fill byte;
	byte noGoAway, goAway;
	fill byte;
	unsigned hex longint;                           /* reference constant */
	integer;                                        /* 'DITL' ID */
	pstring;                                        /* title */
#if SystemSevenOrLater
	align word;
	unsigned hex integer __TBXPositions;            /* where the system places it */
#endif
};

type 'ALRT' {
	rect;                                           /* bounds */
	integer;                                        /* 'DITL' ID */
	wide array [4] {                                /* stages 4, 3, 2, 1 */
		boolean OK, Cancel;                         /* default button */
		boolean invisible, visible;                 /* alert drawn */
		unsigned bitstring[2] silent = 0, sound1, sound2, sound3;
	};
#if SystemSevenOrLater
	unsigned hex integer __TBXPositions;            /* where the system places it */
#endif
};

type 'DITL' {
	integer = $$CountOf(DITLarray) - 1;             /* items - 1 */
	array DITLarray {
		fill long;                                  /* handle placeholder */
		rect;                                       /* display rectangle */
		switch {
		case Button:
			boolean enabled, disabled;
			key bitstring[7] = 4;
			pstring;
		case CheckBox:
			boolean enabled, disabled;
			key bitstring[7] = 5;
			pstring;
		case RadioButton:
			boolean enabled, disabled;
			key bitstring[7] = 6;
			pstring;
		case Control:
			boolean enabled, disabled;
			key bitstring[7] = 7;
			byte = 2;
			integer;                                /* 'CNTL' ID */
		case StaticText:
			boolean enabled, disabled;
			key bitstring[7] = 8;
			pstring;
		case EditText:
			boolean enabled, disabled;
			key bitstring[7] = 16;
			pstring;
		case Icon:
			boolean enabled, disabled;
			key bitstring[7] = 32;
			byte = 2;
			integer;                                /* 'ICON' or 'cicn' ID */
		case Picture:
			boolean enabled, disabled;
			key bitstring[7] = 64;
			byte = 2;
			integer;                                /* 'PICT' ID */
		case UserItem:
			boolean enabled, disabled;
			key bitstring[7] = 0;
			byte = 0;
		case HelpItem:                              /* help for the dialog's items */
			boolean enabled, disabled;
			key bitstring[7] = 1;
			switch {
			case HMScanhdlg:
				byte = 4;
				key integer = 1;
				integer;                            /* 'hdlg' ID */
			case HMScanhrct:
				byte = 4;
				key integer = 2;
				integer;                            /* 'hrct' ID */
			case HMScanAppendhdlg:
				byte = 6;
				key integer = 8;
				integer;                            /* 'hdlg' ID */
				integer;                            /* first item it describes */
			};
		};
		align word;
	};
};

type 'CNTL' {
	rect;                                           /* bounds */
	integer;                                        /* value */
	byte invisible, visible;
	fill byte;
	integer;                                        /* maximum */
	integer;                                        /* minimum */
	integer pushButProc, checkBoxProc, radioButProc,
	        useWFont = 8, scrollBarProc = 16,
	        popupMenuProc = 1008;                   /* definition procedure */
	unsigned hex longint;                           /* reference constant */
	pstring;                                        /* title */
};

type 'RECT' {
	rect;
};

/*---------------------------------------------------------- text ---*/

type 'STR ' {
	pstring;
};

type 'STR#' {
	integer = $$CountOf(StringArray);
	array StringArray {
		pstring;
	};
};

type 'TEXT' {
	string;
};

type 'styl' {
	integer = $$CountOf(StyleArray);
	wide array StyleArray {
		unsigned longint;                           /* first character */
		integer;                                    /* line height */
		integer;                                    /* ascent */
		integer;                                    /* font family */
		unsigned hex byte;                          /* style */
		fill byte;
		integer;                                    /* size */
		unsigned integer;                           /* red */
		unsigned integer;                           /* green */
		unsigned integer;                           /* blue */
	};
};

/*------------------------------------------------ the application ---*/

type 'vers' {
	hex byte;                                       /* major version, BCD */
	hex byte;                                       /* minor and bug fix, BCD */
	hex byte development = 0x20, alpha = 0x40, beta = 0x60,
	         final = 0x80, release = 0x80;          /* stage */
	hex byte;                                       /* prerelease number */
	integer verUS, verFrance, verBritain, verGermany, verItaly,
	        verNetherlands, verFrBelgiumLux, verSweden, verSpain,
	        verDenmark, verPortugal, verFrCanada, verNorway, verIsrael,
	        verJapan, verAustralia, verArabic, verFinland, verFrSwiss,
	        verGrSwiss, verGreece, verIceland, verMalta, verCyprus,
	        verTurkey, verYugoCroatian;             /* region */
	pstring;                                        /* short version */
	pstring;                                        /* long version */
};

type 'SIZE' {
	boolean reserved, dontSaveScreen = 0, saveScreen = 1;
	boolean ignoreSuspendResumeEvents, acceptSuspendResumeEvents;
	boolean reserved, enableOptionSwitch = 0, disableOptionSwitch = 1;
	boolean cannotBackground, canBackground;
	boolean needsActivateOnFGSwitch, doesActivateOnFGSwitch;
	boolean backgroundAndForeground, onlyBackground;
	boolean dontGetFrontClicks, getFrontClicks;
	boolean ignoreAppDiedEvents, acceptAppDiedEvents;
	boolean not32BitCompatible, is32BitCompatible;
	boolean notHighLevelEventAware, isHighLevelEventAware;
	boolean onlyLocalHLEvents, localAndRemoteHLEvents;
	boolean notStationeryAware, isStationeryAware;
	boolean dontUseTextEditServices, useTextEditServices;
	boolean reserved;
	boolean reserved;
	boolean reserved;
	unsigned longint;                               /* preferred size */
	unsigned longint;                               /* minimum size */
};

type 'BNDL' {
	literal longint;                                /* signature */
	integer;                                        /* signature resource ID */
	integer = $$CountOf(TypeArray) - 1;
	array TypeArray {
		literal longint;                            /* type: 'ICN#' or 'FREF' */
		integer = $$CountOf(IDArray) - 1;
		wide array IDArray {
			integer;                                /* local ID */
			integer;                                /* resource ID */
		};
	};
};

type 'FREF' {
	literal longint;                                /* file type */
	integer;                                        /* local icon ID */
	pstring;                                        /* file name */
};

/*-------------------------------------------------- black and white ---*/

type 'ICON' {
	hex string[128];
};

type 'ICN#' {
	array {
		hex string[128];                            /* icon, then mask */
	};
};

type 'ics#' {
	array {
		hex string[32];
	};
};

type 'SICN' {
	array {
		hex string[32];
	};
};

type 'icl4' {
	hex string[512];
};

type 'icl8' {
	hex string[1024];
};

type 'ics4' {
	hex string[128];
};

type 'ics8' {
	hex string[256];
};

type 'CURS' {
	hex string[32];                                 /* data */
	hex string[32];                                 /* mask */
	point;                                          /* hot spot */
};

type 'acur' {
	integer = $$CountOf(CursIdArray);               /* frames */
	fill word;                                      /* next frame, while animating */
	array CursIdArray {
		integer;                                    /* 'CURS' ID */
		fill word;
	};
};

type 'PAT ' {
	hex string[8];
};

type 'PAT#' {
	integer = $$CountOf(PatArray);
	array PatArray {
		hex string[8];
	};
};

type 'PICT' {
	unsigned integer;                               /* size, or its low word */
	rect;                                           /* frame */
	hex string;                                     /* opcodes */
};

/*------------------------------------------------------------ color ---*/

type 'clut' {
	unsigned hex longint = 0;                       /* seed */
	integer = 0;                                    /* flags */
	integer = $$CountOf(ColorSpec) - 1;
	__TBXColorSpecs
};

type 'wctb' {
	unsigned hex longint = 0;                       /* seed */
	integer = 0;                                    /* flags */
	integer = $$CountOf(ColorSpec) - 1;
	wide array ColorSpec {
		integer wContentColor, wFrameColor, wTextColor, wHiliteColor,
		        wTitleBarColor, wHiliteColorLight, wHiliteColorDark,
		        wTitleBarLight, wTitleBarDark, wDialogLight, wDialogDark,
		        wTingeLight, wTingeDark;
		unsigned integer;                           /* red */
		unsigned integer;                           /* green */
		unsigned integer;                           /* blue */
	};
};

type 'dctb' as 'wctb';
type 'actb' as 'wctb';

type 'cctb' {
	unsigned hex longint = 0;                       /* seed */
	integer = 0;                                    /* flags */
	integer = $$CountOf(ColorSpec) - 1;
	wide array ColorSpec {
		integer cFrameColor, cBodyColor, cTextColor, cThumbColor,
		        cFillPatColor, cArrowsColorLight, cArrowsColorDark,
		        cThumbLight, cThumbDark, cHiliteLight, cHiliteDark,
		        cTitleBarLight, cTitleBarDark, cTingeLight, cTingeDark;
		unsigned integer;                           /* red */
		unsigned integer;                           /* green */
		unsigned integer;                           /* blue */
	};
};

type 'pltt' {
	integer = $$CountOf(ColorInfo);                 /* entries */
	fill long[3];                                   /* private */
	fill word;
	wide array ColorInfo {
		unsigned integer;                           /* red */
		unsigned integer;                           /* green */
		unsigned integer;                           /* blue */
		integer pmCourteous, pmDithered, pmTolerant, pmAnimated = 4,
		        pmExplicit = 8, pmWhite = 0x10, pmBlack = 0x20,
		        pmInhibitG2 = 0x100, pmInhibitC2 = 0x200,
		        pmInhibitG4 = 0x400, pmInhibitC4 = 0x800,
		        pmInhibitG8 = 0x1000, pmInhibitC8 = 0x2000;    /* usage */
		integer;                                    /* tolerance */
		fill word[3];                               /* private */
	};
};

type 'ppat' {
	integer oldPattern, newPattern, ditherPattern;  /* pattern type */
	unsigned longint = PixMapStart / 8;             /* offset of the pixel map */
PixelDataField:
	unsigned longint = PixelDataStart / 8;          /* offset of the pixel data */
	fill long;                                      /* expanded data */
	integer = -1;                                   /* expanded data invalid */
	fill long;                                      /* expanded map */
	hex string[8];                                  /* the one-bit pattern */
PixMapStart:
	fill long;                                      /* base address */
	unsigned bitstring[1] = 1;                      /* a pixel map */
	unsigned bitstring[2] = 0;
	unsigned bitstring[13];                         /* row bytes */
	rect;                                           /* bounds */
	__TBXPixMapFields                               /* version to plane bytes */
TableField:
	unsigned longint = ColorTableStart / 8;         /* offset of the color table */
	fill long;                                      /* reserved */
PixelDataStart:
	hex string[$$Long(TableField) - $$Long(PixelDataField)];
ColorTableStart:
	unsigned hex longint;                           /* seed */
	integer;                                        /* flags */
	integer = $$CountOf(ColorSpec) - 1;
	__TBXColorSpecs
};

type 'cicn' {
	/* the pixel map */
	fill long;                                      /* base address */
PixMapRowBytes:
	unsigned bitstring[1] = 1;                      /* a pixel map */
	unsigned bitstring[2] = 0;
	unsigned bitstring[13];                         /* row bytes */
Bounds:
	rect;                                           /* bounds */
	__TBXPixMapFields                               /* version to plane bytes */
	fill long;                                      /* color table */
	fill long;                                      /* reserved */
	/* the mask */
	fill long;                                      /* base address */
MaskRowBytes:
	integer;                                        /* row bytes */
	rect;                                           /* bounds */
	/* the one-bit icon */
	fill long;                                      /* base address */
IconRowBytes:
	integer;                                        /* row bytes */
	rect;                                           /* bounds */
	fill long;                                      /* icon data handle */
	hex string[$$Word(MaskRowBytes)
	           * ($$BitField(Bounds, 32, 16) - $$BitField(Bounds, 0, 16))];    /* mask */
	hex string[$$Word(IconRowBytes)
	           * ($$BitField(Bounds, 32, 16) - $$BitField(Bounds, 0, 16))];    /* icon */
	/* the color table */
	unsigned hex longint;                           /* seed */
	integer;                                        /* flags */
	integer = $$CountOf(ColorSpec) - 1;
	__TBXColorSpecs
	hex string[$$BitField(PixMapRowBytes, 3, 13)
	           * ($$BitField(Bounds, 32, 16) - $$BitField(Bounds, 0, 16))];    /* pixels */
};

#endif /* __TYPES_R__ */
