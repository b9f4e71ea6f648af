/*
 * Finds a section in a text data file and either fills a list with the first word of its lines or
 * reads the numbers behind one name. Both readers open the file themselves, stop at the end of the
 * section and close it again.
 */
#include "texedit/TextureListFile.h"

#include <cstring>

#include "core/DataFile.h"
#include "core/TextCopy.h"
#include "ui/interaction/ListButton.h"

void FirstWordOf(const char* line, char* word, size_t size) {
    if (!size) return;
    word[0] = 0;
    if (!line) return;
    while (*line == ' ' || *line == '\t') ++line;
    size_t n = 0;
    while (line[n] && line[n] != ' ' && line[n] != '\t' && line[n] != '\r' && line[n] != '\n') ++n;
    // The length passed counts the terminator: for "Gold 1 2" n is 4 and 5 is passed. A longer
    // word is cut to fit size.
    CopyText(word, n + 1 < size ? n + 1 : size, line);
}

int32_t AddSectionWords(const char* path, const char* section, ListButton* list) {
    DataFile file;
    if (!file.Open(path, DataFile::kRead | DataFile::kMustExist)) return 0;
    int32_t added = 0;
    if (file.FindSection(section)) {
        while (file.NextLine(true) && !file.EndOfSection()) {
            char word[DataFile::kLineSize] = {};
            FirstWordOf(file.GetCleanLine(), word, sizeof word);
            if (!word[0]) continue;
            if (list) list->AddSorted(word);
            ++added;
        }
    }
    file.Close();
    return added;
}

bool ReadNamedValues(const char* path, const char* section, const char* name, double* values, int32_t count) {
    DataFile file;
    if (!file.Open(path, DataFile::kRead | DataFile::kMustExist)) return false;
    bool found = false;
    if (file.FindSection(section)) {
        while (!found && file.NextLine(true) && !file.EndOfSection()) {
            char word[DataFile::kLineSize] = {};
            FirstWordOf(file.GetCleanLine(), word, sizeof word);
            if (std::strcmp(word, name) != 0) continue;
            // Steps past the name so that the numbers come next.
            file.ReadKeyword(nullptr);
            found = true;
            // ReadDouble stands first so that it runs for each value even after one has failed.
            for (int32_t i = 0; i < count; ++i) found = file.ReadDouble(values[i]) && found;
        }
    }
    file.Close();
    return found;
}
