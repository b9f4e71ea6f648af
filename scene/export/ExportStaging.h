// Gathering the printer's output for one file and writing it in blocks:
// the writers' many small pieces then cost one write instead of one each.
#pragma once

#include <cstdio>

// While it lives, ExportPrint, ExportPut and the triangle writers gather
// what they write to this file and write it in large blocks, the rest at
// its end. Only around code that writes to the file through them alone: a
// direct write would land before the gathered text.
class ExportStaging {
public:
    explicit ExportStaging(std::FILE* file);
    ~ExportStaging();
    ExportStaging(const ExportStaging&) = delete;
    ExportStaging& operator=(const ExportStaging&) = delete;

private:
    std::FILE* outerFile;
    int outerDepth;
};

// Writes what is gathered and gathers nothing while it lives: around a call
// into code that may write to the file directly.
class ExportUnstaged {
public:
    ExportUnstaged();
    ~ExportUnstaged();
    ExportUnstaged(const ExportUnstaged&) = delete;
    ExportUnstaged& operator=(const ExportUnstaged&) = delete;

private:
    std::FILE* outerFile;
    int outerDepth;
};
