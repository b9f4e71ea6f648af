// The operations of the object interface whose bodies the object browser
// gives. Until it does, a call ends the program as an abstract operation does.
#include <cstdlib>

#include "core/Log.h"
#include "scene/objects/Obj.h"
#include "core/Exit.h"

void AbstractOperation(const char* name) {
    FatalExit(kExitInternal, "OBJECT: Abstract operation %s called", name);
}

void Obj::CalcBrowserSize() {
    AbstractOperation("Obj::CalcBrowserSize");
}

int Obj::CalcBrowserX() {
    AbstractOperation("Obj::CalcBrowserX");
}

void Obj::CalcBrowserY() {
    AbstractOperation("Obj::CalcBrowserY");
}

void Obj::DrawBrowserBox(BaseObj*, Rect) {
    AbstractOperation("Obj::DrawBrowserBox");
}

void Obj::DrawBrowserLink(Rect) {
    AbstractOperation("Obj::DrawBrowserLink");
}

void Obj::DrawBrowserEntry(BaseObj*, Rect) {
    AbstractOperation("Obj::DrawBrowserEntry");
}

int Obj::BrowserHitTest(Point, Obj*&) {
    AbstractOperation("Obj::BrowserHitTest");
}
