/*
 * Plays events through one index that only moves forward, so frames must come in rising order,
 * with the same keys array.
 */
#include "shell/KeyPlayer.h"

#include <algorithm>
#include <utility>

namespace varkelo {

KeyPlayer::KeyPlayer(std::vector<KeyEvent> events) : events_(std::move(events))
{
    // Stable, so of two events for one key in one frame the later one wins.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
    tapped_.reserve(events_.size());
}

void KeyPlayer::apply(int frame, std::uint8_t keys[kKeyCount])
{
    if (frame == applied_) {
        return;
    }
    applied_ = frame;
    // Taps are released before new events, so a key tapped in frame 5 and pressed in 6 stays down.
    for (const int code : tapped_) {
        keys[code] = 0;
    }
    tapped_.clear();
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const KeyEvent& event = events_[next_++];
        if (event.frame < frame && event.action == KeyEvent::Action::Tap) {
            continue;  // a tap before the first key read is never seen
        }
        keys[event.code] = event.action == KeyEvent::Action::Up ? 0 : 1;
        if (event.action == KeyEvent::Action::Tap) {
            tapped_.push_back(event.code);
        }
    }
}

}  // namespace varkelo
