#include <string>

#include "Output.h"

namespace assetgen {

namespace {

Samples blip(double seconds, int midi, float peak)
{
    Samples s(static_cast<std::size_t>(samplesFor(seconds)));
    Voice v;
    Note n;
    n.gate = static_cast<long>(s.size()) / 2;
    n.frequency = noteFrequency(midi);
    renderNote(s, n, v);
    normalise(s, peak);
    fadeEdges(s, 0.005, 0.02);
    return s;
}

Samples loop(double seconds, int midi)
{
    Samples s(static_cast<std::size_t>(samplesFor(seconds)));
    Voice v;
    v.wave = Wave::Triangle;
    const long step = kSampleRate / 4;
    for (long at = 0; at + step <= static_cast<long>(s.size()); at += step) {
        Note n;
        n.start = at;
        n.gate = step;
        n.frequency = noteFrequency(midi + ((at / step) % 4) * 4);
        renderNote(s, n, v, true);
    }
    normalise(s, 0.8f);
    return s;
}

}  // namespace

void generateSounds(Output& out)
{
    out.sound("Sounds/Common/button.mp3", blip(0.3, 84, 0.4f));
    out.sound("Sounds/Game/hit.mp3", blip(0.2, 48, 0.85f));
    out.sound("Sounds/Game/kill.mp3", blip(0.5, 40, 0.85f));
    out.sound("Sounds/Game/playerBulletShot.mp3", blip(0.06, 72, 0.5f));
    out.sound("Sounds/Game/bulletChange.mp3", blip(0.15, 90, 0.7f));
    out.sound("Sounds/Game/levelUp.mp3", blip(0.8, 72, 0.8f));
    out.sound("Sounds/Game/hpLow.mp3", blip(0.7, 81, 0.8f));
    out.sound("Sounds/Game/waveChange.mp3", blip(1.1, 76, 0.4f));
    out.sound("Sounds/Game/enemyBulletShot.mp3", blip(0.09, 55, 0.6f));
    out.sound("Sounds/Game/teleport.mp3", blip(0.3, 64, 0.7f));
    out.sound("Sounds/Game/slotRotate.mp3", loop(0.5, 60));
    out.sound("Sounds/Game/slotStop.mp3", blip(0.15, 45, 0.8f));
    out.sound("Sounds/Game/slotWin.mp3", blip(1.2, 79, 0.8f));
    out.sound("Musics/titleBGM.mp3", loop(32.0, 57), 128);
    out.sound("Musics/gameBGM.mp3", loop(64.0, 52), 128);
    out.sound("Musics/clear.mp3", loop(24.0, 60), 128);
    out.sound("Musics/gameoverBGM.mp3", loop(18.0, 45), 128);
}

}  // namespace assetgen
