// Reads arbitrary bytes as a scene file or an object file into a scene that
// already holds a cube named Cube001 and a texture named Red, through the
// main control on a real screen, so that merged names clash. The home holds
// what the program finds at start-up (data/'s files, ZOBRA.INI read, the
// wireframe store of its sizes, the main screen, the predefined textures),
// so that a selection builds its edit panel as in the program. The first
// byte chooses how the name prompts are answered (the rest are cancelled).
// The scene is then saved, loaded again and saved once more, and emptied.
// At the end a line tells how many inputs got how deep.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppConfig.h"
#include "app/ConfigReader.h"
#include "app/EditPanel.h"
#include "app/MMControl.h"
#include "app/Program.h"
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
#include "scene/wire/Wireframe.h"
#include "tests/support/ScratchDir.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/UiGlobals.h"
#include "ui/interaction/ConfigGlobals.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/DialogGlobals.h"
#include "ui/interaction/FileDialog.h"
#include "ui/interaction/Graphics.h"
#include "ui/interaction/Input.h"
#include "ui/interaction/Status.h"
#include "views/Desktop.h"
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

// How far the inputs went.
struct Depth {
    unsigned long inputs = 0, loaded = 0, saved = 0, reloaded = 0;
};
Depth Reached;

void ReportDepth() {
    std::fprintf(stderr, "fuzz_scenefile: %lu inputs, %lu loaded, %lu saved, %lu loaded again\n", Reached.inputs,
                 Reached.loaded, Reached.saved, Reached.reloaded);
}

// The home as the build stages it: data/'s files and the empty raytracer
// and model directories.
void StageHome(const ScratchDir& home) {
    const std::filesystem::path source = std::filesystem::path(ZOBRA_SOURCE_DIR) / "data";
    for (const auto& entry : std::filesystem::directory_iterator(source)) {
        if (entry.is_regular_file()) {
            std::filesystem::copy_file(entry.path(), home.HostPath() / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    for (const char* dir : {"POVSCN", "POLYSCN", "MDL"}) home.MakeDir(dir);
}

// The predefined textures come as the texture list of a scene file, as at start-up.
void LoadPredefinedTextures(MMControl& control) {
    DataFile file;
    file.SetName(PredefTexturesPath);
    if (LoadScene(control, file) != kSceneFileSuccess) std::abort();
    while (Texture* texture = SceneTextures.GetFirst()) {
        SceneTextures.Remove(texture);
        PredefinedTextures.Append(texture);
        UnregisterName(texture->GetName());
    }
}

struct Scratch {
    Scratch() {
        StageHome(home);
        input = home.DosDir() + "FUZZ.MDL";
        output = home.DosDir() + "BACK.MDL";
        pc::Reset(pc::Profile{});
        ResetInputState();
        GraphicsMode = 0;
        LogVesa = 0;
        UseLinearFrameBuffer = 1;
        // The settings as the program reads them, from the home's ZOBRA.INI.
        ReadConfig((home.DosDir() + "ZOBRA.EXE").c_str());
        std::snprintf(IniFilePath, sizeof IniFilePath, "%sZOBRA.INI", home.DosDir().c_str());
        std::snprintf(MenuFilePath, sizeof MenuFilePath, "%sZOBRA.MNU", home.DosDir().c_str());
        if (!ReadConfigFile(IniFilePath)) std::abort();
        if (GraphicsMode == 0) GraphicsMode = 3;
        if (!COORDS.Create(CoordsSizeKB) || !Edges.Create(EdgesSizeKB) || !EdgeObj.Create(EdgeObjSizeKB)) {
            std::abort();
        }
        InitGraphics(ColorFilePath);
        SymbolFont = ScreenCanvas->LoadFont((home.DosDir() + "SYSSYMBL.FNT").c_str());
        SystemFont = ScreenCanvas->LoadFont(SystemFontPath);
        if (!SymbolFont || !SystemFont) std::abort();
        ScreenCanvas->SelectFont(SystemFont);
        keeper = new TextureBody();
        control = new MMControl();
        LayoutMainScreen(*control);
        BuildMainMenu(*control);
        if (!ReadOptions(*control, IniFilePath) || InitFileDialog(IniFilePath) != 0 || !InitMouse()) std::abort();
        SetMouseRange(8, 8, ScreenCanvas->GetWidth() - 8, ScreenCanvas->GetHeight() - 8);
        BuildCursorImages();
        Desktop.Draw();
        control->ShowViews();
        control->SetRedrawBudget(ViewLines);
        UpdateWireframeCounts(*control);
        control->RedrawOtherViews(true);
        LoadPredefinedTextures(*control);
        DrawStatusFields();
        control->SetDragMode(ViewTool::kNoDrag);
        control->SetMoveMode(ViewTool::kMove);
        std::atexit(ReportDepth);
    }
    ScratchDir& home = FuzzHome("scenefile");
    std::string input;
    std::string output;
    TextureBody* keeper = nullptr;
    MMControl* control = nullptr;
};

Scratch& Place() {
    static Scratch scratch;
    return scratch;
}

void Empty(MMControl& control) {
    // The edit panel goes without asking the selection: after an end of the
    // program the scene may be half made.
    BuildEditPanel(control, nullptr);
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
    UpdateWireframeCounts(control);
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
    ++Reached.inputs;
    const std::string path = FuzzInput("scenefile", "FUZZ.MDL", data + 1, size - 1);
    if (!path.empty() && Load(control, path) == kSceneFileSuccess) {
        ++Reached.loaded;
        if (Save(control, place.output) == kSceneFileSuccess) {
            ++Reached.saved;
            Empty(control);
            if (Load(control, place.output) == kSceneFileSuccess) ++Reached.reloaded;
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
