// A group in the object browser's tree: its children stand in the column
// to its right, and the group sits level with the mean of their tops.
#include "model/group/Group.h"
#include "scene/objects/BrowserMetrics.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/ColorSlots.h"

namespace {

// Counts the nesting for the time of one group's visit.
class DepthStep {
public:
    DepthStep() { ++BrowserMetrics.depthCounter; }
    ~DepthStep() { --BrowserMetrics.depthCounter; }
    DepthStep(const DepthStep&) = delete;
    DepthStep& operator=(const DepthStep&) = delete;
    // The group asking has already counted itself. With a limit of 3 and a counter starting at 0,
    // groups on the first two levels open and one on the third is at the limit.
    bool AtLimit() const { return BrowserMetrics.depthCounter >= BrowserMetrics.depthLimit; }
};

void SetCollapsedDeep(Group& group, bool value) {
    group.SetCollapsed(value);
    for (GroupMember* m = group.GetMembers().First(); m; m = group.GetMembers().Next(m)) {
        if (Group* g = m->GetObject() ? m->GetObject()->AsGroup() : nullptr) SetCollapsedDeep(*g, value);
    }
}

}  // namespace

void Group::CalcBrowserSize() {
    Obj::CalcBrowserSize();
    // The boxes of hidden children keep their old values, so code that reads them must test
    // collapsed first, as the hit test does.
    if (collapsed) return;
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        if (m->GetObject()) m->GetObject()->CalcBrowserSize();
    }
}

int Group::CalcBrowserX() {
    // The group's own column is set before the children's, which stand to its right. Their answers
    // are dropped.
    const int left = Obj::CalcBrowserX();
    if (collapsed) return left;
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        if (m->GetObject()) m->GetObject()->CalcBrowserX();
    }
    return left;
}

void Group::CalcBrowserY() {
    if (GetChildCount() == 0) {
        Obj::CalcBrowserY();
        return;
    }
    DepthStep depth;
    if (depth.AtLimit() || collapsed) {
        Obj::CalcBrowserY();
        return;
    }
    // 64 bits wide, so that adding up many tops cannot overflow.
    int64_t sum = 0;
    int32_t count = 0;
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        Obj* child = m->GetObject();
        if (!child) continue;
        child->CalcBrowserY();
        sum += child->browserBox[kBoxTop];
        ++count;
    }
    // Members may all be without an object; this also keeps the division below from dividing by
    // zero.
    if (count == 0) {
        Obj::CalcBrowserY();
        return;
    }
    // The children are placed first because their tops decide this one: 0, 20 and 50 give 70 / 3 =
    // 23.
    browserBox[kBoxTop] = static_cast<int32_t>(sum / count);
    const int32_t below = browserBox[kBoxTop] + browserBox[kBoxHeight] + BrowserMetrics.verticalGap;
    // Raised but not lowered, as the children may already reach further down. It matters when the
    // group's box is taller than they are, where the next entry would otherwise overlap it.
    if (below > BrowserMetrics.nextY) BrowserMetrics.nextY = below;
}

void Group::DrawBrowserEntry(BaseObj* selected, Rect clip) {
    DrawBrowserLink(clip);
    DepthStep depth;
    if (!depth.AtLimit()) {
        if (!collapsed) {
            for (GroupMember* m = children.First(); m; m = children.Next(m)) {
                if (m->GetObject()) m->GetObject()->DrawBrowserEntry(selected, clip);
            }
        }
        DrawBrowserBox(selected, clip);
        return;
    }
    // Without a canvas the marker alone is skipped. For a box at left 10, top 20, width 40 and
    // height 16 with a gap of 12, the line runs from 50 to 62 at y 28, and the detailed marker
    // covers 62 to 94 by 21 to 37.
    if (ScreenCanvas) {
        const int32_t* box = browserBox;
        const int32_t x0 = box[kBoxLeft] + box[kBoxWidth];
        const int32_t y = box[kBoxTop] + box[kBoxHeight] / 2;
        const int32_t x1 = x0 + BrowserMetrics.horizontalGap;
        ScreenCanvas->SetColor(DialogTextColor);
        ScreenCanvas->Line(x0, y, x1, y);
        const bool detailed = BrowserMetrics.detailLevel == 3;
        const int32_t w = detailed ? 32 : box[kBoxHeight];
        const int32_t h = detailed ? 16 : box[kBoxHeight];
        const Rect marker(x1, y - 7, x1 + w, y - 7 + h);
        ScreenCanvas->DrawPanel(marker, DialogLightColor, DialogDarkColor, DialogFaceColor);
        if (detailed) {
            ScreenCanvas->SetColor(DialogTextColor);
            ScreenCanvas->OutTextRect(marker, ">>");
        }
    }
    DrawBrowserBox(selected, clip);
}

// The group's own box is tested before the collapsed and depth checks, so a closed group can still
// be hit. The first nonzero code from a child is passed up unchanged and ends the search.
int Group::BrowserHitTest(Point p, Obj*& hit) {
    const int own = Obj::BrowserHitTest(p, hit);
    if (own) return own;
    if (collapsed) return 0;
    DepthStep depth;
    if (depth.AtLimit()) return 0;
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        Obj* child = m->GetObject();
        if (!child) continue;
        const int code = child->BrowserHitTest(p, hit);
        if (code) return code;
    }
    return 0;
}

void Group::CollapseAll() {
    SetCollapsedDeep(*this, true);
}

void Group::ExpandAll() {
    SetCollapsedDeep(*this, false);
}
