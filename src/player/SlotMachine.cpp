#include "player/SlotMachine.h"

namespace varkelo {

void resetSlotMachine(SlotMachine& machine)
{
    for (int i = 0; i < kReelCount; ++i) {
        SlotReel& reel = machine.reels[i];
        reel.stripX = 672.0f + 64.0f * static_cast<float>(i);
        reel.stripY[0] = 96.0f;
        reel.stripY[1] = 96.0f - 960.0f;
        reel.symbol = 0;
        reel.spinning = false;
    }
    machine.spinCredits = 0;
    machine.idle = true;
}

bool anyReelSpinning(const SlotMachine& machine)
{
    for (const SlotReel& reel : machine.reels) {
        if (reel.spinning) {
            return true;
        }
    }
    return false;
}

}  // namespace varkelo
