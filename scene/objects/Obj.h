// The base of every geometric scene object, light, camera and bounding
// box: the bound, the texture symbol, the export's declared flag, the
// reference count, the browser box and the flags. Its table of operations
// is the object interface the views, the export, the browser, the undo
// buffer and the CSG evaluation use without knowing the class.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/Rect.h"
#include "core/Vector.h"
#include "scene/objects/BaseObj.h"
#include "scene/texture/TextureSymbol.h"

class DataFile;
class IntersectionList;
class Texture;


// The box a GetExtent with start begins from: empty, so that any point widens it.
inline void StartExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax) {
    xmin = ymin = zmin = 1e60;
    xmax = ymax = zmax = -1e60;
}

class Obj : public BaseObj {
public:
    enum Flags : uint8_t {
        kNoShadow = 0x01,
        kTextureModeBits = 0x06,
        kNotExported = 0x08,
    };

    explicit Obj(int32_t id);
    // The flags, reference count, declared flag and browser box are not
    // taken; the bound's copy gets a numbered name. The object's own name is
    // copied and left unregistered: the caller names copies.
    Obj(const Obj& source);
    // Positioned behind the kind byte.
    Obj(DataFile& stream, bool load);
    Obj& operator=(const Obj&) = delete;

    // ---- The operations every scene thing shares, as Obj gives them ----
    ~Obj() override;
    Obj* AsObj() override;
    // The Obj fields only.
    void SetDefaults() override;
    // The BaseObj and Obj records; each class writes its kind byte first.
    void Save(DataFile& stream) override;
    void AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol) override;

    // ---- The object interface ----
    // The own symbol's texture, else the parent's.
    virtual Texture* GetTexture();
    virtual void TextureChanged();
    virtual void CalcBrowserSize();
    virtual int CalcBrowserX();
    virtual void CalcBrowserY();
    virtual void DrawBrowserBox(BaseObj* selected, Rect clip);
    virtual void DrawBrowserLink(Rect clip);
    virtual void DrawBrowserEntry(BaseObj* selected, Rect clip);
    virtual int BrowserHitTest(Point p, Obj*& hit);
    // Forgets the bound, without deleting it, when it is the one given.
    virtual void DetachBound(Obj* bound);
    virtual void DeleteBound();
    virtual void AddTextureWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected);
    virtual void RemoveTexture(Texture* texture);
    virtual int UsesTexture(Texture* texture);
    virtual void ReplaceTexture(Texture* oldTexture, Texture* newTexture);
    // Exact comparison.
    virtual Obj* FindByName(const char* text);
    virtual Obj* FindUntextured();
    virtual int CountPrimitives();
    virtual int CountLights();
    virtual void ExportBody(std::FILE* file);
    virtual void ExportTransforms(std::FILE* file);
    virtual void ExportBound(std::FILE* file);
    virtual void ExportLight(std::FILE* file);
    virtual int ExportDeclaration(std::FILE* file);
    // For POV-Ray, where the texture is kept apart from the declaration
    // (ExportTextureApart): the texture block a use of the declaration
    // adds, placed as it was inside the object.
    void ExportApartTexture(std::FILE* file);
    virtual bool IsDeclared();
    virtual void SetDeclared();
    virtual void ClearDeclared();
    virtual void AddReference();
    virtual void RemoveReference();
    virtual int ReferenceCount();
    virtual int TotalReferenceCount();
    virtual int CountReferencesTo(Obj* target);
    virtual bool IsUnreferenced();
    virtual bool SpareQuery();
    // With start the box first becomes 1e60 / -1e60.
    virtual void GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax,
                           bool start);
    // side -1 inside, 1 outside, in world coordinates.
    virtual void GetInside(Vector point, int& side, double& value);
    virtual bool IntersectSegment(Vector start, Vector end, IntersectionList& hits, bool& startOutside);

    // ---- Flags, bound and texture ----
    bool GetNoShadow() const { return (flags & kNoShadow) != 0; }
    void SetNoShadow(bool value);
    // 2 LOCAL, 4 GLOBAL, 6 WORLD.
    uint8_t GetTextureMode() const { return flags & kTextureModeBits; }
    void SetTextureMode(uint8_t mode);
    bool IsExportable() const { return (flags & kNotExported) == 0; }
    void SetExportable(bool value);
    uint8_t GetFlags() const { return flags; }

    // The frame of a simple primitive's body: the use of its identifier
    // once declared, else the head (POV-Ray's, or Polyray's object), the
    // shape lines, the transforms and "}"; then declared and one step.
    void ExportPrimitive(std::FILE* file, const char* povHead, void (*shape)(Obj& self, std::FILE* file));
    // The same for a shape that writes through ExportPrint and ExportPut
    // alone: the whole body then goes out in one write.
    void ExportPrintedPrimitive(std::FILE* file, const char* povHead, void (*shape)(Obj& self, std::FILE* file));

    Obj* GetBound() const { return bound; }
    // The pointer only: no parent, no name, the previous bound not deleted.
    void SetBound(Obj* value) { bound = value; }
    // The own bound, else the nearest ancestor's.
    Obj* GetEffectiveBound();

    // Creates, retargets or (with none) deletes the texture symbol.
    void SetTexture(Texture* texture);
    Texture* GetOwnTexture() const;
    TextureRef* GetTextureRef() const { return textureRef; }

    // Written and read by the object browser only.
    int32_t browserBox[6] = {};

private:
    void ExportFramedPrimitive(std::FILE* file, const char* povHead, void (*shape)(Obj& self, std::FILE* file),
                               bool shapePrinted);
    // The texture symbol follows the owner by this mode, which it keeps.
    void HandOverTextureMode();
    void ReadRecord(DataFile& stream);
    void ReadTexture(DataFile& stream);
    void ReadBound(DataFile& stream);
    void FreeParts();

    Obj* bound = nullptr;
    TextureRef* textureRef = nullptr;
    uint8_t declared = 0;
    int32_t referenceCount = 0;
    uint8_t flags = kTextureLocal;
};

// Reads a bound's record behind its kind byte and answers the bounding
// box, or null with the stream's error set.
// (Made by the bounding box's code: an object knows no kind of its own.)
Obj* LoadBound(DataFile& stream);

// How an abstract operation ends: a log line and exit code 6.
[[noreturn]] void AbstractOperation(const char* name);
