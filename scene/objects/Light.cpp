/*
 * Implements the point, spot and area lights: their wires, their saved form and their export to
 * POV-Ray and Polyray. Each light owns its wire, a star for a plain light, a double cone with a
 * star at its tip for a spot light and a grid for an area light, and Light::AddWire draws
 * whichever InitWire left. Saving puts a class's own fields after the common light data, in the
 * order the loading constructor reads them. ExportLight writes the light in world coordinates and
 * marks it declared, which Light::ExportBody later relies on.
 */
#include "scene/objects/Light.h"

#include <cmath>
#include <new>

#include "core/DataFile.h"
#include "core/Strings.h"
#include "scene/export/ExportIdentifier.h"
#include "scene/export/ExportState.h"
#include "scene/objects/SymbolTable.h"
#include "ui/interaction/Status.h"
#include "core/Matrix.h"
#include "scene/wire/CircleWire.h"
#include "scene/objects/Intersection.h"
#include "scene/objects/ObjKind.h"
#include "ui/graphics/ColorSlots.h"

namespace {

// Each pair 2 i and 2 i + 1 holds opposite ends of one line: first the three axes, then the four
// diagonals of the cube. FillStar depends on this pairing.
const Vector kStar[14] = {{0, 0, -1}, {0, 0, 1},   {0, -1, 0},  {0, 1, 0},   {-1, 0, 0},
                          {1, 0, 0},  {1, 1, 1},   {-1, -1, -1}, {-1, 1, 1}, {1, -1, -1},
                          {-1, -1, 1}, {1, 1, -1}, {-1, 1, -1}, {1, -1, 1}};
constexpr int32_t kStarVertices = 14;
constexpr int32_t kStarEdges = 7;
// A grid larger than this would not fit any wireframe store.
constexpr int64_t kMaxAreaVertices = 1 << 20;

// Allocates an own wire of the given counts; on failure the object keeps
// none.
bool AllocateWire(Vector*& v, int32_t& nv, WireEdge*& e, int32_t& ne, int64_t vertexCount, int64_t edgeCount) {
    v = new (std::nothrow) Vector[static_cast<size_t>(vertexCount)];
    // The edges are tried only when the vertices were allocated, so the one test of e covers both
    // failures and the delete is harmless for a null v.
    e = v ? new (std::nothrow) WireEdge[static_cast<size_t>(edgeCount)] : nullptr;
    if (!e) {
        delete[] v;
        v = nullptr;
        nv = ne = 0;
        return false;
    }
    nv = static_cast<int32_t>(vertexCount);
    ne = static_cast<int32_t>(edgeCount);
    return true;
}

}  // namespace

// ---- Light ------------------------------------------------------------------------------

Light::Light(int32_t objectId) : Obj(objectId) {
    kind = kLight;
    InitWire();
}

Light::Light(const Light& source) : Obj(source) {
    kind = kLight;
    for (int i = 0; i < 3; ++i) color[i] = source.color[i];
    InitWire();
}

Light::Light(DataFile& stream, bool load) : Obj(stream, load) {
    kind = kLight;
    if (stream.HasError()) return;
    // The star is built before the colour is read because it does not depend on it, and so that an
    // object made with load false has a wire too.
    InitWire();
    if (!load) return;
    for (float& c : color) {
        float f;
        // A component that cannot be read keeps its default.
        if (stream.ReadFloat(f)) c = f;
    }
}

BaseObj* Light::Copy() const {
    return new (std::nothrow) Light(*this);
}

Light* Light::AsLight() {
    return this;
}

void Light::Save(DataFile& stream) {
    SaveLight(stream, true);
}

void Light::SaveLight(DataFile& stream, bool withKind) {
    // Derived lights write their own kind byte and then pass false, so just one kind byte stands
    // in front of the Obj part.
    if (withKind) stream.WriteByte(kLight);
    Obj::Save(stream);
    for (float c : color) stream.WriteFloat(c);
}

// The pointers v and e already stand at the star's place, while first shifts the vertex numbers in
// its edges. As part of a larger wire with first = 17, the first line becomes 17-18.
void Light::FillStar(Vector* v, WireEdge* e, int32_t first) {
    for (int32_t i = 0; i < kStarVertices; ++i) v[i] = kStar[i];
    for (int32_t i = 0; i < kStarEdges; ++i) e[i].SetVertices(first + 2 * i, first + 2 * i + 1);
}

