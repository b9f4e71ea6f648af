/*
 * Keeps a texture's pigment, normal and finish together: copies and destroys them, reads and
 * writes their binary record, and exports them as POV-Ray or Polyray text. Three shared sets of
 * default values, read from sections of the texture list file, stand beside the bodies. The
 * POV-Ray and Polyray sets are handed to the parts during export, while the third serves new
 * textures. A count of live bodies drives the sets: the first body reads them and the last one
 * destroyed resets them. Load and Save must keep the same order of fields, and both report trouble
 * through the stream's error state.
 */
#include "scene/texture/TextureBody.h"

#include <cmath>
#include <cstring>
#include <new>

#include "scene/export/ExportState.h"
#include "core/DataFile.h"
#include "scene/objects/SceneGlobals.h"

// Number of live bodies, raised by both constructors and lowered by the destructor. The step from
// 0 to 1 reads the default sets, the step back to 0 resets them.
int32_t TextureBodyCount = 0;

namespace {

// The values index Sets, so their order and the array's size of three belong together.
enum SetIndex { kPOVSet, kPolyraySet, kNewSet };

// The sets live for the whole run; "destroyed" means back to the class
// defaults and marked absent, so a set is always there to be asked.
TextureDefaults Sets[3];
// Lets the defaults be asked for while no body exists: Set() reads them then, and the last body's
// destructor clears the flag again.
bool SetsRead = false;

// The reset comes first because ReadDefaults changes just the values its section names; whatever
// the file leaves out then keeps its class default instead of a value from an earlier read.
void ReadAllSets() {
    for (TextureDefaults& set : Sets) set.Reset();
    TextureBody::ReadDefaults("POVDEFAULTS", Sets[kPOVSet].pigment, Sets[kPOVSet].normal, Sets[kPOVSet].finish);
    TextureBody::ReadDefaults("POLYRAYDEFAULTS", Sets[kPolyraySet].pigment, Sets[kPolyraySet].normal,
                              Sets[kPolyraySet].finish);
    TextureBody::ReadDefaults("DEFAULTS", Sets[kNewSet].pigment, Sets[kNewSet].normal, Sets[kNewSet].finish);
    SetsRead = true;
}

// The reference stays valid for the whole run, but the values behind it change when the sets are
// read again or reset.
TextureDefaults& Set(SetIndex which) {
    if (!SetsRead) ReadAllSets();
    return Sets[which];
}

// Cut toward zero, held within the integer's range.
int32_t ToInt(double value) {
    // Infinity and NaN both give 0; just finite values are clamped. So 1e12 gives 2147483647,
    // infinity gives 0 and -2.7 gives -2.
    if (!std::isfinite(value)) return 0;
    // The limits are tested before the cast because converting a double outside the integer's
    // range is undefined behaviour.
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int32_t>(value);
}

// Null has two meanings, an unknown class or no memory; Load tells them apart by the class number.
Pigment* NewPigmentOfClass(uint8_t pigmentClass) {
    switch (pigmentClass) {
        case Pigment::kSolidClass: return new (std::nothrow) SolidPigment();
        case Pigment::kCheckerClass: return new (std::nothrow) CheckerPigment();
        case Pigment::kHexagonClass: return new (std::nothrow) HexagonPigment();
        case Pigment::kPatternClass: return new (std::nothrow) PatternPigment();
        case Pigment::kImageMapClass: return new (std::nothrow) ImageMapPigment();
        default: return nullptr;
    }
}

bool Fail(DataFile& stream, uint8_t code) {
    stream.SetError(code);
    return false;
}

}  // namespace

// Assigns into the existing members, so pointers and references handed out earlier still point at
// the same objects.
void TextureDefaults::Reset() {
    pigment = SolidPigment();
    normal = Normal(Normal::kSmooth);
    finish = Finish();
}

TextureDefaults& POVDefaults() {
    return Set(kPOVSet);
}

TextureDefaults& PolyrayDefaults() {
    return Set(kPolyraySet);
}

TextureDefaults& NewTextureDefaults() {
    return Set(kNewSet);
}

// ---- Lifecycle ------------------------------------------------------------------------------

