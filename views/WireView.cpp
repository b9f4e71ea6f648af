#include "views/WireView.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/Matrix.h"
#include "scene/objects/BaseObj.h"
#include "scene/objects/Camera.h"
#include "scene/objects/ObjKind.h"
#include "scene/wire/Wireframe.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/graphics/LineSegment.h"
#include "ui/graphics/UiGlobals.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/CursorHider.h"
#include "views/ClipLine.h"
#include "views/PixelValue.h"
#include "views/ViewGlobals.h"
#include "views/ViewTool.h"

namespace {

// Feedback masks of maximal-length shift registers in right-shifting form,
// by register width. Width 23 takes the taps 23 and 18: the single tap
// 0x400000 would run through 23 values only.
constexpr uint32_t kTapMasks[33] = {
    0x1,       0x1,       0x3,       0x6,        0xC,        0x14,       0x30,       0x60,      0xB8,
    0x110,     0x240,     0x500,     0xCA0,      0x1B00,     0x3500,     0x6000,     0xB400,    0x12000,
    0x20400,   0x72000,   0x90000,   0x140000,   0x300000,   0x420000,   0xD80000,   0x1200000, 0x3880000,
    0x7200000, 0x9000000, 0x14000000, 0x32800000, 0x48000000, 0xA3000000,
};

// The cursor is hidden while a view draws this close to it.
constexpr int32_t kCursorMargin = 10;
// Points this close to the camera plane have no picture.
constexpr double kMinDepth = 1e-6;
// The aspect the camera of a 3-D view is given.
constexpr double kCameraAspect = 1.3333;

const RealRect& UnitWindow() {
    static const RealRect unit(0, 0, 1, 1);
    return unit;
}

bool CursorNear(const Rect& inner) {
    Point p;
    GetCursorPos(&p);
    return p.x >= inner.x0 - kCursorMargin && p.x <= inner.x1 + kCursorMargin && p.y >= inner.y0 - kCursorMargin &&
           p.y <= inner.y1 + kCursorMargin;
}

}  // namespace

WireView::~WireView() = default;

uint32_t WireView::TapMask(int32_t bits) {
    if (bits < 0) bits = 0;
    if (bits > 32) bits = 32;
    return kTapMasks[bits];
}

int32_t WireView::BitCount(int64_t length) {
    int32_t bits = 0;
    for (uint64_t v = length > 0 ? static_cast<uint64_t>(length) : 0; v; v >>= 1) ++bits;
    return bits;
}

uint32_t WireView::NextInRange(uint32_t r, uint32_t tap, int64_t length, int32_t bits) {
    if (length < 1) return 1;
    // A full period visits every value once; more steps would mean the
    // register has left its cycle.
    const uint64_t limit = bits >= 32 ? UINT64_MAX : (uint64_t{1} << bits);
    uint64_t steps = 0;
    do {
        r = Step(r, tap);
    } while (r > static_cast<uint64_t>(length) && ++steps < limit);
    return r;
}

uint16_t WireView::VertexStoreKB(int32_t vertices) {
    const uint64_t count = vertices > 0 ? static_cast<uint64_t>(vertices) : 0;
    const uint64_t kb = (((count * 24) >> 10) & ~uint64_t{15}) + 16;
    return static_cast<uint16_t>(std::min<uint64_t>(kb, kMaxVertexStoreKB));
}

// ---- Requests ---------------------------------------------------------------------------

void WireView::CompleteRedraw() {
    nextEdge = firstEdge = 0;
    edgeEnd = StoreEdgeCount;
    rasterOp = kCopyRaster;
    erase = false;
    fullRedraw = true;
    verticesChanged = true;
    vertexFirst = 0;
    vertexEnd = StoreVertexCount;
}

