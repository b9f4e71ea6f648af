/*
 * Turns object and texture names into identifiers a raytracer's language accepts, and keeps those
 * of one export distinct. MakeIdentifier maps a name byte by byte through a table and checks the
 * result against the current target's keywords; reserving and handing out identifiers both build
 * on it. State lives in file-level buffers and one set of tables, so only one export runs at a
 * time. The order is StartExportIdentifiers, then the reservations, then ExportIdentifier while
 * writing, then EndExportIdentifiers, which empties the tables.
 */
#include "scene/export/ExportIdentifier.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "scene/export/ExportState.h"

namespace {

// Holds 99 characters and the terminator. Its size is also the length limit that the suffix code
// in ExportIdentifier computes with.
char Identifier[100];
// Apart from Identifier, so that a comment text and an identifier can be used in the same print
// call.
char CommentBuffer[512];

// POV-Ray's reserved words (its 3.7 list): a name spelt like one is no
// identifier there. Case counts.
const char* const kPovrayWords[] = {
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


// Polyray's keywords: those of its language and every word its writers
// here emit as a keyword, so that no name is written as one of them.
const char* const kPolyrayWords[] = {
    "abort_test", "abs", "acos", "alias_threshold", "ambient", "angle", "antialias", "aperture", "area_light",
    "asin", "aspect", "at", "atan", "background", "bezier", "blob", "bounding_box", "box", "brownian",
    "bump_scale", "ceil", "checker", "color", "color_map", "colour", "colour_map", "cone", "contour", "cos",
    "cosh", "cylinder", "cylindrical_map", "define", "degrees", "diffuse", "directional_light", "disc",
    "displace", "dither", "dnoise", "dnoise3d", "else", "environment_map", "error_log", "exp", "floor",
    "fmod", "fnoise", "focal_distance", "frame", "from", "function", "glyph", "gradient", "height_field",
    "hexagon", "hither", "if", "image", "include", "indexed", "indexed_map", "int", "interpolate", "lathe",
    "layered", "legendre", "light", "ln", "log", "lookup_fn", "map", "max", "max_level", "microfacet", "min",
    "noise", "noise3d", "noise_surface", "normal", "object", "octaves", "outfile", "parabola", "patch", "pi",
    "pixelsize", "planar_imagemap", "planar_map", "polygon", "polynomial", "position", "pow", "radians",
    "reflection", "resolution", "rotate", "sawtooth", "scale", "shading_flags", "sin", "sinh",
    "smooth_height_field", "smooth_patch", "special", "specular", "sphere", "spherical_map", "spot_light",
    "sqrt", "static", "status", "surface", "sweep", "tan", "tanh", "texture", "texture_map", "textured_light",
    "torus", "total_frames", "translate", "transmission", "turbulence", "u", "u_steps", "up", "v", "v_steps",
    "viewpoint", "visible", "w", "x", "y", "z",
};

// The tables are sorted byte by byte; every word starts with a small letter.
template <size_t N>
bool InTable(const char* const (&table)[N], const char* text) {
    // Also turns away the empty string and names with a capital, digit or '_' in front, without a
    // search. A keyword starting with anything but a small letter would never be found here.
    if (text[0] < 'a' || text[0] > 'z') return false;
    size_t low = 0;
    size_t high = N;
    // The word, if present, lies in [low, high). As mid is below high, both steps shrink the
    // range, so the loop ends. The order must be strcmp's: '_' comes after digits and before small
    // letters, so "bump_size" stands before "bumps". A word added out of order can be missed.
    while (low < high) {
        size_t mid = (low + high) / 2;
        int order = std::strcmp(table[mid], text);
        if (order == 0) return true;
        if (order < 0) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return false;
}

// Common punctuation gets a letter of its own, so that "a+" and "a-" stay apart as "aP" and "aM".
// The mapping still loses information: "a b" and "a/b" both give "a_b", and it takes
// ExportIdentifier to separate those. Every other byte outside letters, digits and '_' becomes
// '_', so a UTF-8 character of two bytes gives two of them.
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
        // The counter is an int because it has to reach 256. Entries from 128 up belong to the
        // bytes that are negative where char is signed, so a lookup must index with an unsigned
        // char.
        for (int c = 0; c < 256; ++c) map[c] = IdentifierChar(static_cast<char>(c));
    }
};
constexpr IdentifierTable kIdentifierChars;

// The identifiers of the export running, if one is.
struct ExportIdentifiers {
    bool active = false;
    // Keyed by the owner's address. The strings sit in map nodes, which a rehash does not move, so
    // pointers handed out from them hold until the map is cleared.
    std::unordered_map<const void*, std::string> given;
    // Identifiers handed out, together with their derived forms.
    std::unordered_set<std::string> taken;
    // Spellings that only block a suffixed candidate; a name's own bare identifier may be one of
    // them.
    std::unordered_set<std::string> reserved;
    // The next suffix to try for a bare identifier: repeated clashes of one
    // identifier cost no search from "_2" again.
    std::unordered_map<std::string, unsigned> nextSuffix;
};
ExportIdentifiers Identifiers;

}  // namespace

