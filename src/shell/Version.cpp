/*
 * Gives the version built in and a notice for recordings made by another one.
 */
#include "shell/Version.h"

#ifndef VARKELO_VERSION
#define VARKELO_VERSION "unknown"
#endif

namespace varkelo {

const char* gameVersion()
{
    return VARKELO_VERSION;
}

std::string otherVersionNotice(const std::string& program, const std::string& file,
                               const Recording& recording)
{
    // A plain key script names no version, so it gets the empty string, as an equal version does.
    if (!recording.isRecording || recording.version == gameVersion()) {
        return {};
    }
    return program + ": " + shownLine(file) + " was recorded by version " +
           shownLine(recording.version) + ", this is version " + gameVersion() +
           ": it may not play back the same\n";
}

}  // namespace varkelo
