#include "platform/window/SdlPlatform.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/FramePacing.h"
#include "platform/HeldKeys.h"
#include "platform/LoadFailure.h"
#include "platform/Mp3Length.h"
#include "platform/WindowFit.h"
#include "platform/audio/VoiceMixer.h"
#include "platform/gl/FrameDrawList.h"
#include "platform/gl/GlContext.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/ScaledPresenter.h"
#include "platform/picture/PictureBudget.h"
#include "platform/picture/PictureDecoding.h"
#include "platform/picture/PictureFile.h"
#include "platform/system/StopSignals.h"
#include "platform/window/DisplayCheck.h"
#include "platform/window/FailureBox.h"
#include "platform/window/FullscreenToggle.h"
#include "platform/window/Gamepads.h"
#include "platform/window/KeyMap.h"
#include "platform/window/RealWindowSize.h"
#include "platform/window/WindowIcon.h"
#include "platform/window/WindowSystem.h"

namespace varkelo {

namespace {

using Clock = pacing::Clock;

// How long the window manager may take to frame the window before the game
// stops looking for the frame.
constexpr auto kFrameWaitLimit = std::chrono::seconds(2);

// Laid over the paused game's picture: black, letting about a third through.
constexpr std::uint32_t kPausedDim = 0x000000b0;

bool isFullscreen(SDL_Window* window)
{
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
}

}  // namespace

struct SdlPlatform::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
    GlRenderer renderer;
    bool rendererReady = false;
    ScaledPresenter presenter;
    bool presenterReady = false;
    bool windowIsSrgb = false;
    int pictureSize = 0;
    // This frame's drawable and whether the picture is drawn straight into it.
    int drawableWidth = 0;
    int drawableHeight = 0;
    bool drawingDirect = false;
    VoiceMixer mixer;
    Gamepads pads;

    WindowRequests requests;
    FullscreenToggle fullscreen;
    // The last game frame's draws, shown again under the paused message.
    FrameDrawList lastGameFrame;
    bool inPausedFrame = false;
    // The paused picture stays on the window as it is until the window
    // changes or must be drawn again; until then paused frames draw nothing.
    bool pausedPictureStale = true;
    bool skipPresent = false;
    HeldKeys heldKeys;

    std::unordered_map<std::string, ImageHandle> imageHandles;
    int imageCount = 0;
    PictureBudget pictureBudget;
    // Pictures decoded ahead, and those loaded but not handed to the
    // renderer yet, in the order they were loaded.
    PictureDecoding decodedAhead;
    std::vector<std::pair<ImageHandle, std::string>> loadedAhead;
    std::unordered_map<std::string, SoundHandle> soundHandles;
    std::vector<std::unique_ptr<PcmSound>> sounds;  // by handle - 1

    // Which keyboard state byte every SDL scancode sets.
    std::vector<std::pair<int, int>> keyPairs;
    std::uint8_t keys[kKeyCount] = {};

    Clock::time_point frameEnd;
    bool pacingOn = true;

    // The window's first place, until the window manager's frame is known.
    struct PendingFit {
        PixelRect usable;
        PixelRect place;
        int side = 0;
        Clock::time_point giveUp;
        bool waiting = false;
    } fit;

