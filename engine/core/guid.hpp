#pragma once

#include <string>

namespace engine {

// A new random identifier: 36 characters, lowercase hex in groups 8-4-4-4-12 joined by
// hyphens, with the version-4 bits set. Drawn from the system's random device, so seeding the
// game's Random does not repeat identifiers.
std::string NewGuidText();

}  // namespace engine
