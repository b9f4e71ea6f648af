/*
 * Builds, places and exports the wire symbol that shows a texture's pattern on an object. InitWire
 * finds the first plain pigment, takes the array sizes from SymbolSize, lets BuildSymbol fill the
 * arrays through a Shape, and bakes the pigment's own transform into the points. AddWire then
 * carries these points through the object's matrix into the shared tables COORDS, Edges and
 * EdgeObj, and UpdateWire rewrites the same range later. Export names the texture in POV-Ray or
 * Polyray text and adds the transforms. SymbolSize and the drawing functions must agree exactly,
 * since nothing checks bounds while a symbol is drawn.
 */
#include "scene/texture/TextureSymbol.h"

#include <cmath>
#include <new>

#include "core/FixedFormat.h"
#include "core/Matrix.h"
#include "core/Strings.h"
#include "scene/export/ExportIdentifier.h"
#include "scene/export/ExportState.h"
#include "scene/objects/SymbolTable.h"
#include "scene/objects/ObjKind.h"
#include "scene/texture/Pigment.h"
#include "scene/texture/Texture.h"
#include "scene/wire/WireDivisions.h"
#include "ui/graphics/ColorSlots.h"

namespace {

// Half the square root of 3: the corners (0.5, h) and (-0.5, h) then lie at distance 1 from the
// centre, like (1, 0).
constexpr double kHexHeight = 0.866025404;

// A symbol under construction: its points and its edges as pairs of point
// numbers.
class Shape {
public:
    // The arrays belong to the caller and must already have the sizes given by SymbolSize; neither
    // Point nor Edge checks for room.
    Shape(Vector* v, WireEdge* e) : vertices(v), edges(e) {}

