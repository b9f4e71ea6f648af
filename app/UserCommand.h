// The user commands of the files menu: a template of section CONFIG
// expanded into a command line for the command interpreter.
#pragma once

#include <cstddef>

#include "platform/Dos.h"

// Room for a template with a few host paths put in.
constexpr size_t kUserCommandLineSize = 2 * dos::kMaxPath;

// Copies the template with its placeholders replaced (the letter in either
// case): %F the scene's file name without its extension; %R the exported
// scene file (the current target's export directory, one without a drive
// taken below the current directory, and the scene's name with POV or PI
// as extension); %Q the same without extension; %P1 .. %P9 and %PA a file
// chosen in the file dialog of class 1 .. 10. A name that is not plain
// (letters, digits and ._-:\/) goes in double quotes. Every other '%' pair
// is kept. False, with an empty line, when the dialog was cancelled, a %P
// names no class, a name holds a double quote or a control character, or
// the line does not fit.
bool ExpandUserCommand(char* out, size_t size, const char* templateText);
template <size_t N>
bool ExpandUserCommand(char (&out)[N], const char* templateText) {
    return ExpandUserCommand(out, N, templateText);
}
