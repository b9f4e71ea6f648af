// A plain texture's body: pigment, normal and finish, its record and its
// POV-Ray and Polyray text. The bodies alive are counted: the first one
// reads the default sets from the texture list file, the last one to go
// drops them, so that edits to the file take effect with the next body.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/Vector.h"
#include "scene/texture/TextureDefaults.h"

class DataFile;

// The bodies alive.
extern int32_t TextureBodyCount;

class TextureBody {
public:
    TextureBody();
    // Copies of the other's parts; the reserved vectors start at zero.
    TextureBody(const TextureBody& other);
    TextureBody& operator=(const TextureBody&) = delete;
    ~TextureBody();

    // An unknown pigment class or normal kind sets a stream error.
    bool Load(DataFile& stream);
    bool Save(DataFile& stream) const;
    bool WritePOV(int indent, std::FILE* file) const;
    bool WritePolyray(int indent, std::FILE* file) const;

    // Storing a part does not destroy the one stored before.
    Pigment* GetPigment() const { return pigment; }
    void SetPigment(Pigment* value) { pigment = value; }
    Normal* GetNormal() const { return normal; }
    void SetNormal(Normal* value) { normal = value; }
    Finish* GetFinish() const { return finish; }
    void SetFinish(Finish* value) { finish = value; }
    const Vector& GetReserved(int n) const { return reserved[n < 0 ? 0 : n > 2 ? 2 : n]; }

    // The set of new textures.
    static Finish* GetDefaultFinish();
    static Normal* GetDefaultNormal();
    static SolidPigment* GetDefaultPigment();

    // One section of the texture list file into a set; a missing file or
    // section leaves it as it is.
    static void ReadDefaults(const char* section, SolidPigment& pigment, Normal& normal, Finish& finish);

private:
    void DestroyParts();

    Pigment* pigment = nullptr;
    Normal* normal = nullptr;
    Finish* finish = nullptr;
    Vector reserved[3];
};
