/*
 * Decides whether a text can stand bare as one word and puts it in double quotes if not.
 * CommandWord and BatchWord share both steps and differ only in doubling the percent sign.
 */
#include "core/BatchWord.h"

#include <cstring>

namespace {

bool IsPlainChar(char c) {
    // The test for zero is needed because strchr also finds the terminating zero.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != 0 && std::strchr("._-:\\/", c) != nullptr);
}

std::string Quoted(const std::string& text, bool doublePercent) {
    std::string word = "\"";
    for (char c : text) {
        word += c;
        if (doublePercent && c == '%') word += '%';
    }
    return word + "\"";
}

}  // namespace

bool IsPlainWord(const std::string& text) {
    // Empty text gets quotes, so it still counts as a word.
    if (text.empty()) return false;
    for (char c : text) {
        if (!IsPlainChar(c)) return false;
    }
    return true;
}

std::string CommandWord(const std::string& text) { return IsPlainWord(text) ? text : Quoted(text, false); }

std::string BatchWord(const std::string& text) { return IsPlainWord(text) ? text : Quoted(text, true); }
