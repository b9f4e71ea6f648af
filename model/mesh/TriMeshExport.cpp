// The mesh's raytracer export and its UDO file.
#include <cstring>
#include <new>
#include <string>

#include "core/Log.h"
#include "core/Strings.h"
#include "core/TextCopy.h"
#include "model/mesh/TriMesh.h"
#include "platform/Dos.h"
#include "scene/export/ExportIdentifier.h"
#include "scene/export/ExportState.h"
#include "scene/objects/SymbolTable.h"
#include "ui/interaction/Status.h"

namespace {

// Takes the bare position out of a list entry for WriteTriangle; the entry's mark and triangle
// links stay behind.
Vector VertexAt(const VertexList& list, int32_t index) {
    const MeshVertex& v = list.Get(index);
    return Vector(v.x, v.y, v.z);
}

// The directory as given, the file name lower-cased: the name a written
// include line gives the raytracer.
std::string LowerNamePath(const char* path) {
    return std::string(GetDirectory(path)) + LowerFileName(GetFileName(path));
}

}  // namespace

// For 10 triangles the answer is 10 / 4 + 1 = 3: in a POV-Ray body WriteTriangles steps after the
// fourth and the eighth, and ExportBody adds the last step. The divisor must stay the same as the
// one in WriteTriangles, or the progress drifts from the work.
int TriMesh::CountExportSteps() {
    return GetTriangleCount() / 4 + 1;
}

void TriMesh::WriteTriangles(std::FILE* file) {
    int32_t count = GetTriangleCount();
    for (int32_t i = 0; i < count; ++i) {
        const MeshTriangle& t = triangleList.Get(i);
        WriteTriangle(file, VertexAt(vertexList, t.v[0]), VertexAt(vertexList, t.v[1]), VertexAt(vertexList, t.v[2]));
        if ((i + 1) % 4 == 0) StatusStep(0);
    }
}

// POV-Ray gets an #include line and an object naming the union declared there; Polyray gets a raw
// statement. A mesh already declared is written as a use of its identifier, and other targets get
// nothing.
void TriMesh::ExportBody(std::FILE* file) {
    if (!IsPovray() && !IsPolyray()) return;
    if (IsPovray() && GetTriangleCount() == 0) {
        // Nothing the raytracer could show: the mesh stays undeclared.
        ExportFprintf(file, "// Trianglemesh %s: triangles not loaded.\n", CommentName(GetName()));
        return;
    }
    // Without a file name the raw statement would name nothing, so the mesh is left out and stays
    // undeclared.
    if (IsPolyray() && !*GetRawFile()) return;
    std::string id = ExportIdentifier(this, GetName(), "_Raw");
    if (IsDeclared()) {
        ExportDeclaredUse(file, id.c_str(), this);
        SetDeclared();
        StatusStep(0);
        return;
    }
    StartUnion();
    if (IsPovray()) {
        char path[dos::kMaxPath];
        MakeIncludeName(path, sizeof path);
        // This line precedes the object because POV-Ray must have read the _Raw declaration before
        // the name is used.
        ExportFprintf(file, "#include \"%s\"\n", LowerFileName(GetFileName(path)));
        // The #declare form only names the object for later use; the other form places it in the
        // scene at once, with the identifier as a mere remark.
        if (GetParent() || ForceDeclare) {
            ExportFprintf(file, "#declare %s = object {\n", id.c_str());
        } else {
            ExportFprintf(file, "object {   // %s\n", id.c_str());
        }
        ExportFprintf(file, "  %s_Raw\n", id.c_str());
        std::FILE* include = CreateExportFile(path);
        // A missing include does not stop the export: ExportFailed carries the failure, and the
        // object is still finished below, so its braces stay balanced.
        if (!include) {
            WriteLog("TRIMESH: Cannot open INC file %s", path);
            ExportFailed = 1;
        } else {
            ExportFprintf(include, "//\n// Include file for POV-Ray 2.2 Scene %s\n// Contains '%s'  (%ld triangles)\n\n",
                          GetFileName(ExportScenePath), id.c_str(), static_cast<long>(GetTriangleCount()));
            ExportFprintf(include, "#declare %s_Raw = union {\n", id.c_str());
            WriteTriangles(include);
            std::fputs("}\n\n", include);
            if (!CloseExportFile(include)) {
                WriteLog("TRIMESH: Cannot write INC file %s", path);
                ExportFailed = 1;
            }
        }
        // The transforms belong to the object in the scene file; the include keeps the vertices in
        // the mesh's own coordinates.
        ExportIndent += 2;
        ExportTransforms(file);
        ExportIndent -= 2;
        std::fputs("}\n", file);
    } else {
        if (GetParent()) {
            ExportFprintf(file, "define %s\nobject {\n", id.c_str());
        } else {
            ExportFprintf(file, "object { // %s\n", id.c_str());
        }
        ExportIndent += 2;
        ExportPrint(file, "raw \"%s\"\n", ExportImageName(GetRawFile()));
        ExportTransforms(file);
        ExportIndent -= 2;
        ExportPrint(file, "}\n");
    }
    SetDeclared();
    StatusStep(0);
}