TextureBody::TextureBody() {
    // Reads the sets even if Set() has already done so, since the test is on the count and not on
    // SetsRead. The test must come before the increment.
    if (TextureBodyCount == 0) ReadAllSets();
    ++TextureBodyCount;
}

TextureBody::TextureBody(const TextureBody& other) {
    if (TextureBodyCount == 0) ReadAllSets();
    ++TextureBodyCount;
    // The pigment may be any of several classes behind a base pointer, so it makes its own copy.
    // Parts the other body lacks stay null here too.
    if (other.pigment) pigment = other.pigment->Copy();
    if (other.normal) normal = other.normal->Copy();
    if (other.finish) finish = new (std::nothrow) Finish(*other.finish);
}

TextureBody::~TextureBody() {
    DestroyParts();
    // With two bodies alive, destroying one leaves a count of 1 and the sets untouched; destroying
    // the other brings it to 0, and the next request for defaults reads the file again.
    if (--TextureBodyCount <= 0) {
        TextureBodyCount = 0;
        for (TextureDefaults& set : Sets) set.Reset();
        SetsRead = false;
    }
}

// The pointers are cleared because Load calls this on a body that lives on and may return before
// it has made new parts; the destructor must not delete the old ones twice.
void TextureBody::DestroyParts() {
    delete pigment;
    delete normal;
    delete finish;
    pigment = nullptr;
    normal = nullptr;
    finish = nullptr;
}

// Points into the shared set, not to a copy: the caller must not delete it, and a change made
// through it alters the defaults for everyone who asks later.
Finish* TextureBody::GetDefaultFinish() {
    return &NewTextureDefaults().finish;
}

Normal* TextureBody::GetDefaultNormal() {
    return &NewTextureDefaults().normal;
}

SolidPigment* TextureBody::GetDefaultPigment() {
    return &NewTextureDefaults().pigment;
}

// ---- The texture list file --------------------------------------------------------------------

void TextureBody::ReadDefaults(const char* section, SolidPigment& p, Normal& n, Finish& f) {
    DataFile file;
    // A missing file or section is no error; the values passed in simply stay as they are.
    if (!file.Open(GetTextureListPath(), DataFile::kRead)) return;
    if (!file.FindSection(section)) {
        file.Close();
        return;
    }
    PigmentTurbulence& pt = p.GetTurbulenceParams();
    NormalTurbulence& nt = n.GetTurbulenceParams();
    while (file.NextLine() && !file.EndOfSection()) {
        char key[DataFile::kLineSize];
        double v = 0;
        // A line counts only if it has a keyword followed by a number. That first number is in v
        // for all the branches below.
        if (!file.ReadKeyword(key) || !file.ReadDouble(v)) continue;
        if (std::strcmp(key, "AMBIENT") == 0) {
            f.SetAmbient(v);
        } else if (std::strcmp(key, "DIFFUSE") == 0) {
            f.SetDiffuse(v);
        } else if (std::strcmp(key, "PHONG") == 0) {
            f.SetPhong(v);
        } else if (std::strcmp(key, "PHONGSIZE") == 0) {
            f.SetPhongSize(v);
        } else if (std::strcmp(key, "SPECULAR") == 0) {
            f.SetSpecular(v);
        } else if (std::strcmp(key, "BRILLIANCE") == 0) {
            f.SetBrilliance(v);
        } else if (std::strcmp(key, "ROUGH") == 0) {
            f.SetRoughness(v);
        } else if (std::strcmp(key, "RANDOM") == 0) {
            f.SetCrand(v);
        } else if (std::strcmp(key, "REFLECTION") == 0) {
            f.SetReflection(v);
        } else if (std::strcmp(key, "REFRACTION") == 0) {
            // Flags are stored as numbers, and anything above 0.1 means on: 1 switches it on, 0
            // off.
            f.SetRefraction(v > 0.1);
        } else if (std::strcmp(key, "IOR") == 0) {
            f.SetIor(v);
        } else if (std::strcmp(key, "METAL") == 0) {
            f.SetMetallic(v > 0.1);
        } else if (std::strcmp(key, "COLOR") == 0) {
            // Red has already been read into v. For "COLOR 1 0.5 0 0.2" v is 1, and the three
            // reads here give green 0.5, blue 0 and filter 0.2.
            double g = 0, b = 0, filter = 0;
            file.ReadDouble(g);
            file.ReadDouble(b);
            file.ReadDouble(filter);
            Color& c = p.GetColor();
            c.SetRed(v);
            c.SetGreen(g);
            c.SetBlue(b);
            c.SetFilter(filter);
        } else if (std::strcmp(key, "PTURBULENCE") == 0) {
            pt.SetTurbulence(v);
        } else if (std::strcmp(key, "POCTAVES") == 0) {
            // Octaves are whole numbers but read as doubles, so 6.9 becomes 6.
            pt.SetOctaves(ToInt(v));
        } else if (std::strcmp(key, "PLAMBDA") == 0) {
            pt.SetLambda(v);
        } else if (std::strcmp(key, "POMEGA") == 0) {
            pt.SetOmega(v);
        } else if (std::strcmp(key, "PFREQUENCY") == 0) {
            pt.SetFrequency(v);
        } else if (std::strcmp(key, "PPHASE") == 0) {
            pt.SetPhase(v);
        } else if (std::strcmp(key, "NTURBULENCE") == 0) {
            nt.SetTurbulence(v);
        } else if (std::strcmp(key, "NOCTAVES") == 0) {
            nt.SetOctaves(ToInt(v));
        } else if (std::strcmp(key, "NLAMBDA") == 0) {
            nt.SetLambda(v);
        } else if (std::strcmp(key, "NOMEGA") == 0) {
            nt.SetOmega(v);
        } else if (std::strcmp(key, "NFREQUENCY") == 0) {
            nt.SetFrequency(v);
        } else if (std::strcmp(key, "NPHASE") == 0) {
            nt.SetPhase(v);
        }
    }
    file.Close();
}

