// Find first and next. A search lists the whole directory at once, sorted
// by name without regard to case, so that repeated runs see the same order.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/Activity.h"
#include "platform/Dos.h"
#include "platform/DosInternal.h"

namespace dos {

// FindFirst takes the directory from the pattern, collects the entries that fit the name and the
// attribute mask into a FindState, and lets FindNext deliver the first; each later FindNext copies
// one more into the caller's FindData. The state hangs on that FindData by a shared pointer, so a
// FindFirst has to succeed before FindNext yields anything. The list is a snapshot: files made or
// deleted afterwards do not change what the search returns. A failure, running off the end
// included, lets go of the state.
struct FindState {
    struct Entry {
        std::string name;
        uint8_t attrib = 0;
        uint32_t size = 0;
        time_t time = 0;
    };
    std::vector<Entry> entries;
    size_t next = 0;
};

namespace {

// toupper is undefined for negative values other than EOF, and bytes of non-ASCII names may be
// negative as plain char, hence the cast.
char Upper(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }

// `glob` with '*' and '?' against `name`; trailing '?'s may also match
// nothing, as in the 8.3 names ("A?.TXT" finds A.TXT).
bool Glob(const std::string& glob, const std::string& name) {
    std::string core = glob;
    size_t optional = 0;
    while (!core.empty() && core.back() == '?') {
        core.pop_back();
        ++optional;
    }
    const size_t n = name.size();
    // One row of a match table per pattern character. For "A?" the core is "A" with one optional
    // '?': against "AB" the row ends as 0,1,0, so the whole name fails but leaving one character
    // to the '?' succeeds.
    std::vector<char> row(n + 1, 0), next(n + 1, 0);
    row[0] = 1;  // row[j]: the pattern so far matches the first j characters
    for (char c : core) {
        if (c == '*') {
            next[0] = row[0];
            // A '*' either takes one more character (next[j - 1]) or takes nothing (row[j]).
            for (size_t j = 1; j <= n; ++j) next[j] = next[j - 1] || row[j];
        } else {
            next[0] = 0;
            for (size_t j = 1; j <= n; ++j)
                next[j] = row[j - 1] && (c == '?' || Upper(c) == Upper(name[j - 1]));
        }
        row.swap(next);
    }
    // The core has to match all but the last t characters, which the stripped '?'s take one each.
    for (size_t t = 0; t <= optional && t <= n; ++t)
        if (row[n - t]) return true;
    return false;
}

// Base name and extension: the extension follows the last dot that is not
// the name's first character (".profile" has none).
void SplitName(const std::string& name, std::string& base, std::string& ext) {
    size_t dot = name.find_last_of('.');
    // Without its own test ".." would split at its second dot into "." and an empty extension.
    if (dot == std::string::npos || dot == 0 || name == "..") {
        base = name;
        ext.clear();
    } else {
        base = name.substr(0, dot);
        ext = name.substr(dot + 1);
    }
}

// Names that differ in case alone, which a host directory can hold side by side, fall through to
// the byte-wise compare, so no two different names tie and the order does not depend on readdir.
bool LessNoCase(const FindState::Entry& a, const FindState::Entry& b) {
    size_t n = std::min(a.name.size(), b.name.size());
    for (size_t i = 0; i < n; ++i) {
        char x = Upper(a.name[i]), y = Upper(b.name[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
    return a.name < b.name;
}

uint8_t AttributesOf(const std::string& name, const std::string& path, const struct stat& st) {
    uint8_t a = 0;
    if (S_ISDIR(st.st_mode)) a |= kAttrDirectory;
    else if (!S_ISREG(st.st_mode)) a |= kAttrSystem;  // devices, sockets, pipes
    if (name[0] == '.') a |= kAttrHidden;
    // The mode bits are tested apart from access, which lets a superuser write whatever they say.
    if ((st.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0) a |= kAttrReadOnly;
    return a;
}

FindState::Entry MakeEntry(const std::string& name, uint8_t attrib, const struct stat& st) {
    FindState::Entry e;
    e.name = name;
    e.attrib = attrib;
    // The size field has 32 bits, so a 5 GiB file is reported as 4294967295 rather than wrapped
    // round.
    e.size = S_ISDIR(st.st_mode) ? 0
             : uint64_t(st.st_size) > UINT32_MAX ? UINT32_MAX : uint32_t(st.st_size);
    e.time = st.st_mtime;
    return e;
}

void Fill(const FindState::Entry& e, FindData* data) {
    size_t n = std::min(e.name.size(), kMaxName - 1);
    std::memcpy(data->name, e.name.data(), n);
    data->name[n] = '\0';
    data->attrib = e.attrib;
    data->size = e.size;
    struct tm local;
    localtime_r(&e.time, &local);
    data->time.year = uint16_t(local.tm_year + 1900);
    data->time.month = uint8_t(local.tm_mon + 1);
    data->time.day = uint8_t(local.tm_mday);
    data->time.hour = uint8_t(local.tm_hour);
    data->time.minute = uint8_t(local.tm_min);
    data->time.second = uint8_t(local.tm_sec);
}

bool Fail(FindData* data, uint16_t error) {
    if (data) data->state.reset();
    internal::SetLastError(error);
    return false;
}

}  // namespace

namespace internal {

bool MatchPattern(const std::string& pattern, const std::string& name) {
    if (pattern == "." || pattern == "..") return name == pattern;
    // Without a dot the pattern is held against the whole name, so "*" finds A.TXT. With one, both
    // halves must match: "*.*" also finds README, whose empty extension fits '*', while "*." finds
    // just names with an empty extension.
    if (pattern.find('.') == std::string::npos) return Glob(pattern, name);
    std::string pb, pe, nb, ne;
    SplitName(pattern, pb, pe);
    SplitName(name, nb, ne);
    return Glob(pb, nb) && Glob(pe, ne);
}

}  // namespace internal

bool FindFirst(const char* pattern, uint8_t attrib, FindData* data) {
    if (!pattern || !data) return Fail(data, kErrInvalidFunction);
    std::string dir, last;
    internal::SplitLast(pattern, dir, last);
    if (last.empty()) return Fail(data, kErrPathNotFound);
    internal::ResolvedPath r;
    uint16_t error = 0;
    // A bare pattern searches the current directory. An unmapped drive is reported as path not
    // found here, whatever error Resolve gave.
    if (!internal::Resolve(dir.empty() ? "." : dir.c_str(), r, error))
        return Fail(data, kErrPathNotFound);
    struct stat st;
    if (r.existing != r.parts.size() || stat(r.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return Fail(data, kErrPathNotFound);

    auto state = std::make_shared<FindState>();
    const uint8_t kinds = kAttrHidden | kAttrSystem | kAttrDirectory;
    if (DIR* d = opendir(r.host.c_str())) {
        std::string base = r.host == "/" ? "/" : r.host + "/";
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == ".." || !internal::MatchPattern(last, name)) continue;
            std::string path = base + name;
            struct stat es;
            if (stat(path.c_str(), &es) != 0) continue;  // a dangling link
            uint8_t a = AttributesOf(name, path, es);
            // An entry is left out if it has a kind the caller did not ask for: with
            // kAttrDirectory alone, a directory named .git is still skipped for its hidden bit.
            // Being read-only hides nothing.
            if ((a & kinds & ~attrib) != 0) continue;
            state->entries.push_back(MakeEntry(name, a, es));
        }
        closedir(d);
    } else {
        return Fail(data, internal::ErrorFromErrno(errno));
    }
    std::sort(state->entries.begin(), state->entries.end(), LessNoCase);

    // "." and ".." lead in every directory but a drive's root.
    if (!r.parts.empty() && (attrib & kAttrDirectory)) {
        std::vector<FindState::Entry> dots;
        for (const char* name : {".", ".."}) {
            struct stat ds;
            std::string path = r.host + "/" + name;
            // The attribute is given outright, as AttributesOf would mark both names hidden for
            // their leading dot.
            if (internal::MatchPattern(last, name) && stat(path.c_str(), &ds) == 0)
                dots.push_back(MakeEntry(name, kAttrDirectory, ds));
        }
        state->entries.insert(state->entries.begin(), dots.begin(), dots.end());
    }

    if (state->entries.empty()) {
        bool wild = last.find_first_of("*?") != std::string::npos;
        return Fail(data, wild ? kErrNoMoreFiles : kErrFileNotFound);
    }
    // Assigned after the last check that can fail; this also drops the state of an earlier search
    // on the same FindData.
    data->state = state;
    return FindNext(data);
}

bool FindNext(FindData* data) {
    pc::activity::Note();
    if (!data || !data->state || data->state->next >= data->state->entries.size())
        return Fail(data, kErrNoMoreFiles);
    Fill(data->state->entries[data->state->next++], data);
    return true;
}

}  // namespace dos
