#include "platform/Devices.h"

namespace pc::devices {

void InstallSpeaker(const Profile&) {}

}  // namespace pc::devices
