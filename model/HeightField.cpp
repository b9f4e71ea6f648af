/*
 * Turns a TGA image into terrain heights and shows them as a wire cut off at a water level.
 * ReadTga is the only source of heights: it decodes the named image into one array, row after row,
 * and SetFile drops that array because it belongs to the old name. Drawing, the inside test and
 * the export all use the same water level, an integer in steps of 1/10000. Without heights the
 * object still draws its box and water, and it can be saved and exported, because records and
 * exports carry the image name and not the samples.
 */
#include "model/HeightField.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "core/DataFile.h"
#include "core/Log.h"
#include "core/Matrix.h"
#include "core/Strings.h"
#include "core/TextCopy.h"
#include "scene/export/ExportIdentifier.h"
#include "scene/export/ExportState.h"
#include "scene/objects/SymbolTable.h"
#include "scene/objects/ObjKind.h"
#include "scene/wire/Wireframe.h"
#include "ui/graphics/ColorSlots.h"
#include "ui/interaction/Status.h"
#include "ui/interaction/TgaFile.h"

namespace {

// The first eight are the cube's corners. The last four lie beside corner 3, the far end of x, and
// corner 1, the far end of y, and form the arrowheads.
const Vector kBoxVertices[12] = {{-1, -1, -1},      {-1, 1, -1},      {1, 1, -1},       {1, -1, -1},
                                 {-1, -1, 1},       {-1, 1, 1},       {1, 1, 1},        {1, -1, 1},
                                 {0.8, -1.05, -1},  {0.8, -0.95, -1}, {-0.95, 0.8, -1}, {-1.05, 0.8, -1}};
// Twelve cube edges, then the arrowheads: 8, 3, 9 is a closed triangle for x and 11, 1, 10 an open
// one for y, so the two can be told apart.
const int kBoxEdges[17][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4},
                              {1, 5}, {2, 6}, {3, 7}, {8, 3}, {3, 9}, {8, 9}, {11, 1}, {10, 1}};

// The largest value two bytes give, 255 * 256 + 255; dividing by it brings a sample to 0 .. 1.
constexpr double kMaxSample = 65535.0;

// Writes terrain segments into the store, cut at the water, and tells the
// pass when the budget is spent.
class TerrainWriter {
public:
    // The budgets are taken from the indices at the start, while v and e are references that move
    // on with each segment. With 1000 vertices in the store and v at 100, 700 may be written,
    // which is 350 segments.
    TerrainWriter(const Matrix& m, BaseObj* o, uint8_t c, double water, int32_t& v, int32_t& e)
        : matrix(m), owner(o), color(c), level(water), nextVertex(v), nextEdge(e) {
        vertexBudget = static_cast<int64_t>(COORDS.GetMax()) - v - HeightField::kStoreReserve;
        edgeBudget = static_cast<int64_t>(Edges.GetMax()) - e - HeightField::kStoreReserve;
    }

    // a and b hold x, y and the sample 0 .. 1 in z. False: the pass stops.
    bool Segment(Vector a, Vector b) {
        // Wholly under water: nothing is written, but the pass goes on, since the next segment may
        // rise again.
        if (a.z < level && b.z < level) return true;
        if (a.z < level) {
            // Moves the low end along the segment to the water line. From 0.2 to 0.6 with the
            // level at 0.3 the factor is 0.25. The divisor cannot be 0, because one end is below
            // the level and the other is not.
            a = a + (b - a) * ((level - a.z) / (b.z - a.z));
        } else if (b.z < level) {
            b = b + (a - b) * ((level - b.z) / (a.z - b.z));
        }
        Write(a, nextVertex);
        Write(b, nextVertex + 1);
        Edges[nextEdge].Set(nextVertex, nextVertex + 1, color);
        EdgeObj[nextEdge] = owner;
        nextVertex += 2;
        nextEdge += 1;
        verticesWritten += 2;
        edgesWritten += 1;
        // Compared after the write, so the segment that oversteps a budget is already stored when
        // the pass is told to stop.
        return verticesWritten <= vertexBudget && edgesWritten <= edgeBudget;
    }

private:
    void Write(Vector p, int32_t index) {
        // Samples run 0 .. 1 but the cube runs -1 .. 1. The cut at the water happens before this,
        // so level is compared in sample units.
        p.z = 2 * p.z - 1;
        MatTransformPointTo(p, matrix, COORDS[index]);
    }

