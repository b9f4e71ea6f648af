#include "platform/Devices.h"

namespace pc::devices {

void InstallDpmi(const Profile&) {}

}  // namespace pc::devices
