// How an operation that a class must give, and did not, ends.
#include <cstdlib>

#include "core/Log.h"
#include "scene/objects/Obj.h"
#include "core/Exit.h"

void AbstractOperation(const char* name) {
    FatalExit(kExitInternal, "OBJECT: Abstract operation %s called", name);
}
