// The object edit panel on the main screen as start-up builds it: objects
// put into the scene, selected as the selection does it, and presses on
// the panel's buttons played by a headless script through ProcessEditPanel.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/EditPanel.h"
#include "app/MMControl.h"
#include "platform/HeadlessHost.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/Texture.h"
#include "tests/app/AppTestSupport.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Dialog.h"
#include "views/ViewGlobals.h"

namespace paneltest {

class EditPanelTest : public apptest::AppTest {
protected:
    void Begin(int mode = uitest::k640x480x256) {
        StartApp(mode);
        ResetEditPanelClicks();
    }

    // The object at the head of the scene, its name registered.
    template <class T>
    T* Add(T* object, const char* name) {
        object->SetName(name);
        RegisterName(object->GetName());
        ObjectList.Prepend(object);
        return object;
    }

    Texture* AddTexture(const char* name) {
        Texture* t = new Texture(Texture::kPlain, Texture::NoOwner());
        t->SetName(name);
        RegisterName(name);
        SceneTextures.Append(t);
        return t;
    }

    // The selection as the views and menus make it (the wires rebuilt
    // first, for objects the test has just put into the scene).
    void Select(BaseObj* object) {
        UpdateWireframeCounts(Control());
        SelectObject(Control(), object);
    }

    Dialog& Panel() { return *Control().editPanel; }
    std::string Text(int32_t id) {
        Button* b = Panel().FindButton(id);
        return b ? b->GetText() : "<missing>";
    }
    bool Disabled(int32_t id) { return Panel().GetButton(id)->IsDisabled(); }

    Point Centre(int32_t id) {
        const Rect& r = Panel().GetButton(id)->GetRect();
        return Point((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
    }

    // Plays the script while the panel takes its steps, until the script
    // has been delivered.
    void Play(const std::string& script) {
        PlayScript(script, 200000, [&] { ProcessEditPanel(Control()); });
        Buttons(0);
        // The host ends its script with Esc, which the poll would take for
        // the right button at the next press: it goes unseen by the panel.
        for (int n = 0; n < 2 * kKeyPressHold + kStaleKeyPolls; ++n) {
            Poll();
            while (KeyReady()) GetKey(true);
        }
    }

    std::string ClickOn(int32_t id) {
        const Point c = Centre(id);
        return "click left " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n";
    }
    // A press on the button, then what the script goes on with (typed text,
    // keys, answers to boxes).
    void Press(int32_t id, const std::string& then = "") { Play(ClickOn(id) + "wait 2\n" + then + "wait 2\n"); }
    // Typed into the edit field, ended with Enter.
    void Enter(int32_t id, const std::string& text) { Press(id, "type " + text + "\nkey Enter\n"); }

    void ClearModified() { Control().SetModified(false); }
    bool Modified() { return Control().IsModified(); }

    std::string SwatchRGB() {
        int32_t r = 0, g = 0, b = 0;
        ScreenCanvas->GetPaletteEntry(EditSwatchColor, r, g, b);
        return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
    }
};

}  // namespace paneltest