    // Returns the new point's number. Points are numbered from 0 in the order they are added, and
    // the drawing functions rely on that order when they name points by plain numbers.
    int Point(double x, double y, double z) {
        vertices[vertexCount] = Vector(x, y, z);
        return vertexCount++;
    }
    void Edge(int a, int b) { edges[edgeCount++].SetVertices(a, b); }
    // Consecutive points from first to last, closed when asked.
    void Chain(int first, int last, bool closed) {
        // Chain(0, 5, true) gives the five edges 0-1 to 4-5 and then 0-5, six in all; left open it
        // gives five.
        for (int k = first; k < last; ++k) Edge(k, k + 1);
        if (closed) Edge(first, last);
    }
    int VertexCount() const { return vertexCount; }
    int EdgeCount() const { return edgeCount; }

private:
    Vector* vertices;
    WireEdge* edges;
    int vertexCount = 0;
    int edgeCount = 0;
};

// Point k of the circle of radius r: (-r cos k delta, r sin k delta).
double CircleA(double r, int k, double degrees) {
    // The minus sign puts point 0 at (-r, 0), and the points go on through (0, r): with 45 degree
    // steps that is point 2. Spherical and Cylindrical hang a marker on point 0 and need it there.
    return -r * std::cos(k * degrees * DEG2RAD);
}
double CircleB(double r, int k, double degrees) {
    return r * std::sin(k * degrees * DEG2RAD);
}

// Draws the twelve edges of the unit cube, each lengthened by 1 at both ends, so that lines along
// x run from -1 to 2.
void Checker(Shape& s) {
    const double x[8][3] = {{-1, 1, 0}, {-1, 0, 0}, {-1, 0, 1}, {-1, 1, 1}, {2, 1, 0}, {2, 0, 0}, {2, 0, 1}, {2, 1, 1}};
    const double y[8][3] = {{0, 2, 0}, {0, 2, 1}, {1, 2, 1}, {1, 2, 0}, {0, -1, 0}, {0, -1, 1}, {1, -1, 1}, {1, -1, 0}};
    const double z[8][3] = {{0, 1, -1}, {0, 0, -1}, {1, 0, -1}, {1, 1, -1}, {0, 1, 2}, {0, 0, 2}, {1, 0, 2}, {1, 1, 2}};
    // The tables decay to pointers here and lose their length, so the 8 and the 4 below must be
    // kept in step with them by hand. Entry i is one end of a line and entry i + 4 the other.
    for (const auto* group : {x, y, z}) {
        int first = s.VertexCount();
        for (int i = 0; i < 8; ++i) s.Point(group[i][0], group[i][1], group[i][2]);
        for (int i = 0; i < 4; ++i) s.Edge(first + i, first + i + 4);
    }
}

void Hexagon(Shape& s) {
    const double h = kHexHeight;
    const double cell[6][2] = {{-1, 0}, {-0.5, h}, {0.5, h}, {1, 0}, {0.5, -h}, {-0.5, -h}};
    for (const auto& p : cell) s.Point(p[0], p[1], 0);
    s.Chain(0, 5, true);
    // The same corners at twice the distance become points 6 to 11. They are joined only to their
    // inner corners, which gives six spokes: the walls between the neighbouring cells.
    for (const auto& p : cell) s.Point(2 * p[0], 2 * p[1], 0);
    for (int i = 0; i < 6; ++i) s.Edge(i, i + 6);
    // Points 12 to 14 draw a figure 1 in the middle cell, 15 to 19 a 2 above it and 20 to 25 a 3
    // below it. A point added earlier would shift all these numbers.
    s.Point(-0.1, 0.1, 0);
    s.Point(0, 0.2, 0);
    s.Point(0, -0.2, 0);
    s.Chain(12, 14, false);
    const double two[5][2] = {{-0.1, 1.5}, {0.1, 1.5}, {0.1, 1.4}, {-0.1, 1.1}, {0.1, 1.1}};
    for (const auto& p : two) s.Point(p[0], p[1], 0);
    s.Chain(15, 19, false);
    const double three[6][2] = {{-0.1, -1.1}, {0.1, -1.1}, {-0.1, -1.3}, {0.1, -1.3}, {0.1, -1.5}, {-0.1, -1.5}};
    for (const auto& p : three) s.Point(p[0], p[1], 0);
    // The 3 cannot be one chain: 20-21-24-25 is its outer stroke and 22-23 the bar in the middle.
    s.Edge(20, 21);
    s.Edge(21, 24);
    s.Edge(24, 25);
    s.Edge(22, 23);
}

void Wood(Shape& s) {
    // Each step adds one point to each of four circles: outer and inner at z = 1, then outer and
    // inner at z = -1. Circle m therefore owns the points m, m + 4, m + 8 and so on.
    for (int k = 0; k < 8; ++k) {
        double a = CircleA(1, k, 45), b = CircleB(1, k, 45);
        double c = CircleA(0.5, k, 45), d = CircleB(0.5, k, 45);
        s.Point(a, b, 1);
        s.Point(c, d, 1);
        s.Point(a, b, -1);
        s.Point(c, d, -1);
    }
    for (int k = 1; k < 8; ++k) {
        for (int m = 0; m < 4; ++m) s.Edge(4 * k - 4 + m, 4 * k + m);
    }
    // Closes the four circles: the last step's points are 28 to 31, the first step's 0 to 3.
    for (int m = 0; m < 4; ++m) s.Edge(m, 28 + m);
    s.Point(0, 0, 1);
    s.Point(0, 0, -1);
    s.Edge(32, 33);
}

void Radial(Shape& s) {
    for (int k = 0; k < 8; ++k) s.Point(CircleA(1, k, 45), CircleB(1, k, 45), 0);
    s.Chain(0, 7, true);
    // The two Point calls may run in either order, but they take the numbers 8 and 9 both ways and
    // the line is the same. The centre added next is thus point 10, which the arrow below uses by
    // number.
    s.Edge(s.Point(0, 0, 1), s.Point(0, 0, -1));
    s.Point(0, 0, 0);
    int tip = s.Point(1, 0, 0);
    s.Edge(10, tip);
    s.Edge(tip, s.Point(0.84, 0.17, 0));
    s.Edge(tip, s.Point(1.0, 0.23, 0));
}

void Onion(Shape& s) {
    // Three unit circles, one in each coordinate plane, grow side by side, so the circles' points
    // alternate and neighbours on one circle are 3 numbers apart.
    for (int k = 0; k < 8; ++k) {
        double a = CircleA(1, k, 45), b = CircleB(1, k, 45);
        s.Point(a, b, 0);
        s.Point(a, 0, b);
        s.Point(0, a, b);
    }
    for (int k = 0; k < 7; ++k) {
        for (int c = 0; c < 3; ++c) s.Edge(3 * k + c, 3 * k + 3 + c);
    }
    for (int c = 0; c < 3; ++c) s.Edge(c, 21 + c);
}

void Mandel(Shape& s) {
    const double outline[14][2] = {{-1.4, 0},   {-1.25, 0.2},  {-1.0, 0.25}, {-0.8, 0.1},   {-0.5, 0.5},
                                   {0.0, 0.7},  {0.4, 0.35},   {0.3, 0},     {0.4, -0.35},  {0.0, -0.7},
                                   {-0.5, -0.5}, {-0.8, -0.1}, {-1.0, -0.25}, {-1.25, -0.2}};
    const double contour[8][2] = {{-2, 0}, {-1.5, 1.0}, {-0.5, 1.3}, {0.5, 1.0},
                                  {1, 0},  {0.5, -1.0}, {-0.5, -1.3}, {-1.5, -1.0}};
    for (const auto& p : outline) s.Point(p[0], p[1], 0);
    // The 14 outline points are 0 to 13 and the 8 contour points 14 to 21. A change in either
    // table's length must be carried into both chains and into SymbolSize.
    s.Chain(0, 13, true);
    for (const auto& p : contour) s.Point(p[0], p[1], 0);
    s.Chain(14, 21, true);
}

// Axis 0, 1 or 2: crosses across it, a double-headed arrow along it. The
// cross and head points are given in (along, first, second) coordinates.
void Gradient(Shape& s, int axis) {
    // Turns (along, u, v) into x, y, z for the chosen axis, so one drawing serves all three: for
    // axis 1, put(0.8, 0, 0.1) adds the point (0, 0.8, 0.1).
    auto put = [&](double along, double u, double v) {
        double p[3];
        if (axis == 0) {
            p[0] = along, p[1] = u, p[2] = v;
        } else if (axis == 1) {
            p[0] = u, p[1] = along, p[2] = v;
        } else {
            p[0] = u, p[1] = v, p[2] = along;
        }
        return s.Point(p[0], p[1], p[2]);
    };
    // Cross points and head offsets, by axis, as (first, second) pairs of
    // the two other coordinates.
    const double cross[3][4][2] = {
        {{0, -1}, {1, 0}, {0, 1}, {-1, 0}},   // x: (y, z)
        {{-1, 0}, {0, 1}, {1, 0}, {0, -1}},   // y: (x, z)
        {{-1, 0}, {0, 1}, {1, 0}, {0, -1}},   // z: (x, y)
    };
    const double head[3][4][2] = {
        {{0, -0.1}, {0.1, 0}, {0, 0.1}, {-0.1, 0}},   // x: (y, z)
        {{0, 0.1}, {0.1, 0}, {0, -0.1}, {-0.1, 0}},   // y: (x, z)
        {{0, 0.1}, {0.1, 0}, {0, -0.1}, {-0.1, 0}},   // z: (x, y)
    };
    const double at[3][3] = {{-1, 0, 1}, {1, 0, -1}, {1, 0, -1}};
    // Cross j owns the points 4j to 4j + 3, listed around the axis, so joining each point to the
    // one two further on gives the two strokes.
    for (int j = 0; j < 3; ++j) {
        for (const auto& c : cross[axis]) put(at[axis][j], c[0], c[1]);
        s.Edge(4 * j, 4 * j + 2);
        s.Edge(4 * j + 1, 4 * j + 3);
    }
    int plus = put(1, 0, 0);
    int minus = put(-1, 0, 0);
    s.Edge(plus, minus);
    // Each edge adds its own new point, four lines per arrow head, ending 0.2 back from the tip.
    for (const auto& h : head[axis]) s.Edge(plus, put(0.8, h[0], h[1]));
    for (const auto& h : head[axis]) s.Edge(minus, put(-0.8, h[0], h[1]));
}

// A unit square with arrow heads that tell its two directions apart: the one at (1, 0, 0) is a
// closed triangle, the one at (0, 1, 0) is open.
void Planar(Shape& s) {
    s.Point(0, 0, 0);
    s.Point(0, 1, 0);
    s.Point(1, 1, 0);
    s.Point(1, 0, 0);
    s.Chain(0, 3, true);
    s.Point(0.8, 0.05, 0);
    s.Point(0.8, -0.05, 0);
    s.Edge(3, 4);
    s.Edge(3, 5);
    s.Edge(4, 5);
    s.Point(-0.05, 0.8, 0);
    s.Point(0.05, 0.8, 0);
    s.Edge(1, 6);
    s.Edge(1, 7);
}

void Spherical(Shape& s, int n) {
    double delta = 360.0 / n;
    for (int k = 0; k < n; ++k) s.Point(CircleA(1, k, delta), CircleB(1, k, delta), 0);
    s.Chain(0, n - 1, true);
    // A half circle in the plane y = 0, from (0, 0, 1) through the side of point 0 towards -z. It
    // has n / 2 + 1 points, numbered from n: with n = 8 these are 8 to 12.
    for (int k = 0; k <= n / 2; ++k) {
        s.Point(-std::sin(k * delta * DEG2RAD), 0, std::cos(k * delta * DEG2RAD));
    }
    s.Chain(n, n + n / 2, false);
    // Open arrow head at the pole, point n; the closed one below starts at point 0 and points
    // along the circle.
    s.Edge(n, s.Point(-0.2, 0.1, 0.974));
    s.Edge(n, s.Point(-0.2, -0.1, 0.974));
    int a = s.Point(-0.974, 0.2, 0.1);
    int b = s.Point(-0.974, 0.2, -0.1);
    s.Edge(0, a);
    s.Edge(0, b);
    s.Edge(a, b);
}

void Cylindrical(Shape& s, int n) {
    double delta = 360.0 / n;
    for (int k = 0; k < n; ++k) s.Point(CircleA(1, k, delta), CircleB(1, k, delta), 0);
    s.Chain(0, n - 1, true);
    // This repeats the position of point 0 but takes a number of its own, which the n + 6 in
    // SymbolSize includes.
    int bottom = s.Point(-1, 0, 0);
    int top = s.Point(-1, 0, 1);
    s.Edge(bottom, top);
    s.Edge(top, s.Point(-0.995, 0.1, 0.8));
    s.Edge(top, s.Point(-0.995, -0.1, 0.8));
    int a = s.Point(-0.995, 0.2, 0.1);
    int b = s.Point(-0.995, 0.2, -0.1);
    s.Edge(0, a);
    s.Edge(0, b);
    s.Edge(a, b);
}

// The sphere's division count, held where the circles stay meaningful.
int SphereDivisions() {
    // SymbolSize and BuildSymbol each read this setting, so it must not change between the two
    // calls, or the arrays would not match the drawing.
    int32_t n = WireDivisions[kSphereDivs];
    if (n < 8) return 8;
    if (n > 4096) return 4096;
    return n;
}

// The sizes of the symbol of a pigment kind and map type; 0 for none.
void SymbolSize(uint8_t kind, int32_t mapType, int& vertices, int& edges) {
    int n = SphereDivisions();
    vertices = edges = 0;
    switch (kind) {
        case Pigment::kChecker: vertices = 24, edges = 12; break;
        case Pigment::kHexagon: vertices = 26, edges = 22; break;
        case Pigment::kWood: vertices = 34, edges = 33; break;
        case Pigment::kRadial: vertices = 14, edges = 12; break;
        case Pigment::kOnion: vertices = 24, edges = 24; break;
        case Pigment::kMandel: vertices = 22, edges = 22; break;
        case Pigment::kGradientX:
        case Pigment::kGradientY:
        case Pigment::kGradientZ: vertices = 22, edges = 15; break;
        case Pigment::kImageMap:
            if (mapType == ImageMapPigment::kPlanar) {
                vertices = 8, edges = 9;
            } else if (mapType == ImageMapPigment::kSpherical) {
                // Points: n on the full circle, n / 2 + 1 on the half circle and 4 for the heads.
                // Edges: n, n / 2 and 5. With n = 8 both come to 17.
                vertices = edges = n + n / 2 + 5;
            } else if (mapType == ImageMapPigment::kCylindrical) {
                vertices = edges = n + 6;
            }
            break;
        default: break;
    }
}

void BuildSymbol(Shape& s, uint8_t kind, int32_t mapType) {
    switch (kind) {
        case Pigment::kChecker: Checker(s); break;
        case Pigment::kHexagon: Hexagon(s); break;
        case Pigment::kWood: Wood(s); break;
        case Pigment::kRadial: Radial(s); break;
        case Pigment::kOnion: Onion(s); break;
        case Pigment::kMandel: Mandel(s); break;
        case Pigment::kGradientX: Gradient(s, 0); break;
        case Pigment::kGradientY: Gradient(s, 1); break;
        case Pigment::kGradientZ: Gradient(s, 2); break;
        case Pigment::kImageMap:
            if (mapType == ImageMapPigment::kPlanar) {
                Planar(s);
            } else if (mapType == ImageMapPigment::kSpherical) {
                Spherical(s, SphereDivisions());
            } else if (mapType == ImageMapPigment::kCylindrical) {
                Cylindrical(s, SphereDivisions());
            }
            break;
        default: break;
    }
}

// The pigment of the first plain layer; null when a node on the way has no
// child. The walk is bounded so that a chain that loops cannot hang it.
const Pigment* FirstPlainPigment(const Texture* t) {
    for (int depth = 0; t && depth < 100000; ++depth) {
        if (t->GetKind() == Texture::kPlain) return t->GetPigment();
        t = t->GetChild();
    }
    return nullptr;
}

}  // namespace