    // Once the frame is there, moves and sizes the window so that it fits
    // with its frame; leaves it as it is if the player has resized it
    // meanwhile, and stops looking after a while.
    void fitToFrame()
    {
        if (!fit.waiting) {
            return;
        }
        FrameBorders borders;
        const bool framed = SDL_GetWindowBordersSize(window, &borders.top, &borders.left,
                                                     &borders.bottom, &borders.right) == 0 &&
                            borders.top + borders.left + borders.bottom + borders.right > 0;
        if (!framed) {
            fit.waiting = Clock::now() < fit.giveUp;
            return;
        }
        fit.waiting = false;
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w != fit.place.width || h != fit.place.height || isFullscreen(window)) {
            return;
        }
        const PixelRect fitted = chooseWindowRect(fit.usable, borders, fit.side);
        if (fitted != fit.place) {
            SDL_SetWindowSize(window, fitted.width, fitted.height);
            SDL_SetWindowPosition(window, fitted.x, fitted.y);
        }
    }

    Impl()
    {
        for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
            if (const int code = setOneScanCode(scancode); code != 0) {
                keyPairs.emplace_back(scancode, code);
            }
        }
    }

    void sampleKeys()
    {
        std::memset(keys, 0, sizeof keys);
        // A key is down when the pads or the keyboard say so.
        addPadKeys(pads.sample(SDL_GetTicks()), keys);
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            return;
        }
        int count = 0;
        const Uint8* state = SDL_GetKeyboardState(&count);
        for (const auto& [scancode, code] : keyPairs) {
            if (scancode < count && state[scancode] != 0) {
                keys[code] = 1;
            }
        }
    }

    // Draws straight into the window when it is exactly the picture's size
    // and stores sRGB; otherwise into the picture's own target, to be scaled.
    void beginPicture()
    {
        if (window != nullptr) {
            const int lastWidth = drawableWidth;
            const int lastHeight = drawableHeight;
            realDrawableSize(window, drawableWidth, drawableHeight);
            // The window may change size without a word from SDL.
            if (drawableWidth != lastWidth || drawableHeight != lastHeight) {
                pausedPictureStale = true;
            }
        } else {
            drawableWidth = pictureSize;
            drawableHeight = pictureSize;
        }
        drawingDirect =
            windowIsSrgb && drawableWidth == pictureSize && drawableHeight == pictureSize;
        renderer.setTarget(drawingDirect ? GlRenderer::Target::Window
                                         : GlRenderer::Target::Offscreen);
        // Without a target of its own (the driver refused one), the picture
        // goes straight into the window after all.
        if (!drawingDirect && renderer.pictureTexture() == 0) {
            drawingDirect = true;
        }
        renderer.beginFrame();
    }

    void toggleFullscreen()
    {
        if (windowsystem::pageOwnsFullscreen()) {
            return;
        }
        if (window != nullptr) {
            fullscreen.toggle(window);
            pausedPictureStale = true;
        }
    }

    void handleKeyDown(const SDL_KeyboardEvent& key)
    {
        if (key.repeat != 0) {
            return;
        }
        switch (key.keysym.scancode) {
            case SDL_SCANCODE_F11:
                toggleFullscreen();
                break;
            case SDL_SCANCODE_RETURN:
            case SDL_SCANCODE_KP_ENTER:
                if ((key.keysym.mod & KMOD_ALT) != 0) {
                    toggleFullscreen();
                }
                break;
            case SDL_SCANCODE_P:
            case SDL_SCANCODE_PAUSE:
                requests.togglePause = true;
                break;
            default:
                break;
        }
    }

    // Hands the pictures decoded ahead to the renderer, in the order they
    // were loaded; the first one that could not be decoded fails its load
    // here, before anything later happens.
    void settlePictures()
    {
        for (auto& [handle, path] : loadedAhead) {
            KeptPicture picture;
            std::string error;
            if (!decodedAhead.take(path, picture, error)) {
                failToLoad(AssetType::Picture, path);
            }
            renderer.setImage(handle, std::move(picture));
        }
        loadedAhead.clear();
    }

    [[noreturn]] void failToLoad(AssetType type, const std::string& path)
    {
        const LoadFailureMessage message = loadFailureMessage(type, path);
        std::fprintf(stderr, "%s\n", message.text.c_str());
        std::fflush(stderr);
        endAtOnceOnStopSignals(1);  // the box reads no quit message
        // The box is as wide as its longest line: the long English one is
        // wrapped to fit the screen. Standard error keeps it on one line.
        showFailureBox(window, message.caption, wrapLines(message.text, kMessageBoxColumns));
        close();
        std::exit(1);
    }

    [[noreturn]] void failToStart(const std::string& what)
    {
        std::fprintf(stderr, "%s\n", what.c_str());
        close();
        std::exit(1);
    }

    void close()
    {
        for (std::unique_ptr<PcmSound>& sound : sounds) {
            mixer.release(std::move(sound));
        }
        mixer.close();
        pads.stop();
        if (presenterReady) {
            presenter.shutdown();
            presenterReady = false;
        }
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

void SdlPlatform::openWindow(const char* title, int width, int)
{
    Impl& p = *impl_;
    if (p.window != nullptr) {
        if (windowsystem::windowOutlivesRun()) {
            // The window outlives a run: the next one only needs sound.
            p.mixer.open();
            p.frameEnd = Clock::now();
        }
        return;
    }
    windowsystem::beforeVideoStarts();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        p.failToStart(std::string("Cannot start video: ") + SDL_GetError());
    }
    p.videoStarted = true;
    if (isInvisibleFallback(SDL_GetCurrentVideoDriver(), std::getenv("SDL_VIDEODRIVER"))) {
        p.failToStart("No display could be opened: the game needs a desktop session");
    }
    p.mixer.open();
    p.pads.start();
    // The picture is square; its side is the width asked for.
    p.pictureSize = width;

    // The desktop less its panels; the window manager's frame is only known
    // once the window is up.
    SDL_Rect bounds{0, 0, width, width};
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) {
        SDL_GetDisplayBounds(0, &bounds);
    }
    const PixelRect usable{bounds.x, bounds.y, bounds.w, bounds.h};
    const PixelRect place = chooseWindowRect(usable, FrameBorders{}, width);

    const Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    requestGlAttributes(true);
    p.window = SDL_CreateWindow(title, place.x, place.y, place.width, place.height, flags);
    if (p.window == nullptr) {
        requestGlAttributes(false);
        p.window = SDL_CreateWindow(title, place.x, place.y, place.width, place.height, flags);
    }
    if (p.window == nullptr) {
        p.failToStart(std::string("Cannot open the window: ") + SDL_GetError());
    }
    setWindowIcon(p.window);
    endCleanlyOnSessionEnd(p.window);
    p.context = SDL_GL_CreateContext(p.window);
    if (p.context == nullptr) {
        p.failToStart(std::string("Cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
    }
    SDL_GL_MakeCurrent(p.window, p.context);
    // The frame pacing alone holds the rate.
    SDL_GL_SetSwapInterval(0);

    p.windowIsSrgb = defaultFramebufferIsSrgb();
    std::string error;
    // An sRGB window is drawn into directly while it has the picture's size;
    // the offscreen target is made only once it is needed.
    if (!p.renderer.init(
            width, width,
            p.windowIsSrgb ? GlRenderer::Target::Window : GlRenderer::Target::Offscreen, error)) {
        p.failToStart("Cannot set up drawing: " + error);
    }
    p.rendererReady = true;
    if (!p.presenter.init(error)) {
        p.failToStart("Cannot set up drawing: " + error);
    }
    p.presenterReady = true;

    SDL_ShowWindow(p.window);
    // The window manager frames the window a moment after it shows (and a
    // desktop without one never does): the frame is looked for while the
    // first frames run, and the window fitted again once it is there.
    p.fit = {usable, place, width, Clock::now() + kFrameWaitLimit, true};
    SDL_PumpEvents();
    p.fitToFrame();
    p.frameEnd = Clock::now();
}

bool SdlPlatform::pumpMessages()
{
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        return false;
    }
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        impl_->pads.handleEvent(event);
        if (event.type == SDL_QUIT) {
            quit = true;
        } else if (event.type == SDL_KEYDOWN) {
            impl_->handleKeyDown(event.key);
        } else if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quit = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    impl_->requests.background = true;
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    impl_->pausedPictureStale = true;
                    break;
                default:
                    break;
            }
        }
    }
    if (impl_->pads.takePausePress()) {
        impl_->requests.togglePause = true;
    }
    if (windowsystem::takeEndRequest()) {
        quit = true;
    }
    impl_->fitToFrame();
    return quit;
}

