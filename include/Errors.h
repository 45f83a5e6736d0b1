/* Errors.h: older name of MacErrors.h. */
#include "MacErrors.h"
