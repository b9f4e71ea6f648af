// The object browser's box of a scene object: its size by detail level,
// its place in the tree, its drawing and its hit test. The browser window
// calls these once per layout or drawing pass, in tree coordinates.
#include <cstring>

#include "scene/objects/BrowserMetrics.h"
#include "scene/objects/Obj.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjectTypeTag.h"
#include "scene/texture/Texture.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"

// One layout pass shares this state: CalcBrowserY moves nextY down and CalcBrowserX only raises
// rightExtent, so a new pass has to begin from fresh values.
BrowserLayout BrowserMetrics;

namespace {

int32_t TextWidth(const char* text) {
    return ScreenCanvas && text ? ScreenCanvas->TextWidth(text) : 0;
}

// The row measure: the width of "S" plus 1.
int32_t RowMeasure() {
    return ScreenCanvas ? ScreenCanvas->CharWidth() : 0;
}

struct BoxColors {
    int32_t topLeft, bottomRight, fill, text;
};

// Groups, CSG objects and bounding boxes take the dark colour at the top left and the light one at
// the bottom right, the reverse of the other kinds, so their edge shading is inverted.
BoxColors KindColors(uint8_t kind) {
    switch (kind) {
        case kGroup: return {GreenDarkColor, GreenLightColor, GreenMidColor, GreenTextColor};
        case kCsgObject: return {BlueDarkColor, BlueLightColor, BlueMidColor, BlueTextColor};
        case kCamera: return {OrangeLightColor, OrangeDarkColor, OrangeMidColor, OrangeTextColor};
        case kLight:
        case kSpotLight:
        case kAreaLight: return {GreyLightColor, GreyDarkColor, GreyMidColor, GreyTextColor};
        case kBoundingBox: return {RedDarkColor, RedLightColor, RedMidColor, RedTextColor};
        default: return {DialogLightColor, DialogDarkColor, DialogFaceColor, DialogTextColor};
    }
}

// Looks at strict ancestors only: the selected object itself answers false, and DrawBrowserBox
// tests for it beforehand.
bool AncestorIs(const BaseObj* object, const BaseObj* selected) {
    if (!selected) return false;
    for (const BaseObj* p = object->GetParent(); p; p = p->GetParent()) {
        if (p == selected) return true;
    }
    return false;
}

void Panel(const Rect& r, const BoxColors& c, const char* text) {
    ScreenCanvas->DrawPanel(r, c.topLeft, c.bottomRight, c.fill);
    if (!text) return;
    ScreenCanvas->SetColor(c.text);
    ScreenCanvas->OutTextRect(r, text);
}

// The right and bottom edges are excluded, so two cells that share an edge cannot both claim a
// point.
bool Inside(const Point& p, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
}

}  // namespace

// The cells of a box at detail level 3, from the box fields.
struct BrowserCells {
    Rect inner;
    int32_t rowStep = 0;
    int32_t rowHeight = 0;
    int32_t nameColumn = 0;
    Rect type;
    Rect marker;

    // These offsets must agree with the sums in CalcBrowserSize. With a name column of 40, a type
    // column of 30 and a ">" 6 wide, the box is 88 wide: from its left edge the type cell spans 44
    // to 74 and the marker 76 to 86, ending at the inner edge.
    explicit BrowserCells(const int32_t* box, bool withMarker) {
        inner = Rect(box[kBoxLeft] + 2, box[kBoxTop] + 2, box[kBoxLeft] + box[kBoxWidth] - 2,
                     box[kBoxTop] + box[kBoxHeight] - 2);
        rowHeight = RowMeasure() + 2;
        rowStep = RowMeasure() + 4;
        nameColumn = box[kBoxNameColumn];
        type = Rect(inner.x0 + nameColumn + 2, inner.y0, inner.x0 + nameColumn + 2 + box[kBoxTypeColumn], inner.y1);
        if (withMarker) marker = Rect(type.x1 + 2, inner.y0, inner.x1, inner.y1);
    }
    // Row 0 the name, then the texture and bound rows.
    Rect Row(int n) const {
        // With a row measure of 8 the step is 12 and the height 10, so rows start 2 and 14 below
        // the box top; the second ends at 24, the inner bottom of a two-row box 26 high.
        const int32_t top = inner.y0 + n * rowStep;
        return Rect(inner.x0, top, inner.x0 + nameColumn, top + rowHeight);
    }
};

// Has to run before CalcBrowserX and CalcBrowserY, which read the width and height. The two column
// fields are written only in the detailed form, so a change to level 3 needs a new size pass
// before drawing or hit testing.
void Obj::CalcBrowserSize() {
    int32_t* box = browserBox;
    const int32_t level = BrowserMetrics.detailLevel;
    if (level <= 1) {
        box[kBoxWidth] = 16;
        box[kBoxHeight] = 5;
        return;
    }
    if (level == 2) {
        box[kBoxWidth] = TextWidth(GetName()) + 6;
        box[kBoxHeight] = RowMeasure() + 4;
        return;
    }
    int32_t rows = 1;
    int32_t nameColumn = TextWidth(GetName()) + 2;
    // Only a texture of the object's own earns a row; one inherited from the parent is not shown.
    if (Texture* texture = GetOwnTexture()) {
        ++rows;
        const int32_t w = TextWidth(texture->GetName()) + 2;
        if (w > nameColumn) nameColumn = w;
    }
    if (Obj* b = GetBound()) {
        ++rows;
        const int32_t w = TextWidth(b->GetName()) + 2;
        if (w > nameColumn) nameColumn = w;
    }
    char tag[32] = {};
    ObjectTypeTag(this, tag, true);
    box[kBoxNameColumn] = nameColumn;
    box[kBoxTypeColumn] = TextWidth(tag) + 4;
    box[kBoxHeight] = (RowMeasure() + 4) * rows + 2;
    int32_t width = nameColumn + box[kBoxTypeColumn] + 4;
    if (HasChildren()) width += TextWidth(">") + 6;
    box[kBoxWidth] = width + 2;
}