void SdlPlatform::startFrame()
{
    Impl& p = *impl_;
    p.settlePictures();
    p.sampleKeys();
    p.heldKeys.gameFrame(p.keys);
    p.inPausedFrame = false;
    p.pausedPictureStale = true;
    p.skipPresent = false;
    p.lastGameFrame.clear();
    p.beginPicture();
}

void SdlPlatform::startPausedFrame()
{
    Impl& p = *impl_;
    p.settlePictures();
    p.sampleKeys();
    p.inPausedFrame = true;
    p.heldKeys.pausedFrame();
    p.beginPicture();
    // A still picture costs nothing to keep up: it is drawn once and again
    // only when the window asks for it.
    p.skipPresent = !p.pausedPictureStale;
    p.pausedPictureStale = false;
    if (p.skipPresent) {
        return;
    }
    p.lastGameFrame.drawAgain(p.renderer);
    p.renderer.fillBox(0.0f, 0.0f, static_cast<float>(p.pictureSize),
                       static_cast<float>(p.pictureSize), 0.0f, kPausedDim);
}

WindowRequests SdlPlatform::takeWindowRequests()
{
    const WindowRequests requests = impl_->requests;
    impl_->requests = {};
    return requests;
}

void SdlPlatform::requestPause()
{
    impl_->requests.togglePause = true;
}

void SdlPlatform::holdSound(bool held)
{
    impl_->mixer.holdAll(held);
}

void SdlPlatform::readKeys(std::uint8_t keys[kKeyCount])
{
    std::memcpy(keys, impl_->keys, kKeyCount);
}

