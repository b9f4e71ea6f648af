// The bytes printf gives for "%*.*f", without printf's cost.
#pragma once

#include <cstddef>

// Writes value as "%*.*f" would (width blanks before, default rounding),
// with its terminating zero; answers the length, or 0 when the text does
// not fit in size. Exact for any double: values out of the fast range go
// through printf itself.
size_t FormatFixed(char* out, size_t size, double value, int precision, int width = 0);
