// The fixtures of the redraw, controller and mouse tests: a screen with the
// system font, a small wireframe store, a controller that records every
// call the views make of it, and scripted input through the headless host.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Matrix.h"
#include "platform/HeadlessHost.h"
#include "platform/Host.h"
#include "platform/Input.h"
#include "scene/objects/Camera.h"
#include "scene/objects/Obj.h"
#include "scene/wire/Wireframe.h"
#include "tests/ui/WidgetTestSupport.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/DialogGlobals.h"
#include "views/ViewCtrl.h"
#include "views/ViewGlobals.h"
#include "views/WireView.h"

namespace viewtest {

// A wire view whose redraw state the tests may read.
class ProbeView : public WireView {
public:
    ProbeView() = default;
    explicit ProbeView(uint8_t viewType) { SetType(viewType); }

    int32_t NextEdge() const { return nextEdge; }
    int32_t EdgeEnd() const { return edgeEnd; }
    int32_t FirstEdge() const { return firstEdge; }
    bool IsFull() const { return fullRedraw != 0; }
    bool IsInterruptible() const { return interruptible != 0; }
    uint8_t RasterOp() const { return rasterOp; }
    bool Erasing() const { return erase != 0; }
    int32_t ShiftRegister() const { return shiftRegister; }
    int32_t BitCountNow() const { return bitCount; }
    int32_t VertexFirst() const { return vertexFirst; }
    int32_t VertexEnd() const { return vertexEnd; }
    int32_t VertexCapacity() const { return cameraVertices.GetMax(); }
    void SetRenderRect(const Rect& r) { renderRect = r; }
    const Rect& BandRect() const { return bandRect; }
    // A frame whose inner rectangle is the one given.
    void SetInner(const Rect& r) {
        SetNormalRect(Rect(r.x0 - kFrameWidth, r.y0 - kFrameWidth, r.x1 + kFrameWidth, r.y1 + kFrameWidth));
        UpdateScale();
    }
};

// Every call of the views, as text: "LeftDown 0 (100,120)", with the view's
// index in the controller's list.
class RecordingCtrl : public ViewCtrl {
public:
    using ViewCtrl::ViewCtrl;

    std::vector<std::string> calls;
    // Only these call names are recorded; empty: all.
    std::vector<std::string> only;
    Vector lastVector;
    Rect lastBand;
    int32_t stepsUntilDone = -1;
    // The gesture and the cursor shape a left press chose.
    int32_t pressMode = -1;
    uint8_t pressShape = 0xFF;
    int32_t steps = 0;

    int Index(const View& v) const {
        for (int i = 0; i < kViewCount; ++i) {
            if (views[i] == &v) return i;
        }
        return -1;
    }
    void Note(const std::string& name, const View& v, const std::string& rest = "") {
        if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) return;
        calls.push_back(name + " " + std::to_string(Index(v)) + (rest.empty() ? "" : " " + rest));
    }
    static std::string P(Point p) {
        char text[32];
        std::snprintf(text, sizeof text, "(%d,%d)", static_cast<int>(p.x), static_cast<int>(p.y));
        return text;
    }
    static std::string V(const Vector& v) {
        char text[96];
        std::snprintf(text, sizeof text, "(%.3f,%.3f,%.3f)", v.x + 0.0, v.y + 0.0, v.z + 0.0);
        return text;
    }
    void SetClosingFlag() { closing = 1; }
    void SetLastKey(int32_t key) { lastPopupKey = key; }

