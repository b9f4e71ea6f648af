// Shared helpers of the control, dialog and box tests: the screen as
// start-up makes it, with the system and symbol fonts loaded, mouse and
// keys fed straight into the virtual PC or through a headless script.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "InteractiveTestSupport.h"
#include "platform/HeadlessHost.h"
#include "platform/KeyNames.h"
#include "ui/interaction/DialogGlobals.h"
#include "ui/interaction/Input.h"

namespace uitest {

constexpr int k1024x768x256 = 8;

class WidgetTest : public ScreenSession {
protected:
    void TearDown() override {
        SymbolFont = nullptr;
        SetTextInputMode(false);
        ScreenSession::TearDown();
    }

    // The screen filled with a pattern, the cursor hidden at (100, 100),
    // the mouse awake so that every later move lands exactly.
    void Start(int mode = k640x480x256) {
        StartGraphics(mode);
        const char* font = Width() >= 1023 ? "SYSFONT9.FNT" : Width() >= 799 ? "SYSFONT7.FNT" : "SYSFONT5.FNT";
        ScreenCanvas->SelectFont(ScreenCanvas->LoadFont(DataFont(font).c_str()));
        SymbolFont = ScreenCanvas->LoadFont(DataFont("SYSSYMBL.FNT").c_str());
        StartMouse(false);
        pc::SetVirtualClock(true);
        pc::input::MouseMove(1, 0);
        Poll();
        MovePointerTo(Point(100, 100));
        seen = Point(100, 100);
    }

    static Point Cursor() {
        Point p;
        GetCursorPos(&p);
        return p;
    }

    // The pointer to a screen point, seen by one poll.
    void MoveTo(int x, int y) {
        const Point c = Cursor();
        pc::input::MouseMove(x - c.x, y - c.y);
        Poll();
    }
    static void Buttons(uint16_t b) { pc::input::MouseButtons(b); }

    static uint16_t KeyWord(const char* name) {
        pc::keys::KeyStroke k;
        EXPECT_TRUE(pc::keys::LookupKeyName(name, &k)) << name;
        return k.word;
    }
    // Keys by name, blank-separated ("Left X Enter"); a name of one
    // character is that character as typed.
    static void Keys(const std::string& names) {
        size_t i = 0;
        while (i < names.size()) {
            size_t j = names.find(' ', i);
            if (j == std::string::npos) j = names.size();
            const std::string name = names.substr(i, j - i);
            if (name.size() == 1) {
                pc::keys::KeyStroke k;
                ASSERT_TRUE(pc::keys::KeyForChar(name[0], &k)) << name;
                pc::input::PushKey(k.word);
            } else if (!name.empty()) {
                pc::input::PushKey(KeyWord(name.c_str()));
            }
            i = j + 1;
        }
    }
    static void Type(const std::string& text) {
        for (char ch : text) {
            pc::keys::KeyStroke k;
            ASSERT_TRUE(pc::keys::KeyForChar(ch, &k)) << ch;
            pc::input::PushKey(k.word);
        }
    }

    // Runs `body` under a headless host playing `script`; the host's pointer
    // starts where the cursor is put, at (100, 100).
    template <class Body>
    void WithScript(const std::string& script, Body body) {
        WithScriptHost(script, [&](pc::HeadlessHost&) { body(); });
    }
    // The same, the body given the host (to ask whether the script is done).
    template <class Body>
    void WithScriptHost(const std::string& script, Body body) {
        MovePointerTo(Point(100, 100));
        seen = Point(100, 100);
        std::string error;
        std::vector<pc::ScriptEvent> events;
        ASSERT_TRUE(pc::ParseScript(script, &events, &error)) << error;
        pc::HeadlessHost host(std::move(events));
        pc::SetHost(&host);
        body(host);
        pc::SetHost(nullptr);
        pc::SetVirtualClock(true);
    }
    // Calls `step` (at most `limit` times) until the script has been delivered.
    template <class Step>
    void PlayScript(const std::string& script, int limit, Step step) {
        WithScriptHost(script, [&](pc::HeadlessHost& host) {
            for (int n = 0; n < limit && !host.InputDone(); ++n) step();
        });
    }

    static std::string ScreenName(const std::string& what) {
        return what + "-" + std::to_string(ScreenCanvas->GetWidth()) + "x" +
               std::to_string(ScreenCanvas->GetHeight()) + "x256.png";
    }
};

}  // namespace uitest
