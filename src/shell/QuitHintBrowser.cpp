/*
 * Gives the web page's wording; exactly one quitHint definition can be linked into a program.
 */
#include "shell/QuitHint.h"

namespace varkelo {

const char* quitHint()
{
    return "ESCAPE FOR THE TITLE";
}

}  // namespace varkelo
