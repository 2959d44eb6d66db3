/*
 * Runs the game's window, input, frame pacing, drawing and sound on SDL2, passing pictures to an
 * OpenGL renderer and voices to a mixer. openWindow builds the context and renderer; a frame then
 * goes through pumpMessages, which refreshes SDL's input state, startFrame, which takes a snapshot
 * of it, the draw calls, and finishFrame, which shows the picture and waits. The state sits in one
 * Impl, whose close() serves closeWindow, the destructor and both fatal exits. Loading caches
 * handles by path and ends the program on an unreadable file.
 */
#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/LoadFailure.h"
#include "platform/sdl/DisplayCheck.h"
#include "platform/sdl/Gamepads.h"
#include "platform/sdl/GlContext.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/KeyMap.h"
#include "platform/sdl/PictureFile.h"
#include "platform/sdl/StopSignals.h"
#include "platform/sdl/VoiceMixer.h"
#include "platform/sdl/WindowIcon.h"

namespace varkelo {

namespace {

using Clock = std::chrono::steady_clock;

// A frame that took less than this gets topped up to the full frame time.
constexpr auto kPacingThreshold = std::chrono::microseconds(16129);
// A sixtieth of a second, cut to whole microseconds.
constexpr auto kFrameTime = std::chrono::microseconds(16666);
// Also the limit below which finishFrame forgives an oversleep.
constexpr auto kSleepStep = std::chrono::milliseconds(1);

}  // namespace

// The window, the context and the two flags record how far openWindow got, so that close() can
// undo a start that failed halfway.
struct SdlPlatform::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
    GlRenderer renderer;
    bool rendererReady = false;
    VoiceMixer mixer;
    Gamepads pads;

    // Keyed by the path as written: one file reached by two spellings is loaded twice.
    std::unordered_map<std::string, ImageHandle> imageHandles;
    int imageCount = 0;
    std::unordered_map<std::string, SoundHandle> soundHandles;
    std::vector<PcmSound*> sounds;  // by handle - 1

    // Which keyboard state byte every SDL scancode sets.
    std::vector<std::pair<int, int>> keyPairs;
    // Changes only in startFrame, so repeated readKeys calls within a frame agree.
    std::uint8_t keys[kKeyCount] = {};

    // Where the current frame's time is counted from; after a small oversleep this is the
    // deadline, not the real time.
    Clock::time_point frameEnd;

    Impl()
    {
        for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
            // Code 0 marks a scancode that sets no byte.
            if (const int code = setOneScanCode(scancode); code != 0) {
                keyPairs.emplace_back(scancode, code);
            }
        }
    }

    [[noreturn]] void failToLoad(AssetType type, const std::string& path)
    {
        const LoadFailureMessage message = loadFailureMessage(type, path);
        std::fprintf(stderr, "%s\n", message.text.c_str());
        std::fflush(stderr);
        endAtOnceOnStopSignals(1);  // the box reads no quit message
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, message.caption.c_str(),
                                 message.text.c_str(), window);
        // Comes after the box, which has the window as its parent. std::exit does not unwind the
        // stack, so a platform held in a local variable would not get its destructor run.
        close();
        std::exit(1);
    }

    // Callers build the whole text first, so SDL_GetError() is copied before the SDL calls in
    // close() can replace it.
    [[noreturn]] void failToStart(const std::string& what)
    {
        std::fprintf(stderr, "%s\n", what.c_str());
        close();
        std::exit(1);
    }

    // What is let go is reset at once, so closeWindow followed by the destructor does not free it
    // twice.
    void close()
    {
        // The sounds have to be freed before the mixer closes.
        for (PcmSound* sound : sounds) {
            mixer.release(sound);
        }
        // Keeps the length, so handles given earlier stay in range and find nullptr instead of a
        // freed sound.
        sounds.assign(sounds.size(), nullptr);
        mixer.close();
        pads.stop();
        // The renderer goes before the context, because its OpenGL objects can only be deleted
        // while that is current.
        if (rendererReady) {
            renderer.shutdown();
            rendererReady = false;
        }
        if (context != nullptr) {
            SDL_GL_DeleteContext(context);
            context = nullptr;
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
            window = nullptr;
        }
        if (videoStarted) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            videoStarted = false;
        }
    }
};

