#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/GameState.h"
#include "shell/KeyScript.h"

namespace varkelo {

// Compares a run's state with a recording's checksums as the frames pass.
class ChecksumCheck {
public:
    explicit ChecksumCheck(const std::vector<RecordedChecksum>& checksums) : checksums_(checksums)
    {
    }
    // Call at the end of every frame. False when the frame has a checksum
    // that the state does not match; message then names the frame.
    bool check(int frame, const GameState& g, std::string& message);

private:
    const std::vector<RecordedChecksum>& checksums_;
    std::size_t next_ = 0;
};

}  // namespace varkelo
