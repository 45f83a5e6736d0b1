/*
 * Aliases.h: the Alias Manager, which this system does not carry out;
 * ResolveAlias reports itself and returns noErr.
 */
#ifndef TBX_ALIASES_H
#define TBX_ALIASES_H

#include "MacTypes.h"

TBX_EXTERN_C_BEGIN

struct FSSpec;
typedef struct AliasRecord {
  OSType userType;
  unsigned short aliasSize;
} AliasRecord;
typedef AliasRecord* AliasPtr;
typedef AliasPtr* AliasHandle;

EXTERN_API(OSErr) ResolveAlias(const struct FSSpec* fromFile, AliasHandle alias, struct FSSpec* target,
                               Boolean* wasChanged);

TBX_EXTERN_C_END

#endif
