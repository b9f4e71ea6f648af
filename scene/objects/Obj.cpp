/*
 * Builds, loads, saves, draws and frees the parts scene objects have in common: an optional
 * texture reference, an optional bounding object and a byte of flags. The object owns both parts
 * and deletes them in FreeParts, which the destructor and SetDefaults call. Loading goes through
 * ReadRecord, whose steps follow the stream version, while Save writes just the newest layout in
 * the same order. AddWire appends to the shared COORDS and Edges arrays through running indices
 * that the caller passes on from object to object. Whenever the texture reference or the mode bits
 * in the flags change, HandOverTextureMode has to bring the two back into step.
 */
#include "scene/objects/Obj.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/DataFile.h"
#include "core/Log.h"
#include "core/Matrix.h"
#include "scene/objects/ObjKind.h"
#include "scene/texture/OldTexture.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/Texture.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Status.h"
#include "core/Exit.h"

namespace {

// In records of versions 10 to 21 this word follows the texture; another value there makes
// ReadRecord reject the record.
constexpr uint16_t kNoBumpMap = 1000;
// Bounds of bounds are never made by the program; a record nesting them
// deeper than this is broken.
constexpr int kMaxBoundDepth = 16;
// Shared by nested loads: ReadBound raises it around LoadBound, so it counts the bounds currently
// being read inside one another. Sixteen levels load; the seventeenth finds it at 16 and is
// refused.
int BoundDepth = 0;

}  // namespace

// ---- Construction -----------------------------------------------------------------------

Obj::Obj(int32_t objectId) : BaseObj(objectId) {
    SetDefaults();
}

Obj::Obj(const Obj& source) : BaseObj(source) {
    StatusStep(0);
    // The copy starts with no references and undeclared, whatever the source's state, and then
    // gets parts of its own instead of sharing the source's.
    SetDefaults();
    if (source.textureRef) {
        textureRef = source.textureRef->Copy();
        if (textureRef) {
            // The copied reference still has to learn its new owner and mode before its wire is
            // built.
            textureRef->SetParent(this);
            HandOverTextureMode();
            textureRef->InitWire();
        }
    }
    if (source.bound) {
        BaseObj* copy = source.bound->Copy();
        Obj* boundCopy = copy ? copy->AsObj() : nullptr;
        // A copy that is no Obj cannot serve as a bound, and nobody else holds it, so it is
        // deleted here.
        if (copy && !boundCopy) delete copy;
        if (boundCopy) {
            bound = boundCopy;
            bound->SetParent(this);
            // The copied bound may not go by a name already in use, so a unique one is made from
            // the name it came with.
            bound->SetName(MakeUniqueName(bound->GetName(), true));
        }
    }
}

Obj::Obj(DataFile& stream, bool load) : BaseObj(stream, load) {
    SetDefaults();
    // Without load, or after the base part failed, the object keeps its defaults and nothing more
    // is read from the stream.
    if (load && !stream.HasError()) ReadRecord(stream);
}

Obj::~Obj() {
    // Remaining references are only logged; the deletion goes ahead, so callers must check the
    // count beforehand.
    if (referenceCount != 0) {
        WriteLog("OBJECT: Attempt to delete %d-fold Referenced object %s", static_cast<int>(referenceCount), name);
    }
    FreeParts();
}

void Obj::FreeParts() {
    if (bound) {
        // The name has to be unregistered first, because it is fetched from the bound that the
        // next line deletes.
        UnregisterName(bound->GetName());
        delete bound;
        bound = nullptr;
    }
    delete textureRef;
    textureRef = nullptr;
}

Obj* Obj::AsObj() {
    return this;
}

void Obj::SetDefaults() {
    // Frees through both pointers, so they must be null or valid by the time a constructor gets
    // here.
    FreeParts();
    std::memset(browserBox, 0, sizeof browserBox);
    declared = 0;
    referenceCount = 0;
    flags = kTextureLocal;
}

// ---- Record -----------------------------------------------------------------------------

