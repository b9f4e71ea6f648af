// The export operations every object shares: its modifiers (texture, bound,
// shadow and transform) and the declaration of a referenced object.
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/Strings.h"
#include "scene/export/ExportIdentifier.h"
#include "scene/export/ExportStaging.h"
#include "scene/export/ExportState.h"
#include "scene/objects/Obj.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/Texture.h"
#include "scene/texture/TextureSymbol.h"
#include "ui/interaction/Status.h"

namespace {

// "<x, " through the printer, the rest plain: each number is its own piece.
// Put together first: one write for the line.
void WriteVector(std::FILE* file, const char* head, double x, double y, double z) {
    char line[1600];
    size_t n = 0;
    auto add = [&](const char* text) {
        size_t length = std::strlen(text);
        if (length > sizeof line - 1 - n) length = sizeof line - 1 - n;
        std::memcpy(line + n, text, length);
        n += length;
    };
    add(head);
    add("<");
    add(FormatDouble(x));
    add(", ");
    add(FormatDouble(y));
    add(", ");
    add(FormatDouble(z));
    add(">\n");
    line[n] = 0;
    ExportPrint(file, "%s", line);
}

// The form with one axis when only that value is set, else the vector.
void WriteAxisOrVector(std::FILE* file, const char* head, double x, double y, double z, double rx, double ry,
                       double rz) {
    if (rx != 0 && ry == 0 && rz == 0) {
        ExportPrint(file, "%s%s*x\n", head, FormatDouble(x));
    } else if (rx == 0 && ry != 0 && rz == 0) {
        ExportPrint(file, "%s%s*y\n", head, FormatDouble(y));
    } else if (rx == 0 && ry == 0 && rz != 0) {
        ExportPrint(file, "%s%s*z\n", head, FormatDouble(z));
    } else {
        WriteVector(file, head, x, y, z);
    }
}

// POV-Ray's scale, rotate and translate of an object.
template <class Scale, class Rotate>
void WritePlacement(std::FILE* file, const Scale& scale, const Rotate& rotate, const Vector& translate) {
    double sx = scale[0], sy = scale[1], sz = scale[2];
    double rx = rotate[0], ry = rotate[1], rz = rotate[2];
    double tx = translate.x, ty = translate.y, tz = translate.z;
    if (sx != 1 || sy != 1 || sz != 1) {
        if (sx == sy && sy == sz) {
            ExportPrint(file, "scale %s\n", FormatDouble(sx));
        } else {
            WriteVector(file, "scale ", sx, sy, sz);
        }
    }
    if (rx != 0 || ry != 0 || rz != 0) WriteAxisOrVector(file, "rotate ", -rx, -ry, -rz, rx, ry, rz);
    if (tx != 0 || ty != 0 || tz != 0) WriteAxisOrVector(file, "translate  ", tx, ty, tz, tx, ty, tz);
}

bool IsLightKind(uint8_t kind) {
    return kind == kLight || kind == kSpotLight || kind == kAreaLight;
}

}  // namespace

void Obj::ExportBody(std::FILE* file) {
    if (IsPovray() || IsPolyray()) ExportTransforms(file);
}

void Obj::ExportTransforms(std::FILE* file) {
    double sx = scale[0], sy = scale[1], sz = scale[2];
    double rx = rotate[0], ry = rotate[1], rz = rotate[2];
    double tx = translate.x, ty = translate.y, tz = translate.z;
    bool scaled = sx != 1 || sy != 1 || sz != 1;
    bool rotated = rx != 0 || ry != 0 || rz != 0;
    bool moved = tx != 0 || ty != 0 || tz != 0;
    if (IsPovray()) {
        const bool apart = ExportTextureApart(this);
        if (GetTextureMode() == kTextureLocal && textureRef && !apart) textureRef->Export(file);
        if (bound) {
            ExportPrint(file, "bounded_by { // %s\n", MakeIdentifier(bound->GetName()));
            ExportIndent += 2;
            ExportUnstaged direct;
            bound->ExportBody(file);
            ExportIndent -= 2;
            ExportPrint(file, "}\n");
        }
        if (GetNoShadow()) ExportPrint(file, "no_shadow\n");
        WritePlacement(file, scale, rotate, translate);
        if (GetTextureMode() == kTextureGlobal && textureRef && !apart) textureRef->Export(file);
        return;
    }
    if (!IsPolyray()) return;
    // WORLD leaves the note of the object before.
    if (GetTextureMode() == kTextureLocal) TextureLocal = 1;
    if (GetTextureMode() == kTextureGlobal) TextureLocal = 0;
    if (textureRef) textureRef->Export(file);
    if (bound) {
        ExportPrint(file, "bounding_box // %s\n", MakeIdentifier(bound->GetName()));
        ExportIndent += 2;
        ExportUnstaged direct;
        bound->ExportBound(file);
        ExportIndent -= 2;
    }
    if (GetNoShadow()) ExportPrint(file, "shading_flags 22  // no cast_shadow\n");
    if (scaled) WriteVector(file, "scale ", sx, sy, sz);
    if (rotated) WriteVector(file, "rotate ", -rx, -ry, -rz);
    if (moved) WriteVector(file, "translate  ", tx, ty, tz);
}

