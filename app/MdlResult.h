// The names of the scene file's result codes (0 success, 1 out of memory,
// 2 not a scene file, 3 file not found, 4 cannot create, 5 stream error),
// as every load and save message shows them.
#pragma once

#include <cstdint>

// "ILLEGAL ERROR" for any code outside the table.
const char* MdlResultName(int32_t code);
