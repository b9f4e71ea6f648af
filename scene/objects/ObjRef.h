// A second instance of a scene object, its target, placed by the
// reference's own transform. Each operation borrows the target: it saves the
// target's matrices and range, puts the reference's placement in, calls the
// target and restores it.
#pragma once

#include <cstdint>

#include "core/Strings.h"
#include "scene/objects/Obj.h"

class ObjRef : public Obj {
public:
    // Counts one reference on the target; a target that would lead back to
    // the reference is refused.
    explicit ObjRef(Obj* target);
    ObjRef(const ObjRef& source);
    // Only the target's name; a bound read with the record is dropped.
    ObjRef(DataFile& stream, bool load);
    // Forgets the target: whoever deletes a reference gives the count back.
    ~ObjRef() override;

    BaseObj* Copy() const override;
    // A name not found, or one that leads back to this reference, is logged
    // and kept for the next save.
    void ResolveLinks() override;
    void AssignWireRange(int32_t& nextVertex, int32_t& nextEdge) override;
    // The target's name; without a target the name it was loaded with.
    void Save(DataFile& stream) override;
    void InitWire() override;
    void AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol) override;
    void UpdateWire(BaseObj* selected, bool withTextureSymbol) override;
    int CountExportSteps() override;

    Texture* GetTexture() override;
    void TextureChanged() override;
    void RemoveTexture(Texture* texture) override;
    int UsesTexture(Texture* texture) override;
    Obj* FindUntextured() override;
    int CountPrimitives() override;
    int CountLights() override;
    int CountReferencesTo(Obj* o) override;
    // The wire the last pass drew.
    void GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax,
                   bool start) override;
    // The target placed by the reference's matrix as the last pass left it.
    void GetInside(Vector point, int& side, double& value) override;
    bool IntersectSegment(Vector start, Vector end, IntersectionList& hits, bool& startOutside) override;
    void ExportBody(std::FILE* file) override;
    void ExportBound(std::FILE* file) override;
    void ExportLight(std::FILE* file) override;
    int ExportDeclaration(std::FILE* file) override;

    Obj* GetTarget() const { return target; }
    // Refused (false, logged, no target) when the target leads back here.
    bool SetTarget(Obj* value);
    // The name still to resolve, or null.
    const char* GetPendingName() const { return pendingName.GetText(); }

    // Whether drawing, testing or counting o would come back to this
    // reference: o is it, holds it or one of its holders, or refers to one.
    bool LeadsBack(Obj* o) const;

private:
    // The target while it may be used: none while a cycle made later (a
    // group taking in a reference to itself) is being walked.
    Obj* Usable() const { return busy ? nullptr : target; }

    Obj* target = nullptr;
    String pendingName;
    mutable bool busy = false;
};
