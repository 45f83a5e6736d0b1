/* winbase_memory.h: kernel memory calls of the stand-in platform. */
#ifndef TBXWIN_WINBASE_MEMORY_H
#define TBXWIN_WINBASE_MEMORY_H

#include "windef.h"

WIN_EXTERN_C_BEGIN

WIN_EXTERN_C_END

#endif
