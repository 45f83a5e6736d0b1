/* Strings.h: older name of TextUtils.h; forwards to TextUtils.h. */
#include "TextUtils.h"