void Light::InitWire() {
    FreeWire();
    if (AllocateWire(vertices, vertexCount, edges, edgeCount, kStarVertices, kStarEdges)) {
        FillStar(vertices, edges, 0);
    }
}

void Light::AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool) {
    // An empty range is recorded first, so a light that is hidden, has no wire or does not fit
    // ends up owning nothing in the shared arrays.
    firstVertex = vertexEnd = nextVertex;
    firstEdge = edgeEnd = nextEdge;
    if (EffectiveLevel() > DisplayLevel || !vertices || !edges) return;
    if (!WireFits(nextVertex, vertexCount, nextEdge, edgeCount)) return;
    auto c = static_cast<uint8_t>(selected == this ? WhiteColor : LightColor);
    for (int32_t i = 0; i < vertexCount; ++i) MatTransformPointTo(vertices[i], matrix, COORDS[nextVertex + i]);
    for (int32_t i = 0; i < edgeCount; ++i) {
        // Edge numbers are local to the light's wire and are moved up by its first place in
        // COORDS. The two counters advance only after both loops, since the loops still index from
        // the old values.
        Edges[nextEdge + i].Set(edges[i].first + nextVertex, edges[i].second + nextVertex, c);
        EdgeObj[nextEdge + i] = this;
    }
    nextVertex += vertexCount;
    nextEdge += edgeCount;
    vertexEnd = nextVertex;
    edgeEnd = nextEdge;
}

Obj* Light::FindUntextured() {
    return nullptr;
}

int Light::CountLights() {
    return 1;
}

// A light has no surface to hit. Neither the list nor startOutside is written, so a caller must
// not read them after the false result.
bool Light::IntersectSegment(Vector, Vector, IntersectionList&, bool&) {
    return false;
}

int Light::SpareEntry() {
    return 0;
}

void Light::GetColor(float& red, float& green, float& blue) const {
    red = color[0];
    green = color[1];
    blue = color[2];
}

void Light::SetColor(float red, float green, float blue) {
    color[0] = red;
    color[1] = green;
    color[2] = blue;
}

// ---- SpotLight --------------------------------------------------------------------------

SpotLight::SpotLight(int32_t objectId) : Light(objectId) {
    kind = kSpotLight;
    // While Light's constructor runs, its InitWire call reaches Light's own version and builds a
    // star. The call here replaces that with the cone.
    InitWire();
}

// The camera is not taken over from the source, so the copy does not follow the original's camera.
SpotLight::SpotLight(const SpotLight& source)
    : Light(source),
      falloff(source.falloff),
      radius(source.radius),
      coneLength(source.coneLength),
      value(source.value) {
    kind = kSpotLight;
    InitWire();
}

SpotLight::SpotLight(DataFile& stream, bool load) : Light(stream, load) {
    kind = kSpotLight;
    if (stream.HasError() || !load) return;
    // The reads follow the order in which Save writes these fields after the light data. InitWire
    // comes last because the cone's shape depends on the angles and the length.
    float f;
    if (stream.ReadFloat(f)) falloff = f;
    if (stream.ReadFloat(f)) radius = f;
    if (stream.ReadFloat(f)) coneLength = f;
    stream.ReadWord(value);
    InitWire();
}

BaseObj* SpotLight::Copy() const {
    return new (std::nothrow) SpotLight(*this);
}

void SpotLight::Save(DataFile& stream) {
    stream.WriteByte(kSpotLight);
    SaveLight(stream, false);
    stream.WriteFloat(falloff);
    stream.WriteFloat(radius);
    stream.WriteFloat(coneLength);
    stream.WriteWord(value);
}

void SpotLight::SetTranslate(Vector v) {
    // The base class stores the new placement before AimCamera runs; the other order would aim
    // with the old one. SetRotate and SetScale keep to the same rule.
    Light::SetTranslate(v);
    AimCamera();
}

void SpotLight::SetRotate(Vector v) {
    Light::SetRotate(v);
    AimCamera();
}

void SpotLight::SetScale(Vector v) {
    Light::SetScale(v);
    AimCamera();
}