void Obj::ReadRecord(DataFile& stream) {
    DebugLog("Obj::Load");
    uint8_t version = stream.GetVersion();
    if (stream.HasError()) return;
    ReadTexture(stream);
    DebugLog("Objects Texture gotten");

    if (stream.HasError()) return;
    if (version >= 10 && version <= 21) {
        uint16_t mark = 0;
        if (stream.ReadWord(mark) && mark != kNoBumpMap) {
            // A file made for bump maps: this object cannot be read, the
            // session goes on.
            WriteLog("BUMPS: Found bumpmap in file for POV!");
            stream.SetError(DataFile::kBadTextureRecord);
        }
    }

    if (stream.HasError()) return;
    if (version >= 30) StatusStep(0);
    char dropped[DataFile::kStrnSize];
    if (version >= 4 && version <= 21) stream.ReadStrn(dropped);

    DebugLog("Checking for bounds");
    if (version >= 20) {
        ReadBound(stream);
    } else if (version >= 10) {
        stream.ReadStrn(dropped);
    }

    if (version >= 28) {
        uint8_t byte = 0;
        if (stream.ReadByte(byte)) {
            flags = byte;
            // A stored byte without any mode bit counts as local, so a loaded object has at least
            // one mode bit set.
            if ((flags & kTextureModeBits) == 0) flags |= kTextureLocal;
            HandOverTextureMode();
        }
    }
    DebugLog("Object loaded");
}

void Obj::ReadTexture(DataFile& stream) {
    uint8_t version = stream.GetVersion();
    if (version >= 30) {
        DebugLog("Reading Texture name");
        char textureName[DataFile::kStrnSize] = "";
        if (!stream.ReadStrn(textureName)) return;
        DebugLog("Texture name is [%s]", textureName);
        if (!textureName[0]) return;
        DebugLog("Getting Texture pointer and transforms");
        // A texture that is not found does not fail the load: the reference is still made and
        // keeps the missing name.
        Texture* texture = SceneTextures.Find(textureName);
        // Scale, rotation and translation in that order; a float that cannot be read leaves its
        // neutral value, 1 for scale and 0 for the rest.
        float values[9] = {1, 1, 1, 0, 0, 0, 0, 0, 0};
        for (float& value : values) {
            float f;
            if (stream.ReadFloat(f)) value = f;
        }
        // All nine floats are consumed by now, so a failed allocation loses the texture but leaves
        // the stream at the next field.
        textureRef = new (std::nothrow) TextureRef(this, texture);
        if (!textureRef) return;
        HandOverTextureMode();
        if (!texture) textureRef->SetMissingName(textureName);
        textureRef->SetScale(Vector(values[0], values[1], values[2]));
        textureRef->SetRotate(Vector(values[3], values[4], values[5]));
        textureRef->SetTranslate(Vector(values[6], values[7], values[8]));
    } else if (version >= 2) {
        DebugLog("Reading in old texture");
        OldTexture* old = LoadOldTexture(stream);
        if (!old) return;
        DebugLog("Converting old texture to new format");
        Texture* texture = SceneTextures.ConvertOldTexture(old);
        if (texture) textureRef = new (std::nothrow) TextureRef(this, texture);
        HandOverTextureMode();
        DebugLog("Deleting old texture");
        delete old;
    }
}

void Obj::ReadBound(DataFile& stream) {
    uint8_t hasBound = 0;
    // Any value but 1 means no bound, and then no kind byte follows.
    if (!stream.ReadByte(hasBound) || hasBound != 1) return;
    uint8_t boundKind = 0;
    if (!stream.ReadByte(boundKind)) return;
    if (BoundDepth >= kMaxBoundDepth) {
        WriteLog("OBJECT: Bounds nested too deeply in %s", name);
        stream.SetError(DataFile::kBadObjectRecord);
        return;
    }
    ++BoundDepth;
    Obj* loaded = LoadBound(stream);
    --BoundDepth;
    if (!loaded) return;
    // A loaded name that is still free is registered as it stands; a clash gives the bound a new
    // unique name instead.
    if (IsNameFree(loaded->GetName())) {
        RegisterName(loaded->GetName());
    } else {
        loaded->SetName(MakeUniqueName(loaded->GetName(), true));
    }
    loaded->SetParent(this);
    bound = loaded;
}

void Obj::Save(DataFile& stream) {
    BaseObj::Save(stream);
    // Older layouts can be read but not written, so a lower stream version ends the program.
    if (stream.GetVersion() < 30) {
        FatalExit(kExitOldVersion, "OBJECT: Cannot save Version before V29");
    }
    const char* textureName = textureRef ? textureRef->GetName() : "";
    // An empty name stands for no texture: no transform follows it.
    stream.WriteStrn(textureName);
    if (textureName[0]) {
        double v[3][3];
        textureRef->GetScale(v[0][0], v[0][1], v[0][2]);
        textureRef->GetRotate(v[1][0], v[1][1], v[1][2]);
        textureRef->GetTranslate(v[2][0], v[2][1], v[2][2]);
        for (const auto& triple : v) {
            for (double value : triple) stream.WriteFloat(static_cast<float>(value));
        }
    }
    StatusStep(0);
    if (bound) {
        stream.WriteByte(1);
        bound->Save(stream);
    } else {
        stream.WriteByte(0);
    }
    stream.WriteByte(flags);
}

