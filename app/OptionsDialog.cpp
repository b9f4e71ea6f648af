/*
 * Lets the user edit the live options in MMControl and the globals ExportTarget and DisplayLevel
 * through a dialog. Build loads the controls from the menu file, fills three lists and turns some
 * text buttons into switches. Run then repeats one cycle: Update copies the options into the
 * controls, the dialog waits for a press, and the press goes to EditFields or Act, which change
 * the options. ApplyOptionText and OptionFieldText convert between typed text and option values
 * and need no dialog. Run may be called only after Build has returned true, as it uses the dialog
 * and the lists unchecked.
 */
#include "app/OptionsDialog.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/MMControl.h"
#include "core/DataFile.h"
#include "core/Log.h"
#include "core/Strings.h"
#include "scene/export/ExportState.h"
#include "scene/objects/BaseObj.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/graphics/UiGlobals.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/DialogGlobals.h"
#include "ui/interaction/MessageBox.h"
#include "views/View.h"

namespace {

constexpr const char* kSection = "OPTIONS DIALOG";
constexpr int32_t kVirtualWidth = 990;
constexpr int32_t kVirtualHeight = 965;
// Upper end of the level for both the typed field and the step button.
constexpr int32_t kMaxDisplayLevel = 100;
// The options reader takes its integers as 16-bit values: a larger undo
// size would not come back from ZOBRA.INI.
constexpr int32_t kMaxUndoSize = INT16_MAX;
// Full redraws of the views stop after this many passes, drawn or not.
constexpr int kMaxRedrawPasses = 100000;
// A chain of fields longer than this is taken as a loop.
constexpr int32_t kMaxChainSteps = 1000;

struct Resolution {
    int32_t width, height;
};
// The order fixes the list keys: key 1 is "Custom", so the entry at index n has key n + 2. 640 x
// 480 at index 4 has key 6.
constexpr Resolution kResolutions[] = {
    {100, 75},   {133, 100},  {200, 150},   {320, 240},   {640, 480},   {800, 600},
    {1024, 768}, {1280, 1024}, {1600, 1200}, {2048, 1536}, {3072, 2304}, {4096, 3072},
};
constexpr int32_t kCustomKey = 1;
constexpr int32_t kResolutionEntries = 1 + sizeof kResolutions / sizeof kResolutions[0];
constexpr int32_t kGridEntries = 9;
// The list keys 1 to 3 are stored unchanged as antialiasMethod, so the order of these names
// matters.
const char* const kMethods[] = {"Filter", "Adaptive 1", "Adaptive 2"};
constexpr int32_t kMethodEntries = 3;

// The text buttons of the menu file that the dialog turns into switches.
constexpr int32_t kSwitchIds[] = {kOptPovray,   kOptPolyray,  kOptSnapping, kOptPause,
                                  kOptVerbose,  kOptDisplay,  kOptContinue, kOptInterruptable};
// Update disables these while snapping is off. The last three have no step of their own; each sets
// the scale, rotate and move step of one axis.
constexpr int32_t kSnapFieldIds[] = {kOptSnapScaleX,  kOptSnapScaleY,  kOptSnapScaleZ, kOptSnapRotateX,
                                     kOptSnapRotateY, kOptSnapRotateZ, kOptSnapMoveX,  kOptSnapMoveY,
                                     kOptSnapMoveZ,   kOptSnapAllX,    kOptSnapAllY,   kOptSnapAllZ};

// A number as the user typed it: ParseDouble's rules, with at least one
// digit (a lone sign or point is no number) and a finite value.
bool TypedNumber(const char* text, double& value) {
    if (!text || !std::strpbrk(text, "0123456789")) return false;
    double v = 0.0;
    if (!ParseDouble(text, v) || !std::isfinite(v)) return false;
    // Written only on success, so the caller's value survives a refused text.
    value = v;
    return true;
}

// The whole part, the value held to the 32-bit range first.
int32_t WholePart(double v) {
    // Converting a double outside the integer's range is undefined in C++, so both ends are caught
    // before the cast. The cast cuts towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (v >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    if (v <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

// The limits are applied while the value is still a double, so a huge number cannot overflow the
// float.
float ClampFloat(double v, double low, double high) { return static_cast<float>(v < low ? low : v > high ? high : v); }

// The step of one snap field, null for the others.
template <class Control>
auto SnapStep(Control& c, int32_t id) -> decltype(&c.snapScale[0]) {
    // Being a template, one body serves both directions: ApplyOptionText gets a writable pointer,
    // OptionFieldText with its const control a pointer to const.
    switch (id) {
    case kOptSnapScaleX: return &c.snapScale[0];
    case kOptSnapScaleY: return &c.snapScale[1];
    case kOptSnapScaleZ: return &c.snapScale[2];
    case kOptSnapRotateX: return &c.snapRotate[0];
    case kOptSnapRotateY: return &c.snapRotate[1];
    case kOptSnapRotateZ: return &c.snapRotate[2];
    case kOptSnapMoveX: return &c.snapTranslate[0];
    case kOptSnapMoveY: return &c.snapTranslate[1];
    case kOptSnapMoveZ: return &c.snapTranslate[2];
    default: return nullptr;
    }
}

// Four decimals: the form of every number field but the whole ones.
std::string Fixed(double value) {
    // The largest step, 3.4e38, prints as 39 digits, a point and four decimals, 45 characters with
    // a minus sign, so the buffer holds it.
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

std::string Printed(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

}  // namespace

OptionsRun::OptionsRun(MMControl& c) : control(c) {}

// The run owns the dialog, also one that Build left half made; deleting null does nothing. The
// list pointers were taken from the combos and are not deleted here.
OptionsRun::~OptionsRun() { delete dialog; }

bool OptionsRun::Build() {
    Canvas* canvas = ScreenCanvas;
    if (!canvas) return false;
    // Dialog::Load ends the program on a missing section; this dialog is
    // only left out.
    {
        DataFile file;
        if (!file.Open(MenuFilePath, DataFile::kRead | DataFile::kMustExist)) {
            WriteLog("DIALOG: Cannot open %s", MenuFilePath);
            return false;
        }
        const bool found = file.FindSection(kSection);
        file.Close();
        if (!found) {
            WriteLog("DIALOG: Cannot find [%s] in %s", kSection, MenuFilePath);
            return false;
        }
    }
    const int32_t w = canvas->GetWidth(), h = canvas->GetHeight();
    // Centred, half the screen wide and two thirds high: on 800 x 600 it runs from (200, 100) to
    // (600, 500).
    const Rect frame(w / 2 - w / 4, h / 2 - h / 3, w / 2 + w / 4, h / 2 + h / 3);
    dialog = new (std::nothrow) Dialog(frame, Dialog::kSaveBackground | Dialog::kFrame | Dialog::kTitleBar);
    if (!dialog) {
        WriteLog("OPTIONS: Out of memory");
        return false;
    }
    dialog->SetTitle("OPTION SETTINGS");
    dialog->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor,
                      DialogBackColor);
    dialog->SetVirtualSize(kVirtualWidth, kVirtualHeight);
    // A failure from here on keeps the dialog pointer, and the destructor frees it.
    if (!dialog->Load(MenuFilePath, kSection)) return false;
    for (Button* b = dialog->FirstButton(); b; b = dialog->NextButton(b)) {
        if (b->GetType() == kLabelButtonKind) {
            auto* label = static_cast<LabelButton*>(b);
            if (label->GetStyle() == LabelButton::kTextLabel) label->SetAlign(0, 1);
        }
    }
    if (!FillLists()) return false;
    MakeSwitches();
    return true;
}

bool OptionsRun::FillLists() {
    // The lists are kept as members because ChooseResolution and Act later read the selected keys
    // straight from them.
    resolutionList = dialog->GetCombo(kOptResolutionList)->GetList();
    gridList = dialog->GetCombo(kOptGridList)->GetList();
    methodList = dialog->GetCombo(kOptMethodList)->GetList();
    resolutionList->Append("Custom", kCustomKey);
    int32_t key = kCustomKey;
    for (const Resolution& r : kResolutions) {
        char text[32];
        std::snprintf(text, sizeof text, "%d x %d", r.width, r.height);
        // The key is raised before use, so the first size gets 2 and the twelfth 13, which equals
        // kResolutionEntries.
        resolutionList->Append(text, ++key);
    }
    for (int32_t n = 1; n <= kGridEntries; ++n) {
        char text[16];
        std::snprintf(text, sizeof text, "%d x %d", n, n);
        // The key is the grid size itself, so it can be stored as antialiasDepth without
        // conversion.
        gridList->Append(text, n);
    }
    for (int32_t n = 1; n <= kMethodEntries; ++n) methodList->Append(kMethods[n - 1], n);

    const Rect& window = dialog->GetWindow();
    // The lists are fitted to the dialog window less 8 at the top and 8 at the bottom.
    const Rect area(window.x0, window.y0 + 8, window.x1, window.y1 - 8);
    for (int32_t id : {kOptResolutionList, kOptGridList, kOptMethodList}) {
        ComboButton* combo = dialog->GetCombo(id);
        combo->GetList()->FitHeight(combo->GetRect().y0, area);
    }
    // The results of the single Append calls are not looked at; a wrong count here reveals an
    // entry that was not added.
    if (resolutionList->GetCount() != kResolutionEntries || gridList->GetCount() != kGridEntries ||
        methodList->GetCount() != kMethodEntries) {
        WriteLog("OPTIONS: Cannot fill the lists");
        return false;
    }

    // The entry of the current size, else "Custom".
    int32_t shown = kCustomKey;
    for (int32_t n = 0; n < kResolutionEntries - 1; ++n) {
        if (kResolutions[n].width == control.renderWidth && kResolutions[n].height == control.renderHeight) {
            // Turns the table index into the list key, as index 0 belongs to key 2.
            shown = n + 2;
        }
    }
    resolutionList->SelectKey(shown);
    return true;
}

void OptionsRun::MakeSwitches() {
    // Each switch takes over the id, place and text of the button it replaces, so Act and
    // UpdateSwitch find it by the same id.
    for (int32_t id : kSwitchIds) {
        Button* old = dialog->GetButton(id);
        auto* sw = new (std::nothrow) SwitchButton(id, old->GetRect(), old->GetText());
        // Without memory the text button stays and still acts.
        if (!sw) continue;
        // The old button leaves the dialog before it is deleted; otherwise the dialog would keep a
        // pointer to freed memory.
        dialog->RemoveButton(old);
        delete old;
        dialog->AddButton(sw, false);
    }
}

// A drop-down list showing the entry of a key 1 .. count; a value outside
// them (a method never chosen) leaves the list as it is.
void OptionsRun::ShowKey(int32_t id, int32_t key, int32_t count) {
    ComboButton* combo = dialog->GetCombo(id);
    ListButton* list = combo->GetList();
    // A list already showing the key is not redrawn, which matters because Update comes here after
    // every press.
    if (key < 1 || key > count || list->GetSelectedKey() == key) return;
    list->SelectKey(key);
    combo->Redraw();
}

void OptionsRun::UpdateSwitch(int32_t id, bool on, const char* text) {
    Button* b = dialog->FindButton(id);
    if (!b) return;
    if (text) static_cast<TextButton*>(b)->SetText(text);
    // The type is checked because MakeSwitches may have left a plain text button under this id;
    // that one shows its state by its text alone.
    if (b->GetType() == kSwitchButtonKind) static_cast<SwitchButton*>(b)->SetState(on);
}

// Works out every shown state from the options, so the code that changes an option need not touch
// the controls that show it. It runs before each wait for a press and after each edited field.
void OptionsRun::Update() {
    const MMControl& c = control;
    // Any target other than Polyray counts as POV, as in WriteOptions.
    const bool pov = ExportTarget != kExportPolyray;
    UpdateSwitch(kOptPovray, pov, nullptr);
    UpdateSwitch(kOptPolyray, !pov, nullptr);
    auto yesNo = [](uint8_t on) { return on ? "YES" : "NO"; };
    UpdateSwitch(kOptPause, c.pauseAfterRender, yesNo(c.pauseAfterRender));
    UpdateSwitch(kOptDisplay, c.displayWhileRendering, yesNo(c.displayWhileRendering));
    UpdateSwitch(kOptVerbose, c.verbose, yesNo(c.verbose));
    UpdateSwitch(kOptContinue, c.continueRender, yesNo(c.continueRender));
    UpdateSwitch(kOptInterruptable, c.interruptableRender, yesNo(c.interruptableRender));
    UpdateSwitch(kOptSnapping, c.snapping, c.snapping ? "ENABLED" : "DISABLED");

    // What goes is erased before what comes is drawn in its place.
    const int32_t povOnly[] = {kOptJitter, kOptGridList, kOptJitterCaption, kOptGridCaption};
    const int32_t polyrayOnly[] = {kOptMethodList, kOptMethodCaption};
    if (pov) {
        for (int32_t id : polyrayOnly) dialog->SetButtonHidden(id, true);
        for (int32_t id : povOnly) dialog->SetButtonHidden(id, false);
    } else {
        for (int32_t id : povOnly) dialog->SetButtonHidden(id, true);
        for (int32_t id : polyrayOnly) dialog->SetButtonHidden(id, false);
    }

    ShowKey(kOptGridList, c.antialiasDepth, kGridEntries);
    ShowKey(kOptMethodList, c.antialiasMethod, kMethodEntries);

    // Rewriting every edit field makes limits visible and drops refused text: a trace level typed
    // as 500 comes back as 100, and letters give way to the old number.
    for (Button* b = dialog->FirstButton(); b; b = dialog->NextButton(b)) {
        if (b->GetType() != kEditButtonKind) continue;
        const std::string text = OptionFieldText(c, b->GetId());
        static_cast<EditButton*>(b)->SetText(text.c_str());
    }
    for (int32_t id : kSnapFieldIds) dialog->SetButtonDisabled(id, !c.snapping);
}

// The field before or after one in the dialog's chain of fields.
EditButton* OptionsRun::ChainNeighbour(const EditButton* from, bool forward) const {
    for (Button* b = dialog->FirstButton(); b; b = dialog->NextButton(b)) {
        if (b->GetType() != kEditButtonKind) continue;
        auto* e = static_cast<EditButton*>(b);
        // Fields store only the id of their successor. Forward, the match is the field with that
        // id; backward, it is the field whose successor is this one.
        if (forward ? e->GetId() == from->GetNextField() : e->GetNextField() == from->GetId()) return e;
    }
    return nullptr;
}

// The field after (Tab) or before (Shift-Tab) this one that can be edited
// now; none when the edit ended otherwise.
EditButton* OptionsRun::NextField(EditButton* field) const {
    EditButton* next = dialog->NextEditField(field);
    // The direction of the first step is kept for the whole search, so Shift-Tab also skips
    // disabled fields backwards.
    const bool forward = field->GetExitDirection() == EditButton::kExitTab;
    // The snap fields are disabled while snapping is off.
    for (int32_t step = 0; next && next != field && (next->IsDisabled() || next->IsHidden()); ++step) {
        // Without this limit, a ring of disabled fields that does not lead back to the starting
        // field would never end the search.
        if (step >= kMaxChainSteps) return nullptr;
        next = ChainNeighbour(next, forward);
    }
    // If the search comes round to the starting field, that field is returned and edited again.
    return next && !next->IsDisabled() ? next : nullptr;
}

void OptionsRun::EditFields(EditButton* field) {
    while (field) {
        if (field->IsDisabled() || field->IsHidden()) return;
        // Remembered so that the costly redraw of all views happens only when this edit really
        // changed the level.
        const uint16_t level = DisplayLevel;
        const int32_t id = field->GetId();
        if (field->Edit() && ApplyOptionText(control, id, field->GetText())) {
            if (id == kOptWidth || id == kOptHeight) {
                // A typed width or height always moves the list to "Custom", even when the new
                // size equals a table entry.
                resolutionList->SelectKey(kCustomKey);
                dialog->GetCombo(kOptResolutionList)->Redraw();
            }
            if (DisplayLevel != level) RedrawViews();
        }
        // One field can change others, for instance a step for a whole axis, so all are refreshed
        // before the next is chosen. NextField also relies on the disabled states set here.
        Update();
        field = NextField(field);
    }
}

void OptionsRun::ChooseResolution() {
    const int32_t key = resolutionList->GetSelectedKey();
    // "Custom" keeps the present size, so only keys 2 to 13 go on; key 6 reads index 4, which is
    // 640 x 480.
    if (key <= kCustomKey || key > kResolutionEntries) return;
    control.renderWidth = kResolutions[key - 2].width;
    control.renderHeight = kResolutions[key - 2].height;
}

void OptionsRun::StepDisplayLevel(int32_t step) {
    if (step < 0) {
        // The level is unsigned: going below 0 would wrap to 65535.
        if (DisplayLevel == 0) return;
        DisplayLevel = static_cast<uint16_t>(DisplayLevel - 1);
    } else if (DisplayLevel < kMaxDisplayLevel) {
        DisplayLevel = static_cast<uint16_t>(DisplayLevel + 1);
    }
    RedrawViews();
}

// The wires rebuilt for the display level and every view drawn in full,
// with the dialog out of the way so that it neither is drawn over nor
// later puts back a stale picture.
void OptionsRun::RedrawViews() {
    const bool wasOpen = dialog->IsOpen();
    if (wasOpen) dialog->Close();
    // The counts must follow the new level before the views are drawn from them.
    UpdateWireframeCounts(control);
    for (int i = 0; i < ViewCtrl::kViewCount; ++i) {
        if (View* v = control.GetView(i)) v->ResetRedraw(true);
    }
    for (int pass = 0; pass < kMaxRedrawPasses; ++pass) {
        bool pending = false;
        for (int i = 0; i < ViewCtrl::kViewCount; ++i) {
            View* v = control.GetView(i);
            // Views that are hidden or disabled are not waited for. One call of RedrawViews need
            // not finish a view, so the passes go on until none of the others is pending.
            if (v && v->IsShown() && !v->IsDisabled() && !v->RedrawDone()) pending = true;
        }
        if (!pending) break;
        control.RedrawViews();
    }
    // A dialog that was closed on entry stays closed.
    if (wasOpen) {
        dialog->Open();
        dialog->DrawButtons();
    }
}

void OptionsRun::About() {
    // The fixed part of the text takes 17 characters and the terminator one more, well within the
    // 64 extra bytes.
    char text[kGraphicsInfoMax + 64];
    std::snprintf(text, sizeof text, "ZOBRA V2.0.wat\n\n%s\n", GraphicsInfoText);
    NoticeBox(text, "OK", "ABOUT");
}

// Changes options only; the controls follow when Run calls Update on its next turn. The level
// buttons also redraw the views. An id without a case does nothing.
void OptionsRun::Act(Button* button) {
    MMControl& c = control;
    switch (button->GetId()) {
    case kOptPovray: ExportTarget = kExportPovray; break;
    case kOptPolyray: ExportTarget = kExportPolyray; break;
    case kOptResolutionList: ChooseResolution(); break;
    case kOptGridList: {
        const int32_t key = gridList->GetSelectedKey();
        // A key outside the list's range leaves the option as it was.
        if (key >= 1 && key <= kGridEntries) c.antialiasDepth = key;
        break;
    }
    case kOptMethodList: {
        const int32_t key = methodList->GetSelectedKey();
        if (key >= 1 && key <= kMethodEntries) c.antialiasMethod = key;
        break;
    }
    case kOptPause: c.pauseAfterRender = !c.pauseAfterRender; break;
    case kOptDisplay: c.displayWhileRendering = !c.displayWhileRendering; break;
    case kOptVerbose: c.verbose = !c.verbose; break;
    case kOptContinue: c.continueRender = !c.continueRender; break;
    case kOptInterruptable: c.interruptableRender = !c.interruptableRender; break;
    case kOptSnapping: c.snapping = !c.snapping; break;
    case kOptClearUndo:
        // 1 stands for the first answer, so both NO and CANCEL keep the undo operations.
        if (VerifyBox3("ARE YOU SURE YOU\nWISH TO CLEAR ALL\nUNDO OPERATIONS?", "YES", "NO", "CANCEL") == 1) {
            c.undoBuffer.Clear();
        }
        break;
    case kOptLevelDown: StepDisplayLevel(-1); break;
    case kOptLevelUp: StepDisplayLevel(1); break;
    case kOptAbout: About(); break;
    default: break;
    }
}

void OptionsRun::Run() {
    for (;;) {
        Update();
        Button* button = nullptr;
        // The right button closes the dialog; what changed stays.
        if (!dialog->Run(&button)) break;
        // The dialog can return without a button; the loop then simply updates and waits again.
        if (!button) continue;
        if (button->GetId() == kOptClose) break;
        if (button->GetType() == kEditButtonKind) {
            EditFields(static_cast<EditButton*>(button));
        } else {
            Act(button);
        }
    }
    dialog->Close();
}

void OptionsDialog(MMControl& control) {
    // As a local object, the run frees its dialog on return, also when Build fails.
    OptionsRun run(control);
    if (run.Build()) run.Run();
}

bool ApplyOptionText(MMControl& control, int32_t fieldId, const char* text) {
    MMControl& c = control;
    double v = 0.0;
    // The text is checked before any option is touched, so a refused one changes nothing.
    if (!TypedNumber(text, v)) return false;
    if (float* step = SnapStep(c, fieldId)) {
        *step = ClampFloat(v, -3.4e38, 3.4e38);
        return true;
    }
    switch (fieldId) {
    // Sizes start at 1: 0.5 has the whole part 0 and is stored as 1.
    case kOptWidth: c.renderWidth = WholePart(v) < 1 ? 1 : WholePart(v); break;
    case kOptHeight: c.renderHeight = WholePart(v) < 1 ? 1 : WholePart(v); break;
    // 0 is shown as OFF by OptionFieldText. The word itself cannot be typed back, because
    // TypedNumber wants a digit.
    case kOptAntialias: c.antialiasThreshold = ClampFloat(v, 0.0, 3.0); break;
    case kOptJitter: c.jitterAmount = ClampFloat(v, 0.0, 1.0); break;
    case kOptTraceLevel: c.maxTraceLevel = Clamp(WholePart(v), 1, 100); break;
    // Held to the range the options reader can take back: 40000 becomes 32767.
    case kOptUndoSize: c.undoBuffer.SetLimit(Clamp(WholePart(v), 0, kMaxUndoSize)); break;
    // Only the level is stored here; EditFields notices the change and redraws the views.
    case kOptDisplayLevel: DisplayLevel = static_cast<uint16_t>(Clamp(WholePart(v), 0, kMaxDisplayLevel)); break;
    case kOptSnapAllX:
    case kOptSnapAllY:
    case kOptSnapAllZ: {
        // Relies on the three ids following each other in X, Y, Z order: 1585 - 1584 gives axis 1,
        // which is Y.
        const int axis = fieldId - kOptSnapAllX;
        const float step = ClampFloat(v, -3.4e38, 3.4e38);
        c.snapScale[axis] = c.snapRotate[axis] = c.snapTranslate[axis] = step;
        break;
    }
    default: return false;
    }
    return true;
}

std::string OptionFieldText(const MMControl& control, int32_t fieldId) {
    const MMControl& c = control;
    if (const float* step = SnapStep(c, fieldId)) return Fixed(*step);
    switch (fieldId) {
    case kOptWidth: return Printed(c.renderWidth);
    case kOptHeight: return Printed(c.renderHeight);
    case kOptAntialias:
        if (c.antialiasThreshold == 0.0f) return "OFF";
        return Fixed(c.antialiasThreshold);
    case kOptJitter: return Fixed(c.jitterAmount);
    case kOptTraceLevel: return Printed(c.maxTraceLevel);
    case kOptUndoSize: return Printed(c.undoBuffer.GetLimit());
    case kOptDisplayLevel: return Printed(DisplayLevel);
    // The three steps of an axis may differ, so no single number is shown. The dash holds no
    // digit, so leaving it in the field applies nothing.
    case kOptSnapAllX:
    case kOptSnapAllY:
    case kOptSnapAllZ: return "-";
    default: return "";
    }
}
