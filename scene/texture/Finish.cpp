/*
 * Stores the surface finish as a fixed sequence of floats and bytes and writes it as text for two
 * raytracers. Load and Save walk the fields in the same order and must change together. The POV
 * writer compares each value with a set of defaults and opens its block through HeldBlock when the
 * first difference turns up. The Polyray writer has no block of its own: it puts its lines
 * straight at the given indent and turns the highlight exponent into an angle with
 * MicrofacetAngle.
 */
#include "scene/texture/Finish.h"

#include <cmath>

#include "scene/export/ExportState.h"
#include "core/DataFile.h"

namespace {

// The block heading goes out with the first line that differs.
class HeldBlock {
public:
    HeldBlock(std::FILE* out, int at) : file(out), indent(at) {}
    // Runs when the writer returns, so the closing brace follows the last line; with no line
    // written there is no brace either.
    ~HeldBlock() {
        if (open) ExportFprintf(file, "%*c}\n", indent, ' ');
    }
    HeldBlock(const HeldBlock&) = delete;
    HeldBlock& operator=(const HeldBlock&) = delete;

    // Called as an argument of the print that needs it, so the heading reaches the file before
    // that print's own text.
    std::FILE* Line() {
        if (!open) ExportFprintf(file, "%*cfinish {\n", indent, ' ');
        open = true;
        return file;
    }

private:
    std::FILE* file;
    int indent;
    bool open = false;
};

}  // namespace

bool Finish::Load(DataFile& stream) {
    // Two groups, because the refraction byte and ior sit between them in the record. Each value
    // goes through a temporary, so a failed read keeps what the field held.
    float* before[5] = {&diffuse, &ambient, &phong, &phongSize, &reflection};
    float* after[4] = {&specular, &roughness, &brilliance, &crand};
    float f;
    uint8_t byte;
    for (float* field : before) {
        if (stream.ReadFloat(f)) *field = f;
    }
    if (stream.ReadByte(byte)) refraction = byte;
    if (stream.ReadFloat(f)) ior = f;
    for (float* field : after) {
        if (stream.ReadFloat(f)) *field = f;
    }
    if (stream.ReadByte(byte)) metallic = byte;
    return !stream.HasError();
}

bool Finish::Save(DataFile& stream) const {
    const float before[5] = {diffuse, ambient, phong, phongSize, reflection};
    const float after[4] = {specular, roughness, brilliance, crand};
    for (float f : before) stream.WriteFloat(f);
    stream.WriteByte(refraction);
    stream.WriteFloat(ior);
    for (float f : after) stream.WriteFloat(f);
    stream.WriteByte(metallic);
    return !stream.HasError();
}

bool Finish::WritePOV(int i, const Finish& d, std::FILE* file) const {
    // Declared before the prints, since its lifetime spans the block; the values stand two columns
    // further in.
    HeldBlock block(file, i);
    int n = i + 2;
    if (diffuse != d.diffuse) ExportFprintf(block.Line(), "%*cdiffuse %.3f\n", n, ' ', diffuse);
    if (ambient != d.ambient) ExportFprintf(block.Line(), "%*cambient %.3f\n", n, ' ', ambient);
    if (phong != d.phong) ExportFprintf(block.Line(), "%*cphong %.3f\n", n, ' ', phong);
    if (phongSize != d.phongSize) ExportFprintf(block.Line(), "%*cphong_size %.3f\n", n, ' ', phongSize);
    if (reflection != d.reflection) ExportFprintf(block.Line(), "%*creflection %.3f\n", n, ' ', reflection);
    if (GetRefraction() != d.GetRefraction()) {
        ExportFprintf(block.Line(), "%*crefraction %d\n", n, ' ', GetRefraction() ? 1 : 0);
    }
    if (ior != d.ior) ExportFprintf(block.Line(), "%*cior %.3f\n", n, ' ', ior);
    if (specular != d.specular) ExportFprintf(block.Line(), "%*cspecular %.3f\n", n, ' ', specular);
    // Roughness must both differ from the default and exceed 0.0001 to be written; a tiny or
    // negative one is left out.
    if (roughness != d.roughness && roughness > 0.0001) {
        ExportFprintf(block.Line(), "%*croughness %.4f\n", n, ' ', roughness);
    }
    if (brilliance != d.brilliance) ExportFprintf(block.Line(), "%*cbrilliance %.3f\n", n, ' ', brilliance);
    if (crand != d.crand) ExportFprintf(block.Line(), "%*ccrand %.3f\n", n, ' ', crand);
    // The keyword carries no value, so it is written just for a finish that has metallic on.
    if (GetMetallic() != d.GetMetallic() && GetMetallic()) ExportFprintf(block.Line(), "%*cmetallic\n", n, ' ');
    return true;
}

bool Finish::WritePolyray(int i, const Finish& d, std::FILE* file) const {
    if (diffuse != d.diffuse) ExportFprintf(file, "%*cdiffuse %.3f\n", i, ' ', diffuse);
    if (ambient != d.ambient) ExportFprintf(file, "%*cambient %.3f\n", i, ' ', ambient);
    if (reflection != d.reflection) ExportFprintf(file, "%*creflection <1,1,1>, %.3f\n", i, ' ', reflection);
    // The index of refraction travels in the transmission line, so it goes out when the refraction
    // switch differs from the default.
    if (GetRefraction() != d.GetRefraction()) {
        ExportFprintf(file, "%*ctransmission <1,1,1>, %d, %.4f\n", i, ' ', GetRefraction() ? 1 : 0, ior);
    }
    // One highlight is written at most, and phong wins over specular. Both are tested against 0
    // and not against the defaults.
    if (phong != 0) {
        ExportFprintf(file, "%*cspecular <1.0, 1.0, 1.0>, %.3f\n", i, ' ', phong);
        ExportFprintf(file, "%*cmicrofacet Phong %.3f\n", i, ' ', MicrofacetAngle(phongSize));
    } else if (specular != 0) {
        ExportFprintf(file, "%*cspecular <1,1,1>, %.3f\n", i, ' ', specular);
        // Keeps the division away from 0. The default roughness 0.005 becomes exponent 200 and an
        // angle of about 2.38; at or below the limit a fixed angle is written.
        if (roughness > 0.0001) {
            ExportFprintf(file, "%*cmicrofacet Cook %.4f\n", i, ' ', MicrofacetAngle(1 / roughness));
        } else {
            ExportFprintf(file, "%*cmicrofacet Cook 0.01\n", i, ' ');
        }
    }
    return true;
}

// Solves cos(a) to the power x = 0.5 for a, then halves it: x = 1 gives 60 degrees and so about
// 30. Zero, negative and very large exponents get fixed small angles.
float Finish::MicrofacetAngle(float x) {
    // Not a number counts as no exponent.
    if (!(x > 0)) return 0.00001f;
    if (x >= 1000.0f) return 0.001f;
    return static_cast<float>(std::acos(std::exp(-std::log(2.0) / x)) * 180.0 * 0.15915507752443825);
}