void WireView::ResetRedraw(bool full, int32_t mode, BaseObj* object) {
    int32_t objFirstEdge = 0, objEdgeEnd = 0, objFirstVertex = 0, objVertexEnd = 0;
    if (object) {
        objFirstEdge = object->GetFirstEdge();
        objEdgeEnd = object->GetEdgeEnd();
        objFirstVertex = object->GetFirstVertex();
        objVertexEnd = object->GetVertexEnd();
    } else if (mode >= kDrawObjBlackNonInt && mode <= kXorObjOwnNonInt) {
        // An object request without its object has nothing to draw.
        return;
    }
    // Nothing of the object's XOR image is on screen: whatever was pending
    // before goes on as it was.
    if (mode == kXorObjOwnNonInt && nextEdge < objFirstEdge) return;

    fullRedraw = full;
    interruptible = true;
    int32_t lengthEnd = edgeEnd;
    switch (mode) {
        case kDrawAllOwn:
            if (full) {
                vertexFirst = 0;
                vertexEnd = StoreVertexCount;
                verticesChanged = true;
            }
            nextEdge = firstEdge = 0;
            edgeEnd = StoreEdgeCount;
            rasterOp = kCopyRaster;
            erase = false;
            break;
        case kDrawObjBlackNonInt:
            interruptible = false;
            firstEdge = nextEdge = objFirstEdge;
            edgeEnd = objEdgeEnd;
            rasterOp = kCopyRaster;
            erase = true;
            break;
        case kDrawObjOwn:
        case kDrawObjOwnNonInt:
        case kXorObjOwn:
            vertexFirst = objFirstVertex;
            vertexEnd = objVertexEnd;
            verticesChanged = true;
            firstEdge = nextEdge = objFirstEdge;
            edgeEnd = objEdgeEnd;
            rasterOp = mode == kXorObjOwn ? kXorRaster : kCopyRaster;
            erase = false;
            if (mode == kDrawObjOwnNonInt) interruptible = false;
            break;
        case kXorObjOwnNonInt:
            interruptible = false;
            firstEdge = objFirstEdge;
            edgeEnd = objEdgeEnd;
            if (nextEdge < edgeEnd) edgeEnd = nextEdge;
            nextEdge = objFirstEdge;
            rasterOp = kXorRaster;
            erase = false;
            break;
        default: break;
    }
    lengthEnd = mode == kXorObjOwnNonInt ? objEdgeEnd : edgeEnd;

    if (type == k3DView) {
        if (full) {
            vertexFirst = 0;
            vertexEnd = StoreVertexCount;
        }
        if (!camera && !full) nextEdge = edgeEnd;
        int32_t effective = mode;
        bool handled = false;
        if (object && object->GetKind() == kCamera) {
            handled = true;
            Camera* other = static_cast<Camera*>(object);
            if (!camera) {
                camera = other;
                effective = kDrawAllOwn;
            } else if (other != camera) {
                if (camera->GetPositionLink() == object || camera->GetLookAtLink() == object) {
                    camera->UpdateWire(object, true);
                } else {
                    effective = kDrawObjBlackNonInt;
                }
            }
        } else if (object && camera) {
            bool linked = camera->GetPositionLink() == object || camera->GetLookAtLink() == object;
            if (!linked) {
                if (Obj* obj = object->AsObj()) {
                    Obj* links[2] = {camera->GetPositionLink(), camera->GetLookAtLink()};
                    for (Obj* link : links) {
                        if (link && link->GetName() && obj->FindByName(link->GetName())) linked = true;
                    }
                }
            }
            if (linked) {
                handled = true;
                camera->UpdateWire(object, true);
            }
        }
        if (handled) {
            switch (effective) {
                case kDrawAllOwn:
                    if (full) {
                        vertexFirst = 0;
                        vertexEnd = StoreVertexCount;
                        verticesChanged = true;
                    }
                    nextEdge = firstEdge = 0;
                    edgeEnd = StoreEdgeCount;
                    rasterOp = kCopyRaster;
                    erase = false;
                    break;
                case kDrawObjOwn:
                case kXorObjOwn: CompleteRedraw(); break;
                case kXorObjOwnNonInt: nextEdge = edgeEnd = StoreEdgeCount; break;
                default: break;
            }
            lengthEnd = edgeEnd;
        }
    }

    const int64_t length = int64_t{lengthEnd} - nextEdge;
    if (length < 0) {
        WriteLog("VIEW: Request to draw negative edges! Mode:%d", static_cast<int>(mode));
        bitCount = 1;
    } else {
        bitCount = BitCount(length);
    }
    sequenceLength = static_cast<int32_t>(std::clamp<int64_t>(length, INT32_MIN, INT32_MAX));
    tapMask = TapMask(bitCount);
    shiftRegister = 1;
    indexBase = nextEdge - 1;
}

