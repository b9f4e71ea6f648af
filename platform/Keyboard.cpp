#include "platform/Devices.h"

namespace pc::devices {

void InstallKeyboard(const Profile&) {}

}  // namespace pc::devices
