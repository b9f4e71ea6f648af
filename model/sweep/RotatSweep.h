// The rotational sweep: an open profile (x the distance from the axis, y
// the height) turned about the object's z axis. Its wire shows eight
// meridians; the rotation segments are the export's.
#pragma once

#include <cstdint>
#include <cstdio>

#include "model/sweep/Sweep.h"

class RotatSweep : public Sweep {
public:
    // The profile (1, -1), (2, -0.5), (2, 0.5), (1, 1).
    explicit RotatSweep(int32_t id);
    RotatSweep(const RotatSweep& source);
    // A profile of fewer than 2 nodes is replaced by a four-node one.
    RotatSweep(DataFile& stream, bool load);

    BaseObj* Copy() const override;
    void Save(DataFile& stream) override;
    // Nothing while the wire is up to date.
    void InitWire() override;
    // Being edited, the flat profile and its mirror image go straight into
    // the store.
    void AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol) override;
    // Turned about the axis by the largest x of the profile.
    void GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax,
                   bool start) override;

    // The ring of surface pieces one profile segment sweeps (the export's).
    void ExportBody(std::FILE* file) override;
    // One revolved sub-piece: a sector after another about the z axis.
    virtual void WriteRing(std::FILE* file, const Vector& a, const Vector& na, const Vector& b, const Vector& nb);

    static constexpr int32_t kMeridians = 8;

    // The points of the profile the wire takes, by the spline kind's rule;
    // fewer than 2 are too few for a wire. 0 for an unknown kind.
    int64_t ProfilePointCount() const;

protected:
    void WriteInclude(std::FILE* file) override;

private:
    void SetEndsOnCurve();
    // The profile's points in order from the head: the pieces of the
    // spline, the first from t = 0, the later ones from t = 1/s.
    template <typename Emit>
    void ForEachProfilePoint(Emit&& emit) const;
};