void WireView::EraseObj(BaseObj* object) { ResetRedraw(false, kDrawObjBlackNonInt, object); }

void WireView::DrawObj(BaseObj* object, bool canInterrupt) {
    ResetRedraw(false, canInterrupt ? kDrawObjOwn : kDrawObjOwnNonInt, object);
}

void WireView::XOREraseObj(BaseObj* object) { ResetRedraw(false, kXorObjOwnNonInt, object); }

void WireView::XORDrawObj(BaseObj* object) { ResetRedraw(false, kXorObjOwn, object); }

// ---- Drawing ----------------------------------------------------------------------------

int32_t WireView::CurrentEdge() const {
    if (!scrambled || sequenceLength < 1) return nextEdge;
    return static_cast<int32_t>(int64_t{indexBase} + static_cast<uint32_t>(shiftRegister));
}

void WireView::AdvanceEdge() {
    if (scrambled && sequenceLength >= 1) {
        shiftRegister = static_cast<int32_t>(
            NextInRange(static_cast<uint32_t>(shiftRegister), tapMask, sequenceLength, bitCount));
    }
    ++nextEdge;
}

bool WireView::Recalc3DView() {
    const int32_t capacity = cameraVertices.GetMax();
    if (vertexFirst == 0 || !cameraVertices.IsAllocated() || vertexEnd >= capacity) {
        camera->SetViewport(ScreenViews[3].GetInnerRect(), kCameraAspect);
        if (!cameraVertices.Create(VertexStoreKB(StoreVertexCount)) || !cameraVertices.IsAllocated()) {
            cameraVertices.Free();
            return false;
        }
    }
    if (vertexEnd > vertexFirst) {
        const Matrix& m = camera->GetViewMatrix();
        const int32_t first = std::max(vertexFirst, 0);
        const int32_t count = vertexEnd - first;
        if (count > 0 && vertexEnd <= cameraVertices.GetMax() && vertexEnd <= COORDS.GetMax()) {
            // Both stores hold the range: copied and transformed in one pass.
            MatTransformPoints(COORDS.Adress(first, count), cameraVertices.Adress(first, count), count, m);
        } else {
            cameraVertices.CopyRange(COORDS, vertexFirst, vertexEnd - 1);
            const int32_t end = std::min(vertexEnd, cameraVertices.GetMax());
            for (int32_t i = first; i < end; ++i) MatTransformPoint(cameraVertices[i], m);
        }
    }
    verticesChanged = false;
    return true;
}

// Raw access to a store, with the store's own operator (its warning and
// dummy element) for an index out of range.
class EdgeAccess {
public:
    EdgeAccess() : base(Edges.IsAllocated() && Edges.GetMax() > 0 ? &Edges[0] : nullptr), max(base ? Edges.GetMax() : 0) {}
    const WireEdge& operator[](int32_t i) const {
        return static_cast<uint32_t>(i) < static_cast<uint32_t>(max) ? base[i] : Edges[i];
    }

private:
    const WireEdge* base;
    int32_t max;
};

class VertexAccess {
public:
    explicit VertexAccess(CoordsStore& store)
        : store(store), base(store.GetMax() > 0 ? store.Adress(0, store.GetMax()) : nullptr),
          max(base ? store.GetMax() : 0) {}
    const Vector& operator[](int32_t i) const {
        return static_cast<uint32_t>(i) < static_cast<uint32_t>(max) ? base[i] : store[i];
    }

private:
    CoordsStore& store;
    const Vector* base;
    int32_t max;
};

// The segments of a chunk of edges and their colours. The canvas gets them
// in runs of one colour (colour changes are rare along the store) and
// clips and draws a run in one call.
class SegmentBatch {
public:
    static constexpr int32_t kCapacity = 256;

