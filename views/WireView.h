// The view that draws the scene's wireframe from the global store, a slice
// of edges per input step, in store order or scrambled by a shift register
// so that a half-drawn view already shows the whole scene thinly.
#pragma once

#include <cstdint>

#include "views/View.h"

class SegmentBatch;

class WireView : public View {
public:
    // What a request draws and how.
    enum RedrawMode : int32_t {
        kDrawAllOwn = 1,
        kDrawObjBlackNonInt = 2,
        kDrawObjOwn = 3,
        kDrawObjOwnNonInt = 4,
        kXorObjOwn = 5,
        kXorObjOwnNonInt = 6,
    };
    // The camera-space store of a 3-D view holds at most this many kilobytes.
    static constexpr uint32_t kMaxVertexStoreKB = 65535;

    WireView() = default;
    WireView(const WireView& source) = default;
    ~WireView() override;

    void ResetRedraw(bool full, int32_t mode = kDrawAllOwn, BaseObj* object = nullptr) override;
    void ReDraw() override;
    void EraseObj(BaseObj* object) override;
    void DrawObj(BaseObj* object, bool interruptible) override;
    void XOREraseObj(BaseObj* object) override;
    void XORDrawObj(BaseObj* object) override;

    // The scramble sequence: the feedback mask for a register of `bits`
    // bits, the number of binary digits of a length, one register step, and
    // the register's next value within 1 .. length.
    static uint32_t TapMask(int32_t bits);
    static int32_t BitCount(int64_t length);
    static uint32_t Step(uint32_t r, uint32_t tap) { return (r & 1) ? (r >> 1) ^ tap : r >> 1; }
    static uint32_t NextInRange(uint32_t r, uint32_t tap, int64_t length, int32_t bits);

    // Kilobytes of the camera-space store for this many vertices.
    static uint16_t VertexStoreKB(int32_t vertices);

private:
    // Brings the camera-space vertices up to date; false when there is no
    // store for them.
    bool Recalc3DView();
    // The edge the k-th step of the pending redraw draws.
    int32_t CurrentEdge() const;
    void AdvanceEdge();
    void CompleteRedraw();
    // The edges of the store at order[0 .. count - 1], in this order.
    template <class Order>
    void DrawEdges(const Order& order, int32_t count, SegmentBatch& batch);
    // Brings the edge records, or the vertices they name, towards the cache.
    void PrefetchEdges(const int32_t* order, int32_t count, bool withVertices);
};

constexpr int kScreenViewCount = 5;
// The four views of the main screen and the sweep editor's full-area view.
extern WireView ScreenViews[kScreenViewCount];
// The start-up types: TOP, FRONT, SIDE, 3D and TOP.
void SetScreenViewTypes();
