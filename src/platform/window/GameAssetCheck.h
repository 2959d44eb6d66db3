#pragma once

#include "platform/LoadFailure.h"
#include "platform/audio/VoiceMixer.h"

namespace varkelo {

// Whether the game's own loaders take a picture or sound file: each is
// decoded just as the window decodes it, then let go. Sounds are decoded
// offline, so no sound device is needed; the answer is the game's with one.
class GameAssetCheck {
public:
    bool operator()(AssetType type, const char* path);

private:
    VoiceMixer mixer_;
};

}  // namespace varkelo