    explicit SegmentBatch(Canvas& c) : canvas(c) {}
    SegmentBatch(const SegmentBatch&) = delete;
    SegmentBatch& operator=(const SegmentBatch&) = delete;

    LineSegment* Segments() { return segments; }
    int32_t* Colours() { return colours; }

    // The first `count` segments, in order.
    void Draw(int32_t count) {
        for (int32_t i = 0, j = 0; i < count; i = j) {
            for (j = i + 1; j < count && colours[j] == colours[i];) ++j;
            if (colours[i] != current) {
                canvas.SetColor(colours[i]);
                current = colours[i];
            }
            canvas.Lines(segments + i, j - i);
        }
    }

private:
    Canvas& canvas;
    int32_t current = -1;
    LineSegment segments[kCapacity];
    int32_t colours[kCapacity];
};

namespace {

// Edge indices in store order from a first one.
struct StoreOrder {
    int32_t first;
    int32_t operator[](int32_t i) const { return first + i; }
};

// A 2-D view's mapping into unit coordinates: u = (a - oa) / across size,
// v = (-b - ob) / extent, a and b the world axes the view shows.
struct FlatMapping {
    double oa, ob, ia, ib, w, h;
};

template <uint8_t kType>
double Across(const Vector& p) {
    if constexpr (kType == kSideView) {
        return -p.y;
    } else {
        return p.x;
    }
}

template <uint8_t kType>
double Down(const Vector& p) {
    if constexpr (kType == kTopView) {
        return p.y;
    } else {
        return p.z;
    }
}

inline bool InUnitWindow(double u, double v) { return u >= 0 && u <= 1 && v >= 0 && v <= 1; }

// The visible parts of edges from .. to - 1 of the order; answers how many.
// The stores and the order come by value: the segments written cannot
// change them, so their bounds stay in registers.
template <uint8_t kType, class Order>
int32_t ProjectFlat(const EdgeAccess edges, const VertexAccess vertices, const Order order, int32_t from,
                    int32_t to, const FlatMapping& f, bool erase, int32_t eraseColour, LineSegment* out,
                    int32_t* colours) {
    int32_t n = 0;
    for (int32_t i = from; i < to; ++i) {
        const WireEdge& e = edges[order[i]];
        const Vector& p = vertices[e.first];
        const Vector& q = vertices[e.second];
        const double u0 = (Across<kType>(p) - f.oa) * f.ia, v0 = (-Down<kType>(p) - f.ob) * f.ib;
        const double u1 = (Across<kType>(q) - f.oa) * f.ia, v1 = (-Down<kType>(q) - f.ob) * f.ib;
        // Most edges lie wholly inside, where the products are plain pixel
        // values; the clipper and the guarded conversion are for the others.
        if (InUnitWindow(u0, v0) && InUnitWindow(u1, v1)) {
            out[n] = {static_cast<int32_t>(f.w * u0), static_cast<int32_t>(f.h * v0), static_cast<int32_t>(f.w * u1),
                      static_cast<int32_t>(f.h * v1)};
        } else if (RealRect s(u0, v0, u1, v1); ClipLine(s, UnitWindow())) {
            out[n] = {ToPixel(f.w * s.x0), ToPixel(f.h * s.y0), ToPixel(f.w * s.x1), ToPixel(f.h * s.y1)};
        } else {
            continue;
        }
        colours[n++] = erase ? eraseColour : e.color;
    }
    return n;
}

// Values that truncate to a pixel value without a guard (never NaN).
inline bool InPixelRange(double v) { return v > -2147483648.0 && v < 2147483647.0; }

// Inside the view pyramid, as the frustum clipper decides it.
inline bool InFrustum(const Vector& p) { return !(p.x < -p.z) && !(p.x > p.z) && !(p.y < -p.z) && !(p.y > p.z); }

// The camera-space counterpart of ProjectFlat.
template <class Order>
int32_t Project3D(const EdgeAccess edges, const VertexAccess vertices, const Order order, int32_t from, int32_t to,
                  double hw, double hh, bool erase, int32_t eraseColour, LineSegment* out, int32_t* colours) {
    const int32_t cameraColour = CameraColor, selectedCameraColour = SelectedCameraColor;
    int32_t n = 0;
    for (int32_t i = from; i < to; ++i) {
        const WireEdge& e = edges[order[i]];
        // Cameras never show in a camera view.
        if (e.color == cameraColour || e.color == selectedCameraColour) continue;
        const Vector& p = vertices[e.first];
        const Vector& q = vertices[e.second];
        // Most edges are wholly in sight and are read in place; the clipper
        // works on copies of the others.
        Vector a, b;
        if (InFrustum(p) && InFrustum(q)) {
            a = p;
            b = q;
        } else {
            Vector cutA = p, cutB = q;
            if (!ClipLineToFrustum(cutA, cutB)) continue;
            a = cutA;
            b = cutB;
        }
        if (!(std::fabs(a.z) > kMinDepth && std::fabs(b.z) > kMinDepth)) continue;
        const double ia = 1.0 / a.z, ib = 1.0 / b.z;
        const double x0 = hw * a.x * ia + hw, y0 = hh - hh * a.y * ia;
        const double x1 = hw * b.x * ib + hw, y1 = hh - hh * b.y * ib;
        if (InPixelRange(x0) && InPixelRange(y0) && InPixelRange(x1) && InPixelRange(y1)) {
            out[n] = {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1),
                      static_cast<int32_t>(y1)};
        } else {
            out[n] = {ToPixel(x0), ToPixel(y0), ToPixel(x1), ToPixel(y1)};
        }
        colours[n++] = erase ? eraseColour : e.color;
    }
    return n;
}

}  // namespace

