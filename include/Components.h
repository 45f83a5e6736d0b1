/*
 * Components.h: the Component Manager, which this system does not carry
 * out; CloseComponent reports itself and returns noErr.
 */
#ifndef TBX_COMPONENTS_H
#define TBX_COMPONENTS_H

#include "MacTypes.h"

TBX_EXTERN_C_BEGIN

typedef struct ComponentInstanceRecord {
  long data[1];
} ComponentInstanceRecord;
typedef ComponentInstanceRecord* ComponentInstance;

EXTERN_API(OSErr) CloseComponent(ComponentInstance aComponentInstance);

TBX_EXTERN_C_END

#endif
