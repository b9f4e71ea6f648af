// The short and the long type tag of an object, as the object browser
// prints them beside the name.
#pragma once

#include <cstddef>

class BaseObj;

// Appends the tag of the object's kind (for a CSG object, of its
// operation) to the text, bounded by its size. Kinds outside the table
// have no short tag and their kind name as the long one.
void ObjectTypeTag(const BaseObj* object, char* text, size_t size, bool shortTag);
template <size_t N>
void ObjectTypeTag(const BaseObj* object, char (&text)[N], bool shortTag) {
    ObjectTypeTag(object, text, N, shortTag);
}
