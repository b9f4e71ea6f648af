/*
 * Suspends the main screen for a full-screen texture editor and rebuilds it once the editor
 * returns. OpenTextureEditor makes and connects the editor if there is none, runs it, then
 * refreshes the panel list, the screen and the objects in that order. While it runs, the editor
 * reaches back through the connected drawer and preview handlers, which find the screen and the
 * configured directories in globals.
 */
#include "app/TextureEditorOpening.h"

#include <new>

#include "app/MMControl.h"
#include "core/Log.h"
#include "scene/objects/BaseObj.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/Obj.h"
#include "scene/objects/ObjectList.h"
#include "scene/texture/Texture.h"
#include "scene/texture/TextureSymbol.h"
#include "texedit/PreviewRender.h"
#include "texedit/TextureEditor.h"
#include "ui/graphics/Canvas.h"
#include "ui/interaction/Button.h"
#include "ui/interaction/ConfigGlobals.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/ListButton.h"
#include "views/Desktop.h"
#include "views/ViewGlobals.h"

namespace {

// The edit panel's list of the scene's textures.
constexpr int32_t kPanelTextureList = 3;

// Paints nothing: it only clears the drawn state, and a later DrawStatusFields puts the fields on
// screen. Null pointers are skipped, so a field need not exist yet.
void MarkStatusFieldsUndrawn() {
    Button* fields[] = {StatusFieldX, StatusFieldY, StatusFieldZ, FreeMemoryLabel, VectorCountField, EdgeCountField};
    for (Button* field : fields) {
        if (field) field->MarkUndrawn();
    }
}

}  // namespace

void RenderTexturePreview(TextureEditor& editor) {
    Dialog* dialog = editor.GetDialog();
    // The request is read from the dialog's controls, so without a dialog there is nothing to
    // render.
    if (!dialog) return;
    PreviewSettings settings;
    settings.povCommand = editor.GetPovTemplate();
    settings.polyrayCommand = editor.GetPolyrayTemplate();
    settings.povDirectory = PrintPathPov;
    settings.polyrayDirectory = PrintPathPolyray;
    settings.ignoreErrorLevel = IgnoreErrorLevel != 0;
    // The background key's two low bits are the floor and the back wall.
    const PreviewRequest request = PreviewRequestFrom(*dialog, editor.GetCurrentTexture(),
                                                      editor.GetPreviewBackground(), editor.GetPreviewFirst(),
                                                      editor.GetPreviewLast());
    RenderPreview(settings, request);
}

void RedrawTexturePreview(TextureEditor& editor) {
    Dialog* dialog = editor.GetDialog();
    if (!dialog || !ScreenCanvas) return;
    LabelButton* area = dialog->GetLabel(kPreviewArea);
    RedrawLastPreview(*ScreenCanvas, area->GetRect(), editor.GetPreviewFirst(), editor.GetPreviewLast());
}

namespace {

// The main screen as it lies behind the editor; the editor's dialog covers
// the status fields again, so they are left to be drawn once it closes.
void DrawMainScreenBackground() {
    Desktop.Draw();
    DrawStatusFields();
    MarkStatusFieldsUndrawn();
}

void RefillPanelTextureList(MMControl& control) {
    if (!control.editPanel) return;
    // The panel of a kind without texture controls has no list.
    Button* button = control.editPanel->FindButton(kPanelTextureList);
    // The key alone does not prove the button's type, and the cast below is valid only for a list
    // button.
    if (!button || button->GetType() != kListButtonKind) return;
    auto* list = static_cast<ListButton*>(button);
    // Emptied first, since appending to the old entries would list kept textures twice.
    list->Clear();
    for (Texture* t = SceneTextures.GetFirst(); t; t = SceneTextures.GetNext(t)) list->Append(t->GetName());
}

}  // namespace

// A texture reference is unwrapped to the texture it names. The kinds listed with a null result
// are turned away before AsObj is asked; a remaining kind gives its object's texture, or null if
// it is no Obj.
Texture* TextureToEdit(BaseObj* selected) {
    if (!selected) return nullptr;
    switch (selected->GetKind()) {
        case kTexture: return static_cast<TextureRef*>(selected)->GetTexture();
        case kCamera:
        case kVoxel:
        case kLight:
        case kBoundingBox:
        case kSpotLight:
        case kAreaLight: return nullptr;
        default: break;
    }
    Obj* object = selected->AsObj();
    return object ? object->GetTexture() : nullptr;
}

Texture* EditedTopLevelTexture(const MMControl& control) {
    if (!control.textureEditor) return nullptr;
    Texture* current = control.textureEditor->GetCurrentTexture();
    return current ? TextureEditor::TopLevel(current) : nullptr;
}

void ConnectTextureEditor(TextureEditor& editor) {
    editor.SetDesktopDrawer(DrawMainScreenBackground);
    editor.SetPreviewHandlers(RenderTexturePreview, RedrawTexturePreview);
}

void OpenTextureEditor(MMControl& control, Texture* texture) {
    // May stay null, with nothing selected or a kind that has no texture; Run is then given null.
    if (!texture) texture = TextureToEdit(control.GetSelected());
    if (!control.textureEditor) {
        auto* editor = new (std::nothrow) TextureEditor;
        if (!editor) {
            WriteLog("TXTMAK: Out of mem");
            return;
        }
        // The corners are inclusive, hence the minus one: a canvas 640 wide spans 0 to 639.
        const Rect screen(0, 0, ScreenCanvas->GetWidth() - 1, ScreenCanvas->GetHeight() - 1);
        // A failure here returns before the screen is touched and leaves control.textureEditor
        // null, so the next call tries again.
        if (!editor->Init("ZOBRA.INI", screen)) {
            WriteLog("TXTMAK: Cannot init");
            delete editor;
            return;
        }
        ConnectTextureEditor(*editor);
        // Stored only after Init and the connecting, so a non-null pointer means an editor ready
        // to run.
        control.textureEditor = editor;
    }

    MarkStatusFieldsUndrawn();
    control.HideViews();
    if (control.editPanel && control.editPanel->IsOpen()) control.editPanel->Close();

    control.textureEditor->Run(texture);

    RefillPanelTextureList(control);
    // Set after every run, whether or not a texture was changed.
    control.SetModified(true);
    // The desktop is the background, so it comes before the views and status fields that lie on
    // it.
    Desktop.Draw();
    ShowObjectInfo(control, control.GetSelected());
    control.ShowViews();
    DrawStatusFields();

    // Nothing tells which textures were edited, so each Obj in the list is notified.
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
        if (Obj* object = o->AsObj()) object->TextureChanged();
    }
    UpdateWireframeCounts(control);
    control.RedrawOtherViews(true);
}