SdlPlatform::SdlPlatform() : impl_(std::make_unique<Impl>()) {}

SdlPlatform::~SdlPlatform()
{
    impl_->close();
}

void SdlPlatform::openWindow(const char* title, int width, int height, bool)
{
    Impl& p = *impl_;
    if (p.window != nullptr) {
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        p.failToStart(std::string("Cannot start video: ") + SDL_GetError());
    }
    // Set before the checks that follow, so that a failure there still quits the video subsystem.
    p.videoStarted = true;
    if (isInvisibleFallback(SDL_GetCurrentVideoDriver(), std::getenv("SDL_VIDEODRIVER"))) {
        p.failToStart("No display could be opened: the game needs a desktop session");
    }
    // The result is ignored: a missing audio device does not stop the game, and loadSound calls
    // open() again.
    p.mixer.open();
    p.pads.start();

    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    // SDL reads these attributes when it creates the window, so falling back to the other set
    // takes a second SDL_CreateWindow.
    requestGlAttributes(true);
    p.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height, flags);
    if (p.window == nullptr) {
        requestGlAttributes(false);
        p.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                    height, flags);
    }
    if (p.window == nullptr) {
        p.failToStart(std::string("Cannot open the window: ") + SDL_GetError());
    }
    setWindowIcon(p.window);
    p.context = SDL_GL_CreateContext(p.window);
    if (p.context == nullptr) {
        p.failToStart(std::string("Cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
    }
    SDL_GL_MakeCurrent(p.window, p.context);
    // The frame pacing alone holds the rate.
    SDL_GL_SetSwapInterval(0);

    // The renderer needs the size in pixels, which can differ from the window size asked for.
    int drawableWidth = width;
    int drawableHeight = height;
    SDL_GL_GetDrawableSize(p.window, &drawableWidth, &drawableHeight);
    // Without an sRGB window the picture is drawn on an sRGB target of our
    // own and copied over as it is.
    const GlRenderer::Target target = defaultFramebufferIsSrgb()
                                          ? GlRenderer::Target::Window
                                          : GlRenderer::Target::WindowThroughOffscreen;
    std::string error;
    if (!p.renderer.init(drawableWidth, drawableHeight, target, error)) {
        p.failToStart("Cannot set up drawing: " + error);
    }
    p.rendererReady = true;
    // The first finishFrame measures from here, so the time spent on setup does not count.
    p.frameEnd = Clock::now();
}

bool SdlPlatform::pumpMessages()
{
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        return false;
    }
    bool quit = false;
    SDL_Event event;
    // Empties the queue even after a quit, so the gamepads see every event. Polling also updates
    // the keyboard array that startFrame reads.
    while (SDL_PollEvent(&event) != 0) {
        impl_->pads.handleEvent(event);
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
            quit = true;
        }
    }
    return quit;
}

void SdlPlatform::startFrame()
{
    Impl& p = *impl_;
    std::memset(p.keys, 0, sizeof p.keys);
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        int count = 0;
        const Uint8* state = SDL_GetKeyboardState(&count);
        // Bytes are only ever set to 1 here, so when scancodes share a code, one held key is
        // enough.
        for (const auto& [scancode, code] : p.keyPairs) {
            if (scancode < count && state[scancode] != 0) {
                p.keys[code] = 1;
            }
        }
    }
    // Has to follow the clearing above, which would wipe the pad's keys.
    addPadKeys(p.pads.sample(SDL_GetTicks()), p.keys);
    p.renderer.beginFrame();
}

void SdlPlatform::readKeys(std::uint8_t keys[kKeyCount])
{
    std::memcpy(keys, impl_->keys, kKeyCount);
}