int TriMesh::ExportDeclaration(std::FILE* file) {
    if (ReferenceCount() == 0 || IsDeclared()) return 0;
    if (IsPolyray()) return *GetRawFile() ? Obj::ExportDeclaration(file) : 0;
    if (!IsPovray()) return 0;
    // The flag makes ExportBody choose #declare even for a mesh without a parent. It is lowered
    // right after the call, or the next parentless mesh would be declared instead of placed.
    ForceDeclare = 1;
    ExportBody(file);
    ForceDeclare = 0;
    // A mesh without triangles wrote no declaration.
    if (!IsDeclared()) return 0;
    SetDeclared();
    return 1;
}

// The UDO file is finished and closed before the include is begun, so the two never share a
// progress window.
bool TriMesh::SaveUdoFile(const char* udoPath, const char* includePath) {
    std::FILE* udo = dos::Fopen(udoPath, "wt");
    if (!udo) return false;
    std::string includeName = LowerFileName(GetFileName(includePath));
    std::string id = MakeIdentifier(GetName());
    ExportFprintf(udo, ";\n; The name of the include file containing this object.\nIncludeFile '%s'\n\n",
                  includeName.c_str());
    ExportFprintf(udo, ";\n; The name of the object.\nName '%s'\n\n", id.c_str());

    // Every vertex the edges use, in the order of first use; positions by
    // vertex, so that a large mesh is not searched again for every edge.
    const int32_t edgeCount = edgeList.GetCount();
    const int32_t vertexCount = vertexList.GetCount();
    int32_t* position = new (std::nothrow) int32_t[vertexCount > 0 ? vertexCount : 1];
    int32_t* order = new (std::nothrow) int32_t[vertexCount > 0 ? vertexCount : 1];
    if (!position || !order) {
        delete[] position;
        delete[] order;
        std::fclose(udo);
        WriteLog("TRIMESH: Out of memory while writing %s", udoPath);
        return false;
    }
    // -1 marks a vertex without a number yet. With the edges (5, 2) and (2, 7), position becomes 0
    // for 5, 1 for 2 and 2 for 7, order holds 5, 2, 7, and the edges are written as "0 1" and "1
    // 2".
    for (int32_t i = 0; i < vertexCount; ++i) position[i] = -1;
    int32_t used = 0;
    StatusOpen(edgeCount, "Analyzing and collecting edges....");
    for (int32_t e = 0; e < edgeCount; ++e) {
        int32_t ends[2];
        edgeList.Get(e, ends[0], ends[1]);
        for (int32_t v : ends) {
            if (v >= 0 && v < vertexCount && position[v] < 0) {
                position[v] = used;
                order[used++] = v;
            }
        }
        StatusStep(0);
    }
    StatusClose();

    // One step for each vertex and each edge, matching the two loops below.
    StatusOpen(used + edgeCount, "Writing %ld vertices and %ld edges ....", static_cast<long>(used),
               static_cast<long>(edgeCount));
    ExportFprintf(udo, "[%s:Vertices]\n%ld\n", id.c_str(), static_cast<long>(used));
    for (int32_t i = 0; i < used; ++i) {
        // Walking order, not the vertex list, writes each vertex on the row that position gave it,
        // which is what the edge lines refer to.
        const MeshVertex& v = vertexList.Get(order[i]);
        ExportFprintf(udo, "%.5f  %.5f  %.5f", v.x, v.y, v.z);
        if (i % 10 == 0) ExportFprintf(udo, "   ; %ld", static_cast<long>(i));
        std::fputc('\n', udo);
        StatusStep(0);
    }
    ExportFprintf(udo, "[%s:Edges]\n%ld\n", id.c_str(), static_cast<long>(edgeCount));
    for (int32_t e = 0; e < edgeCount; ++e) {
        int32_t a, b;
        edgeList.Get(e, a, b);
        // The range test repeats the one of the collecting pass and keeps the index inside the
        // array.
        long pa = a >= 0 && a < vertexCount ? position[a] : 0;
        long pb = b >= 0 && b < vertexCount ? position[b] : 0;
        ExportFprintf(udo, "%ld %ld\n", pa, pb);
        StatusStep(0);
    }
    std::fputs("\n[End]\n\n", udo);
    delete[] position;
    delete[] order;
    bool ok = std::fflush(udo) == 0 && !std::ferror(udo);
    // The close stands first in the condition, so the file is closed even when the flush has
    // already failed.
    ok = std::fclose(udo) == 0 && ok;
    StatusClose();
    if (!ok) return false;

    // The file is created under the same lower-cased name that the IncludeFile line gives; the
    // directory keeps its case.
    std::string lowerPath = LowerNamePath(includePath);
    std::FILE* include = CreateExportFile(lowerPath.c_str());
    if (!include) return false;
    // Exactly the steps WriteTriangles makes: 10 triangles give 2.
    StatusOpen(GetTriangleCount() / 4, "Writing Include file ....");
    ExportFprintf(include, "//\n// Include file of Raw object.\n// Contains '%s'  (%ld triangles)\n\n", id.c_str(),
                  static_cast<long>(GetTriangleCount()));
    // Here the union bears the identifier itself, without the _Raw ending that ExportBody adds,
    // and no transforms are written.
    ExportFprintf(include, "#declare %s = union {\n", id.c_str());
    // A declaration for POV-Ray, whatever the export's target.
    uint16_t target = ExportTarget;
    ExportTarget = kExportPovray;
    WriteTriangles(include);
    // Put back before anything else is written, so that a later export still finds its own target.
    ExportTarget = target;
    std::fputs("}\n\n", include);
    ok = CloseExportFile(include);
    StatusClose();
    return ok;
}