// A null texture is allowed and simply gets no symbol. The texture has to be stored before
// InitWire runs, because the symbol is chosen from it.
TextureRef::TextureRef(BaseObj* owner, Texture* value) : BaseObj(-1), texture(value) {
    kind = kTexture;
    parent = owner;
    InitWire();
}

// Only the pointer to the texture is copied, so both symbols refer to the same texture.
TextureRef::TextureRef(const TextureRef& source)
    : BaseObj(source), texture(source.texture), missingName(source.missingName), textureMode(source.textureMode) {
    kind = kTexture;
}

TextureRef* TextureRef::Copy() const {
    // Gives null when there is no memory for the new object, so callers must test the result.
    return new (std::nothrow) TextureRef(*this);
}

bool TextureRef::UpdateMatrix(Matrix& base) {
    // The base class works on a copy, so the caller's matrix keeps its value.
    Matrix m = base;
    return BaseObj::UpdateMatrix(m);
}

const char* TextureRef::GetName() const {
    // A texture that is set decides the name; otherwise the stored name of the missing one is
    // used, and an empty string rather than null when there is none.
    if (texture) return texture->GetName();
    const char* stored = missingName.GetText();
    return stored ? stored : "";
}

void TextureRef::SetTexture(Texture* value) {
    texture = value;
    missingName = nullptr;
    // The symbol depends on the pigment, so it is built anew. Only the object's own arrays change
    // here; the shared tables follow with the next AddWire or UpdateWire.
    InitWire();
}

