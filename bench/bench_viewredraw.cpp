// A full redraw of 100,000 wireframe edges (small cubes over the default
// extent) in the four views of the main screen at 800x600x256 on the
// linear frame buffer, one whole pass each. Beside it, as a floor, a bare
// Bresenham loop over the same projected segments into a plain screen-sized
// byte buffer; "vs_bresenham" is redraw time / loop time, measured in the
// same run, and "frame_ms" the CPU time of one redraw of the four views.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "core/Matrix.h"
#include "platform/Machine.h"
#include "scene/objects/Camera.h"
#include "scene/wire/Wireframe.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/graphics/SvgaDriver.h"
#include "ui/graphics/UiGlobals.h"
#include "ui/graphics/VesaCanvas.h"
#include "views/ClipLine.h"
#include "views/PixelValue.h"
#include "views/ViewCtrl.h"
#include "views/ViewGlobals.h"
#include "views/WireView.h"

namespace {

constexpr int kMode = 0x103;  // 800x600x256
constexpr int kWidth = 800, kHeight = 600;
// Rounded up: 100000 / 12 is 8333 in whole numbers, and 8333 cubes give 99,996 edges, so one more
// cube supplies the last 4.
constexpr int kCubes = 100000 / 12 + 1;
constexpr uint8_t kWire = 7;

// The views' owner with nothing to do.
class IdleCtrl : public ViewCtrl {
public:
    void ZoomToFit(View&) override {}
    void SelectInRect(View&, const Vector&, const Vector&, const Rect&) override {}
    void DeselectInRect(View&, const Vector&, const Vector&, const Rect&) override {}
    void StartMove(View&, const Vector&, Point) override {}
    void Move(View&, const Vector&, Point) override {}
    void EndMove(View&, const Vector&, Point) override {}
    void StartRotate(View&, const Vector&, Point) override {}
    void Rotate(View&, const Vector&, Point) override {}
    void EndRotate(View&, const Vector&, Point) override {}
    void StartScale(View&, const Vector&, Point) override {}
    void Scale(View&, const Vector&, Point) override {}
    void EndScale(View&, const Vector&, Point) override {}
};

double CpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

struct Segment {
    int32_t x0, y0, x1, y1;
};

// The segments the views draw, in screen coordinates, worked out as the
// views work them out.
std::vector<Segment> ProjectedSegments(IdleCtrl& ctrl, const Camera& camera) {
    std::vector<Segment> out;
    const RealRect unit(0, 0, 1, 1);
    for (int i = 0; i < 4; ++i) {
        View& v = *ctrl.GetView(i);
        const Rect& r = v.GetInnerRect();
        const double w = v.Width(), h = v.Height();
        double ox, oy, oz, sx, sy, sz;
        v.GetOrigin(ox, oy, oz);
        v.GetSize(sx, sy, sz);
        // The vertical extent divides the vertical coordinate of all three flat views; the
        // horizontal one is divided by the view's own size, sx or sy.
        const double e = v.GetVerticalExtent();
        for (int32_t k = 0; k < StoreEdgeCount; ++k) {
            const WireEdge& edge = Edges[k];
            Vector p = COORDS[edge.first], q = COORDS[edge.second];
            if (v.GetType() == k3DView) {
                MatTransformPoint(p, camera.GetViewMatrix());
                MatTransformPoint(q, camera.GetViewMatrix());
                // The clip comes before the divisions by z. The test is written as a negated
                // "greater than", so that a z that is not a number is dropped as well as one near
                // zero.
                if (!ClipLineToFrustum(p, q) || !(std::fabs(p.z) > 1e-6 && std::fabs(q.z) > 1e-6)) continue;
                const double hw = v.GetHalfWidth(), hh = v.GetHalfHeight();
                // The centre of the view is (hw, hh): with hw = 400, an x / z of 0.5 lands at
                // column 600. The y term is subtracted because rows count downwards.
                out.push_back({r.x0 + ToPixel(hw * p.x / p.z + hw), r.y0 + ToPixel(hh - hh * p.y / p.z),
                               r.x0 + ToPixel(hw * q.x / q.z + hw), r.y0 + ToPixel(hh - hh * q.y / q.z)});
                continue;
            }
            // For the flat views the segment is first expressed in fractions of the view, 0 to 1
            // on both axes, so one unit rectangle serves to clip them all. The vertical world axis
            // is negated to make larger values come out higher on the screen.
            RealRect s;
            if (v.GetType() == kTopView) {
                s.Set((p.x - ox) / sx, (-p.y - oy) / e, (q.x - ox) / sx, (-q.y - oy) / e);
            } else if (v.GetType() == kFrontView) {
                s.Set((p.x - ox) / sx, (-p.z - oz) / e, (q.x - ox) / sx, (-q.z - oz) / e);
            } else {
                s.Set((-p.y - oy) / sy, (-p.z - oz) / e, (-q.y - oy) / sy, (-q.z - oz) / e);
            }
            // A segment that misses the view adds nothing, so the list can be shorter or longer
            // than four times the edge count suggests only by clipping; "segments" reports its
            // length.
            if (!ClipLine(s, unit)) continue;
            out.push_back({r.x0 + ToPixel(w * s.x0), r.y0 + ToPixel(h * s.y0), r.x0 + ToPixel(w * s.x1),
                           r.y0 + ToPixel(h * s.y1)});
        }
    }
    return out;
}

// Integer line walk with both end points drawn; dy is held negative so that one error term serves
// both axes. From (0,0) to (3,1), err starts at 2 and the pixels are (0,0), (1,0), (2,1), (3,1).
// Nothing is clipped here: both ends must lie inside the kWidth by kHeight buffer.
void Bresenham(std::vector<uint8_t>& screen, const Segment& s, uint8_t colour) {
    int32_t x = s.x0, y = s.y0;
    const int32_t dx = std::abs(s.x1 - s.x0), dy = -std::abs(s.y1 - s.y0);
    const int32_t stepX = s.x0 < s.x1 ? 1 : -1, stepY = s.y0 < s.y1 ? 1 : -1;
    int32_t err = dx + dy;
    for (;;) {
        screen[size_t(y) * kWidth + size_t(x)] = colour;
        if (x == s.x1 && y == s.y1) break;
        // Both tests use the same doubled error taken before either step, so one turn may move in
        // x and y together, which gives a diagonal step.
        const int32_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += stepX;
        }
        if (e2 <= dx) {
            err += dx;
            y += stepY;
        }
    }
}

