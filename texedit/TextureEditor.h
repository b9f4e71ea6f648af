// The texture editor: a full-screen dialog in which the user creates,
// names, structures and edits the scene's textures. One editor is made on
// first use and kept for the run; each Run edits the scene texture list in
// place (no copy, no cancel, no undo) until the user closes it.
#pragma once

#include <cstdint>
#include <functional>

#include "core/Rect.h"

class ColorMapBar;
class Dialog;
class EditButton;
class Finish;
class ImageMapPigment;
class MaterialMapInfo;
class Normal;
class BumpMapNormal;
class NormalTurbulence;
class PatternPigment;
class Pigment;
class PigmentTurbulence;
class Texture;
class ListButton;

class TextureEditor {
public:
    static constexpr int32_t kTemplateSize = 100;  // 99 characters
    static constexpr int32_t kNameLength = 30;
    static constexpr int32_t kBuildFailed = 0x4000;

    TextureEditor();
    ~TextureEditor();
    TextureEditor(const TextureEditor&) = delete;
    TextureEditor& operator=(const TextureEditor&) = delete;

    bool Init(const char* configPath, const Rect& screen);
    void Run(Texture* texture);
    bool ReadSettings(const char* configPath);
    int32_t BuildDialog(const Rect& screen);

    // What the main screen draws behind the editor when Alt-R redraws it.
    void SetDesktopDrawer(std::function<void()> draw) { drawDesktop = std::move(draw); }
    // The preview render (1601, F9) and the redraw of its last picture
    // (Alt-R); until set, the preview answers that it is not available.
    void SetPreviewHandlers(std::function<void(TextureEditor&)> render, std::function<void(TextureEditor&)> redraw) {
        renderPreview = std::move(render);
        redrawPreview = std::move(redraw);
    }

    Texture* GetCurrentTexture() const { return current; }
    Dialog* GetDialog() const { return dialog; }
    const char* GetPovTemplate() const { return povTemplate; }
    const char* GetPolyrayTemplate() const { return polyrayTemplate; }
    int32_t GetGreyFirst() const { return greyFirst; }
    int32_t GetGreyLast() const { return greyLast; }
    int32_t GetColorFirst() const { return colorFirst; }
    int32_t GetColorLast() const { return colorLast; }
    int32_t GetMarkerIndex() const { return markerIndex; }
    int32_t GetPreviewFirst() const { return previewFirst; }
    int32_t GetPreviewLast() const { return previewLast; }
    int32_t GetPreviewObject() const { return previewObject; }
    int32_t GetPreviewBackground() const { return previewBackground; }
    void SetPreviewObject(int32_t key) { previewObject = key; }
    void SetPreviewBackground(int32_t key) { previewBackground = key; }
    const char* GetConfigPath() const { return configPath; }

