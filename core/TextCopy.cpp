/*
 * Cuts a text to its field; memmove lets src overlap dest.
 */
#include "core/TextCopy.h"

#include <cstring>

void CopyText(char* dest, size_t size, const char* src) {
    if (!dest || size == 0) return;
    if (!src) src = "";
    size_t n = std::strlen(src);
    if (n > size - 1) n = size - 1;
    std::memmove(dest, src, n);
    dest[n] = 0;
}
