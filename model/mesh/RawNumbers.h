// The numbers of a RAW triangle line, read as the C library's
// "%lf %lf ..." scan reads them, without its cost.
#pragma once

#include <cstdint>

// Reads up to `wanted` numbers from the NUL-terminated line into `values`
// and answers how many were read, as sscanf with a "%lf %lf ..." format of
// `wanted` conversions would (the first that fails ends the scan). Plain
// decimal numbers are converted here, correctly rounded; any other form
// (hexadecimal, infinities, NaN, very long mantissas) leaves the line to
// the C library, so that the answer is always the scan's.
int32_t ScanRawNumbers(const char* line, double* values, int32_t wanted);