    const Matrix& matrix;
    BaseObj* owner;
    uint8_t color;
    double level;
    int32_t& nextVertex;
    int32_t& nextEdge;
    int64_t vertexBudget = 0;
    int64_t edgeBudget = 0;
    int64_t verticesWritten = 0;
    int64_t edgesWritten = 0;
};

// The last line counts even when the step misses it, so the wire reaches the image's edge: 50
// lines at step 20 give 0, 20, 40 and 49.
bool OnGrid(int32_t index, int32_t step, int32_t count) {
    return index % step == 0 || index == count - 1;
}

}  // namespace

HeightField::HeightField(int32_t objectId) : Obj(objectId) {
    kind = kHeightField;
    InitWire();
}

// The heights and their size are left at their defaults, so two objects never share an array that
// both destructors would free.
HeightField::HeightField(const HeightField& source)
    : Obj(source),
      smooth(source.smooth),
      secondFlag(source.secondFlag),
      waterLevel(source.waterLevel),
      gridStep(source.gridStep) {
    kind = kHeightField;
    std::memcpy(file, source.file, sizeof file);
    InitWire();
}

HeightField::HeightField(DataFile& stream, bool load) : Obj(stream, load) {
    kind = kHeightField;
    // After a stream error the fields keep their defaults, and the object still gets its box.
    if (load && !stream.HasError()) ReadRecord(stream);
    InitWire();
}

HeightField::~HeightField() {
    FreeHeights();
}

// Reads the fields in the order Save writes them. Records before version 13 have no image name,
// and those before 24 no water level, which then stays 0.
void HeightField::ReadRecord(DataFile& stream) {
    uint8_t version = stream.GetVersion();
    if (version >= 13) {
        char text[DataFile::kStrnSize] = {};
        stream.ReadStrn(text);
        size_t length = std::strlen(text);
        if (length > kMaxFileName) {
            // Cutting would name another file; the object keeps no name.
            WriteLog("HTFLD: Image name of %d characters (at most %d) not kept: %s", static_cast<int>(length),
                     static_cast<int>(kMaxFileName), text);
        } else {
            std::memcpy(file, text, length + 1);
        }
    }
    stream.ReadByte(smooth);
    stream.ReadByte(secondFlag);
    if (version >= 24) {
        uint16_t stored = 0;
        stream.ReadWord(stored);
        waterLevel = stored;
        // Up to version 29 the level was stored in steps of 1/255: 128 becomes 5019, about half.
        // Later records already hold steps of 1/10000.
        if (version <= 29) waterLevel = static_cast<int32_t>(stored * 10000.0 * 0.00392156862745098);
    }
}

BaseObj* HeightField::Copy() const {
    return new (std::nothrow) HeightField(*this);
}

// The order after the base part must match ReadRecord; a new field needs a version test there, or
// older records would be read out of step.
void HeightField::Save(DataFile& stream) {
    stream.WriteByte(kHeightField);
    Obj::Save(stream);
    stream.WriteStrn(file);
    stream.WriteByte(smooth);
    stream.WriteByte(secondFlag);
    stream.WriteWord(static_cast<uint16_t>(waterLevel));
}

void HeightField::InitWire() {
    kind = kHeightField;
    FreeWire();
    vertices = new (std::nothrow) Vector[12];
    edges = new (std::nothrow) WireEdge[17];
    // If either array is missing both are given up, so the counts are never set for a wire that is
    // only half there.
    if (!vertices || !edges) {
        FreeWire();
        return;
    }
    for (int i = 0; i < 12; ++i) vertices[i] = kBoxVertices[i];
    for (int i = 0; i < 17; ++i) edges[i].SetVertices(kBoxEdges[i][0], kBoxEdges[i][1]);
    vertexCount = 12;
    edgeCount = 17;
}

