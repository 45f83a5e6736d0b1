#include "../../common/pod_array.h"  // IWYU pragma: export
