/*
 * Runs a modal tree view of the scene in two polling loops, Run for editing and PickObject for
 * choosing, each ending once the right button was pressed and the buttons are up again. Layout
 * settles the scroll offsets and has the entries compute their boxes, Draw paints them, and
 * HitTest turns a mouse position back into an entry. Scroll offsets, saved viewport, menu and
 * nesting depth are shared through BrowserState, the detail level and depth limit through
 * BrowserMetrics. The selection and the modified flag belong to the control, so edits made here
 * report back to it.
 */
#include "app/Browser.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/EditPanel.h"
#include "app/MMControl.h"
#include "app/ScrollBar.h"
#include "app/SceneOps.h"
#include "core/Globals.h"
#include "core/Strings.h"
#include "core/TextCopy.h"
#include "model/group/Group.h"
#include "scene/objects/BaseObj.h"
#include "scene/objects/BrowserMetrics.h"
#include "scene/objects/Camera.h"
#include "scene/objects/Obj.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/Texture.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Cursor.h"
#include "ui/interaction/CursorHider.h"
#include "ui/interaction/Dialog.h"
#include "ui/interaction/DialogGlobals.h"
#include "ui/interaction/Graphics.h"
#include "ui/interaction/Input.h"
#include "ui/interaction/KeyWords.h"
#include "ui/interaction/LineEditor.h"
#include "ui/interaction/ListButton.h"
#include "ui/interaction/MessageBox.h"

BrowserWindowState BrowserState;

namespace {

constexpr int32_t kNameLength = 16;
constexpr int32_t kLevelLength = 15;

// A negative n grows the rectangle: the outer frame, Inset(window, -3), starts at 4 where the
// window starts at 7.
Rect Inset(const Rect& r, int32_t n) { return Rect(r.x0 + n, r.y0 + n, r.x1 - n, r.y1 - n); }

void Raised(const Rect& r) { ScreenCanvas->DrawPanel(r, DialogLightColor, DialogDarkColor, DialogBackColor); }
void Sunken(const Rect& r) { ScreenCanvas->DrawPanel(r, DialogDarkColor, DialogLightColor, DialogBackColor); }

// The font the screen was given at start-up, current when the browser was
// made; the browser's drawing hands it back.
FontEntry* SystemFontOfScreen = nullptr;

void SelectSystemFont() {
    if (ScreenCanvas && SystemFontOfScreen) ScreenCanvas->SelectFont(SystemFontOfScreen);
}

FontEntry* LoadHomeFont(const char* name) {
    if (!ScreenCanvas) return nullptr;
    char path[dos::kMaxPath + 16];
    // The name is appended to HomeDir as it stands, so HomeDir has to end with its own separator.
    // snprintf cuts a path that does not fit the buffer.
    std::snprintf(path, sizeof path, "%s%s", HomeDir, name);
    return ScreenCanvas->LoadFont(path);
}

// The tree area's size: the visible part of the tree in tree coordinates.
Rect VisibleTree() {
    const Rect& v = BrowserState.treeViewport;
    // The viewport's corners are inclusive, so one is added to get the size: a viewport from 12 to
    // 211 gives a rectangle from 0 to 200.
    return Rect(0, 0, v.x1 - v.x0 + 1, v.y1 - v.y0 + 1);
}

Point TreePoint(Point screen) {
    // The scroll offset is not taken off here, because the entries' boxes already contain it:
    // Layout starts each pass at the scroll position.
    return Point(screen.x - BrowserState.treeViewport.x0, screen.y - BrowserState.treeViewport.y0);
}

bool IsGroupKind(const BaseObj* object) {
    return object && (object->GetKind() == kGroup || object->GetKind() == kCsgObject);
}

// Only values from 1 to 255 are characters that toupper may be given; the larger codes of special
// keys pass through unchanged.
int32_t UpperKey(int32_t key) { return key > 0 && key < 256 ? std::toupper(key) : key; }

}  // namespace

bool IsBrowserKey(int32_t key) {
    // This list has to agree with the cases of HandleKey. Run only peeks at a waiting key and
    // takes it when it is listed here, so a key that HandleKey knows but this list lacks would
    // never reach it from Run.
    switch (UpperKey(key)) {
        case '+':
        case '-':
        case kKeyTab:
        case 'D':
        case kKeyDel:
        case kKeyAltD:
        case 'L':
        case kKeyAltL:
        case 'T':
        case kKeyAltT:
        case kKeyAltP:
        case kKeyAltB:
        case kKeyAlt0: return true;
        default: return key >= kKeyAlt1 && key <= kKeyAlt9;
    }
}