// ---- Record --------------------------------------------------------------------------------

bool TextureBody::Load(DataFile& stream) {
    // The old parts go before anything is read, so a failed load doesn't bring them back. Parts
    // made before the failure stay with the body and are released by its destructor.
    DestroyParts();
    double d;
    for (Vector& v : reserved) {
        for (int i = 0; i < 3; ++i) {
            if (stream.ReadDouble(d)) v[i] = d;
        }
    }
    // One check covers all the reads of the loop above.
    if (stream.HasError()) return false;

    uint8_t pigmentClass = 0;
    if (!stream.ReadByte(pigmentClass)) return false;
    pigment = NewPigmentOfClass(pigmentClass);
    if (!pigment) {
        // A class number up to kImageMapClass counts as known, so a null pigment is then put down
        // to memory; a higher number means a bad record.
        uint8_t code = pigmentClass <= Pigment::kImageMapClass ? uint8_t{DataFile::kOutOfMemory} : uint8_t{DataFile::kBadTextureRecord};
        return Fail(stream, code);
    }
    if (!pigment->Load(stream)) return false;

    uint8_t normalKind = 0;
    if (!stream.ReadByte(normalKind)) return false;
    // The kind is checked before anything is made, because Normal's constructor would be handed
    // the byte as it stands. kBumpMap is the highest kind accepted and has its own class.
    if (normalKind > Normal::kBumpMap) return Fail(stream, DataFile::kBadTextureRecord);
    if (normalKind == Normal::kBumpMap) {
        normal = new (std::nothrow) BumpMapNormal();
    } else {
        normal = new (std::nothrow) Normal(normalKind);
    }
    if (!normal) return Fail(stream, DataFile::kOutOfMemory);
    if (!normal->Load(stream)) return false;

    finish = new (std::nothrow) Finish();
    if (!finish) return Fail(stream, DataFile::kOutOfMemory);
    finish->Load(stream);
    return !stream.HasError();
}

