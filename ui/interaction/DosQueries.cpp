/*
 * Wraps two DOS calls, answering null or empty arguments itself and turning a failed directory
 * query into empty text.
 */
#include "ui/interaction/DosQueries.h"

#include "platform/Dos.h"

bool FileExists(const char* path) {
    if (!path || !*path) return false;
    dos::FindData data;
    return dos::FindFirst(path, dos::kAttrNormal, &data);
}

char* GetCwd(char* buffer, size_t size) {
    if (!buffer || size == 0) return buffer;
    if (!dos::GetCwd(buffer, size)) buffer[0] = '\0';
    return buffer;
}