bool KindTakesTexture(uint8_t kind) {
    // A kind that is not listed counts as taking a texture, so a new kind that cannot carry one
    // has to be added here.
    switch (kind) {
        case kCamera:
        case kVoxel:
        case kLight:
        case kTexture:
        case kBoundingBox:
        case kBumpMap:
        case kSpotLight:
        case kAreaLight: return false;
        default: return true;
    }
}

// ---- The record ---------------------------------------------------------------------------

Browser::Browser() = default;

Browser::Browser(MMControl& owner) : control(&owner) {
    window = Rect(7, 7, MainMenuArea.x0 - 8, EditPanelArea.y0 - 8);
    outerFrame = Inset(window, -3);
    // The panel gives up a strip at the right and bottom for the bars. With the window ending at
    // 500, the inset ends at 498, the panel at 474, and the vertical bar runs from 476 to 498.
    treePanel = Inset(window, 2);
    treePanel.x1 -= 24;
    treePanel.y1 -= 24;
    // With nothrow a failed allocation leaves the bar null, so the methods test each bar before
    // using it; Layout then works without scroll limits.
    verticalBar = new (std::nothrow)
        ScrollBar(Rect(treePanel.x1 + 2, treePanel.y0, treePanel.x1 + 24, treePanel.y1), treePanel.Height(),
                  treePanel.Height(), true);
    horizontalBar = new (std::nothrow)
        ScrollBar(Rect(treePanel.x0, treePanel.y1 + 2, treePanel.x1, treePanel.y1 + 24), treePanel.Width(),
                  treePanel.Width(), false);
    BrowserState.scrollX = BrowserState.scrollY = 0;
    BrowserState.nesting = 0;
    // The unforced Layout compares against these values. The scroll was just set to 0, so -1 makes
    // the first call differ and do its work.
    BrowserState.lastScrollX = BrowserState.lastScrollY = -1;
    BrowserState.lastSelection = nullptr;
    const Rect tree = Inset(treePanel, 3);
    BrowserState.treeViewport = Rect(tree.x0, tree.y0, tree.x1 - 1, tree.y1 - 1);
    // The current font is read before the browser loads its own, so that it can be selected again
    // afterwards and given to the bars for their glyphs.
    FontEntry* before = ScreenCanvas ? ScreenCanvas->GetFont() : nullptr;
    SystemFontOfScreen = before;
    if (verticalBar) verticalBar->SetGlyphFont(before);
    if (horizontalBar) horizontalBar->SetGlyphFont(before);
    smallFont = LoadHomeFont("SYSFONT5.FNT");
    mediumFont = LoadHomeFont("SYSFONT7.FNT");
    largeFont = LoadHomeFont("SYSFONT9.FNT");
    currentFont = mediumFont;
    if (ScreenCanvas && before) ScreenCanvas->SelectFont(before);
    SelectSystemFont();
    // The menu pointer is in the shared state, so a menu left from an earlier construction is
    // freed before the pointer is replaced.
    delete BrowserState.menu;
    BrowserState.menu = new (std::nothrow) Dialog(MainMenuArea, 0);
    if (Dialog* menu = BrowserState.menu) {
        menu->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor,
                        DialogBackColor);
        menu->Load(MenuFilePath, "BROWSER MENU");
    }
}

Browser::~Browser() {
    delete verticalBar;
    delete horizontalBar;
    // A record made by the default constructor has no control and has loaded neither fonts nor a
    // menu. It must stop here, or it would close and delete the menu of the real browser window.
    if (!control) return;
    if (ScreenCanvas) {
        for (FontEntry* f : {smallFont, mediumFont, largeFont}) ScreenCanvas->UnloadFont(f);
    }
    if (BrowserState.menu && BrowserState.menu->IsOpen()) BrowserState.menu->Close();
    delete BrowserState.menu;
    BrowserState.menu = nullptr;
    BrowserState.lastSelection = nullptr;
    SelectSystemFont();
}

void Browser::MarkChanged() { redrawNeeded = 1; }

int Browser::FontIndex() const {
    // The null test keeps a missing current font from matching a small or large font that is null
    // as well; that case answers 1, like the medium font.
    if (currentFont && currentFont == smallFont) return 0;
    if (currentFont && currentFont == largeFont) return 2;
    return 1;
}

void Browser::SelectFont() {
    if (ScreenCanvas && currentFont) ScreenCanvas->SelectFont(currentFont);
}

// ---- Opening, closing, drawing ---------------------------------------------------------------

