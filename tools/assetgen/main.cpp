// varkelo-assetgen OUTDIR: writes every picture and sound of the game under
// OUTDIR/Resources/, and the game's icon under OUTDIR/icons/.
#include <cstdio>
#include <exception>
#include <string>

#include "Icon.h"
#include "Output.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: varkelo-assetgen OUTDIR\n");
        return 2;
    }
    try {
        assetgen::Output out(std::string(argv[1]) + "/Resources");
        assetgen::generatePictures(out);
        assetgen::generateSounds(out);
        assetgen::generateIcons(std::string(argv[1]) + "/icons");
        std::printf("varkelo-assetgen: %d pictures and %d sounds written\n", out.pictureCount(),
                    out.soundCount());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "varkelo-assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
