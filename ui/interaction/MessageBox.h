// The modal boxes: questions with up to three answers (VERIFY), notices and
// errors with one button, and the one-line input box. Each builds a dialog
// in code, runs it until it is answered and removes it, restoring the screen.
#pragma once

#include <cstdint>

#include "core/Rect.h"

enum MessageKind : int32_t { kVerifyBox = 0, kNoticeBox = 2, kErrorBox = 3 };

// 1 for the first answer, 0 for the second, 2 for the third. For NOTICE
// answer 2 is the title; NOTICE and ERROR show answer 1 only.
int32_t MessageBox(const char* text, const char* answer1, const char* answer2, const char* answer3, int32_t kind);
int32_t VerifyBox3(const char* text, const char* answer1, const char* answer2, const char* answer3);
// Two answers: 1 or 0; Esc and the right button do not answer.
int32_t VerifyBox2(const char* text, const char* answer1, const char* answer2);
void ErrorBox(const char* text, const char* caption = "OK");
void NoticeBox(const char* text, const char* caption = "OK", const char* title = "NOTICE");

// True when the user confirmed a text that is not empty; it is then in the
// buffer, which holds at least maxLength + 1 bytes.
bool InputBox(char* buffer, int32_t centreX, int32_t centreY, int32_t maxLength, const char* title = "INPUT");
bool InputBoxAt(char* buffer, const Point& centre, int32_t maxLength, const char* title = "INPUT");

// The client area MessageBox gives its box (for tests and layouts).
Rect MessageBoxArea(const char* text, const char* answer1, const char* answer2, const char* answer3, int32_t kind);
