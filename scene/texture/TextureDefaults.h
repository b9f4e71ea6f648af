// The three default sets of pigment, normal and finish: what POV-Ray and
// Polyray assume for a value that is not written, and the starting values
// of new textures. They are read from the texture list file while texture
// bodies exist (see TextureBody).
#pragma once

#include "scene/texture/Finish.h"
#include "scene/texture/Normal.h"
#include "scene/texture/Pigment.h"

class TextureDefaults {
public:
    SolidPigment pigment;
    Normal normal{Normal::kSmooth};
    Finish finish;

    // Back to the class defaults.
    void Reset();
};

// Each set, made and read first when none exists.
TextureDefaults& POVDefaults();
TextureDefaults& PolyrayDefaults();
TextureDefaults& NewTextureDefaults();
