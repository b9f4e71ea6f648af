#include "platform/Devices.h"

namespace pc::devices {

void InstallVideo(const Profile&) {}

}  // namespace pc::devices