void SpotLight::InitWire() {
    FreeWire();
    int32_t n = DivisionsOf(kSpotLightDivs);
    // The vertices are the tip, two rings of n and the star's 14, so 2 n + 15. The edges are four
    // spokes, two rings of n and the star's 7, so 2 n + 11. With n = 8 that makes 31 vertices and
    // 27 edges.
    if (!AllocateWire(vertices, vertexCount, edges, edgeCount, 2 * n + 15, 2 * n + 11)) return;
    double length = coneLength;
    // The angles are measured from the axis, so a ring's radius is the length times the tangent: a
    // falloff of 45 degrees at length 2 gives an outer radius of 2. Both rings lie at z = -length,
    // as the light shines along -Z.
    double inner = length * std::tan(radius * DEG2RAD);
    double outer = length * std::tan(falloff * DEG2RAD);
    vertices[0] = Vector(0, 0, 0);
    for (int32_t i = 1; i <= n; ++i) {
        vertices[i] = CirclePoint(inner, i - 1, n, -length);
        vertices[n + i] = CirclePoint(outer, i - 1, n, -length);
    }
    int32_t e = 0;
    int spokes = 0;
    for (int32_t i = 1; i <= n; ++i) {
        // Spokes run from the tip to the outer ring at every quarter: with n = 16 at i = 1, 5, 9
        // and 13. The limit matters when n is no multiple of 4: n = 18 would also match i = 17,
        // and a fifth spoke would push the ring edges into the star's places.
        if ((i - 1) % (n / 4) == 0 && spokes < 4) {
            edges[e++].SetVertices(0, n + i);
            ++spokes;
        }
        if (i == 1) {
            // The first point of each ring is joined to its last, which closes the circle; the
            // later points join to the one before.
            edges[e++].SetVertices(1, n);
            edges[e++].SetVertices(n + 1, 2 * n);
        } else {
            edges[e++].SetVertices(i - 1, i);
            edges[e++].SetVertices(n + i - 1, n + i);
        }
    }
    // Fewer spokes than four cannot happen for an even count of at least 8;
    // the unused places stay as the degenerate edge 0-0.
    FillStar(vertices + 2 * n + 1, edges + 2 * n + 4, 2 * n + 1);
}

// The drawn cone takes up a new angle when InitWire next runs, as the ring radii are worked out
// there.
void SpotLight::SetFalloff(float degrees) {
    falloff = degrees;
    AimCamera();
}

void SpotLight::SetRadius(float degrees) {
    radius = degrees;
    AimCamera();
}

void SpotLight::SetCamera(Camera* value) {
    // The parameter hides the member of the same name, the word that Save writes, so that member
    // stays unchanged. AimCamera is called for a null pointer as well.
    camera = value;
    AimCamera();
}

// ---- AreaLight --------------------------------------------------------------------------

AreaLight::AreaLight(int32_t objectId) : Light(objectId) {
    kind = kAreaLight;
    InitWire();
}

AreaLight::AreaLight(const AreaLight& source)
    : Light(source), countX(source.countX), countY(source.countY), adaptive(source.adaptive), jitter(source.jitter) {
    kind = kAreaLight;
    InitWire();
}

AreaLight::AreaLight(DataFile& stream, bool load) : Light(stream, load) {
    kind = kAreaLight;
    if (stream.HasError() || !load) return;
    int16_t word;
    // The counts are taken as they stand in the stream; InitWire is the place that refuses a grid
    // it cannot draw. For jitter, any byte other than 0 is stored as 1.
    if (stream.ReadInt(word)) countX = word;
    if (stream.ReadInt(word)) countY = word;
    if (stream.ReadInt(word)) adaptive = word;
    uint8_t byte;
    if (stream.ReadByte(byte)) jitter = byte ? 1 : 0;
    InitWire();
}

BaseObj* AreaLight::Copy() const {
    return new (std::nothrow) AreaLight(*this);
}

void AreaLight::Save(DataFile& stream) {
    stream.WriteByte(kAreaLight);
    SaveLight(stream, false);
    stream.WriteInt(static_cast<int16_t>(countX));
    stream.WriteInt(static_cast<int16_t>(countY));
    stream.WriteInt(static_cast<int16_t>(adaptive));
    stream.WriteByte(jitter ? 1 : 0);
}

