/*
 * QuickdrawText.h: QuickDraw's text calls: the port's text settings,
 * drawing and measuring text. StdText and StdTxMeas are declared with the
 * other bottleneck procedures in Quickdraw.h.
 */
#ifndef TBX_QUICKDRAWTEXT_H
#define TBX_QUICKDRAWTEXT_H

#include "MacTypes.h"
#include "Quickdraw.h"

TBX_EXTERN_C_BEGIN

EXTERN_API(void) TextFont(short font);
EXTERN_API(void) TextFace(StyleParameter face);
EXTERN_API(void) TextSize(short size);
EXTERN_API(void) TextMode(short mode);
EXTERN_API(void) SpaceExtra(Fixed extra);
EXTERN_API(void) CharExtra(Fixed extra);

EXTERN_API(void) DrawChar(CharParameter ch);
EXTERN_API(void) DrawString(ConstStr255Param s);
/* The Toolbox DrawText, under its shortened name. */
EXTERN_API(void) DrawTex(const void* textBuf, short firstByte, short byteCount);

EXTERN_API(short) CharWidth(CharParameter ch);
EXTERN_API(short) StringWidth(ConstStr255Param s);
EXTERN_API(short) TextWidth(const void* textBuf, short firstByte, short byteCount);
/* locs[0] = 0, locs[i] = the width of the first i characters. */
EXTERN_API(void) MeasureText(short count, const void* textAddr, void* charLocs);
EXTERN_API(void) GetFontInfo(FontInfo* info);

TBX_EXTERN_C_END

#ifndef TBX_NO_TOOLBOX_NAMES
#define DrawText DrawTex
#endif

#endif
