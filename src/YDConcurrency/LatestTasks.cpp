// LatestTasks is a header-only template; this unit checks the header stands alone.
#include "YDConcurrency/LatestTasks.h"
