// A view tool over the four quadrant views of the main screen: it lays
// them out, shares the redraw budget among them and runs the event loop.
#pragma once

#include <cstdint>

#include "views/ViewTool.h"

class ViewCtrl : public ViewTool {
public:
    static constexpr int kViewCount = 4;
    // Slice shares of the redraw budget, in per cent.
    static constexpr int32_t kActiveShare = 80;
    static constexpr int32_t kOtherShare = 10;
    static constexpr int32_t kEvenShare = 25;

    ViewCtrl() = default;
    // Works on the other controller's views; no view active, no flags.
    ViewCtrl(const ViewCtrl& source);
    ~ViewCtrl() override;

    void MaximizeView(View& view) override;
    void RestoreView(View& view) override;
    void DropCamera(BaseObj* object) override;
    void OfferCamera(Camera* camera) override;
    void SetRedrawBudget(int32_t edges) override;

    virtual void LayoutViews(int32_t width, int32_t height, int32_t border, int32_t quadrantWidth,
                             int32_t quadrantHeight);
    virtual void EraseObj(BaseObj* object);
    virtual void DrawObj(BaseObj* object, bool interruptible);
    virtual void XOREraseObj(BaseObj* object);
    virtual void XORDrawObj(BaseObj* object);
    virtual void RedrawViews();
    virtual void RedrawOtherViews(bool full);
    virtual void Process();
    virtual void Run();
    virtual void Step();

    void ShowViews();
    void HideViews();
    void SetActiveView(View* view);
    void ClearActiveView();
    // Shown views only; AnyViewAt takes hidden ones too.
    View* ViewAt(const Point& p) const;
    View* AnyViewAt(const Point& p) const;
    void DisableViews();
    void EnableViews();

    View* GetView(int index) const { return index >= 0 && index < kViewCount ? views[index] : nullptr; }
    View* GetActiveView() const { return activeView; }
    bool IsDone() const { return done != 0; }
    void SetDone(bool on) { done = on; }
    bool IsModified() const { return modified != 0; }
    void SetModified(bool on) { modified = on; }
    bool IsClosing() const { return closing != 0; }

protected:
    View* views[kViewCount] = {};  // not owned: the global views
    View* activeView = nullptr;
    uint8_t done = 0;
    uint8_t modified = 0;
    uint8_t closing = 0;
};
