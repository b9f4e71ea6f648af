// Internal to platform/: each device builds itself for a profile when the
// machine is reset. Reset calls these in this order.
#pragma once

#include "platform/Machine.h"

namespace pc::devices {

void InstallMemory(const Profile& profile);    // RAM, BDA, text screen, ROM
void InstallVideo(const Profile& profile);     // int 10h, VBE, VGA ports, window, LFB
void InstallDpmi(const Profile& profile);      // int 31h
void InstallMouse(const Profile& profile);     // int 33h
void InstallKeyboard(const Profile& profile);  // int 16h, BDA shift flags
void InstallSpeaker(const Profile& profile);   // ports 42h, 43h, 61h

}  // namespace pc::devices
