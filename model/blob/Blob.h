// An implicit surface: the points where the summed field of its spherical
// components reaches the threshold. The views show three small circles per
// component, or, once evaluated, the feature edges of its polygonised
// surface. Its components can be replaced from a description file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/List.h"
#include "model/blob/BlobComponent.h"
#include "model/blob/Polygonize.h"
#include "scene/objects/Obj.h"

class DataFile;
class TriMesh;

class Blob : public Obj {
public:
    // The id every new blob is made with.
    static constexpr int32_t kNewBlobId = 5;
    // The id of the temporary mesh of an evaluation.
    static constexpr int32_t kSurfaceMeshId = 6;
    static constexpr double kDefaultThreshold = 0.6;
    // The most components a record's signed 16-bit count saves.
    static constexpr int32_t kMaxComponents = 32767;
    static constexpr int32_t kMinResolution = 10;
    static constexpr int32_t kMaxResolution = 70;

    Blob();
    // Positioned behind the kind byte.
    Blob(DataFile& stream, bool load);
    // Shows the component circles, whatever the source shows.
    Blob(const Blob& source);
    ~Blob() override;

    BaseObj* Copy() const override;
    // The blob's own fields only: the Obj fields are the constructor's.
    void SetDefaults() override;
    void Save(DataFile& stream) override;
    // Builds the component circles when there is no own wire yet.
    void InitWire() override;
    // In the blob's own coordinates.
    void GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax,
                   bool start) override;
    // In the blob's own coordinates: value = field - threshold, side 1
    // (outside) when the value is 0 or below.
    void GetInside(Vector point, int& side, double& value) override;
    void ExportBody(std::FILE* file) override;
    int ExportDeclaration(std::FILE* file) override;

    // Replaces the threshold and the components from a description file.
    bool Import(const char* path);
    // Toggles between the component circles and the evaluated surface;
    // false when memory is short or the triangle budget was exceeded.
    bool Evaluate(int32_t resolution);
    // The lattice an evaluation samples; false for an empty surface (no
    // components, or no finite extent).
    bool SurfaceLattice(int32_t resolution, LatticeBox& box);
    static int32_t ClampResolution(int32_t resolution);
    bool IsEvaluated() const { return surfaceShown != 0; }

    double GetThreshold() const { return threshold; }
    void SetThreshold(double value) { threshold = value; }
    const List& GetComponents() const { return components; }
    // False, and the component not taken, when the blob is full.
    bool AddComponent(BlobComponent* component);
    void DeleteComponents();

private:
    void ReadComponents(DataFile& stream);
    bool MakeSurfaceWire(const TriMesh& mesh);

    double threshold = kDefaultThreshold;
    List components;
    uint8_t surfaceShown = 0;
};

// The triangle budget of an evaluation at a clamped resolution.
int32_t BlobTriangleBudget(int32_t resolution);
