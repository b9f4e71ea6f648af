/*
 * Reads the GLYPH section of a text file and puts its nodes in place of a sweep's outline. The
 * nodes gather in a list of their own, and only a list that is long enough is moved into the
 * sweep, so a failure leaves the old outline untouched.
 */
#include "views/editors/GlyphFile.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "core/DataFile.h"
#include "core/Log.h"
#include "model/sweep/Sweep.h"

namespace {

bool ReadNumber(DataFile& file, double& value) {
    char word[DataFile::kLineSize];
    if (!file.ReadKeyword(word) || !word[0]) return false;
    char* end = nullptr;
    value = std::strtod(word, &end);
    // The whole word must be a number: "12a" stops at the a and fails, and infinities and NaN are
    // refused as well.
    return *end == '\0' && std::isfinite(value);
}

bool ReadFlag(DataFile& file, long& value) {
    char word[DataFile::kLineSize];
    if (!file.ReadKeyword(word) || !word[0]) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good flag.
    errno = 0;
    value = std::strtol(word, &end, 10);
    return *end == '\0' && errno == 0;
}

}  // namespace

GlyphImport ImportGlyph(Sweep& sweep, const char* path) {
    DataFile file;
    if (!path || !path[0] || !file.Open(path, DataFile::kRead | DataFile::kMustExist)) return GlyphImport::kNoFile;
    if (!file.FindSection("GLYPH")) {
        file.Close();
        return GlyphImport::kNoSection;
    }
    SweepNodeList outline;
    GlyphImport result = GlyphImport::kImported;
    while (file.NextLine(true) && !file.EndOfSection()) {
        double x = 0, y = 0;
        long flag = 0;
        if (!ReadNumber(file, x) || !ReadNumber(file, y) || !ReadFlag(file, flag)) continue;
        SweepNode* node = SweepNode::Make(x, y, flag == 0 ? uint32_t{SweepNode::kOnCurve} : 0u);
        if (!node) {
            result = GlyphImport::kNoMemory;
            break;
        }
        if (!outline.Append(node)) {
            WriteLog("GLYPH: %s holds more nodes than an outline can: the rest is left", path);
            // The refused node is still ours to delete. The result stays kImported, so the nodes
            // read so far are used.
            delete node;
            break;
        }
    }
    file.Close();
    if (result == GlyphImport::kImported && outline.GetCount() < sweep.MinimumNodeCount()) {
        result = GlyphImport::kTooFew;
    }
    if (result != GlyphImport::kImported) {
        outline.DeleteAll();
        return result;
    }
    sweep.DeleteAll();
    while (DListNode* node = outline.GetFirst()) {
        outline.Remove(node);
        sweep.Append(node);
    }
    return result;
}