void Browser::Open() {
    if (!control || !ScreenCanvas) return;
    if (!open) {
        // The viewport is saved only when the window really opens, since the later drawing and
        // Close all go back to it. A call while the window is open just redraws the tree and the
        // bars.
        ScreenCanvas->GetViewport(BrowserState.savedViewport);
        HideCursor();
        control->DisableViews();
        DrawFrame();
        Draw(true);
        ScreenCanvas->SetViewportClamped(BrowserState.savedViewport);
        ShowCursor();
    } else {
        Draw(true);
    }
    open = 1;
}

void Browser::Close() {
    // Run and PickObject call this before they lower the nesting count, so 1 means that the
    // outermost loop is ending. A PickObject started from inside Run stands at 2, and the window
    // stays up for Run. A caller that closes after a successful outermost PickObject arrives with
    // 0.
    if (BrowserState.nesting > 1 || !control) return;
    if (ScreenCanvas) ScreenCanvas->SetViewportClamped(BrowserState.savedViewport);
    HideCursor();
    if (BrowserState.menu && BrowserState.menu->IsOpen()) BrowserState.menu->Close();
    open = 0;
    // The views are about to be painted where the bars stood, so the bars must not count as drawn
    // when the window opens again.
    if (verticalBar) verticalBar->MarkUndrawn();
    if (horizontalBar) horizontalBar->MarkUndrawn();
    control->EnableViews();
    control->ShowViews();
    control->RedrawOtherViews(true);
    ShowCursor();
}

void Browser::DrawFrame() {
    if (!ScreenCanvas) return;
    CursorHider hider;
    ScreenCanvas->SetViewportClamped(BrowserState.savedViewport);
    Raised(outerFrame);
    Sunken(window);
    if (verticalBar) verticalBar->Draw();
    if (horizontalBar) horizontalBar->Draw();
    ScreenCanvas->SetViewport(BrowserState.treeViewport, true);
}

void Browser::Layout(bool forced) {
    SelectFont();
    BrowserWindowState& s = BrowserState;
    BaseObj* selected = control ? control->GetSelected() : nullptr;
    // Only the scroll offsets and the selection are compared. A change of font, detail level,
    // depth limit or collapsed state goes unnoticed here, so whoever makes one has to call
    // Layout(true) before drawing.
    if (!forced && s.scrollX == s.lastScrollX && s.scrollY == s.lastScrollY && selected == s.lastSelection) return;
    s.lastSelection = selected;
    BrowserMetrics.SetGaps();
    s.lastPasses = 0;
    for (bool first = true;; first = false) {
        ++s.lastPasses;
        s.lastScrollX = s.scrollX;
        s.lastScrollY = s.scrollY;
        BrowserMetrics.StartPass(s.scrollX, s.scrollY);
        // Sizes do not depend on the scroll position, so the first pass computes them once; the
        // positions are worked out again in each pass. The cameras come before the objects, as
        // they do in DrawTree and HitTest.
        if (first) SceneCameras.CalcBrowserSizes();
        SceneCameras.CalcBrowserYs();
        SceneCameras.CalcBrowserXs();
        for (BaseObj* b = ObjectList.GetFirst(); b; b = ObjectList.GetNext(b)) {
            Obj* o = b->AsObj();
            if (!o) continue;
            if (first) o->CalcBrowserSize();
            o->CalcBrowserY();
            o->CalcBrowserX();
        }
        // The positions began at the scroll offset, which is 0 or negative, so subtracting it
        // gives the full length. With scrollY at -40 and nextY at 260 the tree is 300 high, plus
        // two gaps.
        const int32_t verticalTotal = BrowserMetrics.nextY - s.scrollY + 2 * BrowserMetrics.verticalGap;
        const int32_t horizontalTotal = BrowserMetrics.rightExtent - s.scrollX + BrowserMetrics.horizontalGap;
        // Without both bars nothing limits the scroll position, so a single pass is enough.
        if (!horizontalBar || !verticalBar) break;
        horizontalBar->SetTotal(horizontalTotal);
        horizontalBar->SetPosition(-s.scrollX);
        verticalBar->SetTotal(verticalTotal);
        verticalBar->SetPosition(-s.scrollY);
        // When both bars kept the positions they were given, the boxes are final. Otherwise a bar
        // held its position to its range: with scrollY at -500 and a bar that stops at 200,
        // scrollY becomes -200 and the tree is laid out again from there.
        if (horizontalBar->GetPosition() == -s.scrollX && verticalBar->GetPosition() == -s.scrollY) break;
        s.scrollX = -horizontalBar->GetPosition();
        s.scrollY = -verticalBar->GetPosition();
        // Each pass only moves the scroll toward the bars' range; two more
        // always settle it, the guard keeps a broken tree from looping.
        if (s.lastPasses > 8) break;
    }
}

