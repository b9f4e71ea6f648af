// The base of the three sweep objects: the 2-D outline that the concrete
// kinds sweep into a surface, the spline kind that turns its nodes into a
// curve, the samples per segment, and the flags that tie the object to the
// sweep editor. The outline is the object's second base: the editor adds
// and deletes nodes on it as on any list.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/Vector.h"

#include "model/sweep/SweepNode.h"
#include "scene/objects/Obj.h"

// One piece of the outline curve as P(t) = ((k3 t + k2) t + k1) t + k0,
// t from 0 to 1, for x and y alike.
struct SweepPiece {
    double k3[2] = {0, 0};
    double k2[2] = {0, 0};
    double k1[2] = {0, 0};
    double k0[2] = {0, 0};
    // A straight piece of a glyph outline, and its length.
    bool straight = false;
    double length = 0;

    void At(double t, double& x, double& y) const {
        x = ((k3[0] * t + k2[0]) * t + k1[0]) * t + k0[0];
        y = ((k3[1] * t + k2[1]) * t + k1[1]) * t + k0[1];
    }
    static SweepPiece Line(double ax, double ay, double bx, double by);
    // The quadratic Bezier from A over the control point B to E.
    static SweepPiece Bezier(double ax, double ay, double bx, double by, double ex, double ey);
};

class Sweep : public Obj, public SweepNodeList {
public:
    enum SplineType : int32_t {
        kLinear = 1,
        kQuadratic = 2,
        kCubic = 3,
        kGlyph = 4,
    };
    // The samples a wire takes of a segment; the stored value may be larger.
    static constexpr int32_t kMaxSampleSteps = 1024;
    // No store can show a wire beyond these; a larger one is not built.
    static constexpr int64_t kMaxWireVertices = int64_t{1} << 21;
    static constexpr int64_t kMaxWireEdges = int64_t{1} << 22;

    ~Sweep() override;

    // ---- The operations every scene thing shares ----
    // Abstract: every concrete kind makes its own copies.
    BaseObj* Copy() const override;
    // The sweep's own fields; the Obj part is left as it is.
    void SetDefaults() override;
    // The Obj record and the sweep part, without the kind byte.
    void Save(DataFile& stream) override;
    // Abstract: every concrete kind builds its own wire.
    void InitWire() override;

    // ---- The object interface ----
    // The outline's 2-D box in x and y; z is left alone.
    void GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax,
                   bool start) override;
    // A segment never hits a sweep.
    bool IntersectSegment(Vector start, Vector end, IntersectionList& hits, bool& startOutside) override;
    // ---- The export ----
    // The outline's pieces, the progress total of the rotational sweep.
    int CountExportSteps() override;
    // Every kind writes its own.
    void ExportBody(std::FILE* file) override;
    int ExportDeclaration(std::FILE* file) override;

    // ---- The sweep's own slots ----
    // The node nearest to the point, or null when none lies within a
    // squared distance of 1e9; on a tie the one nearer the head.
    virtual void NearestNode(double x, double y, SweepNode*& node);
    // A new node where the curve (a glyph: its control polygon) comes
    // nearest to the point; all nodes are unmarked.
    virtual void InsertNode(double x, double y);
    virtual void SpareEntry();

    // ---- Settings the sweep editor uses ----
    int32_t GetSplineType() const { return splineType; }
    void SetSplineType(int32_t value) { splineType = value; }
    uint16_t GetSteps() const { return steps; }
    void SetSteps(uint16_t value) { steps = value; }
    uint16_t GetRotationSegments() const { return rotationSegments; }
    void SetRotationSegments(uint16_t value) { rotationSegments = value; }
    bool IsEditing() const { return editing != 0; }
    void SetEditing(bool value) { editing = value ? 1 : 0; }
    bool IsWireBuilt() const { return wireBuilt != 0; }
    // Cleared, the wire is built again when the object is next drawn.
    void SetWireBuilt(bool value) { wireBuilt = value ? 1 : 0; }
    void GetWindow(double& x, double& y, double& size) const;
    void SetWindow(double x, double y, double size);
    void Nop() {}

    // ---- Node operations of the sweep editor ----
    // The fewest nodes the spline kind keeps: 2 linear, 3 quadratic and
    // glyph, 4 cubic.
    uint16_t MinimumNodeCount() const;
    // Refuses a node of another list and a deletion below the minimum.
    bool DeleteNode(SweepNode* node);
    int32_t CountMarked() const;
    void UnmarkAll();
    void MarkAll();
    void InvertMarks();
    // (0, 0) when no node is marked.
    void GetMarkedCentre(double& x, double& y) const;
    void GetMarkedCentre(Vector& centre) const {
        centre.z = 0;
        GetMarkedCentre(centre.x, centre.y);
    }
    void MoveMarked(double dx, double dy);
    // Scales the marked nodes about the centre by (to - centre) / (from -
    // centre) per axis; an axis where from equals the centre stays.
    void ScaleMarked(double toX, double toY, double fromX, double fromY, double centreX, double centreY,
                     bool uniform);
    // Turns the marked nodes about the centre by the angle from (from -
    // centre) to (to - centre).
    void RotateMarked(double toX, double toY, double fromX, double fromY, double centreX, double centreY);
    // 1 negates x of every node, 2 y.
    void Mirror(int32_t axis);
    // A step of 0 or less leaves its axis alone.
    void SnapMarked(double gx, double gy);

    // The piece that starts at the node and takes it and the next three:
    // linear, quadratic and cubic; other kinds leave the outputs as they were.
    void SegmentCoefficients(double k3[2], double k2[2], double k1[2], double k0[2], const SweepNode* start) const;

