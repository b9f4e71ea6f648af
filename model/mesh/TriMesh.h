// The triangle mesh: triangles read from a RAW file (nine numbers a line),
// coincident vertices merged, degenerate and duplicate triangles removed,
// and only its feature edges shown. A scene file keeps the RAW file's name
// and the settings; the triangles are read again after every load.
//
// Filling a mesh from code (the blob does): Allocate the room, AddTriangle
// each triangle, SetLoaded, BuildEdges, then InitWire. The lists are read
// through GetVertexList, GetTriangleList and GetEdgeList.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/Strings.h"
#include "core/Vector.h"
#include "model/mesh/EdgeList.h"
#include "model/mesh/TriangleList.h"
#include "model/mesh/VertexList.h"
#include "scene/objects/Obj.h"

class DataFile;

class TriMesh : public Obj {
public:
    static constexpr double kDefaultEdgeAngle = 15.0;
    // The longest RAW file name a record holds.
    static constexpr int32_t kMaxRawFile = 255;

    explicit TriMesh(int32_t id);
    // The settings and the RAW file name; the copy is empty until it reads
    // its file.
    TriMesh(const TriMesh& source);
    // Positioned behind the kind byte. The triangles are read by ResolveLinks.
    TriMesh(DataFile& stream, bool load);
    ~TriMesh() override;

    BaseObj* Copy() const override;
    void Save(DataFile& stream) override;
    // When the mesh is to be read from its RAW file: ReadRaw, then
    // BuildEdges and InitWire.
    void ResolveLinks() override;
    // The wire is the vertices and the feature edges; it is left as it is
    // while the mesh is not loaded or has no edges.
    void InitWire() override;

    // A step per 4 triangles written, and one for the object.
    int CountExportSteps() override;
    // POV-Ray: the triangles go into an include file of their own, new for
    // every body written; Polyray reads the RAW file itself.
    void ExportBody(std::FILE* file) override;
    int ExportDeclaration(std::FILE* file) override;
    // The wire (the feature edges and the vertices they use) as a UDO file,
    // and the triangles as a POV-Ray include declaring the identifier,
    // created under its lower-cased file name. False when either file could
    // not be created (a UDO file written stays).
    bool SaveUdoFile(const char* udoPath, const char* includePath);

    // Reads the RAW file into the lists, with progress windows, a cancel by
    // the right button, and a notice of the triangles removed. True also
    // after a cancel and when the room ran out: the triangles read so far
    // stay. False when the file cannot be opened or memory is short.
    bool ReadRaw(const char* path);
    // Rebuilds the feature edges from the edge angle: edges of one triangle
    // only, edges where the faces meet at the angle or steeper, and edges
    // between triangles of opposite turn.
    void BuildEdges();
    // Logs every broken link between the vertices and the triangles.
    void CheckConsistency();

    // Empties the mesh and makes room (0 and 0 free the lists).
    bool Allocate(int32_t triangleCapacity, int32_t vertexCapacity);
    // Each point is merged with the vertices so far; the answer is the new
    // triangle's index, -1 when the room ran out, -2 for a refused triangle.
    int32_t AddTriangle(const Vector& p1, const Vector& p2, const Vector& p3);

    // False, with a log line, for a name longer than a record holds; the
    // name is then unchanged.
    bool SetRawFile(const char* path);
    const char* GetRawFile() const { return rawFile.GetText() ? rawFile.GetText() : ""; }
    void SetEdgeAngle(double degrees) { edgeAngle = degrees; }
    void GetEdgeAngle(double& degrees) const { degrees = edgeAngle; }
    double GetEdgeAngle() const { return edgeAngle; }

    bool IsLoaded() const { return loaded != 0; }
    void SetLoaded(bool value) { loaded = value ? 1 : 0; }
    bool IsFromRawFile() const { return fromRawFile != 0; }

    // The mesh's counts (the edit panel shows them); the own wire's counts
    // are BaseObj's.
    int32_t GetVertexCount() const { return vertexList.GetCount(); }
    int32_t GetTriangleCount() const { return triangleList.GetCount(); }

    VertexList& GetVertexList() { return vertexList; }
    const VertexList& GetVertexList() const { return vertexList; }
    TriangleList& GetTriangleList() { return triangleList; }
    const TriangleList& GetTriangleList() const { return triangleList; }
    const EdgeList& GetEdgeList() const { return edgeList; }

    // Lines of the last read that began like a triangle but did not hold
    // nine finite numbers.
    int32_t GetSkippedLines() const { return skippedLines; }

private:
    void Link();
    // The union of the triangles, one step per 4 of them.
    void WriteTriangles(std::FILE* file);

    double edgeAngle = kDefaultEdgeAngle;
    uint8_t fromRawFile = 0;
    uint8_t reserved = 0;
    uint8_t loaded = 0;
    VertexList vertexList;
    TriangleList triangleList;
    EdgeList edgeList;
    String rawFile;
    int32_t skippedLines = 0;
};

// The notice of the refused triangles that the counters hold ("FILE
// CONTAINS\n...\nTRIANGLES. THESE\nWERE REMOVED.\n"); false when none were.
bool RefusedTrianglesNotice(char* text, size_t size);
