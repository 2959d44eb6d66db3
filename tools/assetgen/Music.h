#pragma once

#include "Synth.h"

namespace assetgen {

// The four looping pieces, each exactly a whole number of bars long.
Samples titleMusic();
Samples gameMusic();
Samples clearMusic();
Samples gameOverMusic();

}  // namespace assetgen