void Browser::Draw(bool full) {
    if (!control || !ScreenCanvas) return;
    CursorHider hider;
    ScreenCanvas->SetViewportClamped(BrowserState.savedViewport);
    // The layout comes before the bars are drawn, because it sets their totals and positions. It
    // also pulls the scroll offsets into range, which is why callers may set an offset freely and
    // leave the limit to this call.
    Layout(false);
    Rect panel = treePanel;
    panel.x0 -= 1;
    panel.y0 -= 1;
    Sunken(panel);
    if (full) {
        // The bars have a glyph font of their own, so the font in use is remembered and selected
        // again after they are drawn.
        FontEntry* font = ScreenCanvas->GetFont();
        if (verticalBar) verticalBar->Draw();
        if (horizontalBar) horizontalBar->Draw();
        ScreenCanvas->SelectFont(font);
    }
    // The panel and the bars are drawn in screen coordinates; from here the origin is the corner
    // of the tree area, and the entries' boxes are relative to it.
    ScreenCanvas->SetViewport(BrowserState.treeViewport, true);
    DrawTree();
    ScreenCanvas->SetViewportClamped(BrowserState.savedViewport);
    redrawNeeded = 0;
    SelectSystemFont();
}

void Browser::DrawTree() {
    SelectFont();
    BaseObj* selected = control->GetSelected();
    const Rect clip = VisibleTree();
    // The counter has to start from zero for each drawing, since the entries share it during the
    // walk.
    BrowserMetrics.depthCounter = 0;
    SceneCameras.DrawBrowserEntries(selected, clip);
    for (BaseObj* b = ObjectList.GetFirst(); b; b = ObjectList.GetNext(b)) {
        if (Obj* o = b->AsObj()) o->DrawBrowserEntry(selected, clip);
    }
}

int Browser::HitTest(Point p, BaseObj*& hit) {
    hit = nullptr;
    Obj* found = nullptr;
    int code = SceneCameras.BrowserHitTest(p, found);
    // The walk stops at the first entry that answers with a code other than 0, and a camera hit
    // keeps the objects from being asked at all.
    for (BaseObj* b = ObjectList.GetFirst(); b && code == 0; b = ObjectList.GetNext(b)) {
        if (Obj* o = b->AsObj()) code = o->BrowserHitTest(p, found);
    }
    if (code != 0) hit = found;
    return code;
}

// ---- The loop's pieces -------------------------------------------------------------------------

bool Browser::ScrollByBars(Point mouse, uint16_t buttons) {
    // The answer is true as soon as a bar handled the mouse, even if its position stayed the same;
    // the tree is redrawn only on a real change. Bar positions and scroll offsets have opposite
    // signs: position 120 is offset -120.
    bool moved = false;
    if (verticalBar && verticalBar->HandleMouse(mouse, buttons)) {
        moved = true;
        if (-verticalBar->GetPosition() != BrowserState.scrollY) {
            BrowserState.scrollY = -verticalBar->GetPosition();
            Draw(false);
        }
    }
    if (horizontalBar && horizontalBar->HandleMouse(mouse, buttons)) {
        moved = true;
        if (-horizontalBar->GetPosition() != BrowserState.scrollX) {
            BrowserState.scrollX = -horizontalBar->GetPosition();
            Draw(false);
        }
    }
    return moved;
}

void Browser::ChangeDetail(int32_t delta) {
    int32_t level = BrowserMetrics.detailLevel + delta;
    if (level < 1) level = 1;
    if (level > 3) level = 3;
    // At either end of the range 1 to 3 the level cannot move further, and the tree is left as it
    // is.
    if (level == BrowserMetrics.detailLevel) return;
    BrowserMetrics.detailLevel = level;
    Layout(true);
    Draw(true);
}

void Browser::SetDepthLimit(int32_t limit) {
    BrowserMetrics.depthLimit = limit;
    BrowserState.scrollX = BrowserState.scrollY = 0;
    Layout(true);
    Draw(true);
}

void Browser::Centre(BaseObj* object) {
    Obj* o = object ? object->AsObj() : nullptr;
    if (!o) return;
    const Rect tree = VisibleTree();
    // The box's top contains the scroll it was laid out with, so that is taken off first. With a
    // visible height of 200, a top of 350 and scrollY at -100, the unscrolled top is 450 and the
    // new offset -350, which puts the top edge at 100. A box near the start gives a positive
    // offset, which the next Draw brings back into range.
    BrowserState.scrollY = tree.Height() / 2 - (o->browserBox[kBoxTop] - BrowserState.scrollY);
}

