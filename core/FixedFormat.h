// The bytes printf gives for "%*.*f", without printf's cost.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes value as "%*.*f" would (width blanks before, default rounding),
// with its terminating zero; answers the length, or 0 when the text does
// not fit in size. Exact for any double: values out of the fast range go
// through printf itself. A value that is no finite number is written as 0,
// so that no "nan" or "inf" reaches a file, and counted.
size_t FormatFixed(char* out, size_t size, double value, int precision, int width = 0);

// The values FormatFixed wrote as 0 since the program started.
extern uint32_t NonFiniteFormatCount;
