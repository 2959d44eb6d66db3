#pragma once

#include <string>

#include "Canvas.h"
#include "Synth.h"
#include "core/AssetManifest.h"

namespace assetgen {

// Where the generated files go and how they are written.
class Output {
public:
    explicit Output(std::string resourcesFolder) : root_(std::move(resourcesFolder)) {}

    // Saves a picture drawn in art pixels, scaled up to screen pixels; the final
    // size must be the one the game expects.
    void picture(const std::string& relative, const Canvas& art, int width, int height);
    // Saves picture number i of a row of the game's manifest, at its path and size.
    void picture(const varkelo::PictureFiles& files, int i, const Canvas& art);
    // The same for a picture already drawn in screen pixels, for the few
    // whose detail is finer than an art pixel.
    void screenPicture(const varkelo::PictureFiles& files, int i, const Canvas& screen);
    // Saves one of the game's sounds at its path.
    void sound(const varkelo::SoundFile& file, const Samples& samples, int kilobitsPerSecond = 96);
    void sound(const varkelo::SoundFile& file, const Stereo& samples, int kilobitsPerSecond = 96);
    // Saves a sound as MP3.
    void sound(const std::string& relative, const Samples& samples, int kilobitsPerSecond = 96);
    void sound(const std::string& relative, const Stereo& samples, int kilobitsPerSecond = 96);

    int pictureCount() const { return pictures_; }
    int soundCount() const { return sounds_; }

private:
    std::string root_;
    int pictures_ = 0;
    int sounds_ = 0;
};

// Every art pixel is this many screen pixels wide and high.
constexpr int kArtScale = 2;

void generatePictures(Output& out);
void generateSounds(Output& out);

}  // namespace assetgen