void Browser::DeleteSelected(bool ask) {
    BaseObj* selected = control->GetSelected();
    if (!selected) return;
    if (selected->GetKind() == kCamera) {
        if (ask) {
            char text[64];
            std::snprintf(text, sizeof text, "REALLY DELETE OBJECT\n'%s' ?", selected->GetName());
            if (VerifyBox2(text, "~YES", "~NO") != 1) return;
        }
        auto* camera = static_cast<Camera*>(selected);
        // The selection is cleared before the camera goes, so that the control does not keep
        // pointing at a deleted object. The first camera still in the list then takes over as the
        // current one.
        SelectObject(*control, nullptr);
        control->DropCamera(camera);
        control->DeleteCamera(camera);
        control->SetCurrentCamera(SceneCameras.GetFirst());
        control->OfferCamera(SceneCameras.GetFirst());
        control->SetModified(true);
    } else {
        Obj* object = selected->AsObj();
        if (!object || selected->GetKind() == kTexture) return;
        // References are checked before the question is asked, so the user does not confirm a
        // deletion that is then refused.
        if (!object->IsUnreferenced()) {
            NoticeBox("OBJECT IS REFERENCED\nBY OTHER OBJECTS.\nDELETE REFERENCES\nBEFORE DELETING.");
            return;
        }
        if (ask) {
            char text[64];
            std::snprintf(text, sizeof text, "REALLY DELETE OBJECT\n'%s' ?", object->GetName());
            if (VerifyBox2(text, "~YES", "~NO") != 1) return;
        }
        // The undo record is made while the object still has its place in the scene. The name is
        // read after DeleteObject, so that call, with false as its last argument, has to leave the
        // object itself in memory.
        control->undoBuffer.PushDelete(object);
        SelectObject(*control, nullptr);
        DeleteObject(*control, object, false);
        UnregisterName(object->GetName());
        control->SetModified(true);
    }
    UpdateWireframeCounts(*control);
    control->RedrawOtherViews(true);
    Draw(true);
}

void Browser::AskLevel(Point mouse) {
    BaseObj* selected = control->GetSelected();
    if (!selected) return;
    char text[kLevelLength + 1];
    // The box opens with the effective level, whereas SetLevel stores the result on the object.
    // Cancelling, or a text that ParseInt refuses, changes nothing.
    std::snprintf(text, sizeof text, "%d", selected->EffectiveLevel());
    if (!InputBoxAt(text, mouse, kLevelLength, "ENTER NEW LEVEL")) return;
    int32_t level = 0;
    if (!ParseInt(text, level)) return;
    // The level is one byte: a typed value beyond it is held to its range.
    if (level < 0) level = 0;
    if (level > 255) level = 255;
    selected->SetLevel(level);
    UpdateWireframeCounts(*control);
    control->RedrawOtherViews(true);
    control->SetModified(true);
    if (control->editPanel) FillEditPanel(*control, selected);
    Draw(true);
}

void Browser::ChooseTexture(Point mouse) {
    BaseObj* selected = control->GetSelected();
    Obj* object = selected ? selected->AsObj() : nullptr;
    if (!object || !KindTakesTexture(selected->GetKind())) return;
    // The object's own texture goes in as the preselected entry and comes back as the choice; a
    // null that comes back with true removes the texture.
    Texture* texture = object->GetOwnTexture();
    if (!PickTexture(mouse, texture)) return;
    object->SetTexture(texture);
    Draw(true);
    control->SetModified(true);
    if (control->editPanel) FillEditPanel(*control, selected);
}

bool Browser::HandleKey(int32_t key, Point mouse) {
    BaseObj* selected = control->GetSelected();
    // The answer tells whether the key belongs to the browser, not whether it did something: Tab
    // without a selection still returns true.
    switch (UpperKey(key)) {
        case '+': HandleMenuButton(kBrowserMoreDetail); return true;
        case '-': HandleMenuButton(kBrowserLessDetail); return true;
        case kKeyTab:
            if (selected) {
                Centre(selected);
                Draw(true);
            }
            return true;
        case 'D': DeleteSelected(true); return true;
        case kKeyDel:
        case kKeyAltD: DeleteSelected(false); return true;
        case 'L':
        case kKeyAltL: AskLevel(mouse); return true;
        case 'T':
        case kKeyAltT: ChooseTexture(mouse); return true;
        case kKeyAltP:
            if (selected && selected->GetParent()) {
                SelectObject(*control, selected->GetParent());
                Centre(selected);
                Draw(true);
            }
            return true;
        case kKeyAltB: {
            Obj* object = selected ? selected->AsObj() : nullptr;
            if (Obj* bound = object ? object->GetEffectiveBound() : nullptr) {
                SelectObject(*control, bound);
                Draw(true);
            }
            return true;
        }
        case kKeyAlt0: SetDepthLimit(100); return true;
        default:
            if (key >= kKeyAlt1 && key <= kKeyAlt9) {
                // The codes of the Alt digits are 0x100 apart, so Alt 3 lies 0x200 above Alt 1 and
                // gives 2 + 1 = 3. Alt 0 sets 100, far beyond what the other digits reach.
                SetDepthLimit((key - kKeyAlt1) / 0x100 + 1);
                return true;
            }
            return false;
    }
}

