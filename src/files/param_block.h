/*
 * What every parameter-block call of the File Manager does with its result:
 * the code goes into ioResult (when there is a block) and is returned.
 */
#ifndef TBX_FILES_PARAM_BLOCK_H
#define TBX_FILES_PARAM_BLOCK_H

#include "MacTypes.h"

namespace tbx {

template <class Block>
inline OSErr done(Block* pb, OSErr err) {
  if (pb != nullptr) pb->ioResult = err;
  return err;
}

}  // namespace tbx

#endif
