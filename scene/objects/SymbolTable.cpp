#include "scene/objects/SymbolTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/Log.h"
#include "core/NameList.h"

class SymbolTable SymbolTable;

namespace {

constexpr size_t kMaxName = 16;
// Stem and number together.
constexpr size_t kMaxNumbered = 14;
constexpr long kFirstPassEnd = 100000;

char UniqueName[kMaxName + 1];
char Identifier[100];

size_t Digits(long n) {
    size_t d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

}  // namespace

SymbolTable::~SymbolTable() {
    retired = true;
    for (Node* node = head; node;) {
        Node* after = static_cast<Node*>(node->next);
        delete node;
        node = after;
    }
    head = tail = nullptr;
    count = 0;
    index.clear();
    stems.clear();
}

SymbolTable::Node* SymbolTable::Find(const char* name) const {
    if (retired || !name) return nullptr;
    auto it = index.find(std::string_view(name));
    return it == index.end() ? nullptr : it->second;
}

void SymbolTable::Unlink(Node* node) {
    if (node->prev) {
        node->prev->next = node->next;
    } else {
        head = static_cast<Node*>(node->next);
    }
    if (node->next) {
        static_cast<Node*>(node->next)->prev = node->prev;
    } else {
        tail = node->prev;
    }
    --count;
    // Looked up by the node's own text, before it goes.
    index.erase(std::string_view(node->GetName()));
    NoteUnregistered(node->GetName());
    delete node;
}

void SymbolTable::Delete(ListNode* node) {
    // Only nodes of this table are unlinked.
    if (!node || retired) return;
    const char* text = static_cast<NameNode*>(node)->GetName();
    Node* held = Find(text);
    if (held == node) Unlink(held);
}

bool SymbolTable::IsNameFree(const char* name) const {
    return Find(name ? name : "") == nullptr;
}

void SymbolTable::RegisterName(const char* name) {
    if (!name) name = "";
    if (!IsNameFree(name)) {
        WriteLog("SYMBOL: Attempt to directly add non-unique name [%s]", name);
        return;
    }
    if (retired) return;
    auto* node = new (std::nothrow) Node(name);
    if (!node) return;
    if (!node->GetName()) {
        delete node;
        return;
    }
    node->prev = tail;
    if (tail) {
        tail->next = node;
    } else {
        head = node;
    }
    tail = node;
    ++count;
    // The key is the text the new node holds.
    index.emplace(std::string_view(node->GetName()), node);
    NoteRegistered(node->GetName());
}

void SymbolTable::UnregisterName(const char* name) {
    if (!name) name = "";
    Node* node = Find(name);
    if (!node) {
        WriteLog("SYMBOL: Attempt to delete non-registered name [%s]", name);
        return;
    }
    Unlink(node);
}

// ---- What the numbered search remembers -------------------------------------------

namespace {

// Calls back with every reading of the name as a stem and a number the
// search could have made of it: the number is a tail of the trailing digits
// without a leading zero, small enough to count to.
template <class Reading>
void ForEachNumbering(std::string_view name, Reading reading) {
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
    for (size_t split = digits; split < name.size(); ++split) {
        if (name[split] == '0' || name.size() - split > 10) continue;
        int64_t value = 0;
        for (size_t i = split; i < name.size(); ++i) value = value * 10 + (name[i] - '0');
        if (value > 0x7FFFFFFF) continue;
        reading(name.substr(0, split), static_cast<int32_t>(value));
    }
}

}  // namespace

SymbolTable::StemMemory* SymbolTable::Memory(std::string_view stem) {
    if (retired || stems.empty()) return nullptr;
    auto it = stems.find(Text(stem));
    return it == stems.end() ? nullptr : &it->second;
}

void SymbolTable::NoteTaken(std::string_view stem, int32_t first, int32_t end) {
    if (retired || end <= first) return;
    StemMemory& memory = stems[Text(stem)];
    if (memory.low < memory.high && first <= memory.high && memory.low <= end) {
        // The run met the remembered one: it holds no hole, the search
        // would have stopped at it.
        memory.low = std::min(memory.low, first);
        memory.high = std::max(memory.high, end);
    } else {
        memory.low = first;
        memory.high = end;
        memory.holes.clear();
    }
}

void SymbolTable::NoteRegistered(std::string_view name) {
    if (stems.empty()) return;
    ForEachNumbering(name, [this](std::string_view stem, int32_t n) {
        StemMemory* memory = Memory(stem);
        if (!memory) return;
        if (memory->low <= n && n < memory->high) {
            memory->holes.erase(n);
        } else if (n == memory->high && n < 0x7FFFFFFF) {
            ++memory->high;
        }
    });
}

void SymbolTable::NoteUnregistered(std::string_view name) {
    if (stems.empty()) return;
    ForEachNumbering(name, [this](std::string_view stem, int32_t n) {
        auto it = stems.find(Text(stem));
        if (it == stems.end()) return;
        StemMemory& memory = it->second;
        if (n < memory.low || n >= memory.high) return;
        if (n == memory.high - 1) {
            --memory.high;
            while (memory.high > memory.low && memory.holes.erase(memory.high - 1)) --memory.high;
        } else {
            memory.holes.insert(n);
        }
        if (memory.high <= memory.low) stems.erase(it);
    });
}

namespace {

int64_t NextPowerOfTen(int64_t n) {
    int64_t p = 10;
    while (p <= n) p *= 10;
    return p;
}

}  // namespace

const char* SymbolTable::MakeUniqueName(const char* name, bool force) {
    // Work on a copy: the name may be the answer buffer itself.
    char candidate[kMaxName + 1];
    std::snprintf(candidate, sizeof candidate, "%s", name && *name ? name : "DEFLT0001");
    // Room for a stem and any number the search reaches.
    char numbered[kMaxName + 24];

    if (force || !IsNameFree(candidate)) {
        size_t length = std::strlen(candidate);
        size_t stemLength = length;
        while (stemLength > 0 && candidate[stemLength - 1] >= '0' && candidate[stemLength - 1] <= '9') {
            --stemLength;
        }
        long first = 1;
        if (stemLength < length) {
            // Read by value, held below overflow: anything from 99999 on
            // leaves no number of the first pass to try.
            long value = 0;
            for (size_t i = stemLength; i < length && value < kFirstPassEnd; ++i) {
                value = value * 10 + (candidate[i] - '0');
            }
            first = value + 1;
        }
        char stem[kMaxName + 1];
        if (stemLength > kMaxNumbered - 1) stemLength = kMaxNumbered - 1;
        std::memcpy(stem, candidate, stemLength);
        stem[stemLength] = 0;

        // The first pass counts on from the number; when it runs out the
        // search starts again from 1, the stem always short enough for the
        // number. The registry is finite, so a free name turns up. What a
        // stem's memory knows to be taken is stepped over, never probed.
        bool found = false;
        numbered[0] = 0;
        for (int pass = 0; pass < 2 && !found; ++pass) {
            const long end = pass == 0 ? kFirstPassEnd : 0x7FFFFFFF;
            long n = pass == 0 ? first : 1;
            long runStart = n;
            StemMemory* memory = Memory(std::string_view(stem, stemLength));
            while (n < end) {
                size_t room = kMaxNumbered - Digits(n);
                if (stemLength > room) {
                    NoteTaken(std::string_view(stem, stemLength), static_cast<int32_t>(runStart),
                              static_cast<int32_t>(n));
                    stem[stemLength = room] = 0;
                    runStart = n;
                    memory = Memory(std::string_view(stem, stemLength));
                }
                if (memory && memory->low <= n && n < memory->high) {
                    long limit = std::min<long>({memory->high, NextPowerOfTen(n), end});
                    auto hole = memory->holes.lower_bound(static_cast<int32_t>(n));
                    if (hole == memory->holes.end() || *hole >= limit) {
                        n = limit;
                        continue;
                    }
                    n = *hole;
                }
                std::snprintf(numbered, sizeof numbered, "%s%ld", stem, n);
                if (IsNameFree(numbered)) {
                    found = true;
                    break;
                }
                ++n;
            }
            NoteTaken(std::string_view(stem, stemLength), static_cast<int32_t>(runStart),
                      static_cast<int32_t>(n));
        }
        std::memcpy(candidate, numbered, sizeof candidate);
        candidate[kMaxName] = 0;
    }
    std::memcpy(UniqueName, candidate, sizeof UniqueName);
    RegisterName(UniqueName);
    return UniqueName;
}

void SymbolTable::Dump() const {
    if (!GetFirst()) return;
    WriteLog("SymbolTable : ");
    for (ListNode* node = GetFirst(); node; node = GetNext(node)) {
        const char* text = static_cast<NameNode*>(node)->GetName();
        WriteLog("  <%s>", text ? text : "");
    }
}

bool IsNameFree(const char* name) {
    return SymbolTable.IsNameFree(name);
}

void RegisterName(const char* name) {
    SymbolTable.RegisterName(name);
}

void UnregisterName(const char* name) {
    SymbolTable.UnregisterName(name);
}

const char* MakeUniqueName(const char* name, bool force) {
    return SymbolTable.MakeUniqueName(name, force);
}

void DumpSymbols() {
    SymbolTable.Dump();
}

namespace {

// POV-Ray's reserved words (its 3.7 list): a name spelt like one is no
// identifier there. Case counts.
const char* const kReservedWords[] = {
    "aa_level", "aa_threshold", "abs", "absorption", "accuracy", "acos", "acosh", "adaptive", "adc_bailout",
    "agate", "agate_turb", "all", "all_intersections", "alpha", "altitude", "always_sample", "ambient",
    "ambient_light", "angle", "aperture", "append", "arc_angle", "area_illumination", "area_light", "array",
    "asc", "ascii", "asin", "asinh", "assumed_gamma", "atan", "atan2", "atanh", "autostop", "average",
    "b_spline", "background", "bezier_spline", "bicubic_patch", "black_hole", "blob", "blue", "blur_samples",
    "bounded_by", "box", "boxed", "bozo", "break", "brick", "brick_size", "brightness", "brilliance",
    "bump_map", "bump_size", "bumps", "camera", "case", "caustics", "ceil", "cells", "charset", "checker",
    "chr", "circular", "clipped_by", "clock", "clock_delta", "clock_on", "collect", "color", "color_map",
    "colour", "colour_map", "component", "composite", "concat", "cone", "confidence", "conic_sweep",
    "conserve_energy", "contained_by", "control0", "control1", "coords", "cos", "cosh", "count", "crackle",
    "crand", "cube", "cubic", "cubic_spline", "cubic_wave", "cutaway_textures", "cylinder", "cylindrical",
    "datetime", "debug", "declare", "default", "defined", "degrees", "density", "density_file", "density_map",
    "dents", "df3", "difference", "diffuse", "dimension_size", "dimensions", "direction", "disc",
    "dispersion", "dispersion_samples", "dist_exp", "distance", "div", "double_illuminate", "eccentricity",
    "else", "emission", "end", "error", "error_bound", "evaluate", "exp", "expand", "exponent", "exterior",
    "extinction", "face_indices", "facets", "fade_color", "fade_colour", "fade_distance", "fade_power",
    "falloff", "falloff_angle", "false", "fclose", "file_exists", "filter", "finish", "fisheye", "flatness",
    "flip", "floor", "focal_point", "fog", "fog_alt", "fog_offset", "fog_type", "fopen", "form", "frequency",
    "fresnel", "function", "gather", "gif", "global_lights", "global_settings", "gradient", "granite", "gray",
    "gray_threshold", "green", "grey", "height_field", "hexagon", "hf_gray_16", "hierarchy", "hollow",
    "hypercomplex", "if", "ifdef", "iff", "ifndef", "image_height", "image_map", "image_pattern",
    "image_width", "include", "initial_clock", "initial_frame", "inside", "inside_vector", "int", "interior",
    "interior_texture", "internal", "interpolate", "intersection", "intervals", "inverse", "ior", "irid",
    "irid_wavelength", "isosurface", "jitter", "jpeg", "julia", "julia_fractal", "lambda", "lathe", "leopard",
    "light_group", "light_source", "linear_spline", "linear_sweep", "ln", "load_file", "local", "location",
    "log", "look_at", "looks_like", "low_error_factor", "macro", "magnet", "major_radius", "mandel",
    "map_type", "marble", "material", "material_map", "matrix", "max", "max_extent", "max_gradient",
    "max_intersections", "max_iteration", "max_sample", "max_trace", "max_trace_level", "media",
    "media_attenuation", "media_interaction", "merge", "mesh", "mesh2", "metallic", "method", "metric", "min",
    "min_extent", "minimum_reuse", "mod", "mortar", "natural_spline", "nearest_count", "no", "no_bump_scale",
    "no_image", "no_radiosity", "no_reflection", "no_shadow", "noise_generator", "normal", "normal_indices",
    "normal_map", "normal_vectors", "number_of_waves", "object", "octaves", "off", "offset", "omega",
    "omnimax", "on", "once", "onion", "open", "orient", "orientation", "orthographic", "panoramic",
    "parallel", "parametric", "pass_through", "pattern", "perspective", "pgm", "phase", "phong", "phong_size",
    "photons", "pi", "pigment", "pigment_map", "pigment_pattern", "planar", "plane", "png", "point_at",
    "poly", "poly_wave", "polygon", "pot", "pow", "ppm", "precision", "precompute", "pretrace_end",
    "pretrace_start", "prism", "prod", "projected_through", "pwr", "quadratic_spline", "quadric", "quartic",
    "quaternion", "quick_color", "quick_colour", "quilted", "radial", "radians", "radiosity", "radius",
    "rainbow", "ramp_wave", "rand", "range", "ratio", "read", "reciprocal", "recursion_limit", "red",
    "reflection", "reflection_exponent", "refraction", "render", "repeat", "rgb", "rgbf", "rgbft", "rgbt",
    "right", "ripples", "rotate", "roughness", "samples", "save_file", "scale", "scallop_wave", "scattering",
    "seed", "select", "shadowless", "sin", "sine_wave", "sinh", "size", "sky", "sky_sphere", "slice", "slope",
    "slope_map", "smooth", "smooth_triangle", "solid", "sor", "spacing", "specular", "sphere", "sphere_sweep",
    "spherical", "spiral1", "spiral2", "spline", "split_union", "spotlight", "spotted", "sqr", "sqrt",
    "statistics", "str", "strcmp", "strength", "strlen", "strlwr", "strupr", "sturm", "substr", "sum",
    "superellipsoid", "switch", "sys", "t", "tan", "tanh", "target", "text", "texture", "texture_list",
    "texture_map", "tga", "thickness", "threshold", "tiff", "tightness", "tile2", "tiles", "tolerance",
    "toroidal", "torus", "trace", "transform", "translate", "transmit", "triangle", "triangle_wave", "true",
    "ttf", "turb_depth", "turbulence", "type", "u", "u_steps", "ultra_wide_angle", "undef", "union", "up",
    "use_alpha", "use_color", "use_colour", "use_index", "utf8", "uv_indices", "uv_mapping", "uv_vectors",
    "v", "v_steps", "val", "variance", "vaxis_rotate", "vcross", "vdot", "version", "vertex_vectors",
    "vlength", "vnormalize", "vrotate", "vstr", "vturbulence", "warning", "warp", "water_level", "waves",
    "while", "width", "wood", "wrinkles", "write", "x", "y", "yes", "z",
};

// The table is sorted byte by byte; every word starts with a small letter.
bool IsReservedWord(const char* text) {
    if (text[0] < 'a' || text[0] > 'z') return false;
    size_t low = 0;
    size_t high = sizeof kReservedWords / sizeof kReservedWords[0];
    while (low < high) {
        size_t mid = (low + high) / 2;
        int order = std::strcmp(kReservedWords[mid], text);
        if (order == 0) return true;
        if (order < 0) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return false;
}

constexpr char IdentifierChar(char c) {
    switch (c) {
        case ' ': return '_';
        case '+': return 'P';
        case '-': return 'M';
        case '\\': return '_';
        case '/': return '_';
        case '#': return 'H';
        case '!': return 'X';
        case '$': return 'D';
        case '&': return 'A';
        case '?': return 'Q';
        case '.': return 'd';
        case '*': return 's';
        default: break;
    }
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    return plain ? c : '_';
}

// IdentifierChar for every byte, looked up.
struct IdentifierTable {
    char map[256] = {};
    constexpr IdentifierTable() {
        for (int c = 0; c < 256; ++c) map[c] = IdentifierChar(static_cast<char>(c));
    }
};
constexpr IdentifierTable kIdentifierChars;

}  // namespace

const char* MakeIdentifier(const char* name) {
    char text[sizeof Identifier];
    size_t n = 0;
    for (; name && name[n] && n < sizeof text - 1; ++n) text[n] = kIdentifierChars.map[static_cast<unsigned char>(name[n])];
    text[n] = 0;
    // Raytracer identifiers start with a letter or '_' and are no keyword.
    bool prefix = n == 0 || (text[0] >= '0' && text[0] <= '9') || IsReservedWord(text);
    if (prefix && n == sizeof text - 1) text[--n] = 0;
    size_t start = prefix ? 1 : 0;
    Identifier[0] = '_';
    std::memcpy(Identifier + start, text, n + 1);
    return Identifier;
}
