// The copy command: a series of copies of the selected object, each moved
// on from the one before by fixed steps, optionally swung about the axes
// or made as references to it; bounding boxes are copied once by name.
#pragma once

#include <cstdint>

class BaseObj;
class MMControl;

// The copy dialog's settings, kept for the run.
struct CopySettingsRecord {
    int32_t count = 1;
    uint8_t countTyped = 0;
    double scaleStep[3] = {};
    double rotateStep[3] = {};
    double translateStep[3] = {};
    double orbitAngle[3] = {};
    // 1 add the step, 0 multiply by it.
    uint8_t scaleMode = 1;
    uint8_t rotateMode = 1;
    uint8_t translateMode = 1;
    uint8_t sameGroup = 1;
    uint8_t references = 0;
    uint8_t orbit = 0;
};
extern CopySettingsRecord CopySettings;

// The ids of the "COPY MENU" buttons.
enum CopyMenuId : int32_t {
    kCopyScaleX = 1,
    kCopyTranslateZ = 9,
    kCopyCount = 10,
    kCopySameGroup = 11,
    kCopyMake = 12,
    kCopyCancel = 13,
    kCopyOrbitX = 14,
    kCopyOrbitZ = 16,
    kCopyScaleMultiply = 20,
    kCopyRotateMultiply = 21,
    kCopyTranslateMultiply = 22,
    kCopyOrbitSwitch = 23,
    kCopyScaleAdd = 24,
    kCopyRotateAdd = 25,
    kCopyTranslateAdd = 26,
    kCopyReferences = 27,
};

// The largest series the dialog makes.
constexpr int32_t kMaxCopyCount = 32767;

// Makes the copies; answers what the caller selects: the first copy, the
// object itself when nothing was made, or null when a named copy was
// cancelled.
BaseObj* CopyMenu(MMControl& control, BaseObj* object);

// The count an orbit angle gives: |trunc(360 / angle)| - 1, held to
// 1 .. kMaxCopyCount.
int32_t OrbitCount(double angle);