void SdlPlatform::finishFrame()
{
    Impl& p = *impl_;
    if (p.window == nullptr) {
        return;
    }
    p.renderer.endFrame();
    SDL_GL_SwapWindow(p.window);

    // A quick frame sleeps in 1 ms steps until the frame time is up. The
    // last step only sleeps what is left, and a frame that oversleeps by
    // less than a step counts as ending on time, so that the small
    // overshoots do not add up to fewer than 60 frames a second.
    const Clock::time_point previous = p.frameEnd;
    const Clock::time_point deadline = previous + kFrameTime;
    Clock::time_point now = Clock::now();
    // A frame of 16.3 ms is past the threshold and ends as it is. A late frame, say 25 ms, also
    // restarts the count from its real end, so later frames do not hurry to catch up.
    if (now - previous < kPacingThreshold) {
        // After 10 ms of work 6.666 ms are left: up to six 1 ms delays, then a sleep for the
        // remaining fraction.
        while (now < deadline) {
            const auto left = deadline - now;
            if (left >= kSleepStep) {
                SDL_Delay(1);
            } else {
                std::this_thread::sleep_for(left);
            }
            now = Clock::now();
        }
        // Waking 0.3 ms late stores the deadline, so the next frame gets 0.3 ms less; waking 2 ms
        // late stores the real time.
        if (now - deadline < kSleepStep) {
            now = deadline;
        }
    }
    p.frameEnd = now;
}

void SdlPlatform::closeWindow()
{
    impl_->close();
}

ImageHandle SdlPlatform::loadImage(const char* path)
{
    Impl& p = *impl_;
    if (const auto known = p.imageHandles.find(path); known != p.imageHandles.end()) {
        return known->second;
    }
    DecodedPicture picture;
    std::string error;
    if (!isReadableFile(path) || !decodePicture(path, picture, error)) {
        p.failToLoad(AssetType::Picture, path);
    }
    // Counts up before use, so the first image is 1.
    const ImageHandle handle = ++p.imageCount;
    p.renderer.setImage(handle, picture.rgba.data(), picture.width, picture.height);
    p.imageHandles.emplace(path, handle);
    return handle;
}

SoundHandle SdlPlatform::loadSound(const char* path)
{
    Impl& p = *impl_;
    if (const auto known = p.soundHandles.find(path); known != p.soundHandles.end()) {
        return known->second;
    }
    if (!isReadableFile(path)) {
        p.failToLoad(AssetType::Sound, path);
    }
    PcmSound* decoded = nullptr;
    // Without an open mixer the file is not decoded, and a null entry takes its place.
    if (p.mixer.open()) {
        decoded = VoiceMixer::decode(path);
        if (decoded == nullptr) {
            p.failToLoad(AssetType::Sound, path);
        }
    }
    p.sounds.push_back(decoded);
    // The size after the push is the handle: the first sound gets 1 and sits at index 0.
    const SoundHandle handle = static_cast<SoundHandle>(p.sounds.size());
    p.soundHandles.emplace(path, handle);
    return handle;
}

void SdlPlatform::drawImage(float x, float y, ImageHandle image, float scaleX, float scaleY,
                            float angle, std::uint32_t colour)
{
    impl_->renderer.drawImage(x, y, image, scaleX, scaleY, angle, colour);
}

void SdlPlatform::fillBox(float x, float y, float w, float h, float angle, std::uint32_t colour,
                          int)
{
    // Every fill mode the game uses is a filled box.
    impl_->renderer.fillBox(x, y, w, h, angle, colour);
}

VoiceHandle SdlPlatform::playSound(SoundHandle sound, bool loop, float volume)
{
    Impl& p = *impl_;
    PcmSound* decoded = nullptr;
    // Handle 0, a negative one or one past the end leaves decoded null; with two sounds loaded, 3
    // does so.
    if (sound >= 1 && static_cast<std::size_t>(sound) <= p.sounds.size()) {
        decoded = p.sounds[static_cast<std::size_t>(sound) - 1];
    }
    return p.mixer.play(decoded, loop, volume);
}

void SdlPlatform::stopVoice(VoiceHandle voice)
{
    impl_->mixer.stop(voice);
}

void SdlPlatform::pauseVoice(VoiceHandle voice)
{
    impl_->mixer.pause(voice);
}

void SdlPlatform::resumeVoice(VoiceHandle voice)
{
    impl_->mixer.resume(voice);
}

void SdlPlatform::setVoiceVolume(VoiceHandle voice, float volume)
{
    impl_->mixer.setVolume(voice, volume);
}

bool SdlPlatform::isVoicePlaying(VoiceHandle voice)
{
    return impl_->mixer.isPlaying(voice);
}

}  // namespace varkelo
