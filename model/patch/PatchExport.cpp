// The raytracer export of a bezier patch and its pieces.
#include <cstdio>
#include <string>

#include "core/Log.h"
#include "model/patch/Patch.h"
#include "model/patch/PatchPoint.h"
#include "model/patch/SubPatch.h"
#include "scene/export/ExportIdentifier.h"
#include "scene/export/ExportState.h"
#include "scene/objects/SymbolTable.h"
#include "ui/interaction/Status.h"

namespace {

// 2 to the power of the steps, kept within an int.
int PowerOfTwo(int32_t steps) {
    // Both ends are clamped because shifting by a negative count is undefined and 1 << 31 does not
    // fit a signed int: 3 steps give 8, -2 give 1, and 40 give the same as 30.
    if (steps < 0) steps = 0;
    if (steps > 30) steps = 30;
    return 1 << steps;
}

}  // namespace

void SubPatch::ExportBody(std::FILE* file) {
    Patch* owner = Owner();
    if (!owner || (!IsPovray() && !IsPolyray())) return;
    if (IsPovray()) {
        // POV-Ray gets the step counts as they are, while the Polyray branch passes 2 to that
        // power: 3 steps are written as 3 here and as 8 there.
        ExportPrint(file, "bicubic_patch { type 1 flatness %.4f u_steps %d v_steps %d,", owner->Flatness(),
                    static_cast<int>(owner->USteps()), static_cast<int>(owner->VSteps()));
        ExportIndent += 2;
    } else {
        ExportPrint(file, "object {\n");
        ExportIndent += 2;
        ExportPrint(file, "bezier 0, %.5f, %d, %d,", owner->Flatness(), PowerOfTwo(owner->USteps()),
                    PowerOfTwo(owner->VSteps()));
    }
    for (int i = 0; i < 4; ++i) {
        std::fputs("\n", file);
        ExportPrint(file, "%s", "");
        for (int j = 0; j < 4; ++j) {
            // The line of output is the second index, so the first index runs fastest, the same
            // order SubPatch::InitWire uses for the net vertices.
            const PatchPoint* point = PointAt(j, i);
            if (!point) {
                WriteLog("No Point [%d][%d]  (%d)", j, i, i * 4 + j);
                continue;
            }
            double x, y, z;
            point->GetCoords(x, y, z);
            // Point [3][3] ends the list and so takes no comma after it.
            bool last = i == 3 && j == 3;
            if (IsPovray()) {
                ExportFprintf(file, last ? "<%.6f, %.6f, %.6f>" : "<%.6f, %.6f, %.6f>, ", x, y, z);
            } else {
                ExportFprintf(file, last ? "<%.6f, %.6f, %.6f>" : "<%.6f, %.6f, %.6f>,", x, y, z);
            }
        }
    }
    std::fputs("\n", file);
    ExportIndent -= 2;
    ExportPrint(file, "}\n");
}

int Patch::CountExportSteps() {
    return pieceCount;
}

void Patch::ExportBody(std::FILE* file) {
    if (!IsPovray() && !IsPolyray()) return;
    // No pieces: a block the raytracer would refuse, so nothing at all.
    if (pieceCount == 0) return;
    std::string id = ExportIdentifier(this, GetName());
    // A patch already declared writes a use of its name instead of repeating all its pieces.
    if (IsDeclared()) {
        ExportDeclaredUse(file, id.c_str(), this);
        SetDeclared();
        return;
    }
    if (IsPovray()) {
        if (pieceCount > 1) {
            // Both formats consume the name once: with a parent it names a declaration, without
            // one it only stands in a comment behind the brace.
            ExportFprintf(file, GetParent() ? "#declare %s = union { \n" : "union { // %s\n", id.c_str());
        } else {
            ExportFprintf(file, GetParent() ? "#declare %s = object { " : "object { // %s\n", id.c_str());
        }
        ExportIndent += 2;
        for (int n = 0; n < pieceCount; ++n) {
            ExportPrint(file, "object {\n");
            ExportIndent += 2;
            m_pcSubPatches[n]->ExportBody(file);
            ExportIndent -= 2;
            ExportPrint(file, "}\n");
            StatusStep(0);
        }
    } else {
        ExportFprintf(file, GetParent() ? "define %s\nobject { \n" : "object { // %s\n", id.c_str());
        ExportIndent += 2;
        // A single piece writes its own object block and needs no wrapper; several are wrapped one
        // by one and joined with +.
        if (pieceCount == 1) {
            ExportIndent += 2;
            m_pcSubPatches[0]->ExportBody(file);
            ExportIndent -= 2;
        } else {
            for (int n = 0; n < pieceCount; ++n) {
                ExportPrint(file, n == 0 ? "  object {\n" : "+ object {\n");
                ExportIndent += 4;
                m_pcSubPatches[n]->ExportBody(file);
                ExportIndent -= 4;
                ExportPrint(file, "}\n");
                StatusStep(0);
            }
        }
    }
    // The base class writes its part after the pieces but inside the block still open; the brace
    // below closes whichever block was opened above.
    Obj::ExportBody(file);
    ExportIndent -= 2;
    ExportPrint(file, "}\n");
    SetDeclared();
}

int Patch::ExportDeclaration(std::FILE* file) {
    // The same test as in ExportBody, so that no declaration is begun for a patch that would write
    // no body.
    if (pieceCount == 0) return 0;
    return Obj::ExportDeclaration(file);
}