void SdlPlatform::finishFrame()
{
    Impl& p = *impl_;
    p.settlePictures();
    if (p.window == nullptr) {
        return;
    }
    if (p.skipPresent) {
        p.renderer.discardFrame();
    } else {
        p.renderer.endFrame();
        if (!p.drawingDirect) {
            p.presenter.present(p.renderer.pictureTexture(), p.pictureSize, p.drawableWidth,
                                p.drawableHeight, p.windowIsSrgb);
        }
        SDL_GL_SwapWindow(p.window);
    }
    if (!p.pacingOn) {
        return;
    }
    if (windowsystem::waitForSystemFrame()) {
        return;
    }

    // A quick frame sleeps in 1 ms steps until the frame time is up; the
    // last step only sleeps what is left.
    Clock::time_point now = Clock::now();
    const pacing::FramePace pace = pacing::paceFrame(p.frameEnd, now);
    while (pace.sleeps && now < pace.deadline) {
        const auto left = pace.deadline - now;
        if (left >= pacing::kSleepStep) {
            SDL_Delay(1);
        } else {
            std::this_thread::sleep_for(left);
        }
        now = Clock::now();
    }
    p.frameEnd = pacing::frameEnd(pace, now);
}

void SdlPlatform::setFramePacing(bool on)
{
    impl_->pacingOn = on;
    impl_->frameEnd = Clock::now();
}

void SdlPlatform::closeWindow()
{
    if (windowsystem::windowOutlivesRun()) {
        // Only the voices end with this run.
        impl_->mixer.close();
        return;
    }
    impl_->close();
}

ImageHandle SdlPlatform::loadImage(const char* path)
{
    Impl& p = *impl_;
    if (const auto known = p.imageHandles.find(path); known != p.imageHandles.end()) {
        return known->second;
    }
    if (!isReadableFile(path) || !takePictureFromBudget(p.pictureBudget, path)) {
        p.settlePictures();  // a picture loaded earlier fails first
        p.failToLoad(AssetType::Picture, path);
    }
    const ImageHandle handle = ++p.imageCount;
    p.imageHandles.emplace(path, handle);
    if (p.decodedAhead.has(path)) {
        p.loadedAhead.emplace_back(handle, path);
        return handle;
    }
    p.settlePictures();
    DecodedPicture picture;
    std::string error;
    if (!decodePicture(path, picture, error)) {
        p.failToLoad(AssetType::Picture, path);
    }
    p.renderer.setImage(handle, std::move(picture.rgba), picture.width, picture.height);
    return handle;
}

void SdlPlatform::decodePicturesAhead(const std::vector<std::string>& paths)
{
    // Beside the thread that makes the window; the driver's own threads
    // only start drawing after that.
    const unsigned cores = std::thread::hardware_concurrency();
    impl_->decodedAhead.start(paths, static_cast<int>(cores < 2 ? 1 : cores > 4 ? 4 : cores));
}

SoundHandle SdlPlatform::loadSound(const char* path)
{
    Impl& p = *impl_;
    if (const auto known = p.soundHandles.find(path); known != p.soundHandles.end()) {
        return known->second;
    }
    p.settlePictures();
    // Without a sound device nothing is decoded, but a file named .mp3 must
    // still be an MP3.
    if (!isReadableFile(path) || !holdsWhatItsNameSays(path)) {
        p.failToLoad(AssetType::Sound, path);
    }
    std::unique_ptr<PcmSound> decoded;
    if (p.mixer.open()) {
        decoded = VoiceMixer::decode(path);
        if (decoded == nullptr) {
            p.failToLoad(AssetType::Sound, path);
        }
    }
    p.sounds.push_back(std::move(decoded));
    const SoundHandle handle = static_cast<SoundHandle>(p.sounds.size());
    p.soundHandles.emplace(path, handle);
    return handle;
}

void SdlPlatform::drawImage(float x, float y, ImageHandle image, float scaleX, float scaleY,
                            float angle, std::uint32_t colour)
{
    Impl& p = *impl_;
    if (!p.inPausedFrame) {
        p.lastGameFrame.addImage(x, y, image, scaleX, scaleY, angle, colour);
    }
    p.renderer.drawImage(x, y, image, scaleX, scaleY, angle, colour);
}

void SdlPlatform::fillBox(float x, float y, float w, float h, float angle, std::uint32_t colour,
                          int)
{
    // Every fill mode the game uses is a filled box.
    Impl& p = *impl_;
    if (!p.inPausedFrame) {
        p.lastGameFrame.addBox(x, y, w, h, angle, colour);
    }
    p.renderer.fillBox(x, y, w, h, angle, colour);
}

VoiceHandle SdlPlatform::playSound(SoundHandle sound, bool loop, float volume)
{
    Impl& p = *impl_;
    PcmSound* decoded = nullptr;
    if (sound >= 1 && static_cast<std::size_t>(sound) <= p.sounds.size()) {
        decoded = p.sounds[static_cast<std::size_t>(sound) - 1].get();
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
