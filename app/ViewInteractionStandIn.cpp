// The main control's view gestures that are not built yet: zoom to fit, the
// rubber bands, the camera moves of the 3-D view, the pop-up items and the
// drags. Each does what the view's own gesture does, or nothing.
#include "app/MMControl.h"
#include "views/View.h"

void MMControl::StartPan(View& view, Point press) { ViewTool::StartPan(view, press); }
void MMControl::Pan(View& view, Point delta) { ViewTool::Pan(view, delta); }
void MMControl::EndPan(View& view, Point at) { ViewTool::EndPan(view, at); }
void MMControl::StartZoom(View& view, Point press) { ViewTool::StartZoom(view, press); }
void MMControl::Zoom(View& view, Point delta) { ViewTool::Zoom(view, delta); }
void MMControl::EndZoom(View& view, Point at) { ViewTool::EndZoom(view, at); }
void MMControl::ZoomToFit(View&) {}
void MMControl::SelectInRect(View&, const Vector&, const Vector&, const Rect&) {}
void MMControl::DeselectInRect(View&, const Vector&, const Vector&, const Rect&) {}
void MMControl::StartMove(View&, const Vector&, Point) {}
void MMControl::Move(View&, const Vector&, Point) {}
void MMControl::EndMove(View&, const Vector&, Point) {}
void MMControl::StartRotate(View&, const Vector&, Point) {}
void MMControl::Rotate(View&, const Vector&, Point) {}
void MMControl::EndRotate(View&, const Vector&, Point) {}
void MMControl::StartScale(View&, const Vector&, Point) {}
void MMControl::Scale(View&, const Vector&, Point) {}
void MMControl::EndScale(View&, const Vector&, Point) {}
void MMControl::AddPopupItems(View& view, Dialog& menu) { ViewTool::AddPopupItems(view, menu); }
void MMControl::PopupCommand(View& view, int32_t key) { ViewTool::PopupCommand(view, key); }
int32_t MMControl::PopupCounterpart(View& view) { return ViewTool::PopupCounterpart(view); }
