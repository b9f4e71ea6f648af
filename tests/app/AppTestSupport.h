// The main control built as start-up builds it, for the tests of the
// application: a headless screen in a mode of the mode table with the
// fonts and the mouse, a scratch home holding ZOBRA.MNU and ZOBRA.INI from
// data/, the wireframe store, the views laid out with the quadrant size,
// the main menu and the options read. The scene, the cameras and the
// global state the control touches are emptied again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/MMControl.h"
#include "app/SceneOps.h"
#include "core/Globals.h"
#include "core/RunOnce.h"
#include "scene/objects/BaseObj.h"
#include "scene/objects/Camera.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/Texture.h"
#include "scene/wire/Wireframe.h"
#include "tests/ui/WidgetTestSupport.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/DialogGlobals.h"
#include "ui/interaction/Graphics.h"
#include "views/Desktop.h"
#include "views/ViewGlobals.h"
#include "views/WireView.h"

namespace apptest {

inline std::filesystem::path SourceData(const char* name) {
    return std::filesystem::path(ZOBRA_SOURCE_DIR) / "data" / name;
}

// Sizes of the wireframe store in kilobytes (MEMORYUSE).
struct StoreSizes {
    uint16_t coordsKB = 256;
    uint16_t edgesKB = 256;
    uint16_t edgeObjKB = 16;
};

class AppTest : public uitest::WidgetTest {
protected:
    void TearDown() override {
        StopApp();
        WidgetTest::TearDown();
    }

    // The files of the home before the control is built: ZOBRA.MNU and
    // ZOBRA.INI from data/ unless the test wrote its own.
    void CopyHomeFiles() {
        for (const char* name : {"ZOBRA.MNU", "ZOBRA.INI"}) {
            const std::filesystem::path target = dir.HostPath() / name;
            if (!std::filesystem::exists(target)) std::filesystem::copy_file(SourceData(name), target);
        }
    }

    // Start-up up to the first drawn screen, with an empty scene.
    void StartApp(int mode = uitest::k640x480x256, StoreSizes sizes = StoreSizes()) {
        ResetRunState();
        Start(mode);
        CopyHomeFiles();
        dir.MakeHome();
        std::snprintf(MenuFilePath, sizeof MenuFilePath, "%s", dir.Dos("ZOBRA.MNU").c_str());
        ASSERT_TRUE(COORDS.Create(sizes.coordsKB));
        ASSERT_TRUE(Edges.Create(sizes.edgesKB));
        ASSERT_TRUE(EdgeObj.Create(sizes.edgeObjKB));
        StoreVertexCount = StoreEdgeCount = 0;
        RedrawBudget = 100000;
        LastButtons = 0;
        AxisFreeX = AxisFreeY = AxisFreeZ = 1;
        DisplayLevel = 10;
        RenderRegion = RenderArea{};
        SetScreenViewTypes();
        for (WireView& v : ScreenViews) {
            v.SetDefaults();
            v.Maximize(false);
            v.Enable();
        }
        control = new MMControl;
        LayoutMainScreen(*control);
        BuildMainMenu(*control);
        ASSERT_TRUE(ReadOptions(*control, IniPath().c_str()));
        Desktop.Draw();
        control->ShowViews();
        control->SetRedrawBudget(100000);
        UpdateWireframeCounts(*control);
        control->RedrawOtherViews(true);
        DrawStatusFields();
        control->SetDragMode(ViewTool::kNoDrag);
        control->SetMoveMode(ViewTool::kMove);
    }

    // What shutdown does with the control, then the globals it leaves.
    void StopApp() {
        if (control) {
            delete control;
            control = nullptr;
        }
        FreeStatusFields();
        SceneTextures.Clear();
        SceneCameras.Clear();
        while (ObjectList.GetFirst()) ObjectList.Delete(ObjectList.GetFirst());
        while (SymbolTable.GetFirst()) SymbolTable.Delete(SymbolTable.GetFirst());
        for (WireView& v : ScreenViews) {
            v.Hide(false);
            v.SetCamera(nullptr, true);
            v.SetDefaults();
            v.SetOwner(nullptr);
        }
        COORDS.Free();
        Edges.Free();
        EdgeObj.Free();
        StoreVertexCount = StoreEdgeCount = 0;
        MainMenuArea = Rect();
        EditPanelArea = Rect();
    }

    // The views draw everything that is pending.
    void FinishRedraw() {
        for (int n = 0; n < 200; ++n) control->RedrawViews();
    }

    // A named object of the scene, appended to the scene list.
    template <class T>
    T* AddObject(const char* name) {
        T* object = Named<T>(name);
        ObjectList.Append(object);
        return object;
    }
    // A named object that belongs to nothing yet.
    template <class T>
    static T* Named(const char* name) {
        T* object = new T(NextObjectId++);
        object->SetName(name);
        RegisterName(name);
        return object;
    }
    // A named camera at the end of the camera list.
    static Camera* AddCamera(const char* name, const Vector& location, const Vector& lookAt) {
        auto* camera = new Camera;
        camera->SetName(name);
        camera->SetLocation(location);
        camera->SetLookAt(lookAt);
        RegisterName(name);
        EXPECT_TRUE(SceneCameras.Add(camera));
        return camera;
    }

    std::string IniPath() const { return dir.Dos("ZOBRA.INI"); }
    MMControl& Control() { return *control; }
    Dialog& MainMenu() { return *control->mainMenu; }

    // A button's text in the main menu panel.
    std::string MenuText(int32_t id) {
        Button* b = control->mainMenu->FindButton(id);
        return b ? b->GetText() : "<missing>";
    }

    MMControl* control = nullptr;
};

}  // namespace apptest
