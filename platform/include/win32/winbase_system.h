/* winbase_system.h: kernel system calls of the stand-in platform. */
#ifndef TBXWIN_WINBASE_SYSTEM_H
#define TBXWIN_WINBASE_SYSTEM_H

#include "windef.h"

WIN_EXTERN_C_BEGIN

WIN_EXTERN_C_END

#endif