// ---- Wire -------------------------------------------------------------------------------

void Obj::AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol) {
    // Both ranges start empty. They are closed after drawing, so an object hidden by its level
    // owns no vertices or edges.
    firstVertex = vertexEnd = nextVertex;
    firstEdge = edgeEnd = nextEdge;
    if (bound) {
        Matrix m = matrix;
        bound->UpdateMatrix(m);
        bound->AddWire(nextVertex, nextEdge, selected, true);
        // With a bound present, its wire stands in for the box, and the object's range covers the
        // bound's vertices and edges.
        if (drawAsBox) {
            vertexEnd = nextVertex;
            edgeEnd = nextEdge;
            return;
        }
    }
    if (EffectiveLevel() > DisplayLevel) return;
    auto color = static_cast<uint8_t>(selected == this ? SelectedColor : ObjectColor);

    if (drawAsBox) {
        if (!WireFits(nextVertex, 8, nextEdge, 12)) return;
        double x0, y0, z0, x1, y1, z1;
        // The extent is taken from points already transformed by the matrix, so the corners go
        // into COORDS as they are.
        GetExtent(x0, y0, z0, x1, y1, z1, true);
        const Vector corners[8] = {{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0},
                                   {x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1}, {x1, y0, z1}};
        // Four edges around the z0 face, four around the z1 face, then four joining them.
        const int pairs[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                  {6, 7}, {7, 4}, {4, 0}, {5, 1}, {6, 2}, {7, 3}};
        for (int i = 0; i < 8; ++i) COORDS[nextVertex + i] = corners[i];
        for (int i = 0; i < 12; ++i) {
            Edges[nextEdge + i].Set(pairs[i][0] + nextVertex, pairs[i][1] + nextVertex, color);
            EdgeObj[nextEdge + i] = this;
        }
        nextVertex += 8;
        nextEdge += 12;
    } else {
        // The comparison is strict: with a maximum of 1000, 8 vertices from 992 on are refused.
        // The wire is then left out whole, though the texture symbol is still tried.
        bool room = vertices && edges && nextVertex + vertexCount < COORDS.GetMax() &&
                    nextEdge + edgeCount < Edges.GetMax();
        if (room) {
            for (int32_t i = 0; i < vertexCount; ++i) {
                MatTransformPointTo(vertices[i], matrix, COORDS[nextVertex + i]);
            }
            for (int32_t i = 0; i < edgeCount; ++i) {
                // Stored edges count from the object's own first vertex; at nextVertex 40, edge
                // 0-1 becomes 40-41.
                Edges[nextEdge + i].Set(edges[i].first + nextVertex, edges[i].second + nextVertex, color);
                EdgeObj[nextEdge + i] = this;
            }
            nextVertex += vertexCount;
            nextEdge += edgeCount;
        }
        if (withTextureSymbol) AddTextureWire(nextVertex, nextEdge, selected);
    }
    vertexEnd = nextVertex;
    edgeEnd = nextEdge;
}

void Obj::AddTextureWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected) {
    if (!textureRef) return;
    Matrix base;
    if (textureRef->BaseMatrix(base)) textureRef->UpdateMatrix(base);
    textureRef->AddWire(nextVertex, nextEdge, selected, true);
}

void Obj::GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax,
                    bool start) {
    // With start false the caller's box is only widened, so one box can be gathered over several
    // objects. An object without vertices leaves it unchanged.
    if (start) StartExtent(xmin, ymin, zmin, xmax, ymax, zmax);
    if (!vertices) return;
    for (int32_t i = 0; i < vertexCount; ++i) {
        Vector p;
        MatTransformPointTo(vertices[i], matrix, p);
        if (p.x < xmin) xmin = p.x;
        if (p.y < ymin) ymin = p.y;
        if (p.z < zmin) zmin = p.z;
        if (p.x > xmax) xmax = p.x;
        if (p.y > ymax) ymax = p.y;
        if (p.z > zmax) zmax = p.z;
    }
}

// ---- Texture ----------------------------------------------------------------------------