    void Drag(View& v, Point d) override { Note("Drag", v, P(d)), ViewCtrl::Drag(v, d); }
    void LeftDown(View& v, Point p) override {
        Note("LeftDown", v, P(p));
        ViewCtrl::LeftDown(v, p);
        pressMode = dragMode;
        pressShape = GetCursorShape();
    }
    void LeftUp(View& v) override { Note("LeftUp", v), ViewCtrl::LeftUp(v); }
    void RightDown(View& v, Point p) override { Note("RightDown", v, P(p)), ViewCtrl::RightDown(v, p); }
    void RightUp(View& v) override { Note("RightUp", v), ViewCtrl::RightUp(v); }
    void MiddleDown(View& v, Point p) override { Note("MiddleDown", v, P(p)), ViewCtrl::MiddleDown(v, p); }
    void MiddleUp(View& v) override { Note("MiddleUp", v), ViewCtrl::MiddleUp(v); }
    void StartPan(View& v, Point p) override { Note("StartPan", v, P(p)); }
    void Pan(View& v, Point d) override { Note("Pan", v, P(d)), ViewCtrl::Pan(v, d); }
    void EndPan(View& v, Point p) override { Note("EndPan", v, P(p)); }
    void StartZoom(View& v, Point p) override { Note("StartZoom", v, P(p)); }
    void Zoom(View& v, Point d) override { Note("Zoom", v, P(d)), ViewCtrl::Zoom(v, d); }
    void EndZoom(View& v, Point p) override { Note("EndZoom", v, P(p)); }
    void MaximizeView(View& v) override { Note("MaximizeView", v), ViewCtrl::MaximizeView(v); }
    void RestoreView(View& v) override { Note("RestoreView", v), ViewCtrl::RestoreView(v); }
    void ZoomToFit(View& v) override { Note("ZoomToFit", v); }
    void SelectInRect(View& v, const Vector& a, const Vector& b, const Rect& r) override {
        lastBand = r;
        Note("SelectInRect", v, V(a) + " " + V(b));
    }
    void DeselectInRect(View& v, const Vector& a, const Vector& b, const Rect& r) override {
        lastBand = r;
        Note("DeselectInRect", v, V(a) + " " + V(b));
    }
    void StartMove(View& v, const Vector& w, Point p) override { Note("StartMove", v, V(w) + " " + P(p)); }
    void Move(View& v, const Vector& w, Point d) override {
        lastVector = w;
        Note("Move", v, V(w) + " " + P(d));
    }
    void EndMove(View& v, const Vector& w, Point p) override { Note("EndMove", v, V(w) + " " + P(p)); }
    void StartRotate(View& v, const Vector& w, Point p) override { Note("StartRotate", v, V(w) + " " + P(p)); }
    void Rotate(View& v, const Vector& w, Point p) override { Note("Rotate", v, V(w) + " " + P(p)); }
    void EndRotate(View& v, const Vector& w, Point p) override { Note("EndRotate", v, V(w) + " " + P(p)); }
    void StartScale(View& v, const Vector& w, Point p) override { Note("StartScale", v, V(w) + " " + P(p)); }
    void Scale(View& v, const Vector& w, Point d) override {
        lastVector = w;
        Note("Scale", v, V(w) + " " + P(d));
    }
    void EndScale(View& v, const Vector& w, Point p) override { Note("EndScale", v, V(w) + " " + P(p)); }
    void DrawOverlay(View& v) override { Note("DrawOverlay", v); }
    void AddPopupItems(View& v, Dialog& menu) override {
        std::string items;
        for (Button* b = menu.FirstButton(); b; b = menu.NextButton(b)) {
            if (!items.empty()) items += '|';
            items += std::to_string(b->GetId());
            items += ':';
            items += b->GetText();
        }
        Note("AddPopupItems", v, items);
    }
    void PopupCommand(View& v, int32_t key) override {
        Note("PopupCommand", v, std::to_string(key)), ViewCtrl::PopupCommand(v, key);
    }
    void PopupCancelled(View& v) override { Note("PopupCancelled", v), ViewCtrl::PopupCancelled(v); }
    void Step() override {
        ++steps;
        if (stepsUntilDone >= 0 && steps >= stepsUntilDone) done = true;
        if (stepsUntilDone < 0) ViewCtrl::Step();
    }
};

// A host that stops feeding input once the script's last event, a shot
// into the scratch directory, has been delivered, so that the end of input
// never reaches the program as Esc.
class ScriptHost : public pc::Host {
public:
    ScriptHost(pc::HeadlessHost& inner, int shots) : inner(inner), shots(shots) {}
    void Pump() override {
        if (!Finished()) inner.Pump();
    }
    bool Headless() const override { return true; }
    bool Finished() const { return inner.ShotsWritten() + inner.ShotsFailed() >= shots; }

private:
    pc::HeadlessHost& inner;
    int shots;
};