    // Pages (which controls show for the texture, and its values).
    void ShowTexture(Texture* texture, bool refillList);
    void ShowBodyPages(bool hide, Texture* texture);
    void ShowPigmentPage(Texture* texture);
    void ShowNormalPage(Texture* texture);
    void ShowFinishPage(Texture* texture);
    void ShowMaterialMapPage(bool hide);
    void ShowImageMapPage(bool hide, ImageMapPigment* pigment);
    void ShowPigmentTurbulence(bool hide, Texture* texture);
    void ShowNormalTurbulence(bool hide, Texture* texture);
    void ShowColorSwatches(bool hide, int32_t colours);
    void ShowColorSliders(bool hide);
    void ShowColorMapPage(bool hide, PatternPigment* pigment);
    void ShowBumpMapPage(bool hide);
    void ShowWaveFields(bool hide);
    void RefreshPigment(Texture* texture);
    void RefreshNormal(Texture* texture);
    void RefreshFinish(Texture* texture);
    void FillPigmentValues(Pigment* pigment);
    void FillNormalValues(Normal* normal);
    void FillFinishValues(Finish* finish);
    void FillPigmentTurbulence(Pigment* pigment);
    void FillPigmentTransform(Pigment* pigment);
    void FillColorSliders(Pigment* pigment);
    void FillColorMapValues(PatternPigment* pigment);
    void FillImageMapValues(ImageMapPigment* pigment);
    void SelectSwatchPair(int32_t colourIndex);
    void FillNormalTurbulence(Normal* normal);
    void FillWaveValues(Normal* normal);
    void FillBumpMapValues(BumpMapNormal* normal);
    void FillNormalTransform(Normal* normal);
    void FillMaterialMapValues(MaterialMapInfo* info);
    void SetFieldText(int32_t id, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void SetSliderValue(int32_t id, double value, bool scaled = true);
    void AddTreeEntries(char* buffer, int32_t depth, ListButton* list, Texture* texture);
    static Texture* FindBySerial(int32_t serial, Texture* texture);
    static Texture* TopLevel(Texture* texture);

    // Pickers; each opens at the given centre, kept 10 pixels from the
    // screen's edges.
    enum PickerKind : int32_t { kColorPicker = 0, kLibraryPicker = 1, kIorPicker = 2 };
    // Widened for the longest of the items when one would be cut.
    static Rect PickerRect(int32_t which, const Point& centre, const ListButton* items = nullptr);
    bool PickColor(const Point& centre, Texture* texture);
    bool PickIor(const Point& centre, Texture* texture);
    bool PickLibraryTexture(const Point& centre, Texture** result);

    // One command of the loop, as the dialog hands it over (for the loop and
    // for tests that drive the editor without a mouse).
    void Command(int32_t id);
    bool IsDone() const { return done != 0; }

private:
    struct Parts;
    void GatherParts();
    void DispatchText(int32_t id);
    void DispatchEdit(EditButton* field);
    bool StoreEdit(int32_t id, const char* text);
    void DispatchSlider(int32_t id);
    void DispatchList(int32_t id);
    void DispatchCombo(int32_t id);
    void DispatchBar();
    void LoadSwatchPalette();
    void RedrawAll();
    void AfterColorMapChange(bool setIndex);
    void RefillImageMap();
    void RebuildFilterList(ImageMapPigment* pigment);
    void ApplyFilterEnabling(ImageMapPigment* pigment);
    void FillTextureList(Texture* shown);
    bool BuildChoiceLists();
    void MakeLabels();
    void MakeSwatches();
    void MakeBar();
    void SetUpSliders();
    bool MakeSpareParts();
    Point ButtonCentre(int32_t id) const;

    // Structure commands.
    void Rename();
    void NewTexture();
    void TakeLibraryTexture();
    void CopyTexture();
    void DeleteTexture();
    void PurgeTextures();
    void AddChild();
    void RemoveCurrent();
    void MoveUp();
    void ChooseFromTree();
    void ChooseFromList();
    void ChangePigment(int32_t kind);
    void ChangeNormal(int32_t kind);
    void ConvertTexture(int32_t kind);
    void WrapPlain(uint8_t kind);
    void UnwrapTo(Texture* child);
    void AddAsCurrent(Texture* copy);
    void StashPigment(Pigment* pigment);
    void ReplaceInPlace(Texture* oldNode, Texture* newNode, bool atHead);
    bool AskName(char* name, const char* title, int32_t id);

    char povTemplate[kTemplateSize] = {};
    char polyrayTemplate[kTemplateSize] = {};
    char* configPath = nullptr;
    int32_t greyFirst = 61, greyLast = 93;
    int32_t colorFirst = 94, colorLast = 158, markerIndex = 159;
    int32_t previewFirst = 176, previewLast = 254;
    int32_t textureCounter = 1;
    int32_t previewObject = 1;
    int32_t previewBackground = 4;
    Dialog* dialog = nullptr;
    Texture* templateTexture = nullptr;
    Pigment* spareSolid = nullptr;
    Pigment* spareChecker = nullptr;
    Pigment* spareHexagon = nullptr;
    Pigment* sparePattern = nullptr;
    Pigment* spareImageMap = nullptr;
    Finish* spareFinish = nullptr;
    Normal* spareNormal = nullptr;
    Normal* spareBumpMap = nullptr;
    MaterialMapInfo* spareMaterialMap = nullptr;
    Texture* current = nullptr;

    // The loop's state and the parts gathered before each command.
    uint8_t done = 0;
    uint8_t rightArmed = 0;
    uint8_t colorChanged = 1;
    uint8_t firstPass = 1;
    Pigment* pigment = nullptr;
    Normal* normal = nullptr;
    Finish* finish = nullptr;
    PigmentTurbulence* pigmentTurbulence = nullptr;
    NormalTurbulence* normalTurbulence = nullptr;
    BumpMapNormal* bumpMap = nullptr;
    ImageMapPigment* imageMap = nullptr;

    std::function<void()> drawDesktop;
    std::function<void(TextureEditor&)> renderPreview;
    std::function<void(TextureEditor&)> redrawPreview;
};
