/*
 * Turns an object's kind into a tag and appends it to the caller's text, cutting it to the room
 * left. CSG objects branch off first, because their tag depends on the operation and not on the
 * kind. Other kinds go through one table, where a null short tag appends nothing and a null long
 * tag falls back to the kind name.
 */
#include "scene/objects/ObjectTypeTag.h"

#include <cstdint>
#include <cstring>

#include "scene/objects/BaseObj.h"
#include "scene/objects/ObjKind.h"

namespace {

// Short tags by kind; null where the kind has none. Long tags that differ
// from the kind name.
struct KindTags {
    const char* shortTag;
    const char* longTag;
};

// Indexed directly by kind, so the rows must stay in the order of the kind numbers.
const KindTags kKindTags[kIllegalHi] = {
    {nullptr, nullptr},    {"GROUP", "GROUP"},    {"CUBE", nullptr},       {"SPHERE", nullptr},
    {"CYLNDR", nullptr},   {"CAMERA", nullptr},   {"TRASWP", nullptr},     {"ROTSWP", nullptr},
    {"TAPSWP", nullptr},   {"VOXEL", nullptr},    {"PNTLT", nullptr},      {"TEXTR", nullptr},
    {nullptr, nullptr},    {"BEZIER", "BEZIER"},  {"BOUND", "BND BOX"},    {"BMPMAP", nullptr},
    {"HGTFLD", nullptr},   {"CONE", nullptr},     {"TORUS", nullptr},      {"SPOTLT", nullptr},
    {"AREALT", nullptr},   {"PLANE", nullptr},    {"DISC", nullptr},       {"TRIMSH", "TRNGL MSH"},
    {"USRDEF", "USER DEFD"}, {"REFOBJ", "OBJ RFRNC"}, {"BLOB", nullptr},
};

const char* const kCsgShort[] = {"UNION", "INTRS", "DIFFR", "MERGE"};
const char* const kCsgLong[] = {"UNION", "INTRSCT", "DIFFRNC", "MERGE"};

// One byte is kept for the terminator: with size 8 and "ABCDE" in the text the room is 2, so
// "CUBE" adds "CU". A text with no terminator within size is left untouched.
void Append(char* text, size_t size, const char* tail) {
    const size_t length = strnlen(text, size);
    if (length >= size) return;
    const size_t room = size - 1 - length;
    size_t n = std::strlen(tail);
    if (n > room) n = room;
    std::memcpy(text + length, tail, n);
    text[length + n] = 0;
}

void AppendCsgTag(const BaseObj* object, char* text, size_t size, bool shortTag) {
    int32_t operation = 0;
    object->GetCsgOperation(operation);
    if (!shortTag) Append(text, size, "CSG ");
    if (operation >= 0 && operation <= 3) {
        Append(text, size, shortTag ? kCsgShort[operation] : kCsgLong[operation]);
        return;
    }
    // An operation outside the table still shows its number as one character, so 5 gives "UGH5".
    char ugh[5] = {'U', 'G', 'H', static_cast<char>('0' + operation), 0};
    Append(text, size, ugh);
}

}  // namespace

void ObjectTypeTag(const BaseObj* object, char* text, size_t size, bool shortTag) {
    if (!object || !text || size == 0) return;
    const uint8_t kind = object->GetKind();
    if (kind == kCsgObject) {
        AppendCsgTag(object, text, size, shortTag);
        return;
    }
    // Tested before the table is indexed, so a kind outside it never reads past the rows.
    const bool known = kind > kIllegalLo && kind < kIllegalHi;
    if (shortTag) {
        if (known && kKindTags[kind].shortTag) Append(text, size, kKindTags[kind].shortTag);
        return;
    }
    Append(text, size, known && kKindTags[kind].longTag ? kKindTags[kind].longTag : GetKindName(kind));
}
