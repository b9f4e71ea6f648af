/*
 * Reads the old texture records and turns them into entries of the texture list. LoadOldTexture
 * takes the type word and creates the matching class, whose constructor reads the record from the
 * stream; ConvertOldTexture then returns a listed texture of the same name or builds, names and
 * appends a new one. Constructors cannot return a result, so after loading the stream's error
 * state has to be checked as well as the pointer. The conversion only reads the old object, which
 * stays with the caller.
 */
#include "scene/texture/OldTexture.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "core/DataFile.h"
#include "core/Log.h"
#include "core/TextCopy.h"
#include "scene/texture/Finish.h"
#include "scene/texture/Normal.h"
#include "scene/objects/ObjKind.h"
#include "scene/texture/Pigment.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/Texture.h"

namespace {

// A failed read leaves the field as it was, so the defaults have to be in place before the first
// call.
void ReadFloat(DataFile& stream, float& field) {
    float f;
    if (stream.ReadFloat(f)) field = f;
}

// Cut toward zero and held within what the pigment record stores (16
// bits); not a number gives 0.
int32_t ToOctaves(float value) {
    // Catches infinities as well, which therefore give 0 and not a limit. All three tests must
    // precede the cast, since converting a float outside the int range is undefined. 3.9 becomes 3
    // and 40000 becomes 32767.
    if (!std::isfinite(value)) return 0;
    if (value >= 32767.0f) return 32767;
    if (value <= -32768.0f) return -32768;
    return static_cast<int32_t>(value);
}

void SetColor(Color& c, float r, float g, float b, float f) {
    c.SetRed(r);
    c.SetGreen(g);
    c.SetBlue(b);
    c.SetFilter(f);
}

void TakeTransform(Pigment& p, const OldTexture& o) {
    double x, y, z;
    o.GetScale(x, y, z);
    p.GetScale() = Vector(x, y, z);
    o.GetRotate(x, y, z);
    p.GetRotate() = Vector(x, y, z);
    o.GetTranslate(x, y, z);
    p.GetTranslate() = Vector(x, y, z);
}

}  // namespace

// ---- Reading --------------------------------------------------------------------------

OldTexture::OldTexture(DataFile& stream) : BaseObj(stream, stream.GetVersion() > 4) {
    kind = kTexture;
    SetOwnDefaults();
    if (stream.HasError()) return;
    uint8_t v = stream.GetVersion();
    char text[DataFile::kStrnSize] = "";
    if (stream.ReadStrn(text)) SetName(text);
    ReadFloat(stream, ambient);
    ReadFloat(stream, diffuse);
    ReadFloat(stream, phong);
    ReadFloat(stream, phongSize);
    if (v > 2) {
        ReadFloat(stream, reflection);
        ReadFloat(stream, refraction);
        ReadFloat(stream, ior);
    }
    ReadFloat(stream, red);
    ReadFloat(stream, green);
    ReadFloat(stream, blue);
    if (v > 6) {
        if (v > 27) ReadFloat(stream, filter);
        ReadFloat(stream, brilliance);
        ReadFloat(stream, crand);
        ReadFloat(stream, specular);
        ReadFloat(stream, roughness);
        if (v > 27) {
            ReadFloat(stream, turbulence);
            ReadFloat(stream, octaves);
        }
        // The conversion does not use these, but they must be read to bring the stream to the
        // metallic byte.
        for (float& value : reserved) ReadFloat(stream, value);
        uint8_t byte;
        if (stream.ReadByte(byte)) metallic = byte;
    }
}

// Split from SetDefaults so that the constructor can set these fields without resetting the base
// part it has just read.
void OldTexture::SetOwnDefaults() {
    ambient = 0.1f;
    diffuse = 0.5f;
    brilliance = 1.0f;
    crand = 0;
    phong = 0.6f;
    phongSize = 20.0f;
    specular = 0;
    roughness = 0;
    reflection = 0;
    refraction = 0;
    ior = 1.0f;
    turbulence = 0;
    octaves = 1.0f;
    red = green = blue = 1.0f;
    filter = 0;
    reserved[0] = reserved[1] = reserved[2] = 1.0f;
    metallic = 0;
}

void OldTexture::SetDefaults() {
    BaseObj::SetDefaults();
    kind = kTexture;
    SetOwnDefaults();
}

int32_t OldTexture::GetOldType() const {
    return -1;
}

OldCheckerTexture::OldCheckerTexture(DataFile& stream) : OldTexture(stream) {
    if (stream.HasError()) return;
    ReadFloat(stream, red2);
    ReadFloat(stream, green2);
    ReadFloat(stream, blue2);
    if (stream.GetVersion() > 27) ReadFloat(stream, filter2);
}

OldImageMapTexture::OldImageMapTexture(DataFile& stream) : OldTexture(stream) {
    if (stream.HasError()) return;
    char text[DataFile::kStrnSize] = "";
    if (stream.ReadStrn(text)) CopyText(fileName, sizeof fileName, text);
    uint8_t byte;
    if (stream.ReadByte(byte)) interpolate = byte ? 1 : 0;
    if (stream.ReadByte(byte)) tiled = byte ? 1 : 0;
    // The version test comes first so that the byte is read only where the record has one; older
    // files keep 0, planar.
    if (stream.GetVersion() > 24 && stream.ReadByte(byte)) mapType = byte;
}

