// What both editors do alike around their panel: the panel itself in the
// strip below the views, the axis locks with their status fields, and the
// small squares that mark points.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/Rect.h"

class Dialog;
class View;

// A panel on the edit-panel strip with the dialog colours, its buttons
// from the menu file's section; null when it cannot be made.
Dialog* BuildEditorPanel(const char* section);

// X, Y or Z toggles its axis switch and the status field shows it on while
// the axis is arrested; false for any other key.
bool ToggleAxisKey(int32_t key, bool withZ);
// The three status fields from the switches.
void ShowAxisLocks();

// A mark of half-size h at p (relative to the inner rectangle) is drawn only
// when the whole square lies inside the view.
bool SquareFits(const Point& p, int32_t half, const View& view);

// The view pop-up as the editors show it: items taken out, the rest moved
// to the head key by key, and items of their own appended.
void RemovePopupItems(Dialog& menu, std::initializer_list<int32_t> keys);
void OrderPopupItems(Dialog& menu);
void AddPopupItem(Dialog& menu, int32_t key, const char* text);