void Browser::UpdateMenuStates() {
    Dialog* menu = BrowserState.menu;
    if (!menu) return;
    BaseObj* selected = control->GetSelected();
    const bool group = IsGroupKind(selected);
    // These conditions mirror the limits checked in HandleMenuButton and ChangeDetail. The checks
    // there are still needed, because the '+' and '-' keys do not go through the buttons' disabled
    // state.
    menu->SetButtonDisabled(kBrowserSmallerFont, FontIndex() == 0);
    menu->SetButtonDisabled(kBrowserLargerFont, FontIndex() == 2);
    menu->SetButtonDisabled(kBrowserMoreDetail, BrowserMetrics.detailLevel >= 3);
    menu->SetButtonDisabled(kBrowserLessDetail, BrowserMetrics.detailLevel <= 1);
    menu->SetButtonDisabled(kBrowserCollapseGroup, !group);
    menu->SetButtonDisabled(kBrowserExpandGroup, !group);
}

void Browser::HandleMenuButton(int32_t id) {
    BaseObj* selected = control->GetSelected();
    switch (id) {
        case kBrowserCollapseAll:
        case kBrowserExpandAll:
            for (BaseObj* b = ObjectList.GetFirst(); b; b = ObjectList.GetNext(b)) {
                // Only the list's own entries are visited; groups inside a group are left to its
                // CollapseAll or ExpandAll.
                if (!IsGroupKind(b) || !b->AsGroup()) continue;
                if (id == kBrowserCollapseAll) {
                    b->AsGroup()->CollapseAll();
                } else {
                    b->AsGroup()->ExpandAll();
                }
            }
            Layout(true);
            Draw(true);
            break;
        case kBrowserCollapseGroup:
        case kBrowserExpandGroup: {
            Group* group = IsGroupKind(selected) ? selected->AsGroup() : nullptr;
            if (!group) break;
            if (id == kBrowserCollapseGroup) {
                group->CollapseAll();
            } else {
                group->ExpandAll();
            }
            Layout(true);
            // Up against the top: the drawing's clamp then settles it.
            BrowserState.scrollY = -group->browserBox[kBoxHeight];
            Draw(true);
            break;
        }
        case kBrowserLargerFont:
        case kBrowserSmallerFont: {
            FontEntry* fonts[3] = {smallFont, mediumFont, largeFont};
            int index = FontIndex() + (id == kBrowserLargerFont ? 1 : -1);
            // From the medium font, index 1, a larger one is 2; from there 3 is refused. A font
            // that failed to load is refused too, so the current font is never replaced by null.
            if (index < 0 || index > 2 || !fonts[index]) break;
            currentFont = fonts[index];
            Layout(true);
            Draw(true);
            break;
        }
        case kBrowserMoreDetail: ChangeDetail(1); break;
        case kBrowserLessDetail: ChangeDetail(-1); break;
        default: break;
    }
}

void Browser::Rename(BaseObj* object, Point mouse) {
    char text[LineEditor::kTextSize];
    CopyText(text, object->GetName());
    for (;;) {
        if (!InputBoxAt(text, mouse, kNameLength, "ENTER NEW NAME")) return;
        // An unchanged name has to leave before the test below, which would find the object's own
        // registered name and report it as taken.
        if (std::strcmp(text, object->GetName()) == 0) return;
        if (IsNameFree(text)) break;
        ErrorBox("AN OBJECT OF THIS NAME\nEXISTS. RE-ENTER.");
    }
    // The old name must be released before SetName overwrites it, as the object is the only place
    // it is read from here.
    UnregisterName(object->GetName());
    RegisterName(text);
    object->SetName(text);
    control->SetModified(true);
    if (control->editPanel) FillEditPanel(*control, object);
}

