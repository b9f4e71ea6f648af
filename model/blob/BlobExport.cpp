// The blob's raytracer export: one block with its threshold and a line of
// every component.
#include <cstdio>
#include <string>

#include "core/Strings.h"
#include "model/blob/Blob.h"
#include "model/blob/BlobComponent.h"
#include "scene/export/ExportIdentifier.h"
#include "scene/export/ExportState.h"
#include "scene/objects/SymbolTable.h"
#include "ui/interaction/Status.h"

void BlobSphere::Export(std::FILE* file) {
    if (IsPovray()) {
        ExportPrint(file, "component %s, ", FormatDouble(strength));
        ExportPut(file, FormatDouble(radius), ", ");
        ExportPut(file, "<");
        ExportPut(file, FormatDouble(centre.x), ", ");
        ExportPut(file, FormatDouble(centre.y), ", ");
        ExportPut(file, FormatDouble(centre.z), ">\n");
    } else if (IsPolyray()) {
        ExportPrint(file, "sphere <%s, ", FormatDouble(centre.x));
        ExportPut(file, FormatDouble(centre.y), ", ");
        ExportPut(file, FormatDouble(centre.z), ">, ");
        ExportPut(file, FormatDouble(strength), ", ");
        ExportPut(file, FormatDouble(radius));
    }
}

void Blob::ExportBody(std::FILE* file) {
    if (!IsPovray() && !IsPolyray()) return;
    // A blob of no components is no shape the raytracer takes: it stays
    // undeclared.
    if (components.GetCount() == 0) return;
    std::string id = ExportIdentifier(this, GetName());
    if (IsDeclared()) {
        ExportDeclaredUse(file, id.c_str(), this);
        SetDeclared();
        StatusStep(0);
        return;
    }
    if (IsPovray()) {
        ExportFprintf(file, GetParent() ? "#declare %s = blob {\n" : "blob {   // %s\n", id.c_str());
        ExportIndent += 2;
        ExportPrint(file, "threshold %s\n", FormatDouble(threshold));
    } else {
        ExportFprintf(file, GetParent() ? "define %s\nobject {\n" : "object { // %s\n", id.c_str());
        ExportIndent += 2;
        ExportPrint(file, "blob %s:\n", FormatDouble(threshold));
    }
    for (ListNode* n = components.GetFirst(); n; n = n->next) {
        static_cast<BlobComponent*>(n)->Export(file);
        if (IsPolyray() && n->next) std::fputs(",", file);
    }
    std::fputs("\n", file);
    ExportTransforms(file);
    ExportIndent -= 2;
    std::fputs("}\n\n", file);
    SetDeclared();
    StatusStep(0);
}

int Blob::ExportDeclaration(std::FILE* file) {
    // No head for a body that writes nothing: it would bind to the next object.
    if (components.GetCount() == 0) return 0;
    return Obj::ExportDeclaration(file);
}
