/*
 * Runs a three-reel slot machine that turns stored credits into spins and equal symbols into
 * money. startSpin draws the result at once; the scrolling is only for show, and a stopped reel is
 * drawn from its symbol, not from its strip position. updateSlotMachine has to be called once a
 * frame: it starts a spin, stops the reels from first to last by two timers and then judges, which
 * makes the machine idle again.
 */
#include "player/SlotMachine.h"

#include "core/Shared.h"

namespace varkelo {

namespace {

// The strip holds ten 96-pixel symbol cells, 0 at the top; the reel window
// is y 96 to 192.
constexpr float kStripLength = 960.0f;
constexpr float kCellHeight = 96.0f;
constexpr float kWindowTop = 96.0f;

constexpr int kFirstStopFrames = 60;
constexpr int kNextStopFrames = 30;
// Share of spins, in percent, in which all three reels get the same symbol.
constexpr int kMatchedSpinPercent = 30;

constexpr std::uint32_t kWhite = 0xffffffff;
constexpr std::uint32_t kCreditRed = 0xff4040ff;

void drawPicture(Platform& platform, float x, float y, ImageHandle picture)
{
    platform.drawImage(static_cast<float>(static_cast<int>(x)),
                       static_cast<float>(static_cast<int>(y)), picture, 1.0f, 1.0f, 0.0f, kWhite);
}

// The caller makes sure that a credit is there. Both timers are set here, so resetSlotMachine can
// leave them alone.
void startSpin(GameState& g, Platform& platform)
{
    SlotMachine& machine = g.slotMachine;
    machine.spinCredits -= 1;
    machine.firstStopTimer = kFirstStopFrames;
    machine.nextStopTimer = kNextStopFrames;
    for (SlotReel& reel : machine.reels) {
        reel.spinning = true;
        // One of 32, 64, 96 or 128 pixels a frame, drawn for each reel separately.
        reel.spinSpeed = static_cast<float>((nextRandom(g.random) % 4 + 1) * 32);
        reel.symbol = nextRandom(g.random) % 10;
    }
    // Reels drawn separately can still match by chance. A spin takes seven random numbers, or
    // eight when matched; changing their number or order shifts what later users of g.random get.
    if (nextRandom(g.random) % 100 < kMatchedSpinPercent) {
        const int symbol = nextRandom(g.random) % 10;
        for (SlotReel& reel : machine.reels) {
            reel.symbol = symbol;
        }
    }
    // The voice is kept so that updateSlotMachine can stop or pause the sound later.
    machine.slotRotateVoice = platform.playSound(g.assets.slotRotateSound, true, 1.0f);
    machine.idle = false;
}

// The two copies of the strip leapfrog: a copy that has left the top by a
// whole strip is put back below the other one.
void scrollReel(SlotReel& reel)
{
    for (int copy = 0; copy < 2; ++copy) {
        float& y = reel.stripY[copy];
        y -= reel.spinSpeed;
        if (y < -kStripLength) {
            y = reel.stripY[1 - copy] + kStripLength - reel.spinSpeed;
        }
    }
}

void stopReel(GameState& g, Platform& platform, SlotReel& reel)
{
    reel.spinning = false;
    playEffect(g, platform, g.assets.slotStopSound);
}

void judge(GameState& g, Platform& platform)
{
    const SlotReel* reels = g.slotMachine.reels;
    if (reels[0].symbol == reels[1].symbol && reels[1].symbol == reels[2].symbol) {
        addSaturating(g.stats.money, slotPayout(reels[0].symbol));
        playEffect(g, platform, g.assets.slotWinSound);
    }
    // Set on a loss as well, or the next spin could never start.
    g.slotMachine.idle = true;
}

}  // namespace

void resetSlotMachine(SlotMachine& machine)
{
    for (int i = 0; i < kReelCount; ++i) {
        SlotReel& reel = machine.reels[i];
        // The reels stand at x 672, 736 and 800.
        reel.stripX = 672.0f + 64.0f * static_cast<float>(i);
        reel.stripY[0] = kWindowTop;
        reel.stripY[1] = kWindowTop - kStripLength;
        reel.symbol = 0;
        reel.spinning = false;
    }
    machine.spinCredits = 0;
    machine.idle = true;
}

// Already false in the wait between the last stop and judge, while idle is still false, so the two
// do not mean the same.
bool anyReelSpinning(const SlotMachine& machine)
{
    for (const SlotReel& reel : machine.reels) {
        if (reel.spinning) {
            return true;
        }
    }
    return false;
}

void addSpinCredit(SlotMachine& machine)
{
    if (machine.spinCredits < kMaxSpinCredits) {
        machine.spinCredits += 1;
    }
}

// If all ten symbols are equally likely, a match pays 270 on average: 1000 + 500 + 4 * 200 + 4 *
// 100, divided by 10.
int slotPayout(int symbol)
{
    switch (symbol) {
        case 6:
            return 1000;
        case 9:
            return 500;
        case 0:
        case 2:
        case 4:
        case 8:
            return 200;
        default:
            return 100;
    }
}

void updateSlotMachine(GameState& g, Platform& platform)
{
    SlotMachine& machine = g.slotMachine;
    if (machine.idle) {
        // A boss cut-scene holds back new spins, not one under way.
        if (!g.boss.cutscene && machine.spinCredits > 0) {
            startSpin(g, platform);
            // A hit earlier in this frame treats the new spin's sound like
            // that of a spin already under way.
            if (!g.stats.alive) {
                platform.stopVoice(machine.slotRotateVoice);
            } else if (g.stats.hitFreeze) {
                platform.pauseVoice(machine.slotRotateVoice);
            }
        }
        // A new spin begins to scroll in the next frame.
        return;
    }

    for (SlotReel& reel : machine.reels) {
        if (reel.spinning) {
            scrollReel(reel);
        }
    }

    // Counting from the frame of startSpin as 0, the reels stop in frames 61, 91 and 122 and judge
    // runs in frame 153. Once at 0 this timer stays there until the next spin.
    if (machine.firstStopTimer > 0) {
        machine.firstStopTimer -= 1;
        return;
    }
    SlotReel* reels = machine.reels;
    if (reels[0].spinning) {
        stopReel(g, platform, reels[0]);
    }
    if (machine.nextStopTimer > 0) {
        machine.nextStopTimer -= 1;
        return;
    }
    // At most one branch runs each time nextStopTimer has run out. The timer is set again after
    // the last reel too, which leaves the result in view for 30 frames before it is judged.
    if (reels[1].spinning) {
        stopReel(g, platform, reels[1]);
        machine.nextStopTimer = kNextStopFrames;
    } else if (reels[2].spinning) {
        stopReel(g, platform, reels[2]);
        machine.nextStopTimer = kNextStopFrames;
        platform.stopVoice(machine.slotRotateVoice);
    } else {
        judge(g, platform);
    }
}

void drawSlotReels(const GameState& g, Platform& platform)
{
    for (const SlotReel& reel : g.slotMachine.reels) {
        if (reel.spinning) {
            drawPicture(platform, reel.stripX, reel.stripY[0], g.assets.slotSheet);
            drawPicture(platform, reel.stripX, reel.stripY[1], g.assets.slotSheet);
        } else {
            // The cell of the symbol stands in the reel window.
            drawPicture(platform, reel.stripX,
                        kWindowTop - kCellHeight * static_cast<float>(reel.symbol),
                        g.assets.slotSheet);
        }
    }
}

void drawStopLamps(const GameState& g, Platform& platform)
{
    for (int i = 0; i < kReelCount; ++i) {
        // An idle machine shows all three lamps.
        if (!g.slotMachine.reels[i].spinning) {
            drawPicture(platform, static_cast<float>(688 + 64 * i), 224.0f, g.assets.slotStopLamp);
        }
    }
}

void drawSpinCredits(const GameState& g, Platform& platform)
{
    for (int i = 0; i < g.slotMachine.spinCredits; ++i) {
        platform.fillBox(static_cast<float>(652 + 16 * i), 76.0f, 8.0f, 8.0f, 0.0f, kCreditRed, 0);
    }
}

}  // namespace varkelo
