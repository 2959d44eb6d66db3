/*
 * Prints the no-sound line on the first call; a static flag silences the later ones.
 */
#include <cstdio>

#include "platform/system/QuietStderr.h"

namespace varkelo {

void reportNoSound()
{
    static bool reported = false;
    if (!reported) {
        reported = true;
        std::fprintf(stderr, "No usable audio device: Varkelo runs without sound.\n");
        std::fflush(stderr);
    }
}

}  // namespace varkelo
