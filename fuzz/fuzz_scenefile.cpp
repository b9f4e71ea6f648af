// Reads arbitrary bytes as a scene file or an object file into a scene that
// already holds a cube named Cube001 and a texture named Red, through the
// main control on a real screen, so that merged names clash. The first byte
// chooses how the name prompts are answered (the rest are cancelled). The
// scene is then saved, loaded again and saved once more, and emptied.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/MMControl.h"
#include "app/SceneFile.h"
#include "core/DataFile.h"
#include "model/group/Group.h"
#include "platform/Dos.h"
#include "platform/Host.h"
#include "platform/Input.h"
#include "platform/KeyNames.h"
#include "platform/Machine.h"
#include "scene/objects/Camera.h"
#include "scene/objects/Cube.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SceneGlobals.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/Texture.h"
#include "scene/texture/TextureBody.h"
#include "tests/support/ScratchDir.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/UiGlobals.h"
#include "ui/graphics/VesaCanvas.h"
#include "ui/interaction/Status.h"
#include "views/ViewGlobals.h"

namespace {

// Types the chosen answers one key at a time, then Esc for ever, so that
// every prompt ends.
class AnswerHost : public pc::Host {
public:
    explicit AnswerHost(std::vector<uint16_t> keys) : keys_(std::move(keys)) {}
    void Pump() override {
        if (pc::input::PendingKeys() > 0) return;
        pc::input::PushKey(next_ < keys_.size() ? keys_[next_++] : kEsc);
    }
    bool Headless() const override { return true; }

private:
    static constexpr uint16_t kEsc = 0x011B;
    std::vector<uint16_t> keys_;
    size_t next_ = 0;
};

void AddText(std::vector<uint16_t>& keys, const std::string& text) {
    for (char c : text) {
        pc::keys::KeyStroke k;
        if (pc::keys::KeyForChar(c, &k)) keys.push_back(k.word);
    }
}

struct Scratch {
    Scratch() {
        input = home.DosDir() + "FUZZ.MDL";
        output = home.DosDir() + "BACK.MDL";
        std::snprintf(TextureListPath, sizeof TextureListPath, "%sNONE.LST", home.DosDir().c_str());
        pc::Reset(pc::Profile{});
        LogVesa = 0;
        UseLinearFrameBuffer = 1;
        canvas = new VesaCanvas();
        if (canvas->SetMode(0x103) != 0) std::abort();
        ScreenCanvas = canvas;
        const std::string fonts = std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/')) + "/../data/";
        FontEntry* font = canvas->LoadFont(dos::ToDosPath(fonts + "SYSFONT7.FNT").c_str());
        if (font) canvas->SelectFont(font);
        keeper = new TextureBody();
        control = new MMControl();
        control->LayoutViews(800, 600, 0, 320, 240);
    }
    ScratchDir& home = FuzzHome("scenefile");
    std::string input;
    std::string output;
    VesaCanvas* canvas = nullptr;
    TextureBody* keeper = nullptr;
    MMControl* control = nullptr;
};

Scratch& Place() {
    static Scratch scratch;
    return scratch;
}

void Empty(MMControl& control) {
    control.SetSelected(nullptr);
    control.DeleteAllCameras();
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
        if (o->GetKind() == kObjRef) static_cast<ObjRef*>(o)->SetTarget(nullptr);
    }
    while (BaseObj* o = ObjectList.GetFirst()) ObjectList.Delete(o);
    SceneTextures.Clear();
    while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
    while (StatusTop()) StatusClose();
    LoadingCsg = 0;
    SceneLoading = 0;
}

void Populate() {
    auto* red = new Texture(Texture::kPlain, Texture::NoOwner());
    red->SetName("Red");
    RegisterName("Red");
    SceneTextures.Append(red);
    auto* cube = new Cube(1);
    cube->SetName("Cube001");
    RegisterName("Cube001");
    cube->SetTexture(red);
    ObjectList.Append(cube);
}

int32_t Load(MMControl& control, const std::string& path) {
    DataFile file;
    file.SetName(path.c_str());
    return LoadScene(control, file);
}

int32_t Save(MMControl& control, const std::string& path) {
    DataFile file;
    file.SetName(path.c_str());
    return SaveScene(control, file);
}

void RunOne(const uint8_t* data, size_t size) {
    if (size < 1) return;
    Scratch& place = Place();
    MMControl& control = *place.control;
    // Two bits a prompt: take the proposal, type a free name, type a taken
    // name, or cancel.
    constexpr uint16_t kEnter = 0x1C0D;
    std::vector<uint16_t> keys;
    for (int i = 0; i < 4; ++i) {
        switch ((data[0] >> (2 * i)) & 3) {
            case 0: break;
            case 1: AddText(keys, "Fz" + std::to_string(i)); break;
            case 2: AddText(keys, "Cube001"); break;
            default: keys.push_back(0x011B); continue;
        }
        keys.push_back(kEnter);
    }
    AnswerHost host(std::move(keys));
    pc::input::ClearKeys();
    pc::SetHost(&host);

    Populate();
    const std::string path = FuzzInput("scenefile", "FUZZ.MDL", data + 1, size - 1);
    if (!path.empty() && Load(control, path) == kSceneFileSuccess) {
        if (Save(control, place.output) == kSceneFileSuccess) {
            Empty(control);
            Load(control, place.output);
            Save(control, place.output);
        }
    }
    pc::SetHost(nullptr);
    pc::input::ClearKeys();
    Empty(control);
    dos::Remove((place.home.DosDir() + "ZOBRA.ERR").c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RunFuzzInput([&] { RunOne(data, size); });
    // An input that ended the program left its scene behind.
    pc::SetHost(nullptr);
    Empty(*Place().control);
    return 0;
}
