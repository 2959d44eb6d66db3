// varkelo-replay: runs the game's own start-up and frame loop on the headless
// platform with a fixed seed and a scripted keyboard, and prints what the game
// asked of the platform and what state it is in, frame by frame.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Interrupt.h"
#include "PngFrames.h"
#include "ReplayOptions.h"
#include "StateJson.h"
#include "WavWriter.h"
#include "app/Game.h"
#include "core/StateChecksum.h"
#include "platform/ExecutableFolder.h"
#include "platform/ResourceSearch.h"
#include "platform/Utf8Path.h"
#include "platform/headless/HeadlessPlatform.h"
#ifdef _WIN32
#include "platform/WideText.h"
#endif
#include "shell/ChecksumCheck.h"
#include "shell/KeyPlayer.h"
#include "shell/KeyScript.h"
#include "shell/Version.h"
#ifndef VARKELO_HEADLESS_ONLY
#include "platform/sdl/GameAssetCheck.h"
#endif

namespace varkelo::replay {

namespace {

bool inRange(const Options& options, int frame)
{
    return frame >= options.from && (options.to < 0 || frame <= options.to);
}

int findEndMarker(const WaveScript& script, int table)
{
    for (int entry = 0; entry < kWaveTableLength; ++entry) {
        if (script.tables[table][entry].endOfWave != 0) {
            return entry;
        }
    }
    return 0;
}

// Applies --start-wave and --set after every new-game reset, and bossHp when
// the boss stage begins.
class ReplayHooks final : public GameHooks {
public:
    explicit ReplayHooks(const Options& options) : options_(options) {}

    void afterNewGame(GameState& g) override
    {
        if (options_.startWave) {
            const int table = *options_.startWave - 1;
            g.wave.waveNumber = table;
            g.wave.waveIndex = table;
            g.wave.entryIndex = findEndMarker(g.waveScript, table);
        }
        for (const ValueSetting& setting : options_.settings) {
            PlayerStats& s = g.stats;
            if (setting.name == "money") {
                s.money = setting.value;
            } else if (setting.name == "level") {
                s.level = setting.value;
            } else if (setting.name == "exp") {
                s.exp = setting.value;
            } else if (setting.name == "expToNext") {
                s.expToNext = setting.value;
            } else if (setting.name == "hp") {
                s.hp = setting.value;
            } else if (setting.name == "maxHp") {
                s.maxHp = setting.value;
            }
        }
    }