bool TextureBody::Save(DataFile& stream) const {
    // The order must match Load: reserved vectors, pigment, normal, finish. No class or kind byte
    // is written here, although Load reads one before the pigment and one before the normal, so
    // the parts' own Save has to supply them.
    for (const Vector& v : reserved) {
        for (int i = 0; i < 3; ++i) stream.WriteDouble(v[i]);
    }
    // A part that is missing is written with its class defaults, so that
    // the record can always be read back.
    if (pigment) {
        pigment->Save(stream);
    } else {
        SolidPigment().Save(stream);
    }
    if (normal) {
        normal->Save(stream);
    } else {
        Normal().Save(stream);
    }
    if (finish) {
        finish->Save(stream);
    } else {
        Finish().Save(stream);
    }
    return !stream.HasError();
}

// ---- Raytracer text ----------------------------------------------------------------------------

bool TextureBody::WritePOV(int i, std::FILE* file) const {
    TextureDefaults& d = POVDefaults();
    bool ok = true;
    // The call stands before "&& ok" so that a failure in one part doesn't keep the later ones
    // from being written.
    if (pigment) ok = pigment->WritePOV(i, d.pigment, file) && ok;
    if (normal) ok = normal->WritePOV(i, d.normal, file) && ok;
    if (finish) ok = finish->WritePOV(i, d.finish, file) && ok;
    return ok;
}