// The base class adds the box first. On the early returns vertexEnd and edgeEnd stay as it left
// them; only at the end are they moved to take in the water and terrain.
void HeightField::AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol) {
    Obj::AddWire(nextVertex, nextEdge, selected, withTextureSymbol);
    if (drawAsBox || EffectiveLevel() > DisplayLevel) return;
    auto color = static_cast<uint8_t>(selected == this ? SelectedColor : ObjectColor);

    if (!WireFits(nextVertex, 4, nextEdge, 4)) return;
    // From 0 .. 1 to the cube's -1 .. 1: a level of 0.25 lies at -0.5.
    double z = 2.0 * GetWaterLevel() - 1;
    const Vector water[4] = {{-1, -1, z}, {-1, 1, z}, {1, 1, z}, {1, -1, z}};
    for (int i = 0; i < 4; ++i) {
        MatTransformPointTo(water[i], matrix, COORDS[nextVertex + i]);
        Edges[nextEdge + i].Set(nextVertex + i, nextVertex + (i + 1) % 4, color);
        EdgeObj[nextEdge + i] = this;
    }
    nextVertex += 4;
    nextEdge += 4;

    AddTerrain(nextVertex, nextEdge, color);
    vertexEnd = nextVertex;
    edgeEnd = nextEdge;
}

// Draws the grid in two passes, along the rows and then along the columns, through one writer
// whose counts run on, so the columns get the budget the rows left.
void HeightField::AddTerrain(int32_t& nextVertex, int32_t& nextEdge, uint8_t color) {
    // A single row or column has no spacing to place samples by.
    if (!heights || width < 2 || height < 2) return;
    TerrainWriter writer(matrix, this, color, GetWaterLevel(), nextVertex, nextEdge);
    // Spreads the pixels so that the first and last lie on the cube's sides: a width of 5 gives x
    // at -1, -0.5, 0, 0.5 and 1. A width or height of 1 would divide by zero here.
    auto sample = [&](int32_t row, int32_t column) {
        return Vector(2.0 * column / (width - 1) - 1, 2.0 * row / (height - 1) - 1,
                      heights[static_cast<int64_t>(row) * width + column] / kMaxSample);
    };

    bool going = true;
    for (int32_t r = 0; r < height && going; ++r) {
        if (!OnGrid(r, gridStep, height)) continue;
        int32_t previous = 0;
        for (int32_t k = 1; k < width && going; ++k) {
            if (!OnGrid(k, gridStep, width)) continue;
            // Joins neighbouring grid points, not neighbouring pixels; what the image does between
            // them does not show.
            going = writer.Segment(sample(r, previous), sample(r, k));
            previous = k;
        }
    }
    going = true;
    for (int32_t c = 0; c < width && going; ++c) {
        if (!OnGrid(c, gridStep, width)) continue;
        int32_t previous = 0;
        for (int32_t k = 1; k < height && going; ++k) {
            if (!OnGrid(k, gridStep, height)) continue;
            going = writer.Segment(sample(previous, c), sample(k, c));
            previous = k;
        }
    }
}

// Sets side to 1 outside and -1 inside, and leaves the third argument alone. The point is first
// taken into the object's own space, where the box starts at the water, so all below the water is
// outside.
void HeightField::GetInside(Vector point, int& side, double&) {
    MatTransformPoint(point, inverse);
    double zw = 2.0 * GetWaterLevel() - 1;
    bool inBox = point.x >= -1 && point.x <= 1 && point.y >= -1 && point.y <= 1 && point.z >= zw && point.z <= 1;
    if (!inBox) {
        side = 1;
        return;
    }
    // Without heights the whole box above the water counts as inside.
    if (!heights) {
        side = -1;
        return;
    }
    // Each pixel covers an equal strip: with a width of 4, x = 0.2 falls in column 2. At x = 1 the
    // result is 4, one too many, hence the limits below.
    auto column = static_cast<int32_t>((point.x + 1) / 2 * width);
    auto row = static_cast<int32_t>((point.y + 1) / 2 * height);
    if (column > width - 1) column = width - 1;
    if (row > height - 1) row = height - 1;
    // A point higher than the terrain at its pixel is outside. At z = 0.5 the sample must reach
    // 0.75 for the point to be inside.
    side = GetHeightAt(row, column) / kMaxSample < (point.z + 1) / 2 ? 1 : -1;
}