// CPU seconds of one pass of the bare loop, the best of several.
double BresenhamSeconds(const std::vector<Segment>& segments) {
    std::vector<uint8_t> screen(size_t(kWidth) * kHeight);
    // Larger than any real pass, so the first run replaces it.
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        // Twenty passes are timed together and averaged, because one pass may be short against the
        // tick of the clock.
        const int reps = 20;
        const double t0 = CpuSeconds();
        for (int i = 0; i < reps; ++i) {
            for (const Segment& s : segments) Bresenham(screen, s, uint8_t(kWire + i));
            // The buffer is never read, so without these two calls the optimizer could drop the
            // stores and the loop would time nothing.
            benchmark::DoNotOptimize(screen.data());
            benchmark::ClobberMemory();
        }
        best = std::min(best, (CpuSeconds() - t0) / reps);
    }
    return best;
}

void FourViewsFullRedraw(benchmark::State& state) {
    pc::Reset();
    pc::SetCallLogEnabled(false);
    UseLinearFrameBuffer = 1;
    auto canvas = std::make_unique<VesaCanvas>();
    if (canvas->SetMode(kMode) != 0) {
        state.SkipWithError("mode set failed");
        return;
    }
    // A plain pointer to an object this function owns; it is set back to null before the canvas is
    // destroyed.
    ScreenCanvas = canvas.get();
    CameraColor = 60;
    SelectedCameraColor = 61;

    // Small cubes of 0.2 units over the default extent, 12 edges each.
    COORDS.Create(1600);
    Edges.Create(1000);
    StoreVertexCount = StoreEdgeCount = 0;
    // A fixed seed gives the same cubes on every run with the same C library, so results can be
    // compared.
    std::srand(7);
    // Spreads 0..1 over -12..12.
    auto random = [] { return (std::rand() / double(RAND_MAX)) * 24 - 12; };
    const int pairs[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (int c = 0; c < kCubes && StoreEdgeCount + 12 <= 100000 + 12; ++c) {
        const Vector o(random(), random(), random());
        for (int k = 0; k < 8; ++k) {
            // The bits of k pick the offsets: bit 0 for x, bit 1 for y, bit 2 for z, so corner 5
            // is moved in x and z.
            COORDS[StoreVertexCount + k] = Vector(o.x + (k & 1 ? 0.2 : 0), o.y + (k & 2 ? 0.2 : 0), o.z + (k & 4 ? 0.2 : 0));
        }
        // The inner limit cuts the last cube short at exactly 100,000 edges; its eight vertices
        // are stored all the same.
        for (int k = 0; k < 12 && StoreEdgeCount < 100000; ++k) {
            Edges[StoreEdgeCount++].Set(StoreVertexCount + pairs[k][0], StoreVertexCount + pairs[k][1], kWire);
        }
        StoreVertexCount += 8;
    }

    IdleCtrl ctrl;
    SetScreenViewTypes();
    ctrl.LayoutViews(kWidth, kHeight, 0, (kWidth - 160) / 2, (kHeight - 120) / 2);
    Camera camera;
    camera.SetLocation(Vector(30, -40, 20));
    camera.SetLookAt(Vector(0, 0, 0));
    // Needs the inner rectangle of the fourth view, so it comes after LayoutViews.
    camera.SetViewport(ScreenViews[3].GetInnerRect(), 1.3333);
    Vector l, a;
    camera.GetViewPoints(l, a);
    camera.BuildViewFrame(l, a);
    ctrl.OfferCamera(&camera);
    ctrl.ShowViews();
    ctrl.SetRedrawBudget(1000000);
    // The budget reaches the first view; each view takes all of it for one whole pass.
    for (int i = 0; i < 4; ++i) {
        // Grid lines have no counterpart in the segment list and would count against the redraw
        // alone.
        ctrl.GetView(i)->SetGridOn(false);
        ctrl.GetView(i)->SetSlicePercent(100);
        // The variable counts as set whatever its value, even an empty one.
        if (std::getenv("UNSCRAMBLED")) ctrl.GetView(i)->SetScrambled(false);
    }

    // Every view is reset first, then a single RedrawViews call serves all four.
    auto redraw = [&] {
        for (int i = 0; i < 4; ++i) ctrl.GetView(i)->ResetRedraw(true);
        ctrl.RedrawViews();
    };
    redraw();  // the 3-D view's store and half sizes
    // Has to follow a redraw, since it reads the half width and half height of the 3-D view. That
    // first redraw also stays outside the timing.
    const std::vector<Segment> segments = ProjectedSegments(ctrl, camera);

    double cpu = 0;
    for (auto _ : state) {
        const double t0 = CpuSeconds();
        redraw();
        cpu += CpuSeconds() - t0;
    }
    // Checks the state after the last frame: a view that stopped partway would make the time too
    // short, so the run is reported as an error.
    for (int i = 0; i < 4; ++i) {
        if (!ctrl.GetView(i)->RedrawDone()) {
            std::fprintf(stderr, "view %d type %d shown %d slice %d\n", i, ctrl.GetView(i)->GetType(), ctrl.GetView(i)->IsShown(), ctrl.GetView(i)->GetSliceSize());
            state.SkipWithError("a view did not finish its pass");
        }
    }
    const double perFrame = cpu / double(state.iterations());
    const double floor = BresenhamSeconds(segments);
    state.counters["edges"] = double(StoreEdgeCount);
    state.counters["segments"] = double(segments.size());
    state.counters["frame_ms"] = perFrame * 1e3;
    state.counters["bresenham_ms"] = floor * 1e3;
    // A redraw of 12 ms against a loop of 3 ms gives 4.
    state.counters["vs_bresenham"] = perFrame / floor;

    // The views are global while the controller, camera and canvas are locals, so the views are
    // hidden and reset before those go away.
    ctrl.HideViews();
    for (WireView& v : ScreenViews) v.SetDefaults();
    ScreenCanvas = nullptr;
    COORDS.Free();
    Edges.Free();
}

BENCHMARK(FourViewsFullRedraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
