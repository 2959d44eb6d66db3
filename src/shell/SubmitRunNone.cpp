/*
 * Answers --submit without an HTTP client: a message on standard error and exit code 2.
 */
#include <cstdio>

#include "shell/SubmitRun.h"

namespace varkelo {

int submitRun(int, char**)
{
    std::fputs(
        "varkelo: this build cannot submit runs; send the recording from the hall of "
        "fame's page, or with the game built for Linux\n",
        stderr);
    return 2;
}

}  // namespace varkelo