bool HeightField::SetFile(const char* name) {
    if (!name) name = "";
    size_t length = std::strlen(name);
    if (length > kMaxFileName) {
        WriteLog("HTFLD: Image name of %d characters (at most %d) refused: %s", static_cast<int>(length),
                 static_cast<int>(kMaxFileName), name);
        return false;
    }
    std::memcpy(file, name, length + 1);
    FreeHeights();
    return true;
}

// The old heights go first, so after any failure the object has none. The new array is attached
// only when every line has been read.
bool HeightField::ReadTga() {
    FreeHeights();
    auto* tga = new (std::nothrow) TgaFile(file);
    if (!tga) return false;
    if (!tga->IsOk()) {
        WriteLog("HTFLD: TGA not OK!");
        delete tga;
        return false;
    }
    int64_t w = tga->GetWidth();
    int64_t h = tga->GetHeight();
    // Checked before anything is allocated; the product is formed in 64 bits, so large sides
    // cannot wrap it.
    if (w == 0 || h == 0 || w * h > kMaxPixels) {
        WriteLog("HTFLD: TGA of %d x %d pixels refused (at most %lld pixels)", static_cast<int>(w),
                 static_cast<int>(h), static_cast<long long>(kMaxPixels));
        delete tga;
        return false;
    }
    // Gives the shorter side about 20 grid lines: 640 x 480 yields 32 and 24, so the step is 24.
    // Images with a side under 20 pixels would give 0 and use 1.
    int64_t step = w / 20 < h / 20 ? w / 20 : h / 20;
    gridStep = step > 0 ? static_cast<int32_t>(step) : 1;

    auto* values = new (std::nothrow) int32_t[w * h];
    auto* line = new (std::nothrow) uint8_t[3 * w];
    if (!values || !line) {
        delete[] values;
        delete[] line;
        delete tga;
        return false;
    }
    StatusOpen(static_cast<int32_t>(h), "Reading %d lines from TGA ....", static_cast<int>(h));
    for (int64_t r = 0; r < h; ++r) {
        // A line the file cannot supply arrives as zeros.
        tga->ReadLine(3, line);
        int32_t* row = values + r * w;
        // The first byte of a pixel is the high part and the second the low: 2 and 10 give 522.
        // The third is ignored.
        for (int64_t j = 0; j < w; ++j) row[j] = line[3 * j] * 256 + line[3 * j + 1];
        StatusStep(0);
    }
    delete[] line;
    delete tga;
    StatusClose();
    heights = values;
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    return true;
}

int32_t HeightField::GetHeightAt(int32_t row, int32_t column) const {
    if (!heights || row < 0 || column < 0 || row >= height || column >= width) return 0;
    return heights[static_cast<int64_t>(row) * width + column];
}

void HeightField::SetGridStep(int32_t step) {
    // OnGrid takes the remainder by this step, so it must not be 0.
    gridStep = step > 0 ? step : 1;
}

float HeightField::GetWaterLevel() const {
    return static_cast<float>(waterLevel * 0.0001);
}

void HeightField::SetWaterLevel(float level) {
    // Written as a negation so that a NaN, which fails every comparison, also becomes 0 and never
    // reaches the conversion to an integer.
    if (!(level > 0)) level = 0;
    if (level > 1) level = 1;
    waterLevel = static_cast<int32_t>(level * kLevelScale);
}

// Pointer and size are cleared together, so that no size outlives its array and a second call does
// no harm.
void HeightField::FreeHeights() {
    delete[] heights;
    heights = nullptr;
    width = height = 0;
}

// ---- Export -----------------------------------------------------------------------------