void Browser::HandleClick(Point screen) {
    BaseObj* hit = nullptr;
    const int code = HitTest(TreePoint(screen), hit);
    if (code == kHitNothing || !hit) return;
    BaseObj* selected = control->GetSelected();
    if (code == kHitBox) {
        // A click on the box itself toggles the selection. A click on the name, texture or marker
        // selects the entry but never deselects it, because the action that follows works on it.
        SelectObject(*control, hit == selected ? nullptr : hit);
    } else if (hit != selected) {
        SelectObject(*control, hit);
    }
    Obj* object = hit->AsObj();
    if (code == kHitName) {
        Rename(hit, screen);
    } else if (code == kHitTexture && object) {
        Texture* texture = object->GetOwnTexture();
        if (PickTexture(screen, texture)) {
            object->SetTexture(texture);
            control->SetModified(true);
            if (control->editPanel) FillEditPanel(*control, hit);
        }
    } else if (code == kHitMarker) {
        hit->SetCollapsed(!hit->IsCollapsed());
        Layout(true);
    }
    Draw(true);
}

// ---- The loops ---------------------------------------------------------------------------------

bool Browser::Run(BaseObj* /*selected*/) {
    if (!control || !ScreenCanvas) return false;
    // The level is counted before the window opens and lowered only after Close, which relies on
    // it to tell whether this loop is the outermost.
    ++BrowserState.nesting;
    Open();
    bool ending = false;
    bool rightDown = false;
    bool held = false;
    while (!ending) {
        ScreenCanvas->SetViewportClamped(BrowserState.savedViewport);
        Point mouse;
        uint16_t buttons = 0;
        PollInput(&mouse, &buttons, false);
        if (ScrollByBars(mouse, buttons)) held = false;
        if (control->GetSelected()) {
            // The edit panel may change the selected object and mark the browser, so the mark is
            // looked at right after it.
            ProcessEditPanel(*control);
            if (redrawNeeded) Draw(true);
        }
        bool keyChoseButton = false;
        if (KeyReady()) {
            const int32_t key = GetKey(false);
            // A key of the table is taken before it acts, so that a box it
            // opens does not see it again.
            if (key != 0 && IsBrowserKey(key)) {
                GetKey(true);
                HandleKey(key, mouse);
                // These two keys have already acted as their menu buttons, so the menu is not
                // polled in this turn.
                keyChoseButton = UpperKey(key) == '+' || UpperKey(key) == '-';
            }
        }
        UpdateMenuStates();
        if (!keyChoseButton && BrowserState.menu) {
            Button* button = nullptr;
            BrowserState.menu->Poll(&button);
            if (button) {
                HandleMenuButton(button->GetId());
                UpdateMenuStates();
            }
        }
        // The menu and the edit panel poll the mouse too: a press or a
        // release any of them saw counts.
        const uint16_t now = GetMouseButtons();
        const uint16_t seen = buttons | now;
        // If the first poll saw the left button, its position is the place of the click; otherwise
        // a later poll saw the press, and the last polled position is used.
        const Point where = (buttons & 1) ? mouse : GetPollPosition();
        if (seen & 2) rightDown = true;
        // A press acts once: held stays set until the buttons are up. While the right button is
        // down, a left press does nothing.
        if ((seen & 1) && !(seen & 2) && !held) {
            held = true;
            if (PointInRect(where, treePanel)) HandleClick(where);
        }
        if (now == 0 && GetMouseButtons() == 0) {
            // The loop ends when the buttons are released, not at the right press, so the code
            // that runs next does not find the button still down.
            if (rightDown) ending = true;
            held = false;
        }
    }
    ScreenCanvas->SetViewportClamped(BrowserState.savedViewport);
    Close();
    --BrowserState.nesting;
    return false;
}