void Obj::ExportApartTexture(std::FILE* file) {
    // A reference without a texture of its own shows its target's, moved
    // with the reference: the references between, nearest the texture first.
    Obj* holder = this;
    std::vector<Obj*> between;
    while (holder && !ExportedTexture(holder) && holder->GetKind() == kObjRef && between.size() < 64) {
        between.push_back(holder);
        holder = static_cast<ObjRef*>(holder)->GetTarget();
    }
    Texture* texture = holder ? ExportedTexture(holder) : nullptr;
    if (!texture) return;
    ExportPrint(file, "texture {\n");
    ExportIndent += 2;
    ExportPrint(file, "%s\n", ExportIdentifier(texture, texture->GetName()));
    holder->textureRef->ExportTransforms(file);
    // A LOCAL texture was inside the object's own placement.
    if (holder->GetTextureMode() == kTextureLocal) {
        WritePlacement(file, holder->scale, holder->rotate, holder->translate);
    }
    for (size_t i = between.size(); i-- > 0;) {
        WritePlacement(file, between[i]->scale, between[i]->rotate, between[i]->translate);
    }
    ExportIndent -= 2;
    ExportPrint(file, "}\n");
}

void Obj::ExportBound(std::FILE*) {}

void Obj::ExportLight(std::FILE*) {}

int Obj::ExportDeclaration(std::FILE* file) {
    if (ReferenceCount() == 0 || IsDeclared()) return 0;
    if (!IsPovray() && !IsPolyray()) return 0;
    const char* id = ExportIdentifier(this, GetName());
    if (IsInlineKind(kind)) {
        if (IsPovray()) {
            ExportFprintf(file, "#declare %s = object {\n", id);
        } else {
            ExportFprintf(file, "define %s\nobject {\n", id);
        }
        ExportIndent += 2;
        ExportBody(file);
        ExportIndent -= 2;
        ExportPrint(file, "}\n");
    } else if (!IsLightKind(kind)) {
        if (!GetParent()) ExportFprintf(file, IsPovray() ? "#declare %s = " : "define %s\n", id);
        ExportBody(file);
    }
    SetDeclared();
    return 1;
}

// The shared frame of the simple primitives: a declared one is used by its
// identifier; else the head, the shape, the transforms and the closing line.
// All but the shape, which may write directly, is gathered into one write.
void Obj::ExportPrimitive(std::FILE* file, const char* povHead, void (*shape)(Obj& self, std::FILE* file)) {
    ExportFramedPrimitive(file, povHead, shape, false);
}

void Obj::ExportPrintedPrimitive(std::FILE* file, const char* povHead, void (*shape)(Obj& self, std::FILE* file)) {
    ExportFramedPrimitive(file, povHead, shape, true);
}

void Obj::ExportFramedPrimitive(std::FILE* file, const char* povHead, void (*shape)(Obj& self, std::FILE* file),
                                bool shapePrinted) {
    if (!IsPovray() && !IsPolyray()) return;
    const char* id = ExportIdentifier(this, GetName());
    if (IsDeclared()) {
        ExportDeclaredUse(file, id, this);
    } else {
        ExportStaging staged(file);
        ExportPrint(file, IsPovray() ? povHead : "object { // %s\n", id);
        ExportIndent += 2;
        if (shapePrinted) {
            shape(*this, file);
        } else {
            ExportUnstaged direct;
            shape(*this, file);
        }
        Obj::ExportBody(file);
        ExportIndent -= 2;
        ExportPrint(file, "}\n");
    }
    SetDeclared();
    StatusStep(0);
}
