/* Memory.h: older name of MacMemory.h. */
#include "MacMemory.h"
