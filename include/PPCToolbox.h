/*
 * PPCToolbox.h: program-to-program communication, which this system does
 * not carry out; PPCBrowser reports itself and returns noErr.
 */
#ifndef TBX_PPCTOOLBOX_H
#define TBX_PPCTOOLBOX_H

#include "MacTypes.h"

TBX_EXTERN_C_BEGIN

struct LocationNameRec;
struct PortInfoRec;

EXTERN_API(OSErr) PPCBrowser(ConstStr255Param prompt, ConstStr255Param applListLabel, Boolean defaultSpecified,
                             struct LocationNameRec* theLocation, struct PortInfoRec* thePortInfo,
                             void* portFilter, ConstStr32Param theLocNBPType);

TBX_EXTERN_C_END

#endif
