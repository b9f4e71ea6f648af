#include "platform/Devices.h"

namespace pc::devices {

void InstallMouse(const Profile&) {}

}  // namespace pc::devices