void TextureRef::InitWire() {
    kind = kTexture;
    const Pigment* pigment = FirstPlainPigment(texture);
    // Without a pigment the solid kind stands in. It has no symbol, so the function returns before
    // the pigment is used further down.
    uint8_t pigmentKind = pigment ? pigment->GetKind() : uint8_t{Pigment::kSolid};
    int32_t mapType = -1;
    if (pigment && pigmentKind == Pigment::kImageMap) {
        mapType = static_cast<const ImageMapPigment*>(pigment)->GetMapType();
    }
    int wantVertices = 0, wantEdges = 0;
    SymbolSize(pigmentKind, mapType, wantVertices, wantEdges);

    // Arrays of the right sizes are kept.
    if (wantVertices != vertexCount || wantEdges != edgeCount || !vertices || !edges) {
        delete[] vertices;
        delete[] edges;
        vertices = nullptr;
        edges = nullptr;
        // The counts go to zero together with the arrays, so that a return from here, also after a
        // failed allocation, leaves an object that AddWire skips.
        vertexCount = edgeCount = 0;
        if (wantVertices == 0) return;
        vertices = new (std::nothrow) Vector[wantVertices];
        edges = new (std::nothrow) WireEdge[wantEdges];
        if (!vertices || !edges) {
            delete[] vertices;
            delete[] edges;
            vertices = nullptr;
            edges = nullptr;
            return;
        }
    }
    if (wantVertices == 0) return;
    Shape shape(vertices, edges);
    // Kept arrays are filled again too: their points already carry the old pigment transform, and
    // the new one has to start from the plain shape.
    BuildSymbol(shape, pigmentKind, mapType);
    vertexCount = shape.VertexCount();
    edgeCount = shape.EdgeCount();

    Matrix m;
    MatIdentity(m);
    const Vector& s = pigment->GetScale();
    const Vector& r = pigment->GetRotate();
    // The order matters: scale, then the turns about x, y and z, then the move. The result is
    // baked into the points, so a later change to the pigment shows only after another InitWire.
    MatScale(m, s.x, s.y, s.z);
    if (r.x != 0) MatRotateX(m, r.x);
    if (r.y != 0) MatRotateY(m, r.y);
    if (r.z != 0) MatRotateZ(m, r.z);
    MatTranslate(m, pigment->GetTranslate());
    for (int32_t i = 0; i < vertexCount; ++i) MatTransformPoint(vertices[i], m);
}

