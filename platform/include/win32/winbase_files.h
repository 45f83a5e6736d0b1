/* winbase_files.h: kernel files calls of the stand-in platform. */
#ifndef TBXWIN_WINBASE_FILES_H
#define TBXWIN_WINBASE_FILES_H

#include "windef.h"

WIN_EXTERN_C_BEGIN

WIN_EXTERN_C_END

#endif