    void afterBossStageStart(GameState& g) override
    {
        for (const ValueSetting& setting : options_.settings) {
            if (setting.name == "bossHp") {
                g.enemySlots[kBossSlot].hp = setting.value;
                g.enemySlots[kBossSlot].maxHp = setting.value;
            }
        }
    }

private:
    const Options& options_;
};

// A recording gives its seed and its length unless the command line does.
void useRecording(const Recording& recording, Options& options)
{
    if (!options.seedGiven) {
        options.seed = recording.seed;
    }
    if (!options.framesGiven) {
        options.frames = recording.endFrame;
    }
}

// The one line said on standard error when a run from --input ends well:
// what was checked, and when nothing was, that too.
std::string verifiedLine(const std::string& input, const Recording& recording, int frames,
                         std::int64_t best)
{
    const std::string name = input == "-" ? "standard input" : shownName(input);
    const std::string played = std::to_string(frames) + (frames == 1 ? " frame" : " frames");
    if (!recording.isRecording) {
        return "varkelo-replay: " + name + ": nothing was verified: a key script with no " +
               "checksums, not a recording; " + played + " played\n";
    }
    std::size_t compared = 0;
    for (const RecordedChecksum& checksum : recording.checksums) {
        compared += checksum.frame <= frames ? 1 : 0;
    }
    const std::string of =
        frames < recording.endFrame ? " of " + std::to_string(recording.endFrame) : "";
    const std::string what = "best score " + std::to_string(best) + ", recorded by version " +
                             shownName(recording.version);
    if (compared == 0) {
        return "varkelo-replay: " + name + ": nothing was verified: " + played + of +
               " played, and the first checksum is at frame " + std::to_string(kChecksumInterval) +
               "; " + what + "\n";
    }
    return "varkelo-replay: " + name + ": verified: " + played + of + " played, " +
           std::to_string(compared) + (compared == 1 ? " checksum" : " checksums") + " matched, " +
           what + "\n";
}

int run(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "varkelo-replay: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    Recording recording;
    if (!options.input.empty()) {
        std::string script;
        std::string why;
        if (!readScriptFile(options.input, script, why)) {
            std::fprintf(stderr, "varkelo-replay: cannot read key script: %s: %s\n",
                         shownLine(options.input).c_str(), why.c_str());
            return 2;
        }
        if (!parseKeyScript(script, recording, error)) {
            std::fprintf(stderr, "varkelo-replay: %s\n", error.c_str());
            return 2;
        }
        if (recording.cutOff) {
            std::fprintf(stderr, "varkelo-replay: %s: %s\n", shownLine(options.input).c_str(),
                         cutOffNote(recording).c_str());
        }
        if (recording.isRecording) {
            std::fputs(otherVersionNotice("varkelo-replay", options.input, recording).c_str(),
                       stderr);
            useRecording(recording, options);
        }
        if (!checkPngFrames(options, error)) {
            std::fprintf(stderr, "varkelo-replay: %s\n", error.c_str());
            return 2;
        }
    }
    if (!options.pngDir.empty()) {
        // Named from where the tool was started, before it changes into
        // --resources.
        std::error_code failure;
        const std::filesystem::path dir =
            std::filesystem::absolute(pathFromUtf8(options.pngDir), failure);
        if (!failure) {
            std::filesystem::create_directories(dir, failure);
        }
        if (failure) {
            std::fprintf(stderr, "varkelo-replay: cannot make the folder %s: %s\n",
                         shownName(options.pngDir).c_str(), failure.message().c_str());
            return 1;
        }
        options.pngDir = utf8FromPath(dir);
    }
    std::unique_ptr<WavWriter> wavWriter;
    if (!options.wavFile.empty() || !options.wavStems.empty()) {
        if (options.frames > WavWriter::kMaxFrames) {
            std::fprintf(stderr, "varkelo-replay: --wav holds at most %d frames\n",
                         WavWriter::kMaxFrames);
            return 2;
        }
        // Named from where the tool was started, like --png.
        wavWriter = std::make_unique<WavWriter>();
        if (!wavWriter->open(options.wavFile, error) ||
            (!options.wavStems.empty() && !wavWriter->openStems(options.wavStems, error))) {
            std::fprintf(stderr, "varkelo-replay: %s\n", error.c_str());
            return 1;
        }
    }
    std::error_code changed;
    if (options.resources.empty()) {
        // As the game does: the working directory, the tool's own folder, then
        // the installed data folder.
        enterResourceFolderOf(executableFolder());
    } else if (std::filesystem::current_path(pathFromUtf8(options.resources), changed), changed) {
        std::fprintf(stderr, "varkelo-replay: cannot change into --resources %s\n",
                     shownName(options.resources).c_str());
        return 2;
    }

    HeadlessPlatform platform;
    platform.setCallLog(false);
#ifndef VARKELO_HEADLESS_ONLY
    // Every picture and sound is judged by the game's own decoders. A build
    // without SDL has only the headless backend's own checks.
    const auto gameCheck = std::make_shared<GameAssetCheck>();
    platform.setAssetCheck(
        [gameCheck](AssetType type, const char* path) { return (*gameCheck)(type, path); });
#endif
    if (options.trace) {
        platform.setTraceSink([&](const std::string& line) {
            if (inRange(options, platform.frame())) {
                std::fputs(line.c_str(), stdout);
                std::fputc('\n', stdout);
            }
        });
    }
    std::unique_ptr<DrawObserver> pngFrames;
    if (!options.pngDir.empty()) {
        pngFrames = startPngFrames(options, error);
        if (pngFrames == nullptr) {
            std::fprintf(stderr, "varkelo-replay: cannot render offscreen: %s\n", error.c_str());
            return 1;
        }
        platform.setDrawObserver(pngFrames.get());
    }

    if (wavWriter) {
        platform.setSoundObserver(wavWriter.get());
    }

    ReplayHooks hooks(options);
    const auto g = std::make_unique<GameState>();
    g->hooks = &hooks;
    KeyPlayer keys(recording.events);

    auto printState = [&](int frame) {
        if (!inRange(options, frame)) {
            return;
        }
        if (options.state) {
            const std::string line = std::to_string(frame) + " state " + stateJson(*g) + "\n";
            std::fputs(line.c_str(), stdout);
        }
        if (options.checksums) {
            std::printf("%d checksum %016llx\n", frame,
                        static_cast<unsigned long long>(stateChecksum(*g)));
        }
    };

    ChecksumCheck checksums(recording.checksums);
    stopAtFrameEndOnInterrupt();
    // Every frame's lines go out as the frame ends, so that the last line
    // printed belongs to the last frame that finished.
    startUp(*g, platform, options.seed);
    printState(0);
    std::fflush(stdout);
    bool running = true;
    std::int64_t best = 0;  // as the recorder names its file: the best score of the game scenes
    for (int frame = 1; frame <= options.frames && running; ++frame) {
        keys.apply(frame, platform.keyboard());
        running = runFrame(*g, platform);
        if (g->scene != SceneId::Title) {
            best = std::max(best, fullScore(g->stats));
        }
        printState(frame);
        if (wavWriter) {
            wavWriter->mixThrough(frame);
        }
        std::fflush(stdout);
        if (interruptWasAsked()) {
            std::string wavError;
            if (wavWriter) {
                wavWriter->finish(wavError);  // the sound up to this frame
            }
            endAsInterrupted();
        }
        if (!checksums.check(frame, *g, error)) {
            std::fprintf(stderr, "varkelo-replay: %s\n", error.c_str());
            std::string wavError;
            if (wavWriter) {
                wavWriter->finish(wavError);  // the sound up to the mismatch
            }
            return 3;
        }
    }
    if (!running) {
        shutDown(*g, platform);
    }
    if (wavWriter && !wavWriter->finish(error)) {
        std::fprintf(stderr, "varkelo-replay: %s\n", error.c_str());
        return 1;
    }
    std::fflush(stdout);
    if (!options.input.empty()) {
        std::fputs(verifiedLine(options.input, recording, g->frameCount, best).c_str(), stderr);
    }
    return 0;
}

}  // namespace

}  // namespace varkelo::replay

int main(int argc, char** argv)
{
#ifdef _WIN32
    // The output is the same bytes on every system: no CR before each LF.
    _setmode(_fileno(stdout), _O_BINARY);
    // The arguments in UTF-8, as the tool keeps every path: the narrow ones
    // Windows gives are in a code page, which loses letters of many names.
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count); wide != nullptr) {
        std::vector<std::string> arguments;
        for (int i = 0; i < count; ++i) {
            arguments.push_back(varkelo::narrow(wide[i]));
        }
        LocalFree(wide);
        std::vector<char*> pointers;
        for (std::string& argument : arguments) {
            pointers.push_back(argument.data());
        }
        pointers.push_back(nullptr);
        return varkelo::replay::run(count, pointers.data());
    }
#endif
    return varkelo::replay::run(argc, argv);
}