void TextureRef::AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool) {
    // The range starts out empty, so every early return below leaves the object owning no points
    // or edges in the shared tables.
    firstVertex = vertexEnd = nextVertex;
    firstEdge = edgeEnd = nextEdge;
    if (vertexCount == 0 || edgeCount == 0 || !vertices || !edges) return;
    if (EffectiveLevel() > DisplayLevel || !WireFits(nextVertex, vertexCount, nextEdge, edgeCount)) return;
    auto color = static_cast<uint8_t>(selected == this ? SelectedTextureColor : TextureColor);
    for (int32_t i = 0; i < vertexCount; ++i) MatTransformPointTo(vertices[i], matrix, COORDS[nextVertex + i]);
    for (int32_t i = 0; i < edgeCount; ++i) {
        // The symbol's edges count from its own point 0 and must be shifted to its place in the
        // table: with nextVertex at 100, edge 0-3 becomes 100-103.
        Edges[nextEdge + i].Set(edges[i].first + nextVertex, edges[i].second + nextVertex, color);
        EdgeObj[nextEdge + i] = this;
    }
    // The caller's counters move on only after everything is written, so the next object starts
    // right behind this one.
    nextVertex += vertexCount;
    nextEdge += edgeCount;
    vertexEnd = nextVertex;
    edgeEnd = nextEdge;
}

