/*
 * Values.h: the limits of the classic integer types, as the development
 * environments' own Values.h gave them.
 */
#ifndef TBX_VALUES_H
#define TBX_VALUES_H

#include "MacTypes.h"

#ifndef MAXSHORT
#define MAXSHORT ((short)0x7FFF)
#define MINSHORT ((short)0x8000)
#define MAXINT 0x7FFFFFFF
#define MININT ((int)0x80000000)
#define MAXLONG ((SInt32)0x7FFFFFFF)
#define MINLONG ((SInt32)0x80000000)
#endif
#define HIBITS ((short)0x8000)
#define HIBITL ((SInt32)0x80000000)

#endif
