/*
 * Writes pictures as PNG under Images and sounds as MP3 under the root folder, counting each once
 * its write returns. The manifest overloads take path and size from the game's tables; those for
 * art pixels and for sounds hand over to the path overloads, which do the writing and counting.
 * Screen-pixel pictures skip the scaling and are written directly.
 */
#include "Output.h"

#include <stdexcept>

#include "Mp3Writer.h"

namespace assetgen {

void Output::picture(const std::string& relative, const Canvas& art, int width, int height)
{
    const Canvas screen = art.scaled(kArtScale);
    // Compared after scaling and before writing, so a mismatch throws with nothing written or
    // counted: 480 x 480 art needs 960 x 960 here.
    if (screen.width() != width || screen.height() != height) {
        throw std::runtime_error(relative + " has the wrong size");
    }
    writePng(root_ + "/Images/" + relative, screen);
    ++pictures_;
}

void Output::picture(const varkelo::PictureFiles& files, int i, const Canvas& art)
{
    picture(varkelo::picturePath(files, i), art, files.width, files.height);
}

void Output::screenPicture(const varkelo::PictureFiles& files, int i, const Canvas& screen)
{
    const std::string relative = varkelo::picturePath(files, i);
    if (screen.width() != files.width || screen.height() != files.height) {
        throw std::runtime_error(relative + " has the wrong size");
    }
    writePng(root_ + "/Images/" + relative, screen);
    ++pictures_;
}

void Output::sound(const varkelo::SoundFile& file, const Samples& samples, int kilobitsPerSecond)
{
    // The path overload already counts the sound; counting here too would double it.
    sound(file.path, samples, kilobitsPerSecond);
}

void Output::sound(const varkelo::SoundFile& file, const Stereo& samples, int kilobitsPerSecond)
{
    sound(file.path, samples, kilobitsPerSecond);
}

void Output::sound(const std::string& relative, const Samples& samples, int kilobitsPerSecond)
{
    writeMp3(root_ + "/" + relative, samples, kilobitsPerSecond);
    ++sounds_;
}

void Output::sound(const std::string& relative, const Stereo& samples, int kilobitsPerSecond)
{
    writeMp3(root_ + "/" + relative, samples.left, samples.right, kilobitsPerSecond);
    ++sounds_;
}

}  // namespace assetgen
