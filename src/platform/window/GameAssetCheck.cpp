/*
 * Answers by really decoding the file: a picture goes into a local that is dropped on return, a
 * sound back to the mixer, which is opened offline before decoding.
 */
#include "platform/window/GameAssetCheck.h"

#include <string>

#include "platform/picture/PictureFile.h"

namespace varkelo {

bool GameAssetCheck::operator()(AssetType type, const char* path)
{
    if (type == AssetType::Picture) {
        DecodedPicture picture;
        std::string error;
        return decodePicture(path, picture, error);
    }
    if (!mixer_.openOffline()) {
        return false;
    }
    std::unique_ptr<PcmSound> sound = VoiceMixer::decode(path);
    if (sound == nullptr) {
        return false;
    }
    mixer_.release(std::move(sound));
    return true;
}

}  // namespace varkelo