void WireView::PrefetchEdges(const int32_t* order, int32_t count, bool withVertices) {
    const EdgeAccess edges;
    if (!withVertices) {
        for (int32_t i = 0; i < count; ++i) __builtin_prefetch(&edges[order[i]]);
        return;
    }
    const VertexAccess vertices(type != k3DView ? COORDS : cameraVertices);
    for (int32_t i = 0; i < count; ++i) {
        const WireEdge& e = edges[order[i]];
        __builtin_prefetch(&vertices[e.first]);
        __builtin_prefetch(&vertices[e.second]);
    }
}

template <class Order>
void WireView::DrawEdges(const Order& order, int32_t count, SegmentBatch& batch) {
    const EdgeAccess edges;
    const int32_t eraseColour = BlackColor;
    const bool flat = type != k3DView;
    const VertexAccess vertices(flat ? COORDS : cameraVertices);
    const FlatMapping f{type == kSideView ? origin.y : origin.x,
                        type == kTopView ? origin.y : origin.z,
                        1.0 / (type == kSideView ? size.y : size.x),
                        1.0 / verticalExtent,
                        double(Width()),
                        double(Height())};
    const double hw = halfWidth, hh = halfHeight;
    LineSegment* out = batch.Segments();
    int32_t* colours = batch.Colours();
    for (int32_t from = 0; from < count; from += SegmentBatch::kCapacity) {
        const int32_t to = std::min(count - from, SegmentBatch::kCapacity) + from;
        int32_t n;
        if (!flat) {
            n = Project3D(edges, vertices, order, from, to, hw, hh, erase, eraseColour, out, colours);
        } else if (type == kTopView) {
            n = ProjectFlat<kTopView>(edges, vertices, order, from, to, f, erase, eraseColour, out, colours);
        } else if (type == kSideView) {
            n = ProjectFlat<kSideView>(edges, vertices, order, from, to, f, erase, eraseColour, out, colours);
        } else {
            n = ProjectFlat<kFrontView>(edges, vertices, order, from, to, f, erase, eraseColour, out, colours);
        }
        batch.Draw(n);
    }
}