protected:
    // One sub-piece of the outline from a to b with the outline's normals.
    struct SubPiece {
        double ax, ay, bx, by;
        Vector na, nb;
        bool straight;
    };
    enum ExportKind { kExportTrans, kExportRotat, kExportTaper };
    // The scene-file part: the include file with its head and closing, the
    // kind's surface through WriteInclude, and the object that uses it.
    void ExportSweep(std::FILE* file, ExportKind exportKind);
    // The surface into the open include file.
    virtual void WriteInclude(std::FILE* file);
    // Polyray's glyph (a translational outline) or lathe (a profile).
    void ExportPolyrayGlyph(std::FILE* file, bool lathe, double top, double bottom);
    // The sub-pieces of the closed outline or of the open profile.
    // splitStraight: a straight glyph piece is split into steps too.
    template <typename Visit>
    void ForEachSubPiece(bool closed, bool splitStraight, Visit&& visit) const;
    int32_t CountOnCurve() const;
    explicit Sweep(int32_t id);
    Sweep(const Sweep& source);
    // Positioned behind the kind byte.
    Sweep(DataFile& stream, bool load);

    // Files of version 34 and earlier: n old nodes (position and the angles
    // of the tangents in and out) become a glyph outline through the points
    // where the tangents meet.
    void ConvertOldOutline(DataFile& stream, uint16_t n);
    // Appends, or logs and deletes the node when the outline is full.
    bool AppendNode(SweepNode* node);
    bool AppendNode(double x, double y, uint32_t flags = 0);

    // The steps a wire samples a segment with.
    int32_t SampleSteps() const;
    bool KnownSpline() const { return splineType >= kLinear && splineType <= kGlyph; }
    // False, with a log line, for a wire too large for any store.
    bool WireFits(int64_t vertexCount, int64_t edgeCount) const;

    // The piece of the closed outline that starts at the node (linear from
    // the head, quadratic and cubic from the tail).
    SweepPiece SegmentPiece(const SweepNode* start) const;
    // The glyph piece that node b gives after the current point a, which
    // moves to the piece's end; with endAtTail an off-curve tail ends its
    // piece itself instead of turning back to the head.
    SweepPiece GlyphPiece(double& ax, double& ay, const SweepNode* b, bool endAtTail) const;

    // The n pieces of the closed outline, in order.
    template <typename Visit>
    void ForEachClosedPiece(Visit&& visit) const {
        int32_t n = GetCount();
        if (n == 0) return;
        if (splineType == kGlyph) {
            double ax = Head()->GetX(), ay = Head()->GetY();
            const SweepNode* b = Next(Head());
            for (int32_t i = 0; i < n; ++i, b = Next(b)) visit(GlyphPiece(ax, ay, b, false));
        } else if (splineType == kLinear || splineType == kQuadratic || splineType == kCubic) {
            const SweepNode* start = splineType == kLinear ? Head() : Tail();
            for (int32_t i = 0; i < n; ++i, start = Next(start)) visit(SegmentPiece(start));
        }
    }

    // The points of the closed outline as the prism and the taper take them:
    // linear the nodes, the other kinds s points a piece from t = 0.
    int64_t ClosedPointCount(int32_t s) const;
    template <typename Emit>
    void ForEachClosedPoint(int32_t s, Emit&& emit) const {
        if (splineType == kLinear) {
            const SweepNode* node = Head();
            for (int32_t i = 0; i < GetCount(); ++i, node = Next(node)) emit(node->GetX(), node->GetY());
            return;
        }
        double step = s > 0 ? 1.0 / s : 0;
        ForEachClosedPiece([&](const SweepPiece& piece) {
            double t = 0;
            for (int32_t j = 0; j < s; ++j, t += step) {
                double x, y;
                piece.At(t, x, y);
                emit(x, y);
            }
        });
    }

    double window[3] = {-2.5, -2.5, 5.0};
    uint16_t steps = 4;
    uint16_t rotationSegments = 16;
    uint8_t editing = 0;
    uint8_t wireBuilt = 0;
    int32_t splineType = kLinear;

private:
    void ReadSweep(DataFile& stream);
    void CopyNodes(const Sweep& source);
};