bool TextureBody::WritePolyray(int i, std::FILE* file) const {
    // Without a pigment nothing is written, not even the finish, and that counts as success.
    if (!pigment) return true;
    TextureDefaults& d = PolyrayDefaults();
    // A missing normal is treated like a smooth one; any other kind needs Polyray's "special
    // surface".
    bool smooth = !normal || normal->GetKind() == Normal::kSmooth;
    const char* surface = smooth ? "surface" : "special surface";
    bool ok = true;

    // Called once for each surface block, so checker and hexagon repeat the same finish and normal
    // for each colour. One failure keeps ok false to the end.
    auto finishAndNormal = [&](int n) {
        if (finish && !finish->WritePolyray(n, d.finish, file)) ok = false;
        if (normal && !normal->WritePolyray(n, d.normal, file)) ok = false;
    };
    auto transmission = [&](int n, const Color& c) {
        // "%*c" with a space pads to n columns, but a width of 0 still prints one space. A filter
        // of 0.5 at n = 6 gives six spaces and "transmission 0.5000, 1.0"; a filter of 0 writes no
        // line.
        if (c.GetFilter() != 0) ExportFprintf(file, "%*ctransmission %.4f, 1.0\n", n, ' ', c.GetFilter());
    };
    auto transform = [&](int n) { pigment->WriteTransform(n, d.pigment, file); };

    switch (pigment->GetClass()) {
        // The one class written without a transform, since a single colour looks the same wherever
        // it is moved.
        case Pigment::kSolidClass: {
            const Color& c = static_cast<const SolidPigment*>(pigment)->GetColor();
            ExportFprintf(file, "%*c%s {\n", i, ' ', surface);
            ExportFprintf(file, "%*c  color ", i, ' ');
            WritePolyrayColor(file, c);
            std::fputs("\n", file);
            transmission(i + 2, c);
            finishAndNormal(i + 2);
            ExportFprintf(file, "%*c}\n", i, ' ');
            break;
        }
        case Pigment::kCheckerClass: {
            const auto* checker = static_cast<const CheckerPigment*>(pigment);
            const char* special = smooth ? "" : "special ";
            // Nesting goes in steps of two: with i = 2 the checker stands at column 2, its
            // textures at 4, the surfaces at 6 and their contents at 8.
            ExportFprintf(file, "%*cchecker\n%*ctexture {\n%*c", i, ' ', i + 2, ' ', i + 4, ' ');
            ExportFprintf(file, "%ssurface {\n%*ccolor ", special, i + 6, ' ');
            WritePolyrayColor(file, checker->GetColor1());
            std::fputs("\n", file);
            transmission(i + 6, checker->GetColor1());
            finishAndNormal(i + 6);
            ExportFprintf(file, "%*c}\n%*c},\n%*ctexture {\n%*c", i + 4, ' ', i + 2, ' ', i + 2, ' ', i + 4, ' ');
            ExportFprintf(file, "%ssurface {\n%*ccolor ", special, i + 6, ' ');
            WritePolyrayColor(file, checker->GetColor2());
            std::fputs("\n", file);
            transmission(i + 6, checker->GetColor2());
            finishAndNormal(i + 6);
            ExportFprintf(file, "%*c}\n%*c}\n", i + 4, ' ', i + 2, ' ');
            transform(i);
            break;
        }
        case Pigment::kHexagonClass: {
            const auto* hexagon = static_cast<const HexagonPigment*>(pigment);
            const Color* colors[3] = {&hexagon->GetColor1(), &hexagon->GetColor2(), &hexagon->GetColor3()};
            // Opens the first texture only; the loop closes the one before and opens the next for
            // k = 1 and 2, and the last is closed after the loop.
            ExportFprintf(file, "%*chexagon\n%*ctexture {\n%*c%s{\n%*ccolor ", i, ' ', i + 2, ' ', i + 4, ' ', surface,
                          i + 6, ' ');
            for (int k = 0; k < 3; ++k) {
                if (k > 0) {
                    ExportFprintf(file, "%*c}\n%*c},\n%*ctexture {\n%*c%s {\n%*ccolor ", i + 4, ' ', i + 2, ' ', i + 2,
                                  ' ', i + 4, ' ', surface, i + 6, ' ');
                }
                WritePolyrayColor(file, *colors[k]);
                std::fputs("\n", file);
                transmission(i + 6, *colors[k]);
                finishAndNormal(i + 6);
            }
            ExportFprintf(file, "%*c}\n%*c}\n", i + 4, ' ', i + 2, ' ');
            // Written ahead of the pigment's own transform, because transformations apply in the
            // order they are listed.
            ExportFprintf(file, "%*crotate <-90,0,0> // Align to Z-axis\n", i, ' ');
            transform(i);
            break;
        }
        case Pigment::kPatternClass: {
            uint8_t kind = pigment->GetKind();
            // Leaves before the opening brace is written, so a kind outside this range puts out
            // nothing rather than half a block.
            if (kind < Pigment::kWood || kind > Pigment::kGradientZ) break;
            ExportFprintf(file, "%*cspecial surface {\n", i, ' ');
            pigment->WritePolyray(i + 2, d.pigment, file);
            finishAndNormal(i + 2);
            ExportFprintf(file, "%*c}\n", i, ' ');
            transform(i);
            break;
        }
        case Pigment::kImageMapClass: {
            const auto* image = static_cast<const ImageMapPigment*>(pigment);
            const char* name = image->GetFileName();
            // The fixed text around the name takes 11 characters and the terminator one, which
            // fits in the 16 extra; snprintf cuts a longer name short instead of running over.
            char a[dos::kMaxPath + 16];
            std::snprintf(a, sizeof a, "image(\"%s\"), ", ExportImageName(name));
            // The repeat argument is added unless the image is to appear once. A planar map
            // exported as a.gif that repeats ends in "<x,0,y>, 1 )", one shown once in "<x,0,y>
            // )".
            const char* b = image->GetOnce() ? "" : ", 1";
            ExportFprintf(file, "%*cspecial surface {\n", i, ' ');
            ExportFprintf(file, "%*c  color ", i, ' ');
            switch (image->GetMapType()) {
                case ImageMapPigment::kPlanar: ExportFprintf(file, "planar_imagemap(%s <x,0,y>%s )\n", a, b); break;
                case ImageMapPigment::kSpherical:
                    ExportFprintf(file, "spherical_imagemap(%s <-x,z,-y>%s )\n", a, b);
                    break;
                case ImageMapPigment::kCylindrical:
                    ExportFprintf(file, "cylindrical_imagemap(%s <-x,z,-y>%s )\n", a, b);
                    break;
                // Falls back to the cylindrical map and says so in a comment within the exported
                // text.
                case ImageMapPigment::kToroidal:
                    ExportFprintf(file, "cylindrical_imagemap(%s <-x,z,-y>%s )  // Toroidal projection not supported.\n",
                                  a, b);
                    break;
                default: break;
            }
            finishAndNormal(i + 2);
            ExportFprintf(file, "%*c}\n", i, ' ');
            transform(i + 2);
            break;
        }
        default: break;
    }
    return ok;
}
