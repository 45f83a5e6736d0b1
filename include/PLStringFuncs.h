/*
 * PLStringFuncs.h: the standard C string routines recast for Pascal strings
 * (a length byte, then the characters). Results never exceed 255 characters.
 */
#ifndef TBX_PLSTRINGFUNCS_H
#define TBX_PLSTRINGFUNCS_H

#include "MacTypes.h"

/* Opens C linkage, so the Pascal-string routines link under their plain names from C and C++. */
TBX_EXTERN_C_BEGIN

EXTERN_API(short) PLstrcmp(ConstStr255Param str1, ConstStr255Param str2);
/* num bounds the characters compared, as in strncmp. */
EXTERN_API(short) PLstrncmp(ConstStr255Param str1, ConstStr255Param str2, short num);
/* Each copy and concatenation call returns str1, the destination, as its C counterpart returns its
   first argument. */
EXTERN_API(StringPtr) PLstrcpy(StringPtr str1, ConstStr255Param str2);
EXTERN_API(StringPtr) PLstrncpy(StringPtr str1, ConstStr255Param str2, short num);
EXTERN_API(StringPtr) PLstrcat(StringPtr str1, ConstStr255Param str2);
EXTERN_API(StringPtr) PLstrncat(StringPtr str1, ConstStr255Param str2, short num);
/* The search calls return a Ptr into str1, like the char pointer of strchr, where PLstrspn and
   PLpos return a short count or position. */
EXTERN_API(Ptr) PLstrchr(ConstStr255Param str1, short ch1);
EXTERN_API(Ptr) PLstrrchr(ConstStr255Param str1, short ch1);
EXTERN_API(Ptr) PLstrpbrk(ConstStr255Param str1, ConstStr255Param str2);
EXTERN_API(short) PLstrspn(ConstStr255Param str1, ConstStr255Param str2);
EXTERN_API(Ptr) PLstrstr(ConstStr255Param str1, ConstStr255Param str2);
/* The length comes from the leading length byte, so it is in the range 0 to 255. */
EXTERN_API(short) PLstrlen(ConstStr255Param str);
EXTERN_API(short) PLpos(ConstStr255Param str1, ConstStr255Param str2);

TBX_EXTERN_C_END

#endif
