// A field showing the selected entry of a list that drops down below it
// while the field is pressed: a press on the field, a drag onto an entry
// and a release there choose the entry in one gesture.
#pragma once

#include "ui/interaction/Button.h"
#include "ui/interaction/ListButton.h"

class ComboButton : public Button {
public:
    // The drop-down list is this many field heights tall.
    static constexpr int32_t kListFields = 10;

    ComboButton(int32_t id, const Rect& r);

    int32_t GetType() const override { return kComboButtonKind; }
    void SetColors(int32_t light, int32_t pressed, int32_t face, int32_t dark, int32_t text) override;
    void SetRect(const Rect& r) override;
    void Draw() override;
    bool Contains(const Point& p) override;
    // Runs the drop-down until an entry is chosen or it is dismissed.
    void Press() override;
    void Release() override;
    const char* GetText() const override { return list.GetSelectedText(); }

    ListButton* GetList() { return &list; }

private:
    ListButton list;
};
