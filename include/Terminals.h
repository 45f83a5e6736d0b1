/*
 * Terminals.h: the Terminal Manager, which this system does not carry out.
 * TMSetSelection reports itself and returns what DebugStr answered;
 * TMChoose does nothing.
 */
#ifndef TBX_TERMINALS_H
#define TBX_TERMINALS_H

#include "MacTypes.h"

TBX_EXTERN_C_BEGIN

struct TermRecord;
typedef struct TermRecord* TermPtr;
typedef TermPtr* TermHandle;

EXTERN_API(SInt32) TMSetSelection(TermHandle hTerm, const Rect* theSelection, short selType);
EXTERN_API(short) TMChoose(TermHandle* hTerm, Point where, void* idleProc);

TBX_EXTERN_C_END

#endif