namespace {

// The raytracer's image type by what the name holds; an unknown one is a
// marker that stops the raytracer, so that the missing image is noticed.
void WriteImageType(std::FILE* file, const char* name) {
    char upper[HeightField::kFileSize];
    CopyText(upper, name);
    UpperCase(upper);
    // Looks for the type anywhere in the name, path included, and the first match wins, so GIF
    // comes before TGA.
    if (std::strstr(upper, "GIF")) {
        ExportPrint(file, "gif ");
    } else if (std::strstr(upper, "TGA")) {
        ExportPrint(file, "tga ");
    } else if (std::strstr(upper, "POT")) {
        ExportPrint(file, "pot ");
    } else {
        const char* dot = std::strrchr(upper, '.');
        const char* slash = std::strrchr(upper, '\\');
        // A dot counts only after the last backslash, so that one in a directory name is not taken
        // for an extension. MAP.PNG writes PNG as the marker.
        const char* extension = dot && (!slash || dot > slash) ? dot + 1 : "";
        ExportPrint(file, "%s /*no filename supplied!*/ ", extension);
    }
}

}  // namespace

// Only the two raytracers get output. An object already declared is written as a use of its name;
// otherwise one inside a group becomes a named declaration and one on its own a direct object.
void HeightField::ExportBody(std::FILE* file) {
    if (!IsPovray() && !IsPolyray()) return;
    std::string id = ExportIdentifier(this, GetName());
    if (IsDeclared()) {
        ExportDeclaredUse(file, id.c_str(), this);
    } else if (IsPovray()) {
        if (GetParent()) {
            ExportFprintf(file, "#declare %s = object { \n", id.c_str());
        } else {
            ExportFprintf(file, "object {   // %s\n", id.c_str());
        }
        std::fputs("  height_field {\n", file);
        ExportIndent += 4;
        WriteImageType(file, this->file);
        ExportFprintf(file, "\"%s\"\n", ExportImageName(this->file));
        ExportPrint(file, "water_level %s\n", FormatDouble(static_cast<double>(waterLevel) / kLevelScale));
        if (IsSmooth()) ExportPrint(file, "smooth\n");
        ExportIndent -= 2;
        ExportPrint(file, "}\n");
        // These three steps bring the raytracer's unit field to the modeller's cube and must come
        // before the object's own transforms. A height of 0.25 goes to -0.25, then 0.5, then -0.5,
        // the same place the wire shows it.
        ExportPrint(file, "rotate    <-90, 0, 0> // Turn onto XY plane. Now points along -Z\n");
        ExportPrint(file, "scale     <  2, 2,-2> // Scale to Cube size. Now points along +Z\n");
        ExportPrint(file, "translate < -1,-1,-1> // Center around origin\n");
        ExportTransforms(file);
        ExportIndent -= 2;
        std::fputs("}\n", file);
    } else {
        const char* smoothWord = IsSmooth() ? "smooth_" : "";
        if (GetParent()) {
            ExportFprintf(file, "define %s\nobject {\n  object {\n    %sheight_field ", id.c_str(), smoothWord);
        } else {
            ExportFprintf(file, "object { // %s\n  object {\n    %sheight_field ", id.c_str(), smoothWord);
        }
        ExportIndent += 6;
        char upper[kFileSize];
        CopyText(upper, this->file);
        UpperCase(upper);
        ExportPrint(file, "\"%s\"\n", ExportImageName(upper));
        ExportPrint(file, "translate <-0.5,   0.0, -0.5> // Center around origin\n");
        ExportPrint(file, "scale     <   2,-1/128,    2> // Scale to Cube size.\n");
        ExportPrint(file, "rotate    < -90,     0,    0> // Turn onto XY plane. Now points up along +Z\n");
        ExportIndent -= 2;
        ExportPrint(file, "}\n");
        const double water = static_cast<double>(waterLevel) / kLevelScale;
        // Here the water is a cut: the field is intersected with a box whose floor is the water
        // line, at -0.5 for a level of 0.25.
        ExportPrint(file, "& object { box <-1,-1,%s>,<1,1,1> }\n", FormatDouble(water * 2.0 - 1.0));
        ExportIndent -= 2;
        ExportTransforms(file);
        // The steps back add up to the 6 added above, as they do to the 4 in the other branch, so
        // the next object starts at the same indent.
        ExportIndent -= 2;
        std::fputs("}\n", file);
    }
    SetDeclared();
    StatusStep(0);
}