void AreaLight::InitWire() {
    FreeWire();
    // The size is worked out in 64 bits because two large 16-bit counts from a file would overflow
    // 32: 3 * 32767 * 32767 is over three billion. The limit is 1048576 vertices, so 591 by 591
    // still draws and 592 by 592 does not.
    const int64_t p = countX;
    const int64_t q = countY;
    // The grid's formula needs a row and two columns of lights at least; a
    // smaller or far too large grid from a file draws nothing.
    if (p < 1 || q < 2 || 3 * p * q > kMaxAreaVertices) return;
    // A grid has one long line per row and per column and one tick per light: 3 by 2 lights give 3
    // + 2 + 6 = 11 edges. A single row has one line and q ticks; it uses 2 q + 2 vertices, which
    // fits into 3 q because q is at least 2.
    int64_t edgeTotal = p == 1 ? q + 1 : p + q + p * q;
    if (!AllocateWire(vertices, vertexCount, edges, edgeCount, 3 * p * q, edgeTotal)) return;
    int32_t v = 0;
    int32_t e = 0;
    // Adds a short stroke along Z at one light's place. It moves v and e on, so the order of the
    // calls decides the vertex numbers.
    auto tick = [&](double x, double y) {
        vertices[v] = Vector(x, y, -0.1);
        vertices[v + 1] = Vector(x, y, 0.1);
        edges[e++].SetVertices(v, v + 1);
        v += 2;
    };
    if (p == 1) {
        vertices[v++] = Vector(0, -1, 0);
        vertices[v++] = Vector(0, 1, 0);
        edges[e++].SetVertices(0, 1);
        // Spreads the lights evenly from -1 to 1: five of them stand at -1, -0.5, 0, 0.5 and 1.
        // The divisor cannot be 0, as q is at least 2.
        for (int64_t j = 0; j < q; ++j) tick(0, -1 + static_cast<double>(j) * 2 / static_cast<double>(q - 1));
        return;
    }
    // Grid point (i, j) is vertex 3 (i q + j).
    for (int64_t i = 0; i < p; ++i) {
        double x = -1 + static_cast<double>(i) * 2 / static_cast<double>(p - 1);
        for (int64_t j = 0; j < q; ++j) {
            double y = -1 + static_cast<double>(j) * 2 / static_cast<double>(q - 1);
            // The centre must come before its tick, so that each light takes three places in a row
            // with the centre first. With q = 2, light (1, 1) then has its centre at 3 * (1 * 2 +
            // 1) = 9.
            vertices[v++] = Vector(x, y, 0);
            tick(x, y);
        }
    }
    auto point = [&](int64_t i, int64_t j) { return static_cast<int32_t>(3 * (i * q + j)); };
    // One line joins the first and last light of each row, and the next loop does the same for the
    // columns, passing through the lights between them.
    for (int64_t i = 0; i < p; ++i) edges[e++].SetVertices(point(i, 0), point(i, q - 1));
    for (int64_t j = 0; j < q; ++j) edges[e++].SetVertices(point(0, j), point(p - 1, j));
}

// ---- Export -----------------------------------------------------------------------------

namespace {

void PointText(char* out, size_t size, const Vector& p) {
    ExportSnprintf(out, size, "<%.3f, %.3f, %.3f>", p.x, p.y, p.z);
}

}  // namespace

// Reads the matrix as it stands, so an exporter has to make sure it is up to date before asking
// for points.
Vector Light::WorldPoint(double x, double y, double z) const {
    Vector p{x, y, z};
    MatTransformPoint(p, matrix);
    return p;
}

void Light::ColorText(char* out, size_t size) const {
    ExportSnprintf(out, size, "<%.3f, %.3f, %.3f>", static_cast<double>(color[0]), static_cast<double>(color[1]),
                   static_cast<double>(color[2]));
}

