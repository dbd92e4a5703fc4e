#pragma once

namespace motorcade {

// Stops ALSA's library from printing its own error lines on standard error (a machine without a
// sound card gets nine of them when SDL opens the default device). The window reports a missing
// device once, in its own words. Does nothing where the library is not installed.
void QuietAlsa();

}  // namespace motorcade