bool Browser::PickObject(BaseObj*& chosen) {
    chosen = nullptr;
    if (!control || !ScreenCanvas) return false;
    // The loop borrows the control's selection to show the candidate, so the one at entry is kept
    // here and put back at the end.
    BaseObj* entry = control->GetSelected();
    ++BrowserState.nesting;
    if (!open) {
        Open();
    } else {
        Draw(true);
    }
    bool ending = false;
    bool rightDown = false;
    bool held = false;
    while (!ending) {
        ScreenCanvas->SetViewportClamped(BrowserState.savedViewport);
        Point mouse;
        uint16_t buttons = 0;
        PollInput(&mouse, &buttons, false);
        if (ScrollByBars(mouse, buttons)) held = false;
        if (KeyReady()) {
            // Unlike Run, this loop takes each waiting key from the input, and keys it does not
            // use are dropped. There is no renaming, deleting or menu handling here.
            const int32_t key = UpperKey(GetKey(true));
            if (key == '+') ChangeDetail(1);
            if (key == '-') ChangeDetail(-1);
            if (key == kKeyAlt0) SetDepthLimit(100);
            if (key >= kKeyAlt1 && key <= kKeyAlt9) SetDepthLimit((key - kKeyAlt1) / 0x100 + 1);
        }
        if (buttons == 0) {
            if (rightDown) ending = true;
            held = false;
        } else if (buttons & 2) {
            rightDown = true;
        } else if ((buttons & 1) && !held) {
            held = true;
            BaseObj* hit = nullptr;
            const int code = PointInRect(mouse, treePanel) ? HitTest(TreePoint(mouse), hit) : 0;
            if (code != kHitNothing && hit) {
                // SetSelected is called directly, without SelectObject, because the selection is
                // only on loan until the loop ends. Clicking the selected box again clears it.
                control->SetSelected(hit == control->GetSelected() ? nullptr : hit);
                if (code == kHitMarker) {
                    hit->SetCollapsed(!hit->IsCollapsed());
                    Layout(true);
                }
                Draw(true);
            }
        }
    }
    chosen = control->GetSelected();
    control->SetSelected(entry);
    // Ending with nothing selected, or with the selection from entry, is no pick. In the second
    // case chosen still holds that object, so the caller has to go by the returned value.
    const bool picked = chosen != nullptr && chosen != entry;
    if (!picked) {
        ScreenCanvas->SetViewportClamped(BrowserState.savedViewport);
        Close();
    } else {
        // The tree shows the selection again.
        Draw(true);
    }
    --BrowserState.nesting;
    return picked;
}

// ---- The texture chooser -----------------------------------------------------------------------

Rect TextureChooserRect(Point at) {
    const int32_t width = ScreenCanvas ? ScreenCanvas->GetWidth() : 640;
    const int32_t height = ScreenCanvas ? ScreenCanvas->GetHeight() : 480;
    Rect r(0, 0, width / 6, height / 4);
    r.CenterOn(at.x, at.y);
    if (r.x0 < 10) r.Offset(10 - r.x0, 0);
    if (r.y0 < 10) r.Offset(0, 10 - r.y0);
    // The box is shifted as a whole and keeps its size. On a screen 640 wide, a right edge at 683
    // moves by 630 - 683 = -53 and ends at 630.
    if (r.x1 > width - 10) r.Offset(width - 10 - r.x1, 0);
    if (r.y1 > height - 10) r.Offset(0, height - 10 - r.y1);
    return r;
}

bool PickTexture(Point at, Texture*& texture) {
    auto* dialog = new (std::nothrow) Dialog(TextureChooserRect(at), Dialog::kSaveBackground);
    if (!dialog) return false;
    dialog->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor,
                      DialogBackColor);
    auto* none = new (std::nothrow) TextButton(1, Rect(5, 3, 95, 11), "NO TEXTURE");
    auto* list = new (std::nothrow) ListButton(2, Rect(5, 13, 96, 95));
    // The buttons are not part of the dialog yet, so on failure each is deleted separately. After
    // AddButton only the dialog is deleted.
    if (!none || !list) {
        delete none;
        delete list;
        delete dialog;
        return false;
    }
    none->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor);
    list->SetColors(DialogLightColor, DialogPressedColor, DialogFaceColor, DialogDarkColor, DialogTextColor);
    dialog->AddButton(none);
    dialog->AddButton(list);
    list->SetShowTail(true);
    // The list counts its items from 1, as the texture list does.
    int32_t index = 1;
    for (Texture* t = SceneTextures.GetFirst(); t; t = SceneTextures.GetNext(t), ++index) {
        list->Append(t->GetName(), index);
        // The texture passed in is shown as selected. The index has to run in list order, since
        // the choice is later turned back into a texture with GetNth.
        if (t == texture) list->SetSelection(index);
    }
    dialog->Open();
    dialog->DrawButtons();
    // The click that brought up the chooser may still be held; waiting for its release keeps it
    // from counting as a choice in the list.
    while (GetMouseButtons() != 0) {
        Point p;
        uint16_t b = 0;
        PollInput(&p, &b, false);
    }
    bool chose = false;
    for (;;) {
        Button* button = nullptr;
        // A false answer ends the dialog without a choice, and the caller's texture stays as it
        // was.
        if (!dialog->Run(&button)) break;
        if (button == none) {
            texture = nullptr;
            chose = true;
            break;
        }
        // A press in the list that did not click an existing item is not a choice, and the dialog
        // goes on running.
        if (button == list && list->ItemClicked() && list->GetItem(list->SelectedIndex())) {
            texture = SceneTextures.GetNth(list->SelectedIndex());
            chose = true;
            break;
        }
    }
    dialog->Close();
    delete dialog;
    return chose;
}
