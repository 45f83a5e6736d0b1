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

/* The in-place conversions between C and Pascal strings of the classic
   development environments; a C string keeps its first 255 characters. */
static __inline__ StringPtr c2pstr(char* aStr) {
  size_t length = 0;
  while (length < 255 && aStr[length] != '\0') ++length;
  if (length > 0) {
    size_t i;
    for (i = length; i > 0; --i) aStr[i] = aStr[i - 1];
  }
  aStr[0] = (char)length;
  return (StringPtr)aStr;
}
static __inline__ char* p2cstr(StringPtr aStr) {
  size_t length = aStr[0];
  size_t i;
  for (i = 0; i < length; ++i) aStr[i] = aStr[i + 1];
  aStr[length] = '\0';
  return (char*)aStr;
}
#define C2PStr(cString) c2pstr(cString)
#define P2CStr(pString) p2cstr(pString)
#define CtoPstr(cString) c2pstr(cString)
#define PtoCstr(pString) p2cstr(pString)
#endif

#endif
