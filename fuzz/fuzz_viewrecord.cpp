// Reads arbitrary bytes as a view record at the file version and with the
// view type the first two bytes choose, then attaches the camera the
// record names, writes the view back and reads that again, converts
// points both ways and draws the frame and grid into a real screen.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/ScratchDir.h"
#include "core/DataFile.h"
#include "platform/Dos.h"
#include "platform/Machine.h"
#include "scene/objects/Camera.h"
#include "scene/objects/SymbolTable.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/UiGlobals.h"
#include "ui/graphics/VesaCanvas.h"
#include "views/View.h"
#include "views/ViewGlobals.h"

namespace {

// Gives the drawing and mouse hooks empty bodies, so that a view can exist without a window behind
// it. SetHalf is there to set the inherited half sizes from outside.
class FuzzView : public View {
public:
    void ResetRedraw(bool, int32_t, BaseObj*) override {}
    void ReDraw() override {}
    void EraseObj(BaseObj*) override {}
    void DrawObj(BaseObj*, bool) override {}
    void XOREraseObj(BaseObj*) override {}
    void XORDrawObj(BaseObj*) override {}
    void Drag(Point) override {}
    void LeftDown(Point) override {}
    void LeftUp() override {}
    void RightDown(Point) override {}
    void RightUp() override {}
    void MiddleDown(Point) override {}
    void MiddleUp() override {}
    void PopupCommand(int32_t) override {}
    void PopupCancelled() override {}
    void SetHalf(int32_t w, int32_t h) {
        halfWidth = w;
        halfHeight = h;
    }
};

// Built once and kept for all inputs. The machine is reset before the screen mode is set, and the
// canvas becomes ScreenCanvas only after the mode is accepted. The one camera is registered as
// CAM1, so that a record holding that name has something to find.
struct Scratch {
    Scratch() {
        input = home.DosDir() + "FUZZ.REC";
        output = home.DosDir() + "BACK.REC";
        pc::Reset(pc::Profile{});
        LogVesa = 0;
        UseLinearFrameBuffer = 1;
        canvas = new VesaCanvas();
        if (canvas->SetMode(0x101) != 0) std::abort();
        ScreenCanvas = canvas;
        camera = new Camera();
        camera->SetName("CAM1");
        RegisterName("CAM1");
        if (!SceneCameras.Add(camera)) std::abort();
        Vector l, a;
        camera->BuildViewFrame(l, a);
    }
    ScratchDir& home = FuzzHome("viewrecord");
    std::string input;
    std::string output;
    VesaCanvas* canvas = nullptr;
    Camera* camera = nullptr;
};

Scratch& Place() {
    static Scratch scratch;
    return scratch;
}

// No pending name is fine; one that exists must leave room for its terminator within kStrnSize.
bool Bounded(const View& v) {
    const char* name = v.GetPendingCameraName();
    return !name || std::strlen(name) < DataFile::kStrnSize;
}

// Draws twice, with the maximized state flipped in between, so both rectangles get used whatever
// state the record left. The 1e300 point tries the conversion with values far outside any screen.
void Exercise(FuzzView& v) {
    Point p;
    Vector w;
    v.ScreenToWorld(Point(v.Left() + 7, v.Top() + 5), w);
    v.WorldToScreen(w, p);
    v.WorldToScreen(Vector(1e300, -1e300, 1e-300), p);
    v.ScreenToWorldDelta(Point(3, -4), w);
    v.UpdateRenderRegion();
    v.Hide(false);
    v.Show();
    if (v.BeginDraw(true)) v.DrawGrid();
    v.Maximize(!v.IsMaximized());
    if (v.BeginDraw(false)) v.DrawGrid();
}

}  // namespace

static int RunOne(const uint8_t* data, size_t size) {
    // Three bytes steer the run and the rest is the record: the first gives the version, the
    // second the type, the third the grid, rectangle and camera choices.
    if (size < 3) return 0;
    Scratch& place = Place();
    std::FILE* out = dos::Fopen(place.input.c_str(), "wb");
    if (!out) return 0;
    std::fwrite(data + 3, 1, size - 3, out);
    std::fclose(out);

    FuzzView v;
    v.SetType(static_cast<uint8_t>(data[1] % 4));
    v.SetGridAutomatic((data[2] & 1) == 0);
    // The remainders keep the far corner at 209, 159 or less, inside the maximized rectangle. A
    // third byte of 201 gives the corner 11, 61; a 0 makes both corners the same point.
    v.SetNormalRect(Rect(10, 10, 10 + data[2] % 200, 10 + data[2] % 150));
    v.SetMaximizedRect(Rect(0, 0, 639, 479));
    v.SetHalf(v.Width() / 2, v.Height() / 2);
    if (data[2] & 2) v.SetCamera(place.camera, false);
    RenderRegion = RenderArea{static_cast<uint16_t>(data[0] * 7), data[1], static_cast<uint16_t>(data[2] * 5), 900};

    DataFile file;
    if (file.Open(place.input.c_str(), DataFile::kRead | DataFile::kBinary)) {
        file.SetVersion(data[0]);
        v.Load(file);
        file.Close();
    }
    // The length is checked before ResolveCamera uses the name; afterwards no name may be pending,
    // whether or not a camera was found.
    if (!Bounded(v)) std::abort();
    v.ResolveCamera();
    if (v.GetPendingCameraName()) std::abort();
    Exercise(v);

    // Removed first, so that a failed open for writing cannot leave the previous input's record to
    // be read back below.
    dos::Remove(place.output.c_str());
    DataFile back;
    if (back.Open(place.output.c_str(), DataFile::kWrite | DataFile::kBinary)) {
        v.Save(back);
        back.Close();
    }
    FuzzView again;
    DataFile reread;
    if (reread.Open(place.output.c_str(), DataFile::kRead | DataFile::kBinary)) {
        // The reader has to be told the version, as in the first load; here it is fixed and no
        // longer comes from the input.
        reread.SetVersion(36);
        again.Load(reread);
        reread.Close();
    }
    if (!Bounded(again)) std::abort();
    again.ResolveCamera();
    // A global, so it is put back to its default before the next input.
    RenderRegion = RenderArea{};
    dos::Remove((place.home.DosDir() + "ZOBRA.ERR").c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return RunFuzzInput([&] { RunOne(data, size); });
}
