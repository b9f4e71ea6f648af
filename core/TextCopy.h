// Bounded copies into fixed text fields.
#pragma once

#include <cstddef>

// Copies at most size - 1 bytes of src and always terminates (size 0:
// nothing); a null src gives the empty text.
void CopyText(char* dest, size_t size, const char* src);
template <size_t N>
void CopyText(char (&dest)[N], const char* src) {
    CopyText(dest, N, src);
}