bool IsPovrayWord(const char* word) {
    return InTable(kPovrayWords, word);
}

bool IsPolyrayWord(const char* word) {
    return InTable(kPolyrayWords, word);
}

// A null or empty name gives "_". The work is done in a local buffer and copied at the end, so the
// name may itself point to an earlier result in Identifier.
const char* MakeIdentifier(const char* name) {
    char text[sizeof Identifier];
    size_t n = 0;
    for (; name && name[n] && n < sizeof text - 1; ++n) {
        text[n] = kIdentifierChars.map[static_cast<unsigned char>(name[n])];
    }
    text[n] = 0;
    // Raytracer identifiers start with a letter or '_' and are no keyword.
    const bool keyword = IsPolyray() ? IsPolyrayWord(text) : IsPovrayWord(text);
    // The keyword test sees the mapped text, since mapping can create a keyword: for POV-Ray "re."
    // becomes "red" and is then written "_red". One '_' is enough, as no keyword in the tables
    // starts with it.
    bool prefix = n == 0 || (text[0] >= '0' && text[0] <= '9') || keyword;
    // Makes room for the prefix: 99 digits are cut to 98, which with '_' and the terminator fill
    // the 100 bytes exactly.
    if (prefix && n == sizeof text - 1) text[--n] = 0;
    size_t start = prefix ? 1 : 0;
    // Without a prefix, start is 0 and the copy overwrites this '_'. The n + 1 bytes copied
    // include the terminator.
    Identifier[0] = '_';
    std::memcpy(Identifier + start, text, n + 1);
    return Identifier;
}

void StartExportIdentifiers() {
    // Clears whatever an export that was not ended left behind, so its owners' addresses cannot
    // match new ones.
    EndExportIdentifiers();
    Identifiers.active = true;
}

void EndExportIdentifiers() {
    Identifiers.active = false;
    Identifiers.given.clear();
    Identifiers.taken.clear();
    Identifiers.reserved.clear();
    Identifiers.nextSuffix.clear();
}

// Does nothing outside an export. Reservations have to come before the first ExportIdentifier
// call, as a suffixed identifier already given is not taken back. The target must stay the same
// from here on, because the keyword prefix depends on it: "red" is reserved as "_red" for POV-Ray
// but as "red" for Polyray.
void ReserveExportIdentifier(const char* name) {
    if (Identifiers.active) Identifiers.reserved.insert(MakeIdentifier(name));
}

// The result's lifetime depends on the path: with no export or a null owner it is the shared
// buffer, which the next call overwrites; otherwise it holds until the export's identifiers are
// cleared. Name and derived count only in an owner's first call, so that call must already pass
// the suffix.
const char* ExportIdentifier(const void* owner, const char* name, const char* derived) {
    if (!Identifiers.active || !owner) return MakeIdentifier(name);
    auto found = Identifiers.given.find(owner);
    if (found != Identifiers.given.end()) return found->second.c_str();
    const std::string tail = derived ? derived : "";
    // A bare identifier may be reserved, since its own name reserved it; a suffixed one may not.
    // With a, a and a_2 all reserved, the first owner gets "a", the second skips "a_2" for "a_3",
    // and the third still gets "a_2". A derived form must be free as well, under the same rule.
    auto usable = [&](const std::string& id, bool bare) {
        if (Identifiers.taken.count(id)) return false;
        if (!bare && Identifiers.reserved.count(id)) return false;
        if (tail.empty()) return true;
        return !Identifiers.taken.count(id + tail) && (bare || !Identifiers.reserved.count(id + tail));
    };
    // Copied out of the shared buffer, so that later calls cannot change it.
    std::string bare = MakeIdentifier(name);
    std::string id = bare;
    if (!usable(id, true)) {
        unsigned& next = Identifiers.nextSuffix[bare];
        // A new entry starts at 0 and is raised to 2, the bare identifier counting as the first.
        if (next < 2) next = 2;
        for (;; ++next) {
            std::string suffix = "_" + std::to_string(next);
            // The identifier's limit holds the suffix too.
            const size_t room = sizeof Identifier - 1 - suffix.size();
            // For "_2" the room is 97, so a 99-character identifier loses its last two. Cutting
            // can make different names meet, which is why each candidate is tested again.
            id = bare.substr(0, bare.size() > room ? room : bare.size()) + suffix;
            if (usable(id, false)) break;
        }
        // Steps past the number just used, so the next clash starts behind it.
        ++next;
    }
    Identifiers.taken.insert(id);
    if (!tail.empty()) Identifiers.taken.insert(id + tail);
    return Identifiers.given.emplace(owner, id).first->second.c_str();
}

// Null gives an empty string, and text beyond 511 bytes is cut.
const char* CommentName(const char* name) {
    size_t n = 0;
    for (; name && name[n] && n < sizeof CommentBuffer - 1; ++n) {
        // As a signed char, bytes from 128 up would be negative and count as below 32; unsigned,
        // they pass through unchanged.
        const unsigned char c = static_cast<unsigned char>(name[n]);
        CommentBuffer[n] = c < 32 || c == 127 ? ' ' : name[n];
    }
    CommentBuffer[n] = 0;
    return CommentBuffer;
}
