/*
 * Copies, stores, loads and exports pigments: solid, checker, hexagon, colour-map patterns and
 * image maps. Each Save writes a class byte first and Load starts behind it, so the caller must
 * read that byte to choose the class. Both sides keep one field order: transform, turbulence where
 * the class has it, then the class's own data. Failed reads leave the old values and are gathered
 * in the stream's error state, which the loaders test at the end. The POV-Ray writers emit their
 * own part and hand over to WritePOVModifiers, which compares the turbulence settings with a
 * defaults pigment.
 */
#include "scene/texture/Pigment.h"

#include <cstring>
#include <new>

#include "scene/export/ExportState.h"
#include "core/DataFile.h"

// The row is the kind number that PatternPigment also stores in files, so rows must not be moved.
// The first and last stay empty because those kinds have no keyword, and a keyword may have 11
// characters at most to leave room for the terminator.
const char PigmentKindNamesPOV[17][12] = {
    "",      "checker", "hexagon", "wood",  "marble",  "granite",    "bozo",       "spotted",    "agate",
    "radial", "leopard", "onion",  "mandel", "gradient x", "gradient y", "gradient z", "",
};

const char MaterialMapTypeNames[6][12] = {"Planar", "Spherical", "Cylindrical", "Res1", "Res2", "Toroidal"};

const char InterpolateNames[5][20] = {"None", "Reserved", "Bilinear (2)", "Reserved", "Normalized (4)"};

const char* PigmentKindKeyword(int kind) {
    // Load accepts any byte as kind, so the range test is needed: 200 gives empty text instead of
    // a read past the table.
    return kind >= 0 && kind < 17 ? PigmentKindNamesPOV[kind] : "";
}

const char* MaterialMapTypeName(int mapType) {
    return mapType >= 0 && mapType < 6 ? MaterialMapTypeNames[mapType] : "";
}

const char* InterpolateName(int interpolate) {
    return interpolate >= 0 && interpolate < 5 ? InterpolateNames[interpolate] : "";
}

// The blank at the end of each word belongs to the output, because WritePOV puts the quoted name
// right behind it. A null name, a missing extension and an unlisted one all give the gif word with
// a remark, so the scene still has a format keyword.
const char* ImageFormatWord(const char* fileName) {
    const char* ext = fileName ? GetExtension(fileName) : nullptr;
    if (ext) {
        if (EqualIgnoreCase(ext, "GIF")) return "gif ";
        if (EqualIgnoreCase(ext, "TGA")) return "tga ";
        if (EqualIgnoreCase(ext, "IFF")) return "iff ";
    }
    return "gif /* unknown extension */ ";
}

