// The main control of the modelling screen: a view controller over the four
// quadrant views that also holds the rendering and editing options, the undo
// buffer, the menu panels, the object edit panel, the texture editor and the
// object browser, and the selected thing. The operations that other parts of
// the application share take the control as their first argument.
#pragma once

#include <cstdint>

#include "core/Rect.h"
#include "core/Vector.h"
#include "views/UndoBuffer.h"
#include "views/ViewCtrl.h"

class BaseObj;
class Browser;
class Button;
class Camera;
class Dialog;
class LabelButton;
class SwitchButton;
class TextureEditor;

// Ids of the main menu panel's buttons.
enum MainMenuId : int32_t {
    kCreateMenuButton = 1,
    kCopyButton = 2,
    kDeleteButton = 3,
    kSelectButton = 4,
    kTexturesButton = 5,
    kFilesMenuButton = 6,
    kOptionsButton = 7,
    kQuitButton = 8,
    kObjectNameLabel = 9,
    kObjectTypeLabel = 10,
    kScaleSwitch = 100,
    kUniformScaleSwitch = 101,
    kClearScaleButton = 102,
    kRotateSwitch = 110,
    kClearRotateButton = 111,
    kMoveSwitch = 120,
    kClearMoveButton = 121,
    kScaleXField = 151,
    kScaleYField = 152,
    kScaleZField = 153,
    kRotateXField = 154,
    kRotateYField = 155,
    kRotateZField = 156,
    kMoveXField = 157,
    kMoveYField = 158,
    kMoveZField = 159,
    kUndoButton = 160,
};

// Ids of the create menu and the files menu that the command loop handles.
enum MenuPanelId : int32_t {
    kCreateFirst = 21,
    kCreateBack = 29,
    kCreateCamera = 30,
    kCreateTextures = 31,
    kCreateImportUdo = 46,
    kCreateLast = 47,
    kFilesNameLabel = 60,
    kFilesNew = 61,
    kFilesLoad = 62,
    kFilesSave = 63,
    kFilesSaveAs = 64,
    kFilesSaveObject = 65,
    kFilesMerge = 66,
    kFilesExport = 67,
    kFilesRender = 68,
    kFilesTextScreen = 69,
    kFilesDosShell = 70,
    kFilesUser1 = 71,
    kFilesUser2 = 72,
    kFilesUser3 = 73,
    kFilesBack = 80,
};

class MMControl : public ViewCtrl {
public:
    static constexpr int32_t kDefaultUndoLimit = 50;
    static constexpr int kEditPanelControls = 9;

    // The defaults of every option; no panel is made here.
    MMControl();
    MMControl(const MMControl&) = delete;
    MMControl& operator=(const MMControl&) = delete;
    // Closing flag, undo records, scene objects, cameras, unused textures,
    // the panels, the texture editor and the browser, in this order.
    ~MMControl() override;

    // ---- Slots, in the order of the table of operations ----
    void StartPan(View& view, Point press) override;
    void Pan(View& view, Point delta) override;
    void EndPan(View& view, Point at) override;
    void StartZoom(View& view, Point press) override;
    void Zoom(View& view, Point delta) override;
    void EndZoom(View& view, Point at) override;
    void ZoomToFit(View& view) override;
    void SelectInRect(View& view, const Vector& pressWorld, const Vector& releaseWorld, const Rect& band) override;
    void DeselectInRect(View& view, const Vector& pressWorld, const Vector& releaseWorld, const Rect& band) override;
    void StartMove(View& view, const Vector& pressWorld, Point press) override;
    void Move(View& view, const Vector& worldDelta, Point delta) override;
    void EndMove(View& view, const Vector& world, Point at) override;
    void StartRotate(View& view, const Vector& pressWorld, Point press) override;
    void Rotate(View& view, const Vector& world, Point at) override;
    void EndRotate(View& view, const Vector& world, Point at) override;
    void StartScale(View& view, const Vector& pressWorld, Point press) override;
    void Scale(View& view, const Vector& worldDelta, Point delta) override;
    void EndScale(View& view, const Vector& world, Point press) override;
    void AddPopupItems(View& view, Dialog& menu) override;
    void PopupCommand(View& view, int32_t key) override;
    int32_t PopupCounterpart(View& view) override;
    // Forgets every undo record of the camera first, then every link to it.
    void DeleteCamera(Camera* camera) override;
    // The views, then the two panel areas and the six status fields.
    void LayoutViews(int32_t width, int32_t height, int32_t border, int32_t quadrantWidth,
                     int32_t quadrantHeight) override;
    // Offers the first camera to the views when none is current.
    void RedrawViews() override;
    void Run() override;
    void Step() override;

