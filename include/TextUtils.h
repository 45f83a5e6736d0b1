/*
 * TextUtils.h: string resources and handles (GetString, GetIndString,
 * NewString, SetString) and the comparison and case conversion of Pascal
 * strings through the Macintosh character table.
 */
#ifndef TBX_TEXTUTILS_H
#define TBX_TEXTUTILS_H

#include "MacTypes.h"

TBX_EXTERN_C_BEGIN

EXTERN_API(StringHandle) GetString(short stringID);
EXTERN_API(void) GetIndString(Str255 theString, short strListID, short index);
EXTERN_API(StringHandle) NewString(ConstStr255Param theString);
EXTERN_API(void) SetString(StringHandle theString, ConstStr255Param strNew);

EXTERN_API(void) UpperString(Str255 theString, Boolean diacSensitive);
EXTERN_API(short) RelString(ConstStr255Param str1, ConstStr255Param str2, Boolean caseSensitive,
                            Boolean diacSensitive);
EXTERN_API(Boolean) EqualString(ConstStr255Param str1, ConstStr255Param str2, Boolean caseSensitive,
                                Boolean diacSensitive);

TBX_EXTERN_C_END

#ifndef TBX_NO_TOOLBOX_NAMES
#define ReplaceText ReplaceTex
#endif

#endif