// Chooses the space the texture is placed in: the parent's matrix, the grandparent's, or identity
// for world. Without a parent, or in global mode without a grandparent, it is identity too. False
// means an unknown mode.
bool TextureRef::BaseMatrix(Matrix& base) const {
    MatIdentity(base);
    if (!parent) return true;
    switch (textureMode) {
        case kTextureLocal: base = *parent->GetMatrix(); return true;
        case kTextureGlobal:
            if (parent->GetParent()) base = *parent->GetParent()->GetMatrix();
            return true;
        case kTextureWorld: return true;
        default: return false;
    }
}

void TextureRef::UpdateWire(BaseObj* selected, bool withTextureSymbol) {
    Matrix base;
    // In an unknown mode the matrix keeps its last value and the symbol is still written again.
    if (BaseMatrix(base)) UpdateMatrix(base);
    // Writing starts at the object's old place, and the counters are local, so other objects'
    // ranges do not move. The symbol must therefore need no more room than it was given there.
    int32_t nextVertex = firstVertex;
    int32_t nextEdge = firstEdge;
    AddWire(nextVertex, nextEdge, selected, withTextureSymbol);
}

int TextureRef::CountExportSteps() {
    return 0;
}

// ---- Export -----------------------------------------------------------------------------

void TextureRef::ExportTransforms(std::FILE* file) {
    double sx = scale[0], sy = scale[1], sz = scale[2];
    // Angles are written with the opposite sign: a stored turn of 30 about x comes out as -30.
    // Export relies on this when it undoes the owner's turn.
    double rx = -static_cast<double>(rotate[0]), ry = -static_cast<double>(rotate[1]),
           rz = -static_cast<double>(rotate[2]);
    bool scaled = sx != 1 || sy != 1 || sz != 1;
    bool rotated = rotate[0] != 0 || rotate[1] != 0 || rotate[2] != 0;
    bool moved = translate.x != 0 || translate.y != 0 || translate.z != 0;
    if (IsPovray()) {
        // Neutral parts are left out, and the others always come in the order scale, rotate,
        // translate, since the order changes the result.
        if (scaled) {
            if (sx == sy && sy == sz) {
                ExportPrint(file, "scale %s\n", FormatDouble(sx));
            } else {
                ExportPrint(file, "scale <%s, ", FormatDouble(sx));
                ExportPut(file, FormatDouble(sy), ", ");
                ExportPut(file, FormatDouble(sz), ">\n");
            }
        }
        if (rotated) {
            bool onlyX = rotate[0] != 0 && rotate[1] == 0 && rotate[2] == 0;
            bool onlyY = rotate[0] == 0 && rotate[1] != 0 && rotate[2] == 0;
            bool onlyZ = rotate[0] == 0 && rotate[1] == 0 && rotate[2] != 0;
            if (onlyX) {
                ExportPrint(file, "rotate %s*x\n", FormatDouble(rx));
            } else if (onlyY) {
                ExportPrint(file, "rotate %s*y\n", FormatDouble(ry));
            } else if (onlyZ) {
                ExportPrint(file, "rotate %s*z\n", FormatDouble(rz));
            } else {
                ExportPrint(file, "rotate <%s, ", FormatDouble(rx));
                ExportPut(file, FormatDouble(ry), ", ");
                ExportPut(file, FormatDouble(rz), ">\n");
            }
        }
        if (moved) {
            char x[512], y[512], z[512];
            FormatFixed(x, sizeof x, translate.x, 6);
            FormatFixed(y, sizeof y, translate.y, 6);
            FormatFixed(z, sizeof z, translate.z, 6);
            ExportPut(file, "  translate <", x);
            ExportPut(file, ", ", y);
            ExportPut(file, ", ", z);
            ExportPut(file, ">\n");
        }
    } else if (IsPolyray()) {
        if (scaled) ExportPrint(file, "scale <%f, %f, %f>\n", sx, sy, sz);
        if (rotated) ExportPrint(file, "rotate <%f, %f, %f>\n", rx, ry, rz);
        if (moved) ExportPrint(file, "translate <%f, %f, %f>\n", translate.x, translate.y, translate.z);
    }
}

