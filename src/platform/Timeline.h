#pragma once

#include <string>

namespace platform {

// A start-up milestone for --verbose: "timeline: +0.123 s launcher mapped", counted from
// the moment the program was loaded, so that a supporter (and the start-up benchmark) sees
// where the time goes.
void Milestone(const std::string& what);

}  // namespace platform
