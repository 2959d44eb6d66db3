/*
 * Walks once through the recorded checksums, which must be in ascending frame order and must
 * outlive the checker, since it holds only a reference.
 */
#include "shell/ChecksumCheck.h"

#include <cstdint>
#include <cstdio>

#include "core/StateChecksum.h"

namespace varkelo {

bool ChecksumCheck::check(int frame, const GameState& g, std::string& message)
{
    while (next_ < checksums_.size() && checksums_[next_].frame < frame) {
        ++next_;
    }
    // A frame without a checksum passes.
    if (next_ == checksums_.size() || checksums_[next_].frame != frame) {
        return true;
    }
    // Steps on before comparing, so each entry is used once, even on a mismatch.
    const std::uint64_t recorded = checksums_[next_++].value;
    const std::uint64_t actual = stateChecksum(g);
    if (actual == recorded) {
        return true;
    }
    char text[160];
    std::snprintf(text, sizeof text,
                  "the recording does not match at frame %d: state checksum %016llx, recorded "
                  "%016llx",
                  frame, static_cast<unsigned long long>(actual),
                  static_cast<unsigned long long>(recorded));
    message = text;
    return false;
}

}  // namespace varkelo