    // One step of the command loop after the views had their turn.
    void ProcessCommands();
    // Closes each open panel: main menu, create menu, files menu, edit panel.
    void ClosePanels();

    BaseObj* GetSelected() const { return selected; }
    // No redraw, no panel refresh: the caller does its own.
    void SetSelected(BaseObj* object) { selected = object; }
    bool IsRendering() const { return renderFlag != 0; }
    void SetClosing(bool on) { closing = on ? 1 : 0; }

    // ---- Fields, in their order ----
    Vector dragReference;
    Point point;  // not used further
    float snapScale[3] = {0.1f, 0.1f, 0.1f};
    float snapRotate[3] = {5.0f, 5.0f, 5.0f};  // degrees
    float snapTranslate[3] = {0.1f, 0.1f, 0.1f};
    float antialiasThreshold = 0.0f;
    int32_t antialiasMethod = 0;
    float bias = 0.0f;
    float jitterAmount = 0.0f;
    int32_t antialiasDepth = 1;  // 1 .. 9
    int32_t renderWidth = 100;
    int32_t renderHeight = 75;
    int32_t maxTraceLevel = 5;
    UndoBuffer undoBuffer;
    Dialog* mainMenu = nullptr;    // owned
    Dialog* editPanel = nullptr;   // owned
    Dialog* createMenu = nullptr;  // owned
    Dialog* filesMenu = nullptr;   // owned
    // Buttons of the main menu panel, which owns them.
    SwitchButton* uniformScaleSwitch = nullptr;
    SwitchButton* scaleSwitch = nullptr;
    SwitchButton* rotateSwitch = nullptr;
    SwitchButton* moveSwitch = nullptr;
    // Controls of the object edit panel, which owns them.
    Button* editControls[kEditPanelControls] = {};
    uint8_t renderFlag = 0;
    uint8_t moveDragFlag = 0;
    uint8_t snapping = 0;
    uint8_t pauseAfterRender = 0;
    uint8_t displayWhileRendering = 1;
    uint8_t verbose = 0;
    uint8_t continueRender = 0;
    uint8_t interruptableRender = 1;
    uint8_t scrambleViews = 1;
    BaseObj* selected = nullptr;  // not owned
    int32_t editPanelPage = 0;
    int32_t editPanelKind = 0;
    TextureEditor* textureEditor = nullptr;  // owned; made on first use
    Browser* browser = nullptr;              // owned
};

// ---- The main screen ----

// The main screen's border and the size of one quadrant view for the
// layout size of the graphics start-up.
constexpr int32_t kScreenBorder = 0;
void GetQuadrantSize(int32_t& width, int32_t& height);
// LayoutViews with the layout size, border 0 and the quadrant size.
void LayoutMainScreen(MMControl& control);

// The status fields beside the views that are not declared with the views:
// MemoryField is the free-memory label (FreeMemoryLabel).
extern LabelButton* VectorCountField;
extern LabelButton* EdgeCountField;
// Deletes the six status fields and clears their pointers.
void FreeStatusFields();
// Draws the six status fields.
void DrawStatusFields();
// The main screen drawn again after something else had it: the desktop, the
// info fields, the status fields, the views with their wires rebuilt and
// fully redrawn.
void RestoreMainScreen(MMControl& control);

// The main menu panel built in code, then the create and files menus from
// the menu file (MenuFilePath).
void BuildMainMenu(MMControl& control);

// ---- Options: section OPTIONS of ZOBRA.INI ----

// Null: HomeDir's ZOBRA.INI. False when the file or the section is missing
// or a number in it is unreadable.
bool ReadOptions(MMControl& control, const char* iniPath = nullptr);
// Nothing is written when the file cannot be loaded (true). False, logged,
// when the file could not be written: the old one stays.
bool WriteOptions(MMControl& control, const char* iniPath = nullptr);

// ---- Selection and info panel ----

// The one way to change the selection with its visible effects.
void SelectObject(MMControl& control, BaseObj* object, bool forceRebuild = false);
// Name, type, the nine transform fields and the undo button.
void ShowObjectInfo(MMControl& control, BaseObj* object);
// The type text of the TYPE label.
const char* ObjectTypeText(BaseObj* object);
// The edit field's text from a number (six decimals, trailing zeros cut).
void SetEditValue(double value, int32_t id, Dialog& dialog);
// Typed values into the fields 151 .. 159, applied to the object.
void EnterTransformValue(MMControl& control, Button* button, BaseObj* object, bool uniform);
// Rebuilds every wire into the store and shows the counts.
void UpdateWireframeCounts(MMControl& control);
