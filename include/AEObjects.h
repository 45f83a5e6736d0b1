/*
 * AEObjects.h: object specifier resolution of the Apple Event Manager, a
 * System 7 service this system does not carry out.
 */
#ifndef TBX_AEOBJECTS_H
#define TBX_AEOBJECTS_H

#include "MacTypes.h"

TBX_EXTERN_C_BEGIN

#ifndef TBX_AEDESC_DEFINED
#define TBX_AEDESC_DEFINED
typedef ResType DescType;
typedef Handle AEDataStorage;
#pragma pack(push, 2)
typedef struct AEDesc {
  DescType descriptorType;
  AEDataStorage dataHandle;
} AEDesc;
#pragma pack(pop)
#endif

EXTERN_API(OSErr) AEResolve(const AEDesc* objectSpecifier, short callbackFlags, AEDesc* theToken);

TBX_EXTERN_C_END

#endif