// Reads the parent's left edge and width, so parents must be placed before their children. A
// parent at 10 with width 88 and a gap of 20 puts the child at 118.
int Obj::CalcBrowserX() {
    Obj* up = parent ? parent->AsObj() : nullptr;
    int32_t& left = browserBox[kBoxLeft];
    if (up) {
        left = up->browserBox[kBoxLeft] + up->browserBox[kBoxWidth] + BrowserMetrics.horizontalGap;
    } else {
        left = BrowserMetrics.leftMargin;
    }
    const int32_t right = left + browserBox[kBoxWidth];
    if (right > BrowserMetrics.rightExtent) BrowserMetrics.rightExtent = right;
    return left;
}

// Each call takes the next free place downwards, so the order of the calls is the order of the
// boxes from top to bottom.
void Obj::CalcBrowserY() {
    browserBox[kBoxTop] = BrowserMetrics.nextY;
    BrowserMetrics.nextY = browserBox[kBoxTop] + browserBox[kBoxHeight] + BrowserMetrics.verticalGap;
}

void Obj::DrawBrowserLink(Rect clip) {
    Obj* up = parent ? parent->AsObj() : nullptr;
    if (!up || !ScreenCanvas) return;
    const int32_t* p = up->browserBox;
    const int32_t x0 = p[kBoxLeft] + p[kBoxWidth];
    const int32_t y0 = p[kBoxTop] + p[kBoxHeight] / 2;
    const int32_t x1 = browserBox[kBoxLeft];
    const int32_t y1 = browserBox[kBoxTop] + browserBox[kBoxHeight] / 2;
    // Drops the line only when both ends lie beyond the same side of the clip; one that crosses it
    // with both ends outside is still drawn.
    if (x0 > clip.x1 || x1 < clip.x0) return;
    if ((y0 > clip.y1 && y1 > clip.y1) || (y0 < clip.y0 && y1 < clip.y0)) return;
    ScreenCanvas->SetColor(DialogTextColor);
    ScreenCanvas->Line(x0, y0, x1, y1);
}

void Obj::DrawBrowserBox(BaseObj* selected, Rect clip) {
    if (!ScreenCanvas) return;
    const int32_t* box = browserBox;
    const Rect r(box[kBoxLeft], box[kBoxTop], box[kBoxLeft] + box[kBoxWidth], box[kBoxTop] + box[kBoxHeight]);
    if (r.x0 > clip.x1 || r.y0 > clip.y1 || r.x1 < clip.x0 || r.y1 < clip.y0) return;

    BoxColors c = KindColors(kind);
    // The selected object turns yellow altogether, while the objects below it keep their kind's
    // colours and only get white text.
    if (selected == this) {
        c = {YellowLightColor, YellowDarkColor, YellowMidColor, YellowTextColor};
    } else if (AncestorIs(this, selected)) {
        c.text = WhiteColor;
    }
    const int32_t level = BrowserMetrics.detailLevel;
    Panel(r, c, level == 2 ? GetName() : nullptr);
    if (level != 3) return;

    const BrowserCells cells(box, HasChildren());
    Panel(cells.Row(0), c, GetName());
    // The bound moves up to row 1 when there is no texture; BrowserHitTest relies on the same
    // order.
    int row = 1;
    if (Texture* texture = GetOwnTexture()) Panel(cells.Row(row++), c, texture->GetName());
    if (Obj* b = GetBound()) Panel(cells.Row(row), c, b->GetName());
    char tag[32] = {};
    ObjectTypeTag(this, tag, true);
    Panel(cells.type, c, tag);
    if (HasChildren()) Panel(cells.marker, c, IsCollapsed() ? ">" : "<");
}

void Obj::DrawBrowserEntry(BaseObj* selected, Rect clip) {
    // The link goes first, so that the box paints over the line's end where they meet.
    DrawBrowserLink(clip);
    DrawBrowserBox(selected, clip);
}

// Sets hit only when the point is in the box; on kHitNothing the caller's pointer stays as it was.
int Obj::BrowserHitTest(Point p, Obj*& hit) {
    const int32_t* box = browserBox;
    if (!Inside(p, box[kBoxLeft], box[kBoxTop], box[kBoxLeft] + box[kBoxWidth], box[kBoxTop] + box[kBoxHeight])) {
        return kHitNothing;
    }
    hit = this;
    if (BrowserMetrics.detailLevel != 3) return kHitBox;
    const BrowserCells cells(box, HasChildren());
    auto in = [&](const Rect& r) { return Inside(p, r.x0, r.y0, r.x1, r.y1); };
    if (in(cells.Row(0))) return kHitName;
    const bool textured = GetOwnTexture() != nullptr;
    const bool bounded = GetBound() != nullptr;
    // Row 1 belongs to the texture if there is one, else to the bound, as DrawBrowserBox fills it.
    if ((textured || bounded) && in(cells.Row(1))) return textured ? kHitTexture : kHitBound;
    if (textured && bounded && in(cells.Row(2))) return kHitBound;
    if (in(cells.type)) return kHitBox;
    if (HasChildren() && in(cells.marker)) return kHitMarker;
    // Borders and the gaps between cells count as the box itself.
    return kHitBox;
}