OldTexture* LoadOldTexture(DataFile& stream) {
    uint16_t type = 0;
    if (!stream.ReadWord(type)) return nullptr;
    OldTexture* old = nullptr;
    switch (type) {
        case OldTexture::kSolid: old = new (std::nothrow) OldSolidTexture(stream); break;
        case OldTexture::kChecker: old = new (std::nothrow) OldCheckerTexture(stream); break;
        case OldTexture::kWood: old = new (std::nothrow) OldWoodTexture(stream); break;
        case OldTexture::kGradient: old = new (std::nothrow) OldGradientTexture(stream); break;
        case OldTexture::kImageMap: old = new (std::nothrow) OldImageMapTexture(stream); break;
        case OldTexture::kPredefined: old = new (std::nothrow) OldPredefinedTexture(stream); break;
        case OldTexture::kNoTexture: return nullptr;
        default:
            // A type no file of the program holds: this record cannot be
            // read on, but the session can.
            WriteLog("OLDTXTR: Unknown Texture type %d", static_cast<int>(type));
            stream.SetError(DataFile::kBadTextureRecord);
            return nullptr;
    }
    // Only a failed allocation gets here as null; a record cut short still gives an object, partly
    // filled with defaults.
    if (!old) stream.SetError(DataFile::kOutOfMemory);
    return old;
}

// ---- Conversion -------------------------------------------------------------------------

Texture* TextureList::ConvertOldTexture(OldTexture* o) {
    if (!o) return nullptr;
    // The name alone decides: if it is listed, the values in the old record are ignored and the
    // objects share that texture.
    if (Texture* known = Find(o->GetName())) return known;

    Texture* t = nullptr;
    int32_t type = o->GetOldType();
    if (type == OldTexture::kPredefined) {
        Texture* predefined = PredefinedTextures.Find(o->GetName());
        if (!predefined) {
            WriteLog("TXTR: Predefined texture %s not found in texture list.", o->GetName());
            return nullptr;
        }
        t = predefined->Copy();
        if (!t) return nullptr;
    } else {
        t = new (std::nothrow) Texture(Texture::kPlain, Texture::NoOwner());
        if (!t || !t->GetPigment() || !t->GetNormal() || !t->GetFinish()) {
            delete t;
            return nullptr;
        }
        t->GetNormal()->SetKind(Normal::kSmooth);
        Finish* f = t->GetFinish();
        f->SetAmbient(o->ambient);
        f->SetDiffuse(o->diffuse);
        f->SetBrilliance(o->brilliance);
        f->SetCrand(o->crand);
        f->SetPhong(o->phong);
        f->SetPhongSize(o->phongSize);
        f->SetSpecular(o->specular);
        f->SetRoughness(o->roughness);
        f->SetReflection(o->reflection);
        f->SetIor(o->ior);
        // The old number becomes a switch: 0.4 turns refraction on and 0 leaves it off, while the
        // index is passed on separately as ior.
        f->SetRefraction(o->refraction > 0);
        f->SetMetallic(o->metallic != 0);
        TakeTransform(*t->GetPigment(), *o);

        Pigment* replacement = nullptr;
        switch (type) {
            case OldTexture::kSolid:
                // The cast relies on a new plain texture starting out with a solid pigment.
                SetColor(static_cast<SolidPigment*>(t->GetPigment())->GetColor(), o->red, o->green, o->blue,
                         o->filter);
                break;
            case OldTexture::kChecker: {
                auto* checker = static_cast<CheckerPigment*>(Texture::NewPigment(Pigment::kChecker));
                if (checker) {
                    const auto* old = static_cast<const OldCheckerTexture*>(o);
                    SetColor(checker->GetColor1(), o->red, o->green, o->blue, o->filter);
                    SetColor(checker->GetColor2(), old->red2, old->green2, old->blue2, old->filter2);
                }
                replacement = checker;
                break;
            }
            case OldTexture::kWood: replacement = Texture::NewPigment(Pigment::kWood); break;
            case OldTexture::kGradient: replacement = Texture::NewPigment(Pigment::kGradientZ); break;
            case OldTexture::kImageMap: {
                auto* image = static_cast<ImageMapPigment*>(Texture::NewPigment(Pigment::kImageMap));
                if (image) {
                    const auto* old = static_cast<const OldImageMapTexture*>(o);
                    image->SetFileName(old->fileName);
                    // A yes or no in the old record becomes a method number: 1 gives 2, bilinear,
                    // and 0 gives none.
                    image->SetInterpolate(old->interpolate ? 2 : 0);
                    image->SetOnce(!old->tiled);
                    image->SetMapType(old->mapType);
                }
                replacement = image;
                break;
            }
            default: WriteLog("CNVTXTR: Strange old texture type %d", static_cast<int>(type)); break;
        }
        // Null for a solid texture, an unknown type or a pigment that could not be made; the
        // initial pigment then stays. Otherwise the old one is freed here, and the new one needs
        // the transform again because the first copy went into the pigment being dropped.
        if (replacement) {
            TakeTransform(*replacement, *o);
            delete t->GetPigment();
            t->SetPigment(replacement);
        }
        Pigment* p = t->GetPigment();
        if (p->HasTurbulence()) {
            p->GetTurbulenceParams().SetTurbulence(o->turbulence);
            p->GetTurbulenceParams().SetOctaves(ToOctaves(o->octaves));
        }
    }
    t->SetName(o->GetName());
    // Asked before RegisterName, since afterwards the name would count as taken. If Append fails,
    // only a name that this call registered is given back, not one already in use elsewhere.
    bool wasFree = IsNameFree(t->GetName());
    RegisterName(t->GetName());
    if (!Append(t)) {
        if (wasFree) UnregisterName(t->GetName());
        delete t;
        return nullptr;
    }
    return t;
}