Texture* Obj::GetTexture() {
    // An own reference decides even if its texture is null; only objects without one ask their
    // parent, and so on upwards.
    if (textureRef) return textureRef->GetTexture();
    Obj* owner = parent ? parent->AsObj() : nullptr;
    return owner ? owner->GetTexture() : nullptr;
}

Texture* Obj::GetOwnTexture() const {
    return textureRef ? textureRef->GetTexture() : nullptr;
}

void Obj::SetTexture(Texture* texture) {
    // Replacing a texture keeps the existing reference object, null deletes it, and a new one is
    // made only when there was none.
    if (textureRef) {
        if (texture) {
            textureRef->SetTexture(texture);
        } else {
            delete textureRef;
            textureRef = nullptr;
        }
    } else if (texture) {
        textureRef = new (std::nothrow) TextureRef(this, texture);
        HandOverTextureMode();
    }
}

void Obj::TextureChanged() {
    if (textureRef) textureRef->InitWire();
}

void Obj::RemoveTexture(Texture* texture) {
    // The null test matters: a reference whose texture is missing could otherwise match a null
    // argument and be deleted.
    if (texture && textureRef && textureRef->GetTexture() == texture) {
        delete textureRef;
        textureRef = nullptr;
    }
}

int Obj::UsesTexture(Texture* texture) {
    return texture && textureRef && textureRef->GetTexture() == texture ? 1 : 0;
}

void Obj::ReplaceTexture(Texture* oldTexture, Texture* newTexture) {
    if (oldTexture && textureRef && textureRef->GetTexture() == oldTexture) textureRef->SetTexture(newTexture);
}

Obj* Obj::FindUntextured() {
    return GetTexture() ? nullptr : this;
}

// ---- Bound, flags, names ---------------------------------------------------------------------

void Obj::DetachBound(Obj* value) {
    // Only lets go of the bound without deleting it; the caller becomes responsible for it.
    if (value && bound == value) bound = nullptr;
}

void Obj::DeleteBound() {
    delete bound;
    bound = nullptr;
}

Obj* Obj::GetEffectiveBound() {
    // The object's own bound wins, then that of the nearest ancestor. The search ends without a
    // result at a texture or at a parent that is no Obj.
    if (bound) return bound;
    // The walk up is bounded so that a parent loop cannot hang it.
    BaseObj* p = parent;
    for (int depth = 0; p && depth < 100000; ++depth, p = p->GetParent()) {
        if (p->GetKind() == kTexture) return nullptr;
        Obj* o = p->AsObj();
        if (!o) return nullptr;
        if (o->bound) return o->bound;
    }
    return nullptr;
}

void Obj::SetNoShadow(bool value) {
    flags = static_cast<uint8_t>(value ? flags | kNoShadow : flags & ~kNoShadow);
}

void Obj::SetTextureMode(uint8_t mode) {
    // Bits outside the mode mask are dropped from the argument, and the other flags keep their
    // values.
    flags = static_cast<uint8_t>((flags & ~kTextureModeBits) | (mode & kTextureModeBits));
    HandOverTextureMode();
}

void Obj::HandOverTextureMode() {
    if (textureRef) textureRef->SetTextureMode(GetTextureMode());
}

void Obj::SetExportable(bool value) {
    // The flag is stored inverted: a set bit means not exported, so cleared flags leave an object
    // exportable.
    flags = static_cast<uint8_t>(value ? flags & ~kNotExported : flags | kNotExported);
}

Obj* Obj::FindByName(const char* text) {
    if (!text) return nullptr;
    if (std::strcmp(GetName(), text) == 0) return this;
    // The search goes on down the chain of bounds; null means that no name matched exactly.
    return bound ? bound->FindByName(text) : nullptr;
}

int Obj::CountPrimitives() {
    return 1;
}

int Obj::CountLights() {
    return 0;
}

// ---- Export and references ------------------------------------------------------------------

bool Obj::IsDeclared() {
    return declared != 0;
}

void Obj::SetDeclared() {
    declared = 1;
}

void Obj::ClearDeclared() {
    declared = 0;
}

void Obj::AddReference() {
    ++referenceCount;
}

void Obj::RemoveReference() {
    --referenceCount;
}

int Obj::ReferenceCount() {
    return referenceCount;
}

int Obj::TotalReferenceCount() {
    return referenceCount;
}

int Obj::CountReferencesTo(Obj*) {
    return 0;
}

bool Obj::IsUnreferenced() {
    return referenceCount == 0;
}

bool Obj::SpareQuery() {
    return false;
}
