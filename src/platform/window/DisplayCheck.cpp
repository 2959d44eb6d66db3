/*
 * A driver asked for by name passes whatever it is; otherwise no driver at all, or one on the list
 * of invisible ones, counts as a fallback.
 */
#include "platform/window/DisplayCheck.h"

#include <cstring>
#include <initializer_list>

namespace varkelo {

bool isInvisibleFallback(const char* currentDriver, const char* requested)
{
    if (requested != nullptr && requested[0] != '\0') {
        return false;  // asked for by name, as the tests do
    }
    if (currentDriver == nullptr) {
        return true;
    }
    for (const char* invisible : {"offscreen", "dummy", "evdev"}) {
        if (std::strcmp(currentDriver, invisible) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace varkelo
