// Numbers in printf's "%*.*f" form without printf: the same bytes (the
// exact binary value rounded half to even), several times faster, for the
// export's long triangle lists.
#pragma once

#include <cstddef>

// Writes value as printf's "%<width>.<decimals>f" would, at out (room for
// size bytes, ended by a 0); answers the length. decimals 0 .. 9.
size_t FormatFixed(char* out, size_t size, double value, int width, int decimals);
