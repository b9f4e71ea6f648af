/*
 * Holds two path buffers that start empty, a count read from the object list and a parser that
 * never rejects its text.
 */
#include "app/AppGlobals.h"

#include "scene/objects/ObjectList.h"

char SceneName[dos::kMaxPath] = {};
char StartDirectory[dos::kMaxPath] = {};

int CountSceneObjects() {
    return ObjectList.GetCount();
}

uint16_t ParseModeNumber(const char* text) {
    if (!text) return 0;
    const char* digits = text;
    for (const char* p = text; *p; ++p) {
        if (*p == 'x' || *p == 'X') {
            if (p[1]) digits = p + 1;
            break;
        }
    }
    uint32_t value = 0;
    for (const char* p = digits; *p; ++p) {
        char c = *p;
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
        if (c >= '0' && c <= '9') value += static_cast<uint32_t>(c - '0');
        if (c >= 'A' && c <= 'F') value += static_cast<uint32_t>(c - 'A' + 10);
        // Shifting only while another character follows leaves the last digit in place: "103" runs
        // 1, 16, 256, 259.
        if (p[1]) value *= 16;
    }
    return static_cast<uint16_t>(value);
}
