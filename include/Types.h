/* Types.h: older name of MacTypes.h. */
#include "MacTypes.h"
