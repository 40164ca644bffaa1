#pragma once

namespace tess {

// Returns after the given number of seconds while the window keeps handling
// its events.
void WaitSeconds(double seconds);

} // namespace tess
