// The object browser's passes over the camera list: the cameras stand in
// the tree's first column, above the scene's objects.
#include "scene/objects/Camera.h"

void CameraList::CalcBrowserSizes() {
    for (int32_t i = 0; i < count; ++i) cameras[i]->CalcBrowserSize();
}

void CameraList::CalcBrowserXs() {
    for (int32_t i = 0; i < count; ++i) cameras[i]->CalcBrowserX();
}

void CameraList::CalcBrowserYs() {
    for (int32_t i = 0; i < count; ++i) cameras[i]->CalcBrowserY();
}

void CameraList::DrawBrowserEntries(BaseObj* selected, Rect clip) {
    for (int32_t i = 0; i < count; ++i) cameras[i]->DrawBrowserEntry(selected, clip);
}

int CameraList::BrowserHitTest(Point p, Obj*& hit) {
    for (int32_t i = 0; i < count; ++i) {
        const int code = cameras[i]->BrowserHitTest(p, hit);
        if (code) return code;
    }
    return 0;
}
