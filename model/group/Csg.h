// A CSG object: a group whose children one boolean operation combines for
// the raytracer. In the views it shows its children, or on request its
// evaluated wire: every child edge cut where it crosses the other children,
// keeping the pieces that lie on the result's surface. The evaluated wire
// lives in the object's own arrays, in its own frame; it is neither saved
// nor copied.
#pragma once

#include <cstdint>

#include "model/group/CsgSegment.h"
#include "model/group/Group.h"

class Csg : public Group {
public:
    enum Operation : int32_t { kUnion = 0, kIntersection = 1, kDifference = 2, kMerge = 3 };
    // Mode of EvaluateWire: evaluate anew, or drop the evaluated wires.
    static constexpr int kEvaluate = 1;
    static constexpr int kDrop = -1;

    explicit Csg(int32_t id);
    Csg(const Csg& source);
    // The caller sets LoadingCsg first; it is cleared here.
    Csg(DataFile& stream, bool load);

    BaseObj* Copy() const override;
    void Save(DataFile& stream) override;
    // The box, or the evaluated wire when there is one; else the children.
    void AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol) override;
    int CountLights() override;
    // The operation's block; Polyray joins the members by its operator.
    void ExportBody(std::FILE* file) override;
    // Without children, outside.
    void GetInside(Vector point, int& side, double& value) override;

    // kEvaluate computes the wire; kDrop drops it and those of the CSG
    // objects nested in it; any mode above 1 toggles. False when a segment
    // list or the wire cannot be held: no evaluated wire is left then.
    virtual bool EvaluateWire(int mode);

    int32_t GetOperation() const { return operation; }
    bool GetCsgOperation(int32_t& value) const override;
    // 0 .. 3; any other value is refused.
    bool SetOperation(int32_t value);
    bool HasEvaluatedWire() const { return vertices != nullptr; }
    // Progress steps of an evaluation: 0 while the evaluated wire exists.
    int32_t CountEvalSteps();

private:
    bool Evaluate();
    bool CollectEdges(Obj* child, CsgSegmentList& list);
    bool ClipByOperation(CsgSegmentList& list, Obj* by, bool firstList);
    bool BuildWire(const CsgSegmentList& a, const CsgSegmentList& b);
    void DropNested();

    int32_t operation = kUnion;
};
