// The object browser: a modal window over the views that shows the scene
// as a tree of boxes, with its menu in the main menu's place. The user
// selects, renames, levels, textures, deletes, collapses and scrolls there;
// the object edit panel uses it to choose an object. Commands that change
// what the tree shows mark it, and it redraws its tree at its next turn.
#pragma once

#include <cstdint>

#include "core/Rect.h"
#include "ui/graphics/Canvas.h"

class BaseObj;
class Dialog;
class MMControl;
class ScrollBar;
class Texture;
struct FontEntry;

// The ids of the "BROWSER MENU" buttons.
enum BrowserMenuId : int32_t {
    kBrowserCollapseAll = 61,
    kBrowserExpandAll = 62,
    kBrowserCollapseGroup = 63,
    kBrowserExpandGroup = 64,
    kBrowserLargerFont = 65,
    kBrowserSmallerFont = 66,
    kBrowserMoreDetail = 67,
    kBrowserLessDetail = 68,
};

// The browser's state beside its record, kept for the whole run.
struct BrowserWindowState {
    Viewport savedViewport;
    // The tree area on the screen (corners inclusive); its top-left corner
    // is the tree's origin.
    Rect treeViewport;
    int32_t scrollX = 0;  // 0 or negative
    int32_t scrollY = 0;
    int32_t nesting = 0;
    int32_t lastScrollX = -1;
    int32_t lastScrollY = -1;
    BaseObj* lastSelection = nullptr;
    Dialog* menu = nullptr;  // owned by the browser
    // How many layout passes the last layout took (1 unless a bar clamped).
    int32_t lastPasses = 0;
};
extern BrowserWindowState BrowserState;

class Browser {
public:
    // A record without a window: it only keeps the redraw-needed flag.
    Browser();
    // The window beside the control's panels, its fonts and its menu.
    explicit Browser(MMControl& control);
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    void Open();
    // Nothing while an outer loop still runs.
    void Close();
    void DrawFrame();
    void Layout(bool forced);
    void Draw(bool full);
    // The code of the first box hit (tree coordinates), 0 for none.
    int HitTest(Point p, BaseObj*& hit);
    // The tree is drawn anew at the browser's next turn.
    void MarkChanged();
    bool NeedsRedraw() const { return redrawNeeded != 0; }
    void ClearChanged() { redrawNeeded = 0; }

    // The browser's own loop, for the main menu's SELECT; answers false.
    bool Run(BaseObj* selected);
    // The chooser: the user clicks a box and ends with the right button.
    // True with the chosen object when one was chosen that was not the
    // selection at entry; the browser then stays open and the caller
    // closes it (Close). The selection is what it was at entry afterwards.
    bool PickObject(BaseObj*& chosen);

    bool IsOpen() const { return open != 0; }
    const Rect& GetWindow() const { return window; }
    const Rect& GetTreePanel() const { return treePanel; }
    ScrollBar* GetVerticalBar() const { return verticalBar; }
    ScrollBar* GetHorizontalBar() const { return horizontalBar; }
    FontEntry* GetFont() const { return currentFont; }
    // 0 small, 1 medium, 2 large.
    int FontIndex() const;

    // ---- One step's pieces, for the loops ----
    // Handles a key of the browser's table; false when it is not one.
    bool HandleKey(int32_t key, Point mouse);
    void HandleMenuButton(int32_t id);
    void HandleClick(Point screen);
    void UpdateMenuStates();

private:
    void DrawTree();
    void SelectFont();
    void ChangeDetail(int32_t delta);
    void SetDepthLimit(int32_t limit);
    void DeleteSelected(bool ask);
    void AskLevel(Point mouse);
    void ChooseTexture(Point mouse);
    void Rename(BaseObj* object, Point mouse);
    void Centre(BaseObj* object);
    // The bars' answers to the mouse; true when the tree scrolled.
    bool ScrollByBars(Point mouse, uint16_t buttons);

    ScrollBar* verticalBar = nullptr;    // owned
    ScrollBar* horizontalBar = nullptr;  // owned
    FontEntry* smallFont = nullptr;      // owned by the canvas's list
    FontEntry* mediumFont = nullptr;
    FontEntry* largeFont = nullptr;
    FontEntry* currentFont = nullptr;
    Rect outerFrame;
    Rect window;
    Rect treePanel;
    uint8_t open = 0;
    uint8_t redrawNeeded = 0;
    MMControl* control = nullptr;
};

// The texture chooser box centred on a point: true when the user chose a
// texture or "NO TEXTURE" (null), false when cancelled (texture unchanged).
bool PickTexture(Point at, Texture*& texture);
// Where the chooser box stands for a point.
Rect TextureChooserRect(Point at);

// Whether the browser's loop takes the key (else it is left for its menu).
bool IsBrowserKey(int32_t key);
// Whether a kind can carry a texture.
bool KindTakesTexture(uint8_t kind);