void Light::ExportLight(std::FILE* file) {
    if (!IsPovray() && !IsPolyray()) return;
    Matrix m;
    // The matrix is worked out afresh from the parent's, or from an identity for a light without a
    // parent, so that the position written below is in world coordinates.
    if (BaseObj* p = GetParent()) {
        m = *p->GetMatrix();
    } else {
        MatIdentity(m);
    }
    UpdateMatrix(m);
    char position[96];
    char colour[96];
    PointText(position, sizeof position, WorldPoint(0, 0, 0));
    ColorText(colour, sizeof colour);
    const char* id = ExportIdentifier(this, GetName());
    bool referenced = ReferenceCount() != 0;
    if (IsPovray()) {
        // A light with references is declared under its identifier and then placed once by an
        // object statement. Otherwise it is written directly and the identifier appears only in a
        // comment. Both format strings take exactly one name.
        ExportPrint(file, referenced ? "#declare %s = light_source {\n" : "light_source {   // %s\n", id);
        ExportPrint(file, "  %s\n", position);
        ExportPrint(file, "  color rgb %s\n", colour);
        ExportPrint(file, "}\n\n");
        if (referenced) ExportPrint(file, "object { %s }\n\n", id);
    } else {
        ExportPrint(file, referenced ? "define %s object {\nlight\n" : "light // %s\n", id);
        ExportPrint(file, "  %s,   // Brightness\n", colour);
        ExportPrint(file, "  %s  // Position\n", position);
        if (referenced) {
            ExportPrint(file, "}\n\n");
            ExportPrint(file, "object { %s }\n\n", id);
        } else {
            ExportPrint(file, "\n");
        }
    }
    SetDeclared();
    StatusStep(0);
}

void Light::ExportBody(std::FILE* file) {
    // Inside a parent only a plain light is written, as a use of its declared name. ExportLight
    // must have run before, since it sets the declared mark; spot and area lights write nothing
    // here.
    if (kind != kLight || !IsDeclared() || !GetParent()) return;
    ExportDeclaredUse(file, ExportIdentifier(this, GetName()));
}

void SpotLight::ExportLight(std::FILE* file) {
    if (!IsPovray() && !IsPolyray()) return;
    char position[96];
    char aim[96];
    char colour[96];
    PointText(position, sizeof position, WorldPoint(0, 0, 0));
    // The target lies one unit along -Z from the light in its own space, the direction in which
    // InitWire draws the cone.
    PointText(aim, sizeof aim, WorldPoint(0, 0, -1));
    ColorText(colour, sizeof colour);
    const char* id = ExportIdentifier(this, GetName());
    bool referenced = ReferenceCount() != 0;
    double outer = falloff;
    double inner = radius;
    if (IsPovray()) {
        if (referenced) ExportPrint(file, "#declare %s = ", id);
        ExportPrint(file, "light_source {   // Spotlight %s\n", id);
        ExportPrint(file, "  %s\n", position);
        ExportPrint(file, "  color  rgb %s\n", colour);
        ExportPrint(file, "  spotlight\n");
        ExportPrint(file, "    point_at  %s\n", aim);
        ExportPrint(file, "    falloff   %.1f  // outer radius (in deg)\n      radius    %.1f  // inner radius\n", outer,
                    inner);
        ExportPrint(file, "}\n\n");
        if (referenced) ExportPrint(file, "object { %s }\n\n", id);
    } else {
        if (referenced) ExportPrint(file, "define %s object {\n", id);
        ExportPrint(file, "spot_light // %s\n", id);
        ExportPrint(file, "  %s,  // Color\n", colour);
        ExportPrint(file, "  %s,  // Pos\n", position);
        ExportPrint(file, "  %s,  // At\n", aim);
        // Polyray takes the inner angle before the outer one, the reverse of the order written for
        // POV-Ray above.
        ExportPrint(file, "  1, %.1f, %.1f\n", inner, outer);
        if (referenced) ExportPrint(file, "}\n\n\n%s\n", id);
        ExportPrint(file, "\n\n");
    }
    SetDeclared();
    StatusStep(0);
}

