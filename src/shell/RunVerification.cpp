/*
 * Replays a recording and decides whether the game, played again from the same seed and keys,
 * matches it. acceptable first refuses what the text alone rules out; verifyRecording then starts
 * the game and, for each frame, sets the keys, runs the frame, compares its checksum and lets
 * GameLog note the games. The RunVerdict is filled in along the way, so a refused one still
 * carries what was parsed, and verified is set only after the last frame has passed.
 */
#include "shell/RunVerification.h"

#include <memory>
#include <optional>

#include "app/Game.h"
#include "core/GameState.h"
#include "shell/ChecksumCheck.h"
#include "shell/DailyRun.h"
#include "shell/FrameLoop.h"
#include "shell/KeyPlayer.h"
#include "shell/Version.h"

namespace varkelo {

namespace {

// Follows the scenes frame by frame and notes each game as it is played.
class GameLog {
public:
    // Keeps a reference, so the list must outlive the log.
    explicit GameLog(std::vector<PlayedGame>& games) : games_(games) {}

    // Expects each frame once, in order, after it has run. A game scene first seen after frame 100
    // and left at frame 400 counts 400 - 1 - 100 + 1 = 300 frames.
    void afterFrame(const GameState& g, int frame)
    {
        if (g.scene == SceneId::Game) {
            if (!playing_) {
                playing_ = true;
                startFrame_ = frame;
                games_.push_back({});
            }
            // Noted anew every frame, so a run that ends in mid-game still has its figures up to
            // the last frame.
            note(g, frame);
        } else if (playing_) {
            // The frame that left the game scene still counts the last
            // hits it made.
            note(g, frame - 1);
            games_.back().bossDefeated = g.scene == SceneId::Clear;
            playing_ = false;
        }
    }

private:
    void note(const GameState& g, int lastFrame)
    {
        // Needs a game in the list; afterFrame adds one before the first note.
        PlayedGame& game = games_.back();
        game.score = score(g.stats);
        game.wave = g.wave.waveNumber;
        game.kills = g.stats.kills;
        game.frames = lastFrame - startFrame_ + 1;
    }

    std::vector<PlayedGame>& games_;
    bool playing_ = false;
    int startFrame_ = 0;
};

// The result is false every time, so a check can set the reason and leave in one return.
bool refuse(RunVerdict& verdict, std::string reason)
{
    verdict.reason = std::move(reason);
    return false;
}

// The recording as a whole, before any frame is played.
bool acceptable(const std::string& text, RunVerdict& verdict)
{
    Recording& recording = verdict.recording;
    std::string error;
    if (!parseKeyScript(text, recording, error)) {
        return refuse(verdict, error);
    }
    if (!recording.isRecording) {
        return refuse(verdict,
                      "bad recording line 1 (no '# varkelo-recording' header: a key script, not a "
                      "recording)");
    }
    if (recording.cutOff) {
        return refuse(verdict, "the recording is cut off after line " +
                                   std::to_string(recording.lastLine) + ", frame " +
                                   std::to_string(recording.endFrame) +
                                   " (it has no end line): only whole recordings count");
    }
    // Checked before any frame is played, so a run of another version is refused for that and not
    // for a checksum that differs.
    if (recording.version != gameVersion()) {
        return refuse(verdict, "recorded by version " + shownLine(recording.version) +
                                   ", this is version " + gameVersion() +
                                   ": only runs of this version are verified here");
    }
    bool malformed = false;
    // No date and no malformed mark means an ordinary run, whose seed may be any.
    const std::optional<std::string> daily = dailyDateOf(text, malformed);
    if (malformed) {
        return refuse(verdict,
                      "bad recording line 2 (the daily line is not '# daily=YYYY-MM-DD' "
                      "with a real date)");
    }
    if (daily) {
        verdict.daily = *daily;
        // The replay would match its checksums with whatever seed was recorded, so only this
        // comparison ties the run to its date.
        if (recording.seed != dailySeed(*daily)) {
            return refuse(verdict, "the daily run of " + *daily + " has seed " +
                                       std::to_string(recording.seed) + ", not that day's seed " +
                                       std::to_string(dailySeed(*daily)));
        }
    }
    return true;
}

}  // namespace

RunVerdict verifyRecording(const std::string& text, Platform& platform,
                           std::uint8_t keyboard[kKeyCount], const std::atomic<bool>* stop)
{
    RunVerdict verdict;
    if (!acceptable(text, verdict)) {
        return verdict;
    }
    const Recording& recording = verdict.recording;
    const auto g = std::make_unique<GameState>();
    KeyPlayer keys(recording.events);
    ChecksumCheck checksums(recording.checksums);
    GameLog games(verdict.games);

    startUp(*g, platform, recording.seed);
    bool running = true;
    std::string error;
    for (int frame = 1; frame <= recording.endFrame && running; ++frame) {
        // Relaxed order is enough, as the flag hands over no other data. The verdict keeps the
        // games noted so far.
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
            verdict.interrupted = true;
            return verdict;
        }
        // The keys go in before the frame that reads them.
        keys.apply(frame, keyboard);
        running = runFrame(*g, platform);
        verdict.framesPlayed = frame;
        // Compared before the games are noted, so the log takes in no frame that failed its check;
        // the games of the earlier frames are dropped too.
        if (!checksums.check(frame, *g, error)) {
            verdict.games.clear();
            verdict.reason = error;
            return verdict;
        }
        games.afterFrame(*g, frame);
    }
    // Leaving the loop at frame 80 of 100 is refused here; leaving it at frame 100 itself is not.
    if (verdict.framesPlayed < recording.endFrame) {
        verdict.games.clear();
        verdict.reason = "the game left its loop at frame " + std::to_string(verdict.framesPlayed) +
                         ", before the recording's end at " + "frame " +
                         std::to_string(recording.endFrame);
        return verdict;
    }
    if (!running) {
        shutDown(*g, platform);
    }
    verdict.verified = true;
    return verdict;
}

}  // namespace varkelo
