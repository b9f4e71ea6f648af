// Segments of a whole circle in the primitive wires, in the order sphere,
// cylinder, cone, torus, spot light, disc. Start-up sets them from the
// configuration key WIREFRAMEDIVS.
#pragma once

#include <cstdint>

enum WireDivision { kSphereDivs, kCylinderDivs, kConeDivs, kTorusDivs, kSpotLightDivs, kDiscDivs, kWireDivCount };

extern int32_t WireDivisions[kWireDivCount];

// A configured count raised to the next even number and to at least 8.
int32_t NormalizeWireDivision(int32_t value);