void AreaLight::ExportLight(std::FILE* file) {
    if (!IsPovray() && !IsPolyray()) return;
    Vector origin = WorldPoint(0, 0, 0);
    // The grid runs from -1 to 1, so a full side is 2 units long. Taking the origin away leaves a
    // pure direction: with a scale of 3 and a shift of 10 along X, the point is 16 and the axis 16
    // - 10 = 6. A single row gets a short axis of 0.1, not a zero one.
    Vector axis1 = (countX == 1 ? WorldPoint(0.1, 0, 0) : WorldPoint(2, 0, 0)) - origin;
    Vector axis2 = WorldPoint(0, 2, 0) - origin;
    char position[96];
    char colour[96];
    PointText(position, sizeof position, origin);
    ColorText(colour, sizeof colour);
    const char* id = ExportIdentifier(this, GetName());
    bool referenced = ReferenceCount() != 0;
    if (IsPovray()) {
        if (referenced) ExportFprintf(file, "#declare %s = ", id);
        ExportPrint(file, "light_source { // %s\n", id);
        ExportIndent += 2;
        ExportPrint(file, "%s\n", position);
        ExportPrint(file, "color  rgb%s\n", colour);
        ExportPrint(file, "area_light <%.3f, %.3f, %.3f>, <%.3f, %.3f, %.3f>, %d, %d\n", axis1.x, axis1.y, axis1.z,
                    axis2.x, axis2.y, axis2.z, static_cast<int>(countX), static_cast<int>(countY));
        ExportPrint(file, "adaptive %d\n", static_cast<int>(adaptive));
        if (jitter) ExportPrint(file, "jitter\n");
        ExportIndent -= 2;
        ExportPrint(file, "}\n");
        if (referenced) ExportPrint(file, "\n\nobject { %s }\n", id);
        ExportPrint(file, "\n\n");
    } else {
        if (referenced) {
            ExportPrint(file, "define %s object {\n", id);
            ExportIndent += 2;
        }
        ExportPrint(file, "textured_light { // %s\n", id);
        ExportIndent += 2;
        ExportPrint(file, "color  %s\n", colour);
        ExportPrint(file, "polygon %d, %d, %d, %.2f\n", static_cast<int>(countX), static_cast<int>(countY),
                    adaptive > 0 ? 1 : 0, jitter ? 0.001 : 0.0);
        // These four steps bring Polyray's unit square in XZ onto the modeller's grid from -1 to 1
        // in XY. The centring must come before the scaling, as its offset of 0.5 is half of the
        // unscaled side. The light's own transform follows after them.
        ExportPrint(file, "translate <-0.5,0,-0.5>  // Center on origin\n");
        ExportPrint(file, "scale     <2,2,2>        // Scale to Unit\n");
        ExportPrint(file, "rotate    <-90,0,0>      // Turn onto XY\n");
        ExportPrint(file, "scale     <1,1,0.1>      // Flatten\n");
        double parts[kDecomposeCount] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        if (!DecomposeMatrix(matrix, parts)) {
            // A failed split may have left some parts changed, so all are set back to unit scale
            // with no rotation or shift.
            for (int i = 0; i < kDecomposeCount; ++i) parts[i] = i < 3 ? 1 : 0;
        }
        // The split gives the modeller's angles; Polyray turns the other way.
        const double rotation[3] = {-parts[kRotateX], -parts[kRotateY], -parts[kRotateZ]};
        // Scale, rotation and translation are written in this order because Polyray applies them
        // as they come; a shift written earlier would itself be scaled and turned.
        ExportPrint(file, "scale <%s, ", FormatDouble(parts[kScaleX]));
        ExportFprintf(file, "%s, ", FormatDouble(parts[kScaleY]));
        ExportFprintf(file, "%s>\n", FormatDouble(parts[kScaleZ]));
        ExportPrint(file, "rotate <%s, ", FormatDouble(rotation[0]));
        ExportFprintf(file, "%s, ", FormatDouble(rotation[1]));
        ExportFprintf(file, "%s>\n", FormatDouble(rotation[2]));
        ExportPrint(file, "translate <%s, ", FormatDouble(parts[kTranslateX]));
        ExportFprintf(file, "%s, ", FormatDouble(parts[kTranslateY]));
        ExportFprintf(file, "%s>\n", FormatDouble(parts[kTranslateZ]));
        ExportIndent -= 2;
        ExportPrint(file, "}\n");
        if (referenced) {
            ExportPrint(file, "}\n\n\n%s\n", id);
            // Undoes the indent added for the surrounding define, under the same condition, so
            // that the objects that follow start at the old depth.
            ExportIndent -= 2;
        }
        ExportPrint(file, "\n\n");
    }
    SetDeclared();
    StatusStep(0);
}
