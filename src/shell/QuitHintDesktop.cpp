/*
 * Gives the desktop's wording as a literal, so callers free nothing.
 */
#include "shell/QuitHint.h"

namespace varkelo {

const char* quitHint()
{
    return "ESCAPE TO QUIT";
}

}  // namespace varkelo
