#include "Output.h"

#include <stdexcept>

#include "Mp3Writer.h"

namespace assetgen {

void Output::picture(const std::string& relative, const Canvas& art, int width, int height)
{
    const Canvas screen = art.scaled(kArtScale);
    if (screen.width() != width || screen.height() != height) {
        throw std::runtime_error(relative + " has the wrong size");
    }
    writePng(root_ + "/Images/" + relative, screen);
    ++pictures_;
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
