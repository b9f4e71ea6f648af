/*
 * Holds the wireframe store sizes and picks the texture list path.
 */
#include "scene/objects/SceneGlobals.h"

#include <cstdio>

#include "core/Globals.h"

uint16_t CoordsSizeKB = 640;
uint16_t EdgesSizeKB = 144;
uint16_t EdgeObjSizeKB = 112;

// For 144 this gives 576 / 9 + 16 = 80; the product is an int, so it cannot wrap at 16 bits.
uint16_t EdgeObjSizeFor(uint16_t edgesKB) {
    return static_cast<uint16_t>(edgesKB * 4 / 9 + 16);
}

char TextureListPath[dos::kMaxPath] = {};

const char* GetTextureListPath() {
    static char path[dos::kMaxPath + 16];
    if (TextureListPath[0]) {
        std::snprintf(path, sizeof path, "%s", TextureListPath);
    } else {
        std::snprintf(path, sizeof path, "%sZBRTXTR.LST", HomeDir);
    }
    return path;
}
