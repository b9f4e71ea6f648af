/*
 * Turns a scene load or save result code into its message text, with one fallback for codes
 * outside the table.
 */
#include "app/MdlResult.h"

namespace {

const char* const kResultNames[] = {
    "SUCCESS", "OUT OF MEM", "NOT A MDL FILE", "FILE NOT FOUND", "CANNOT CREATE", "STREAM ERROR", "TOO MANY OBJECTS",
};

}  // namespace

const char* MdlResultName(int32_t code) {
    if (code < 0 || code >= static_cast<int32_t>(sizeof kResultNames / sizeof kResultNames[0])) {
        return "ILLEGAL ERROR";
    }
    return kResultNames[code];
}
