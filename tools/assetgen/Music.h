#pragma once

#include "Synth.h"

namespace assetgen {

// The four looping pieces, in stereo, each exactly a whole number of bars long.
Stereo titleMusic();
Stereo gameMusic();
Stereo clearMusic();
Stereo gameOverMusic();

}  // namespace assetgen