void TextureRef::Export(std::FILE* file) {
    // A symbol whose texture was not found has nothing to name.
    if (!texture) return;
    if (IsPovray()) {
        ExportPrint(file, "texture {\n");
        ExportIndent += 2;
        ExportPrint(file, "%s\n", ExportIdentifier(texture, texture->GetName()));
        ExportTransforms(file);
        ExportIndent -= 2;
        ExportPrint(file, "}\n");
        return;
    }
    if (!IsPolyray()) return;
    ExportPrint(file, "%s\n", ExportIdentifier(texture, texture->GetName()));
    bool neutral = scale[0] == 1 && scale[1] == 1 && scale[2] == 1 && rotate[0] == 0 && rotate[1] == 0 &&
                   rotate[2] == 0 && translate.x == 0 && translate.y == 0 && translate.z == 0;
    // With local textures and no transform the bare name is enough. Otherwise the braces are
    // opened even for a neutral symbol, because the owner's transform may have to be undone inside
    // them.
    if (neutral && TextureLocal) return;
    ExportPrint(file, "{\n");
    ExportIndent += 2;
    ExportTransforms(file);
    BaseObj* owner = GetParent();
    if (!TextureLocal && owner) {
        double t[3], r[3], s[3];
        owner->GetTranslate(t[0], t[1], t[2]);
        owner->GetRotate(r[0], r[1], r[2]);
        owner->GetScale(s[0], s[1], s[2]);
        bool headed = false;
        // Writes the heading once, before the first line that needs it, so an owner without any
        // transform leaves no heading behind.
        auto head = [&] {
            if (!headed) ExportPrint(file, "// Transform to global space\n");
            headed = true;
        };
        // The owner's steps are undone in reverse: first the move, then the turns, last the scale.
        if (t[0] != 0 || t[1] != 0 || t[2] != 0) {
            head();
            ExportPrint(file, "translate <%f, %f, %f>\n", -t[0], -t[1], -t[2]);
        }
        const int axes = (r[0] != 0) + (r[1] != 0) + (r[2] != 0);
        if (axes == 1) {
            head();
            // The angle keeps its stored sign here. Turns are exported negated, so the plain value
            // is the inverse. With a single axis the order does not matter and one line will do.
            ExportPrint(file, "rotate <%f, %f, %f>\n", r[0], r[1], r[2]);
        } else if (axes > 1) {
            // The object turns about x, then y, then z: undone about z first.
            head();
            if (r[2] != 0) ExportPrint(file, "rotate <%f, %f, %f>\n", 0.0, 0.0, r[2]);
            if (r[1] != 0) ExportPrint(file, "rotate <%f, %f, %f>\n", 0.0, r[1], 0.0);
            if (r[0] != 0) ExportPrint(file, "rotate <%f, %f, %f>\n", r[0], 0.0, 0.0);
        }
        if (s[0] != 1 || s[1] != 1 || s[2] != 1) {
            head();
            // The division is left as text for Polyray to work out: an owner scaled by 2 along x
            // gives 1/2.000000.
            ExportPrint(file, "scale <1/%f, 1/%f, 1/%f>\n", s[0], s[1], s[2]);
        }
    }
    ExportIndent -= 2;
    ExportPrint(file, "}\n");
}
