/*
 * FileTransfers.h: the File Transfer Manager, which this system does not
 * carry out; FTChoose does nothing.
 */
#ifndef TBX_FILETRANSFERS_H
#define TBX_FILETRANSFERS_H

#include "MacTypes.h"

TBX_EXTERN_C_BEGIN

struct FTRecord;
typedef struct FTRecord* FTPtr;
typedef FTPtr* FTHandle;

EXTERN_API(short) FTChoose(FTHandle* hFT, Point where, void* idleProc);

TBX_EXTERN_C_END

#endif
