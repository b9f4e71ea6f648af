/*
 * Loads, saves and exports the surface relief of a texture, either a named pattern or an image
 * used as a bump map. Both share the amount, the turbulence block and the three transform vectors,
 * which LoadCommon and SaveCommon handle; the bump map appends its file name and mapping bytes to
 * that record. In POV-Ray text both also share WritePOVModifiers, called inside their own normal
 * block. The Polyray writers build one normal line each and take no values from the defaults
 * passed in.
 */
#include "scene/texture/Normal.h"

#include <new>

#include "scene/export/ExportState.h"
#include "core/DataFile.h"
#include "scene/texture/Pigment.h"

// Indexed by the kind number, so the order of the words must match the kinds.
const char NormalKindNamesPOV[7][12] = {"", "bumps", "dents", "ripples", "waves", "wrinkles", ""};

const char* NormalKindKeyword(int kind) {
    // A kind outside the table gives an empty string and not null, so the result can go straight
    // into a %s.
    return kind >= 0 && kind < 7 ? NormalKindNamesPOV[kind] : "";
}

namespace {

// The comparison is exact. These two tests decide whether a transform is written at all: a scale
// of 1 and a rotation or shift of 0 change nothing, whatever the defaults hold.
bool IsUnit(const Vector& v) {
    return v.x == 1 && v.y == 1 && v.z == 1;
}

bool IsZero(const Vector& v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

}  // namespace

// ---- Turbulence block ----------------------------------------------------------------

bool NormalTurbulence::Load(DataFile& stream) {
    // Octaves are stored as an int16 and widened on reading. A field whose read fails keeps its
    // value.
    int16_t storedOctaves = 0;
    if (stream.ReadInt(storedOctaves)) octaves = storedOctaves;
    float* floats[4] = {&omega, &lambda, &frequency, &phase};
    float f;
    for (float* field : floats) {
        if (stream.ReadFloat(f)) *field = f;
    }
    double d;
    for (int i = 0; i < 3; ++i) {
        if (stream.ReadDouble(d)) turbulence[i] = d;
    }
    return !stream.HasError();
}

void NormalTurbulence::Save(DataFile& stream) const {
    // Clamped before narrowing: 40000 octaves are stored as 32767, where a plain cast would give
    // -25536.
    int32_t o = octaves < -32768 ? -32768 : octaves > 32767 ? 32767 : octaves;
    stream.WriteInt(static_cast<int16_t>(o));
    const float floats[4] = {omega, lambda, frequency, phase};
    for (float f : floats) stream.WriteFloat(f);
    for (int i = 0; i < 3; ++i) stream.WriteDouble(turbulence[i]);
}

// ---- Reliefs --------------------------------------------------------------------------

Normal* Normal::Copy() const {
    // Copies a plain relief; BumpMapNormal has its own Copy, since this one would drop the image
    // settings. Null when memory runs out.
    return new (std::nothrow) Normal(*this);
}

bool Normal::HasTurbulence() const {
    return true;
}

// SaveCommon writes the kind byte first, but it is not read here: the caller must have taken it
// from the stream already, or every later field would be read one byte off.
bool Normal::LoadCommon(DataFile& stream) {
    float f;
    if (stream.ReadFloat(f)) amount = f;
    turbulence.Load(stream);
    Vector* vectors[3] = {&scale, &rotate, &translate};
    double d;
    for (Vector* v : vectors) {
        for (int i = 0; i < 3; ++i) {
            if (stream.ReadDouble(d)) (*v)[i] = d;
        }
    }
    return !stream.HasError();
}

void Normal::SaveCommon(DataFile& stream) const {
    stream.WriteByte(GetKind());
    stream.WriteFloat(amount);
    turbulence.Save(stream);
    const Vector* vectors[3] = {&scale, &rotate, &translate};
    for (const Vector* v : vectors) {
        for (int i = 0; i < 3; ++i) stream.WriteDouble((*v)[i]);
    }
}

bool Normal::Load(DataFile& stream) {
    return LoadCommon(stream);
}

bool Normal::Save(DataFile& stream) const {
    SaveCommon(stream);
    return !stream.HasError();
}

// Turbulence values are compared with the defaults, transforms with the identity. Scale, rotate
// and translate must stay in this order, because POV-Ray applies transforms in the order they are
// written.
void Normal::WritePOVModifiers(int i, const Normal& d, std::FILE* file) const {
    if (GetKind() == kSmooth) return;
    const NormalTurbulence& t = turbulence;
    const NormalTurbulence& dt = d.turbulence;
    if (t.GetTurbulence() != dt.GetTurbulence()) ExportFprintf(file, "%*cturbulence %.3f\n", i, ' ', t.GetTurbulence());
    if (t.GetOctaves() != dt.GetOctaves()) ExportFprintf(file, "%*coctaves %d\n", i, ' ', t.GetOctaves());
    if (t.GetOmega() != dt.GetOmega()) ExportFprintf(file, "%*comega %.3f\n", i, ' ', t.GetOmega());
    if (t.GetLambda() != dt.GetLambda()) ExportFprintf(file, "%*clambda %.3f\n", i, ' ', t.GetLambda());
    if (!IsUnit(scale)) {
        // Three equal factors shorten to a single number: <2, 2, 2> is written as 2.0000.
        if (scale.x == scale.y && scale.x == scale.z) {
            ExportFprintf(file, "%*cscale     %.4f\n", i, ' ', scale.x);
        } else {
            ExportFprintf(file, "%*cscale     <%.4f, %.4f, %.4f>\n", i, ' ', scale.x, scale.y, scale.z);
        }
    }
    if (!IsZero(rotate)) {
        ExportFprintf(file, "%*crotate    <%.4f, %.4f, %.4f>\n", i, ' ', rotate.x, rotate.y, rotate.z);
    }
    if (!IsZero(translate)) {
        ExportFprintf(file, "%*ctranslate <%.4f, %.4f, %.4f>\n", i, ' ', translate.x, translate.y, translate.z);
    }
}

bool Normal::WritePOV(int i, const Normal& d, std::FILE* file) const {
    if (kind == kSmooth) return true;
    // One print gives two lines, the pattern two columns deeper. The amount is written even when
    // it equals the default.
    ExportFprintf(file, "%*cnormal {\n%*c%s %.4f\n", i, ' ', i + 2, ' ', NormalKindKeyword(kind), amount);
    // Frequency and phase are written for the two wave patterns and no others, which is why they
    // are kept out of the shared modifiers.
    if (kind == kRipples || kind == kWaves) {
        if (turbulence.GetFrequency() != d.turbulence.GetFrequency()) {
            ExportFprintf(file, "%*cfrequency %.3f\n", i + 2, ' ', turbulence.GetFrequency());
        }
        if (turbulence.GetPhase() != d.turbulence.GetPhase()) {
            ExportFprintf(file, "%*cphase %.3f\n", i + 2, ' ', turbulence.GetPhase());
        }
    }
    WritePOVModifiers(i + 2, d, file);
    ExportFprintf(file, "%*c}\n", i, ' ');
    return true;
}

// Each kind except the smooth one becomes the same noise expression; the pattern's name, rotation
// and translation do not appear in it.
bool Normal::WritePolyray(int i, const Normal&, std::FILE* file) const {
    if (kind == kSmooth) return true;
    char term[1024] = "P";
    // Stretching a pattern by s means sampling it at the point divided by s, hence the
    // reciprocals: scale <2, 1, 1> gives <0.500000, 1.000000, 1.000000>. With a component of 0
    // there is no reciprocal, and the plain P stays.
    if (!IsUnit(scale) && scale.x != 0 && scale.y != 0 && scale.z != 0) {
        ExportSnprintf(term, sizeof term, "P ^ <%.6f, %.6f, %.6f>\n", 1 / scale.x, 1 / scale.y, 1 / scale.z);
    }
    ExportFprintf(file, "%*cnormal N + %.4f * (dnoise(%s,<%.4f,%.4f,%d>) - <0.5, 0.5, 0.5>)\n", i, ' ', amount, term,
                  turbulence.GetLambda(), turbulence.GetOmega(), turbulence.GetOctaves());
    return true;
}

// ---- Bump map ------------------------------------------------------------------------

BumpMapNormal::BumpMapNormal(const Normal* defaults) : Normal(kBumpMap) {
    // Without defaults the members keep their initial values. With them the shared settings are
    // taken over, but the kind stays kBumpMap and the image settings are untouched.
    if (!defaults) return;
    turbulence = defaults->GetTurbulenceParams();
    scale = defaults->GetScale();
    rotate = defaults->GetRotate();
    translate = defaults->GetTranslate();
    amount = defaults->GetAmount();
}

Normal* BumpMapNormal::Copy() const {
    return new (std::nothrow) BumpMapNormal(*this);
}

bool BumpMapNormal::Load(DataFile& stream) {
    LoadCommon(stream);
    char name[DataFile::kStrnSize] = "";
    // An empty name is held as null, and Save turns null back into an empty string, so a relief
    // without an image survives the round trip.
    if (stream.ReadStrn(name)) fileName = name[0] ? name : nullptr;
    uint8_t byte;
    // The bytes are taken as signed: a stored 255 becomes -1, and the cast in Save turns it back
    // into 255.
    if (stream.ReadByte(byte)) mapType = static_cast<int8_t>(byte);
    if (stream.ReadByte(byte)) interpolate = static_cast<int8_t>(byte);
    if (stream.ReadByte(byte)) once = byte;
    if (stream.ReadByte(byte)) useIndex = byte;
    return !stream.HasError();
}

bool BumpMapNormal::Save(DataFile& stream) const {
    SaveCommon(stream);
    const char* name = fileName.GetText();
    stream.WriteStrn(name ? name : "");
    stream.WriteByte(static_cast<uint8_t>(mapType));
    stream.WriteByte(static_cast<uint8_t>(interpolate));
    stream.WriteByte(once);
    stream.WriteByte(useIndex);
    return !stream.HasError();
}

bool BumpMapNormal::WritePOV(int i, const Normal& d, std::FILE* file) const {
    const char* name = fileName.GetText();
    // Ends with the indent of the next line, so the format word and file name printed next land in
    // the right column.
    ExportFprintf(file, "%*cnormal {\n%*cbump_map {\n%*c", i, ' ', i + 2, ' ', i + 4, ' ');
    ExportFprintf(file, "%s\"%s\"\n", ImageFormatWord(name), ExportImageName(name));
    ExportFprintf(file, "%*cbump_size %.3f\n", i + 4, ' ', amount);
    ExportFprintf(file, useIndex ? "%*cuse_index\n" : "%*cuse_color\n", i + 4, ' ');
    if (once) ExportFprintf(file, "%*conce\n", i + 4, ' ');
    ExportFprintf(file, "%*cmap_type %d  // %s\n", i + 4, ' ', mapType, MaterialMapTypeName(mapType));
    if (interpolate != 0) {
        ExportFprintf(file, "%*cinterpolate %d  // %s\n", i + 4, ' ', interpolate, InterpolateName(interpolate));
    }
    // Closes bump_map before the modifiers, which belong to the enclosing normal block.
    ExportFprintf(file, "%*c}\n", i + 2, ' ');
    WritePOVModifiers(i + 2, d, file);
    // The mirror and quarter turn come after the relief's own transforms and so act on their
    // result; the turn about x carries the map's Y axis to Z. Both branches close the normal
    // block.
    if (mapType == kSpherical || mapType == kCylindrical) {
        ExportFprintf(file, "%*cscale <-1,1,1> rotate 90*x // align properly along +Z\n%*c}\n", i + 2, ' ', i, ' ');
    } else {
        ExportFprintf(file, "%*c}\n", i, ' ');
    }
    return true;
}

bool BumpMapNormal::WritePolyray(int i, const Normal&, std::FILE* file) const {
    const char* name = fileName.GetText();
    // The text around the name takes 11 characters and the terminator one, so a name of kMaxPath
    // characters still fits.
    char a[dos::kMaxPath + 16];
    std::snprintf(a, sizeof a, "image(\"%s\"), ", ExportImageName(name));
    char b[48];
    ExportSnprintf(b, sizeof b, ", %.5f", amount);
    switch (mapType) {
        // The planar map works the scale into its coordinates: scale.x = 4 gives x*0.250000. The z
        // scale plays no part, since the image lies in x and y.
        case kPlanar: {
            // A zero scale component leaves its coordinate as it is, as the
            // relief writer does.
            char x[400] = "x";
            char y[400] = "y";
            if (scale.x != 0) ExportSnprintf(x, sizeof x, "x*%.6f", 1 / scale.x);
            if (scale.y != 0) ExportSnprintf(y, sizeof y, "y*%.6f", 1 / scale.y);
            ExportFprintf(file, "%*cnormal planar_bumpmap(%s <%s,0,%s>%s )\n", i, ' ', a, x, y, b);
            break;
        }
        // The axes are exchanged so that the map stands along Z: the point (0, 0, 1) is looked up
        // as <0, 1, 0>. The scale is not used here or in the two cases below.
        case kSpherical: ExportFprintf(file, "%*cnormal spherical_bumpmap(%s <-x,z,-y>%s )\n", i, ' ', a, b); break;
        case kCylindrical:
            ExportFprintf(file, "%*cnormal cylindrical_bumpmap(%s <-x,z,-y>%s )\n", i, ' ', a, b);
            break;
        // Written as a cylindrical map, with a remark in the scene text that says so.
        case kToroidal:
            ExportFprintf(file, "%*cnormal cylindrical_bumpmap(%s <-x,z,-y>%s )  // Toroidal projection not supported.\n",
                          i, ' ', a, b);
            break;
        // Any other map type writes no line, and the method still answers true.
        default: break;
    }
    return true;
}
