// The texture editor on a headless screen as the program opens it: the
// shipped menu file, a ZOBRA.INI and texture list file copied into a
// scratch home, the scene lists and the name registry emptied afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scene/objects/ObjectList.h"
#include "scene/objects/SceneGlobals.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/Texture.h"
#include "tests/scene/TextureTestSupport.h"
#include "tests/ui/WidgetTestSupport.h"
#include "texedit/TextureEditor.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/DialogGlobals.h"

namespace texedittest {

inline std::string ShippedFile(const char* name) {
    std::ifstream in(std::filesystem::path(ZOBRA_SOURCE_DIR) / "data" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class EditorTest : public uitest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        dir.Write("ZOBRA.INI", ShippedFile("ZOBRA.INI"));
        dir.Write("ZOBRA.MNU", ShippedFile("ZOBRA.MNU"));
        dir.Write("ZBRTXTR.LST", ShippedFile("ZBRTXTR.LST"));
        std::snprintf(MenuFilePath, sizeof MenuFilePath, "%s", dir.Dos("ZOBRA.MNU").c_str());
        std::snprintf(TextureListPath, sizeof TextureListPath, "%s", dir.Dos("ZBRTXTR.LST").c_str());
    }

    void TearDown() override {
        delete editor;
        editor = nullptr;
        while (BaseObj* o = ObjectList.GetFirst()) ObjectList.Delete(o);
        SceneTextures.Clear();
        PredefinedTextures.Clear();
        while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
        TextureListPath[0] = 0;
        WidgetTest::TearDown();
    }

    std::string Ini() const { return dir.Dos("ZOBRA.INI"); }

    // The editor made and initialised as the main control does it.
    void Open(int mode = uitest::k800x600x256) {
        Start(mode);
        editor = new TextureEditor();
        ASSERT_TRUE(editor->Init(Ini().c_str(), Rect(0, 0, Width() - 1, Height() - 1))) << Log();
    }

    Dialog& D() const { return *editor->GetDialog(); }
    Button* B(int id) const { return D().FindButton(id); }
    bool Shown(int id) const { return B(id) && !B(id)->IsHidden(); }
    bool Enabled(int id) const { return B(id) && !B(id)->IsDisabled(); }
    Point Centre(int id) const {
        const Rect& r = B(id)->GetRect();
        return Point((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
    }
    std::string ClickOn(int id) const {
        const Point p = Centre(id);
        return "move " + std::to_string(p.x) + " " + std::to_string(p.y) + "\nclick\nwait 2\n";
    }

    // A top-level texture registered and appended to the scene list.
    static Texture* AddScene(Texture* t) {
        RegisterName(t->GetName());
        SceneTextures.Append(t);
        return t;
    }

    // Runs the editor on the texture under the script, which ends it.
    void RunScript(Texture* texture, const std::string& script) {
        WithScript(script, [&] { editor->Run(texture); });
    }

    TextureEditor* editor = nullptr;
};

}  // namespace texedittest
