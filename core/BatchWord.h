// Names put into command lines and batch files: a plain name (letters,
// digits and ._-:\/) as it is, any other in double quotes, so that the
// command interpreter takes it as one word and the shell reads nothing in it.
#pragma once

#include <string>

bool IsPlainWord(const std::string& text);
// For a command line, where '%' means nothing.
std::string CommandWord(const std::string& text);
// For a batch file line: also '%' doubled inside the quotes.
std::string BatchWord(const std::string& text);
