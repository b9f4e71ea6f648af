// The texture symbol an object carries: it points at the object's texture,
// holds the texture's own placement and draws a small 3-D sign of the
// texture's pattern in the views.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/Strings.h"
#include "scene/objects/BaseObj.h"

class Texture;

// Texture attachment modes, as the owner's flags hold them.
enum TextureMode : uint8_t {
    kTextureLocal = 2,
    kTextureGlobal = 4,
    kTextureWorld = 6,
};

class TextureRef : public BaseObj {
public:
    // Id -1, kind TEXTURE, the owner as parent; builds the symbol.
    TextureRef(BaseObj* owner, Texture* texture);
    // A new id, the transform and the texture; no wire until the owner's
    // copy gives it a parent and calls InitWire.
    TextureRef(const TextureRef& source);
    TextureRef& operator=(const TextureRef&) = delete;

    TextureRef* Copy() const override;
    // The base matrix is left as it is.
    bool UpdateMatrix(Matrix& base) override;
    // The texture's name; a symbol whose texture was not found answers the
    // name it was stored with.
    const char* GetName() const override;
    void InitWire() override;
    // Writes nothing for a symbol without vertices or edges.
    void AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol) override;
    // Follows the owner by its attachment mode, into the range it has.
    void UpdateWire(BaseObj* selected, bool withTextureSymbol) override;
    int CountExportSteps() override;

    // The symbol's own transform, and the texture statement of the owner.
    virtual void ExportTransforms(std::FILE* file);
    virtual void Export(std::FILE* file);

    // Rebuilds the symbol; the stored name of a missing texture is dropped.
    void SetTexture(Texture* value);
    // Null when the name was not found.
    Texture* GetTexture() const { return texture; }
    // The name a missing texture was stored with, kept for the next save.
    void SetMissingName(const char* text) { missingName = text; }

    // The base matrix the owner's attachment mode gives; false for a mode
    // that leaves the matrix as it is.
    bool BaseMatrix(Matrix& base) const;
    // The owner hands its attachment mode over whenever it changes.
    void SetTextureMode(uint8_t mode) { textureMode = mode; }
    uint8_t GetTextureMode() const { return textureMode; }

private:
    Texture* texture = nullptr;
    String missingName;
    uint8_t textureMode = kTextureLocal;
};