// The four quadrant views and the full view of the main screen, with the
// store and the camera list empty at the start of every test.
class ViewToolTest : public uitest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        ASSERT_TRUE(COORDS.Create(256));
        ASSERT_TRUE(Edges.Create(256));
        ASSERT_TRUE(EdgeObj.Create(16));
        StoreVertexCount = StoreEdgeCount = 0;
        RedrawBudget = 1000;
        LastButtons = 0;
        AxisFreeX = AxisFreeY = AxisFreeZ = 1;
        RenderRegion = RenderArea{};
        SetScreenViewTypes();
        for (WireView& v : ScreenViews) {
            v.SetDefaults();
            v.Maximize(false);
            v.Enable();
        }
    }
    void TearDown() override {
        for (WireView& v : ScreenViews) {
            v.Hide(false);
            v.SetDefaults();
        }
        SceneCameras.Clear();
        COORDS.Free();
        Edges.Free();
        EdgeObj.Free();
        WidgetTest::TearDown();
    }

    // The main screen's layout: border 0, the quadrants leaving 160 x 120
    // pixels for the panels; views shown over a black screen.
    void Layout(RecordingCtrl& ctrl, bool show = true) {
        qw = (Width() - 160) / 2;
        qh = (Height() - 120) / 2;
        ctrl.LayoutViews(Width(), Height(), 0, qw, qh);
        if (!show) return;
        ScreenCanvas->SetViewport(Rect(0, 0, Width() - 1, Height() - 1), true);
        ScreenCanvas->Clear(0);
        ctrl.ShowViews();
    }

    // Edges appended to the store: (a, b) world points, colour c.
    int32_t AddEdge(const Vector& a, const Vector& b, uint8_t c) {
        COORDS[StoreVertexCount] = a;
        COORDS[StoreVertexCount + 1] = b;
        Edges[StoreEdgeCount].Set(StoreVertexCount, StoreVertexCount + 1, c);
        StoreVertexCount += 2;
        return StoreEdgeCount++;
    }

    // The object's wire appended to the store, as a full rebuild writes it.
    static void AddToStore(Obj& o) {
        Matrix m;
        MatIdentity(m);
        o.UpdateMatrix(m);
        o.AddWire(StoreVertexCount, StoreEdgeCount, nullptr, true);
    }

    // Steps the controller while the script plays; the script's end is
    // marked by a shot, which the host makes the last event.
    // A script starts with the pointer at (100, 100), where the host
    // believes it; a continuation (`fromHere`) leaves the pointer where the
    // gesture under way has it and must not move it.
    template <class StepFn>
    void PlayWith(StepFn step, const std::string& script, bool fromHere = false) {
        if (!fromHere) {
            MovePointerTo(Point(100, 100));
            seen = Point(100, 100);
        }
        std::string error;
        std::vector<pc::ScriptEvent> events;
        ASSERT_TRUE(pc::ParseScript(script + "\nshot end-of-script.png\n", &events, &error)) << error;
        int shots = 0;
        for (const pc::ScriptEvent& e : events) shots += e.kind == pc::ScriptEvent::kShot;
        pc::HeadlessHost inner(std::move(events));
        ScriptHost host(inner, shots);
        pc::SetHost(&host);
        for (int i = 0; i < 20000 && !host.Finished(); ++i) step();
        // A few quiet steps let the last release arrive.
        for (int i = 0; i < 4; ++i) step();
        pc::SetHost(nullptr);
        pc::SetVirtualClock(true);
    }
    void Play(RecordingCtrl& ctrl, const std::string& script, bool fromHere = false) {
        PlayWith([&] { ctrl.Step(); }, script, fromHere);
    }

    static std::vector<std::string> Matching(const RecordingCtrl& ctrl, const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& c : ctrl.calls) {
            if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
        }
        return out;
    }

    int qw = 0;
    int qh = 0;
};

}  // namespace viewtest