namespace {

const char* TextOrEmpty(const char* text) {
    return text ? text : "";
}

bool IsUnit(const Vector& v) {
    return v.x == 1 && v.y == 1 && v.z == 1;
}

bool IsZero(const Vector& v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// A record count or colour index read as int16 must not be negative.
bool Refuse(DataFile& stream) {
    stream.SetError(DataFile::kBadTextureRecord);
    return false;
}

}  // namespace

// ---- Turbulence block ----------------------------------------------------------------

bool PigmentTurbulence::Load(DataFile& stream) {
    int16_t storedOctaves = 0;
    if (stream.ReadInt(storedOctaves)) octaves = storedOctaves;
    // The array fixes the file order and must list the same eight as Save does. The reserved
    // values are kept so that a file loaded and saved again does not lose them.
    float* floats[8] = {&omega, &lambda, &frequency, &phase,
                        &reserved.red, &reserved.green, &reserved.blue, &reserved.filter};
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

void PigmentTurbulence::Save(DataFile& stream) const {
    // Without the limits the cast would wrap: 40000 would be stored as -25536 and not as 32767.
    int32_t o = octaves < -32768 ? -32768 : octaves > 32767 ? 32767 : octaves;
    stream.WriteInt(static_cast<int16_t>(o));
    const float floats[8] = {omega, lambda, frequency, phase,
                             reserved.red, reserved.green, reserved.blue, reserved.filter};
    for (float f : floats) stream.WriteFloat(f);
    for (int i = 0; i < 3; ++i) stream.WriteDouble(turbulence[i]);
}

// ---- Base ------------------------------------------------------------------------------

Pigment::Pigment(const Pigment* defaults) {
    // Only the shared settings are taken over, so a new pigment made from defaults keeps the
    // colours of its own class.
    if (!defaults) return;
    turbulence = defaults->turbulence;
    scale = defaults->scale;
    rotate = defaults->rotate;
    translate = defaults->translate;
}

bool Pigment::HasTurbulence() const {
    return true;
}

PatternPigment* Pigment::AsPattern() {
    return nullptr;
}

// Nine doubles: x, y, z of scale, then rotate, then translate. The derived loaders drop the
// result, because the stream remembers the error and they ask it at the end.
bool Pigment::LoadBase(DataFile& stream) {
    Vector* vectors[3] = {&scale, &rotate, &translate};
    double d;
    for (Vector* v : vectors) {
        for (int i = 0; i < 3; ++i) {
            if (stream.ReadDouble(d)) (*v)[i] = d;
        }
    }
    return !stream.HasError();
}

void Pigment::SaveBase(DataFile& stream) const {
    const Vector* vectors[3] = {&scale, &rotate, &translate};
    for (const Vector* v : vectors) {
        for (int i = 0; i < 3; ++i) stream.WriteDouble((*v)[i]);
    }
}

void Pigment::WriteTransformLines(int i, std::FILE* file) const {
    // %*c with a blank prints that blank right-aligned in i columns, which makes the indent; i = 0
    // still gives one. Scale, rotate and translate must stay in this order, since POV-Ray applies
    // transforms as they are written. The tests are exact, so a scale of 1.00001 is written
    // although it prints as 1.0000.
    if (!IsUnit(scale)) ExportFprintf(file, "%*cscale     <%.4f, %.4f, %.4f>\n", i, ' ', scale.x, scale.y, scale.z);
    if (!IsZero(rotate)) {
        ExportFprintf(file, "%*crotate    <%.4f, %.4f, %.4f>\n", i, ' ', rotate.x, rotate.y, rotate.z);
    }
    if (!IsZero(translate)) {
        ExportFprintf(file, "%*ctranslate <%.4f, %.4f, %.4f>\n", i, ' ', translate.x, translate.y, translate.z);
    }
}

void Pigment::WritePOVModifiers(int i, const Pigment& d, std::FILE* file) const {
    if (GetKind() == kSolid) return;
    const PigmentTurbulence& t = turbulence;
    const PigmentTurbulence& dt = d.turbulence;
    // Agate is left out because PatternPigment::WritePOV writes its turbulence itself, as
    // agate_turb.
    if (GetKind() != kAgate && t.GetTurbulence() != dt.GetTurbulence()) {
        ExportFprintf(file, "%*cturbulence %.3f\n", i, ' ', t.GetTurbulence());
    }
    if (t.GetOctaves() != dt.GetOctaves()) ExportFprintf(file, "%*coctaves %d\n", i, ' ', t.GetOctaves());
    if (t.GetOmega() != dt.GetOmega()) ExportFprintf(file, "%*comega %.3f\n", i, ' ', t.GetOmega());
    if (t.GetLambda() != dt.GetLambda()) ExportFprintf(file, "%*clambda %.3f\n", i, ' ', t.GetLambda());
    if (t.GetFrequency() != dt.GetFrequency()) {
        ExportFprintf(file, "%*cfrequency %.3f\n", i, ' ', t.GetFrequency());
    }
    if (t.GetPhase() != dt.GetPhase()) ExportFprintf(file, "%*cphase %.3f\n", i, ' ', t.GetPhase());
    // The transform is measured against the neutral values and not against d, so a changed default
    // transform does not suppress it.
    WriteTransformLines(i, file);
}

void Pigment::WriteTransform(int i, const Pigment&, std::FILE* file) const {
    if (GetKind() == kSolid) return;
    WriteTransformLines(i, file);
}

// ---- Solid colour ----------------------------------------------------------------------

Pigment* SolidPigment::Copy() const {
    return new (std::nothrow) SolidPigment(*this);
}

bool SolidPigment::HasTurbulence() const {
    return false;
}

bool SolidPigment::Save(DataFile& stream) const {
    // No turbulence block follows the transform, in line with HasTurbulence; Load has to leave it
    // out as well.
    stream.WriteByte(kSolidClass);
    SaveBase(stream);
    color.Save(stream);
    return !stream.HasError();
}

bool SolidPigment::Load(DataFile& stream) {
    LoadBase(stream);
    color.Load(stream);
    return !stream.HasError();
}

bool SolidPigment::WritePOV(int i, const Pigment& d, std::FILE* file) const {
    ExportFprintf(file, "%*cpigment {\n%*c  ", i, ' ', i, ' ');
    WritePOVColor(file, color);
    std::fputs("\n", file);
    WritePOVModifiers(i + 2, d, file);
    ExportFprintf(file, "%*c}\n", i, ' ');
    return true;
}

bool SolidPigment::WritePolyray(int i, const Pigment&, std::FILE* file) const {
    ExportFprintf(file, "%*c", i, ' ');
    WritePolyrayColor(file, color);
    std::fputs("\n", file);
    return true;
}

// ---- Checker ------------------------------------------------------------------------------

CheckerPigment::CheckerPigment() : color2(RGBF(1, 1, 1, 0)) {}

CheckerPigment::CheckerPigment(const Pigment* defaults) : Pigment(defaults), color2(RGBF(1, 1, 1, 0)) {}

CheckerPigment& CheckerPigment::operator=(const CheckerPigment& other) {
    // A handwritten assignment does not include the base by itself; without this call transform
    // and turbulence would stay behind.
    Pigment::operator=(other);
    color1 = other.color1;
    color2 = other.color2;
    return *this;
}

Pigment* CheckerPigment::Copy() const {
    return new (std::nothrow) CheckerPigment(*this);
}

bool CheckerPigment::Save(DataFile& stream) const {
    stream.WriteByte(kCheckerClass);
    SaveBase(stream);
    turbulence.Save(stream);
    color1.Save(stream);
    color2.Save(stream);
    return !stream.HasError();
}

bool CheckerPigment::Load(DataFile& stream) {
    currentIndex = 1;
    LoadBase(stream);
    turbulence.Load(stream);
    color1.Load(stream);
    color2.Load(stream);
    return !stream.HasError();
}

bool CheckerPigment::WritePOV(int i, const Pigment& d, std::FILE* file) const {
    ExportFprintf(file, "%*cpigment {\n%*c  checker\n%*c    ", i, ' ', i, ' ', i, ' ');
    WritePOVColor(file, color1);
    ExportFprintf(file, "\n%*c    ", i, ' ');
    WritePOVColor(file, color2);
    std::fputs("\n", file);
    WritePOVModifiers(i + 4, d, file);
    ExportFprintf(file, "%*c}\n", i, ' ');
    return true;
}

bool CheckerPigment::WritePolyray(int, const Pigment&, std::FILE*) const {
    return true;
}

// ---- Hexagon ------------------------------------------------------------------------------

HexagonPigment::HexagonPigment() {
    SetDefaultColors();
}

HexagonPigment::HexagonPigment(const Pigment* defaults) : Pigment(defaults) {
    SetDefaultColors();
}

void HexagonPigment::SetDefaultColors() {
    color2 = Color(RGBF(0.5f, 0.5f, 0.5f, 0));
    color3 = Color(RGBF(1, 1, 1, 0));
}

HexagonPigment& HexagonPigment::operator=(const HexagonPigment& other) {
    Pigment::operator=(other);
    color1 = other.color1;
    color2 = other.color2;
    color3 = other.color3;
    return *this;
}

// Any index other than 1 or 2 gives the third colour, so the result is never null, unlike in
// PatternPigment.
Color* HexagonPigment::GetCurrentColor() {
    if (currentIndex == 1) return &color1;
    if (currentIndex == 2) return &color2;
    return &color3;
}

Pigment* HexagonPigment::Copy() const {
    return new (std::nothrow) HexagonPigment(*this);
}

bool HexagonPigment::Save(DataFile& stream) const {
    stream.WriteByte(kHexagonClass);
    SaveBase(stream);
    turbulence.Save(stream);
    color1.Save(stream);
    color2.Save(stream);
    color3.Save(stream);
    return !stream.HasError();
}

bool HexagonPigment::Load(DataFile& stream) {
    currentIndex = 1;
    LoadBase(stream);
    turbulence.Load(stream);
    color1.Load(stream);
    color2.Load(stream);
    color3.Load(stream);
    return !stream.HasError();
}

bool HexagonPigment::WritePOV(int i, const Pigment& d, std::FILE* file) const {
    ExportFprintf(file, "%*cpigment {\n%*chexagon\n%*c", i, ' ', i + 2, ' ', i + 4, ' ');
    WritePOVColor(file, color1);
    ExportFprintf(file, "\n%*c", i + 4, ' ');
    WritePOVColor(file, color2);
    ExportFprintf(file, "\n%*c", i + 4, ' ');
    WritePOVColor(file, color3);
    std::fputs("\n", file);
    WritePOVModifiers(i + 4, d, file);
    // Written last, so that POV-Ray applies the turn after the modifiers above. It stands the
    // hexagon pattern, which POV-Ray lays out in the x-z plane, up in the x-y plane.
    ExportFprintf(file, "%*crotate -90*x\n%*c}\n", i + 2, ' ', i, ' ');
    return true;
}

bool HexagonPigment::WritePolyray(int, const Pigment&, std::FILE*) const {
    return true;
}

// ---- Patterns ------------------------------------------------------------------------------

Pigment* PatternPigment::Copy() const {
    return new (std::nothrow) PatternPigment(*this);
}

Color* PatternPigment::GetCurrentColor() {
    ColorMapEntry* entry = colorMap.GetNth(currentIndex);
    return entry ? &entry->GetColor() : nullptr;
}

bool PatternPigment::Save(DataFile& stream) const {
    stream.WriteByte(kPatternClass);
    SaveBase(stream);
    turbulence.Save(stream);
    stream.WriteByte(kind);
    colorMap.Save(stream);
    if (kind == kMandel) {
        // The iteration count is stored for mandel alone and in 16 bits, so 50000 is cut to 32767.
        // Being the last field, it leaves the records of the other kinds unchanged.
        int32_t n = mandelIterations < -32768 ? -32768 : mandelIterations > 32767 ? 32767 : mandelIterations;
        stream.WriteInt(static_cast<int16_t>(n));
    }
    return !stream.HasError();
}

bool PatternPigment::Load(DataFile& stream) {
    currentIndex = 1;
    LoadBase(stream);
    turbulence.Load(stream);
    uint8_t byte;
    if (stream.ReadByte(byte)) kind = byte;
    // The only read here that ends the loading early: after a broken colour map the place of the
    // iteration count is unknown.
    if (!colorMap.Load(stream)) return false;
    if (kind == kMandel) {
        int16_t n;
        if (stream.ReadInt(n)) mandelIterations = n;
    }
    return !stream.HasError();
}

bool PatternPigment::WritePOV(int i, const Pigment& d, std::FILE* file) const {
    ExportFprintf(file, "%*cpigment {\n%*c%s", i, ' ', i + 2, ' ', PigmentKindKeyword(kind));
    if (kind == kMandel) ExportFprintf(file, " %d", mandelIterations);
    std::fputs("\n", file);
    if (kind == kAgate && turbulence.GetTurbulence() != d.GetTurbulenceParams().GetTurbulence()) {
        ExportFprintf(file, "%*cagate_turb %.4f\n", i + 2, ' ', turbulence.GetTurbulence());
    }
    ExportFprintf(file, "%*ccolor_map {\n", i + 2, ' ');
    for (const ColorMapEntry* e = colorMap.GetFirst(); e; e = colorMap.GetNext(e)) {
        ExportFprintf(file, "%*c[ %.3f  ", i + 4, ' ', e->GetPosition());
        WritePOVColor(file, e->GetColor());
        std::fputs(" ]\n", file);
    }
    ExportFprintf(file, "%*c}\n", i + 2, ' ');
    WritePOVModifiers(i + 2, d, file);
    // POV-Ray winds radial around y; the turn moves it to z, the axis that the Polyray formula
    // below uses too.
    if (kind == kRadial) {
        ExportFprintf(file, "%*crotate -90*x\n%*c}\n", i + 2, ' ', i, ' ');
    } else {
        ExportFprintf(file, "%*c}\n", i, ' ');
    }
    return true;
}

bool PatternPigment::WritePolyray(int i, const Pigment&, std::FILE* file) const {
    ExportFprintf(file, "%*ccolor color_map(\n", i, ' ');
    for (const ColorMapEntry* e = colorMap.GetFirst(); e; e = colorMap.GetNext(e)) {
        // Polyray wants ranges and POV-Ray points, so neighbours are paired: entries at 0, 0.4 and
        // 1 give 0 to 0.4 and 0.4 to 1. The last entry has no partner and ends the loop, and a map
        // with a single entry gives no range at all.
        const ColorMapEntry* f = colorMap.GetNext(e);
        if (!f) break;
        ExportFprintf(file, "%*c[ %.3f, %.3f,  ", i + 2, ' ', e->GetPosition(), f->GetPosition());
        WritePolyrayColorPair(file, e->GetColor(), f->GetColor());
        std::fputs(" ]\n", file);
    }
    ExportFprintf(file, "%*c)\n", i, ' ');

    // Collects frequency and phase for the ramp formulas: 2 and 0.5 give *2.0000+0.5000, and the x
    // gradient becomes ramp(x*2.0000+0.5000). With 1 and 0 it stays blank. Only onion and the
    // three gradients use it.
    char suffix[128] = "";
    size_t used = 0;
    if (turbulence.GetFrequency() != 1.0f) {
        int n = ExportSnprintf(suffix, sizeof suffix, "*%.4f", turbulence.GetFrequency());
        // A formatted print may report the length it wanted rather than what it wrote. Falling
        // back on strlen keeps used inside the buffer, so that the remaining size below cannot
        // wrap around.
        used = n > 0 && static_cast<size_t>(n) < sizeof suffix ? static_cast<size_t>(n) : std::strlen(suffix);
    }
    if (turbulence.GetPhase() != 0.0f) {
        ExportSnprintf(suffix + used, sizeof suffix - used, "+%.4f", turbulence.GetPhase());
    }

    switch (kind) {
        case kWood: ExportFprintf(file, "%*c[sawtooth(sqrt(x^2+y^2))]\n", i, ' '); break;
        case kMarble: ExportFprintf(file, "%*c[sawtooth(x + 3 * fnoise(P, 5))]\n", i, ' '); break;
        case kGranite: ExportFprintf(file, "%*c[fnoise(7*P, 5)]\n", i, ' '); break;
        case kBozo: ExportFprintf(file, "%*c[fnoise(P, 1)]\n", i, ' '); break;
        case kSpotted: ExportFprintf(file, "%*c[fnoise(P, 1)] // Spotted simulated by Bozo\n", i, ' '); break;
        case kAgate:
            // The sine runs from -1 to 1; adding 1 and halving brings it to 0 to 1, the span of
            // the colour map.
            ExportFprintf(file, "%*c[((sin(6.2832*(1.1*z+2.6*fnoise(P,<2.8,0.5,4>)))+1)/2)^0.77]\n", i, ' ');
            break;
        // atan2 covers -pi to pi; dividing by 6.2832 and adding 0.5 gives one pass through the map
        // per turn.
        case kRadial: ExportFprintf(file, "%*c[0.5+atan2(y,-x)/6.2832]\n", i, ' '); break;
        case kLeopard: ExportFprintf(file, "%*c[((sin(x)+sin(y)+sin(z))/3)^2]\n", i, ' '); break;
        case kOnion: ExportFprintf(file, "%*c[ramp(|P|%s)]\n", i, ' ', suffix); break;
        case kMandel: ExportFprintf(file, "%*c[fmod(|P|, 1)] // Cannot simulate mandel\n", i, ' '); break;
        case kGradientX: ExportFprintf(file, "%*c[ramp(x%s)]\n", i, ' ', suffix); break;
        case kGradientY: ExportFprintf(file, "%*c[ramp(y%s)]\n", i, ' ', suffix); break;
        case kGradientZ: ExportFprintf(file, "%*c[ramp(z%s)]\n", i, ' ', suffix); break;
        default: break;
    }

    float t = turbulence.GetTurbulence();
    if (t != 0) {
        // Adds up the strength of the octaves, each omega times the one before. Omega 0.5 and 3
        // octaves give 1 + 0.5 + 0.25 = 1.75, so turbulence 0.4 is written as 0.7. With one octave
        // or fewer the loop does not run and the factor is 1.
        double sum = 1.0;
        double p = turbulence.GetOmega();
        for (int32_t k = 1; k < turbulence.GetOctaves(); ++k) {
            sum += p;
            p *= turbulence.GetOmega();
        }
        ExportFprintf(file, "%*cposition P + %.6f * dnoise(P,<%.4f,%.4f,%d>)\n", i, ' ', t * sum,
                      turbulence.GetLambda(), turbulence.GetOmega(), turbulence.GetOctaves());
    }
    return true;
}

// ---- Image map ----------------------------------------------------------------------------

ImageMapPigment::ImageMapPigment(const ImageMapPigment& other)
    : Pigment(other),
      fileName(other.fileName),
      mapType(other.mapType),
      interpolate(other.interpolate),
      once(other.once),
      useFilter(other.useFilter),
      filterAll(other.filterAll),
      filterAllValue(other.filterAllValue) {
    // The list holds nodes that the pigment deletes itself, so the copy needs nodes of its own and
    // cannot share them.
    CopyFilters(other);
}

ImageMapPigment& ImageMapPigment::operator=(const ImageMapPigment& other) {
    // Needed because ClearFilters below would otherwise empty the very list that is to be copied.
    if (this == &other) return *this;
    Pigment::operator=(other);
    fileName = other.fileName;
    mapType = other.mapType;
    interpolate = other.interpolate;
    once = other.once;
    useFilter = other.useFilter;
    filterAll = other.filterAll;
    filterAllValue = other.filterAllValue;
    ClearFilters();
    CopyFilters(other);
    return *this;
}

void ImageMapPigment::CopyFilters(const ImageMapPigment& other) {
    for (ListNode* n = other.filters.GetFirst(); n; n = other.filters.GetNext(n)) {
        const auto* f = static_cast<const ImageFilter*>(n);
        auto* copy = new (std::nothrow) ImageFilter(f->GetIndex(), f->GetFilter());
        if (copy && !filters.Append(copy)) delete copy;
    }
}

// Fetches the head anew each round, so no deleted node is used to find the next one; the loop
// relies on Delete taking the node out of the list.
void ImageMapPigment::ClearFilters() {
    while (ListNode* n = filters.GetFirst()) filters.Delete(n);
}

// Switching on also sets useFilter, without which WritePOV skips all filters. Switching off leaves
// useFilter alone, so the single entries apply again.
void ImageMapPigment::SetFilterAll(bool value) {
    filterAll = value ? 1 : 0;
    if (value) useFilter = 1;
}

void ImageMapPigment::SetFilterAllValue(float value) {
    filterAllValue = value;
    filterAll = 1;
    useFilter = 1;
}

Pigment* ImageMapPigment::Copy() const {
    return new (std::nothrow) ImageMapPigment(*this);
}

bool ImageMapPigment::Save(DataFile& stream) const {
    stream.WriteByte(kImageMapClass);
    SaveBase(stream);
    turbulence.Save(stream);
    stream.WriteStrn(TextOrEmpty(fileName.GetText()));
    stream.WriteInt(static_cast<int16_t>(mapType));
    stream.WriteInt(static_cast<int16_t>(interpolate));
    stream.WriteByte(once);
    stream.WriteByte(useFilter);
    stream.WriteByte(filterAll);
    stream.WriteFloat(filterAllValue);
    // The count is limited to what int16 holds and the loop stops at the same number, so count and
    // entries agree for the reader.
    int count = filters.GetCount() > 0x7FFF ? 0x7FFF : filters.GetCount();
    stream.WriteInt(static_cast<int16_t>(count));
    ListNode* n = filters.GetFirst();
    for (int k = 0; k < count && n; ++k, n = filters.GetNext(n)) {
        const auto* f = static_cast<const ImageFilter*>(n);
        stream.WriteInt(static_cast<int16_t>(f->GetIndex()));
        stream.WriteFloat(f->GetFilter());
    }
    return !stream.HasError();
}

// The filters read are appended to the list as it stands, so the object should be a fresh one.
bool ImageMapPigment::Load(DataFile& stream) {
    LoadBase(stream);
    turbulence.Load(stream);
    char name[DataFile::kStrnSize] = "";
    // A blank name is turned into none, the reverse of TextOrEmpty in Save, so an unset name
    // survives saving and loading.
    if (stream.ReadStrn(name)) fileName = name[0] ? name : nullptr;
    int16_t word;
    if (stream.ReadInt(word)) mapType = word;
    if (stream.ReadInt(word)) interpolate = word;
    uint8_t byte;
    if (stream.ReadByte(byte)) once = byte;
    if (stream.ReadByte(byte)) useFilter = byte;
    if (stream.ReadByte(byte)) filterAll = byte;
    float f;
    if (stream.ReadFloat(f)) filterAllValue = f;
    int16_t count = 0;
    if (!stream.ReadInt(count)) return false;
    if (count < 0) return Refuse(stream);
    for (int k = 0; k < count && !stream.HasError(); ++k) {
        int16_t index = 0;
        float value = 0;
        if (!stream.ReadInt(index) || !stream.ReadFloat(value)) break;
        if (index < 0) return Refuse(stream);
        auto* filter = new (std::nothrow) ImageFilter(index, value);
        if (!filter) {
            stream.SetError(DataFile::kOutOfMemory);
            break;
        }
        if (!filters.Append(filter)) delete filter;
    }
    return !stream.HasError();
}

bool ImageMapPigment::WritePOV(int i, const Pigment& d, std::FILE* file) const {
    const char* name = TextOrEmpty(fileName.GetText());
    ExportFprintf(file, "%*cpigment {\n%*cimage_map {\n%*c", i, ' ', i + 2, ' ', i + 4, ' ');
    ExportFprintf(file, "%s\"%s\"\n", ImageFormatWord(fileName.GetText()), ExportImageName(name));
    if (once) ExportFprintf(file, "%*conce\n", i + 4, ' ');
    ExportFprintf(file, "%*cmap_type %d  // %s\n", i + 4, ' ', mapType, MaterialMapTypeName(mapType));
    if (useFilter) {
        // The overall value takes precedence: entries for single colour indices are written only
        // when it is off. An overall value of 0 gives no line.
        if (filterAll) {
            if (filterAllValue != 0) ExportFprintf(file, "%*cfilter all %.3f\n", i + 4, ' ', filterAllValue);
        } else {
            for (ListNode* n = filters.GetFirst(); n; n = filters.GetNext(n)) {
                const auto* f = static_cast<const ImageFilter*>(n);
                ExportFprintf(file, "%*cfilter %d, %.3f\n", i + 4, ' ', f->GetIndex(), f->GetFilter());
            }
        }
    }
    if (interpolate != 0) {
        ExportFprintf(file, "%*cinterpolate %d  // %s\n", i + 4, ' ', interpolate, InterpolateName(interpolate));
    }
    ExportFprintf(file, "%*c}\n", i + 2, ' ');
    // POV-Ray wraps these two around y; the mirror and turn set the map up along z. In contrast to
    // the hexagon turn this comes before the modifiers, so the user's own transform acts on the
    // aligned map.
    if (mapType == kSpherical || mapType == kCylindrical) {
        ExportFprintf(file, "%*cscale <-1,1,1> rotate 90*x // align properly along +Z\n", i + 2, ' ');
    }
    WritePOVModifiers(i + 2, d, file);
    ExportFprintf(file, "%*c}\n", i, ' ');
    return true;
}

bool ImageMapPigment::WritePolyray(int, const Pigment&, std::FILE*) const {
    return true;
}
