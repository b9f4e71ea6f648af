// The operations of the object interface whose bodies the raytracer export
// and the object browser give. Until they do, a call ends the program as
// an abstract operation does.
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

void Obj::ExportBody(std::FILE*) {
    AbstractOperation("Obj::ExportBody");
}

void Obj::ExportTransforms(std::FILE*) {
    AbstractOperation("Obj::ExportTransforms");
}

void Obj::ExportBound(std::FILE*) {
    AbstractOperation("Obj::ExportBound");
}

void Obj::ExportLight(std::FILE*) {
    AbstractOperation("Obj::ExportLight");
}

int Obj::ExportDeclaration(std::FILE*) {
    AbstractOperation("Obj::ExportDeclaration");
}

void TextureRef::ExportTransforms(std::FILE*) {
    AbstractOperation("TextureRef::ExportTransforms");
}

void TextureRef::Export(std::FILE*) {
    AbstractOperation("TextureRef::Export");
}