void WireView::ReDraw() {
    if (disabled || nextEdge >= edgeEnd) return;
    Canvas* c = ScreenCanvas;
    if (!c) return;
    int64_t sliceEnd = interruptible ? int64_t{nextEdge} + sliceSize : int64_t{edgeEnd};
    if (sliceEnd > edgeEnd) sliceEnd = edgeEnd;

    CursorHider hider(CursorNear(inner));
    Viewport savedViewport;
    c->GetViewport(savedViewport);
    if (!BeginDraw(fullRedraw != 0)) {
        c->SetViewportClamped(savedViewport);
        return;
    }
    if (fullRedraw) {
        DrawGrid();
        if (owner) owner->DrawOverlay(*this);
        if (type != k3DView) {
            UpdateScale();
            fullRedraw = false;
        } else {
            halfWidth = Width() / 2;
            halfHeight = Height() / 2;
            if (!camera) {
                c->SetViewportClamped(savedViewport);
                nextEdge = edgeEnd;
                return;
            }
            fullRedraw = false;
        }
    } else if (owner) {
        owner->DrawOverlay(*this);
    }

    const uint8_t savedMode = c->GetWriteMode();
    c->SetWriteMode(rasterOp);
    if (type == k3DView) {
        if (!camera) {
            nextEdge = edgeEnd;
            c->SetWriteMode(savedMode);
            c->SetViewportClamped(savedViewport);
            return;
        }
        if ((verticesChanged || !cameraVertices.IsAllocated()) && !Recalc3DView()) {
            c->SetWriteMode(savedMode);
            c->SetViewportClamped(savedViewport);
            return;
        }
    }

    // At least one edge a call, then up to the slice end.
    // A whole range drawn within one call shows no partial picture, so it
    // takes store order: the same edges, each once, without the scattered
    // visits of the store. Anything less keeps the scrambled order, which
    // an XOR erase must repeat edge by edge.
    const bool wholeInOne = scrambled && shiftRegister == 1 && sliceEnd == edgeEnd &&
                            int64_t{edgeEnd} - nextEdge == sequenceLength && sequenceLength > 0;
    const uint8_t wasScrambled = scrambled;
    if (wholeInOne) scrambled = false;
    int64_t left = std::max<int64_t>(1, sliceEnd - nextEdge);
    SegmentBatch batch(*c);
    if (!scrambled) {
        const auto count = static_cast<int32_t>(left);
        DrawEdges(StoreOrder{nextEdge}, count, batch);
        nextEdge += count;
    } else {
        // In chunks whose order is worked out two chunks ahead: the records
        // of a chunk are fetched two chunks before it is drawn and its
        // vertices one chunk before, since a scrambled order visits the
        // store all over.
        constexpr int32_t kChunk = 64;
        int32_t order[3][kChunk];
        int32_t length[3] = {0, 0, 0};
        auto plan = [&](int32_t slot) {
            const int32_t n = static_cast<int32_t>(std::min<int64_t>(left, kChunk));
            for (int32_t i = 0; i < n; ++i) {
                order[slot][i] = CurrentEdge();
                AdvanceEdge();
            }
            length[slot] = n;
            left -= n;
            PrefetchEdges(order[slot], n, false);
        };
        plan(0);
        plan(1);
        PrefetchEdges(order[0], length[0], true);
        for (int32_t k = 0; length[k % 3] > 0; ++k) {
            const int32_t now = k % 3, soon = (k + 1) % 3, later = (k + 2) % 3;
            length[later] = 0;
            if (left > 0) plan(later);
            PrefetchEdges(order[soon], length[soon], true);
            DrawEdges(static_cast<const int32_t*>(order[now]), length[now], batch);
            length[now] = 0;
        }
    }
    scrambled = wasScrambled;

    if (type == k3DView && nextEdge >= edgeEnd && !(renderRect.x0 == renderRect.x1 && renderRect.y0 == renderRect.y1)) {
        c->SetWriteMode(kXorRaster);
        c->SetColor(ObjectColor);
        c->RectangleXY(renderRect.x0 - inner.x0, renderRect.y0 - inner.y0, renderRect.x1 - inner.x0,
                       renderRect.y1 - inner.y0);
    }
    c->SetWriteMode(savedMode);
    c->SetViewportClamped(savedViewport);
}

// ---- The five views ---------------------------------------------------------------------

void SetScreenViewTypes() {
    const uint8_t types[kScreenViewCount] = {kTopView, kFrontView, kSideView, k3DView, kTopView};
    for (int i = 0; i < kScreenViewCount; ++i) ScreenViews[i].SetType(types[i]);
}
