// The state of one blob evaluation: the blob whose field is sampled, the
// temporary mesh that collects its triangles, and the sink the polygoniser
// hands its polygons to.
#pragma once

#include <cstdint>

#include "core/Vector.h"
#include "model/blob/Polygonize.h"

class Blob;
class TriMesh;

extern Blob* SurfaceBlob;
extern TriMesh* SurfaceMesh;
// A triangle did not fit into SurfaceMesh.
extern uint8_t SurfaceMeshFull;

// The field of SurfaceBlob: +1 inside, -1 outside, the value s - threshold.
FieldSample BlobFieldValue(const Vector& point);

void BeginSurfacePolygons();
// Fans the polygon into SurfaceMesh.
void AddSurfacePolygon(const SurfacePolygon& polygon);
void EndSurfacePolygons();

const PolygonSink& BlobPolygonSink();
