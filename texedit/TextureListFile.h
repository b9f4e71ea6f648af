// The lines of the texture list file (ZBRTXTR.LST) that the pickers read:
// a name as the first word, then its numbers.
#pragma once

#include <cstddef>
#include <cstdint>

class ListButton;

// The first word of a line as written (not upper-cased).
void FirstWordOf(const char* line, char* word, size_t size);
// Adds the first word of every line of the section, sorted; the number of
// lines added. A missing file or section adds nothing.
int32_t AddSectionWords(const char* path, const char* section, ListButton* list);
// The numbers after the first line of the section whose first word equals
// the name exactly; false when the file, the section, the line or one of
// the numbers is missing.
bool ReadNamedValues(const char* path, const char* section, const char* name, double* values, int32_t count);
