/*
 * Stands in for a real platform: nothing is shown or played, and calls become records for the log,
 * the trace and the observers. Time is the frame counter, which pumpMessages() moves on, and voice
 * ends are worked out from it. Loading checks the files and gives out handles counted from 1,
 * while the drawing and sound methods pass their records through logCall(). Voices end lazily: a
 * voice that has run out is marked stopped only when some method looks at it.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/LoadFailure.h"
#include "platform/Mp3Length.h"
#include "platform/headless/PictureCheck.h"

namespace varkelo {

namespace {

// Text beyond 1023 characters is cut off. Strings must be passed as C strings, since the arguments
// go to a variadic C function.
std::string format(const char* pattern, auto... args)
{
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

// Ends the process with status 1, so the load methods never go on with a file that failed.
[[noreturn]] void failLoad(AssetType type, const char* path)
{
    const LoadFailureMessage message = loadFailureMessage(type, path);
    std::fprintf(stderr, "%s\n", message.text.c_str());
    std::fflush(stderr);
    std::exit(1);
}

// Lives as long as the program, so that the path lookups can return a reference to it for a handle
// out of range.
const std::string kUnknownPath = "?";

// More voices at once than the game ever has.
constexpr std::size_t kVoiceRoom = 256;

// Decides what the sound observer gets to see; a new sound operation has to be listed here to
// reach it.
bool isSoundCall(LoggedCall::Op op)
{
    switch (op) {
        case LoggedCall::Op::LoadSound:
        case LoggedCall::Op::PlaySound:
        case LoggedCall::Op::StopVoice:
        case LoggedCall::Op::PauseVoice:
        case LoggedCall::Op::ResumeVoice:
        case LoggedCall::Op::SetVoiceVolume:
            return true;
        default:
            return false;
    }
}

}  // namespace

HeadlessPlatform::HeadlessPlatform()
{
    voices_.reserve(kVoiceRoom);
}

std::vector<LoggedCall> HeadlessPlatform::callsInFrame(int frame, LoggedCall::Op op) const
{
    std::vector<LoggedCall> found;
    for (const LoggedCall& call : calls_) {
        if (call.frame == frame && call.op == op) {
            found.push_back(call);
        }
    }
    return found;
}

int HeadlessPlatform::soundLengthFrames(SoundHandle sound) const
{
    // Handles start at 1, so handle 1 is element 0. An unknown sound has length 0, which makes a
    // one-shot voice of it end in the frame it starts.
    if (sound < 1 || sound > static_cast<int>(sounds_.size())) {
        return 0;
    }
    return sounds_[sound - 1].lengthFrames;
}

const std::string& HeadlessPlatform::pathOf(ImageHandle image) const
{
    if (image < 1 || image > static_cast<int>(imagePaths_.size())) {
        return kUnknownPath;
    }
    // The reference points into a vector that grows, so it should not be kept across the load of a
    // new image.
    return imagePaths_[image - 1];
}

const std::string& HeadlessPlatform::soundPathOf(SoundHandle sound) const
{
    if (sound < 1 || sound > static_cast<int>(sounds_.size())) {
        return kUnknownPath;
    }
    return sounds_[sound - 1].path;
}

float HeadlessPlatform::voiceVolume(VoiceHandle voice) const
{
    // A stopped voice still reports its last volume until playSound() reuses its slot; after that
    // its handle is unknown and gives 0.
    const Voice* found = findVoice(voice);
    return found != nullptr ? found->volume : 0.0f;
}

bool HeadlessPlatform::isVoicePaused(VoiceHandle voice) const
{
    const Voice* found = findVoice(voice);
    return found != nullptr && found->paused;
}

void HeadlessPlatform::logCall(LoggedCall call)
{
    // The frame is stamped here for every record, so callers leave it unset.
    call.frame = frame_;
    if (soundObserver_ != nullptr && isSoundCall(call.op)) {
        soundObserver_->soundCall(call);
    }
    if (trace_) {
        // A trace line is the frame, the operation and its values: a looping sound at volume 0.5
        // as voice 3 in frame 12 gives "12 playSound <path> 1 0.5 3".
        std::string line = std::to_string(frame_) + " ";
        switch (call.op) {
            case LoggedCall::Op::OpenWindow:
                line += format("openWindow %s %d %d", call.path.c_str(), call.w, call.h);
                break;
            case LoggedCall::Op::LoadImage:
                line += format("loadImage %s %d", call.path.c_str(), call.handle);
                break;
            case LoggedCall::Op::LoadSound:
                line += format("loadSound %s %d", call.path.c_str(), call.handle);
                break;
            case LoggedCall::Op::DrawImage:
                line +=
                    format("drawImage %d %d %s %g %g %g %08x", call.x, call.y, call.path.c_str(),
                           static_cast<double>(call.scaleX), static_cast<double>(call.scaleY),
                           static_cast<double>(call.angle), call.colour);
                break;
            case LoggedCall::Op::FillBox:
                line += format("fillBox %d %d %d %d %g %08x %d", call.x, call.y, call.w, call.h,
                               static_cast<double>(call.angle), call.colour, call.fillMode);
                break;
            case LoggedCall::Op::PlaySound:
                line += format("playSound %s %d %g %d", call.path.c_str(), call.loop ? 1 : 0,
                               static_cast<double>(call.volume), call.voice);
                break;
            case LoggedCall::Op::StopVoice:
                line += format("stopVoice %d", call.voice);
                break;
            case LoggedCall::Op::PauseVoice:
                line += format("pauseVoice %d", call.voice);
                break;
            case LoggedCall::Op::ResumeVoice:
                line += format("resumeVoice %d", call.voice);
                break;
            case LoggedCall::Op::SetVoiceVolume:
                line +=
                    format("setVoiceVolume %d %g", call.voice, static_cast<double>(call.volume));
                break;
            case LoggedCall::Op::CloseWindow:
                line += "closeWindow";
                break;
        }
        trace_(line);
    }
    if (callLog_) {
        // The record is moved away here, so this has to stay the last use of it.
        calls_.push_back(std::move(call));
    }
}

void HeadlessPlatform::logVoiceCall(LoggedCall::Op op, VoiceHandle voice, float volume)
{
    // Saves building a record when sound calls are not logged.
    if (!logsSoundCalls()) {
        return;
    }
    LoggedCall call;
    call.op = op;
    call.voice = voice;
    call.volume = volume;
    logCall(std::move(call));
}

HeadlessPlatform::Voice* HeadlessPlatform::findVoice(VoiceHandle voice)
{
    for (Voice& known : voices_) {
        // Handles of 0 or below match nothing. The pointer is good only until playSound() adds a
        // voice, which may move the vector's elements.
        if (known.handle == voice && voice > 0) {
            return &known;
        }
    }
    return nullptr;
}

const HeadlessPlatform::Voice* HeadlessPlatform::findVoice(VoiceHandle voice) const
{
    for (const Voice& known : voices_) {
        if (known.handle == voice && voice > 0) {
            return &known;
        }
    }
    return nullptr;
}

// A one-shot voice that has run its length is over for good.
void HeadlessPlatform::updateVoiceEnd(Voice& voice) const
{
    // A voice started in frame 100 with a length of 90 has endFrame 190 and is over from frame 190
    // on. While it is paused or all sound is held, the frame counter runs on but the voice does
    // not end; resumeVoice() and holdSound() move endFrame later to make up for it.
    if (!voice.stopped && !voice.loop && !voice.paused && !soundHeld_ && frame_ >= voice.endFrame) {
        voice.stopped = true;
    }
}

void HeadlessPlatform::openWindow(const char* title, int width, int height)
{
    LoggedCall call;
    call.op = LoggedCall::Op::OpenWindow;
    // The title travels in the path field, where the trace picks it up.
    call.path = title;
    call.w = width;
    call.h = height;
    logCall(std::move(call));
}

bool HeadlessPlatform::pumpMessages()
{
    // The voice timing and the frame numbers in the log both rest on this counter, so it should go
    // up once per frame.
    ++frame_;
    return quitRequested_;
}

void HeadlessPlatform::startFrame()
{
    // The keys are copied once per frame, so every readKeys() in the frame sees the same state
    // even if keyboard_ changes meanwhile.
    std::memcpy(sampled_, keyboard_, sizeof sampled_);
    heldKeys_.gameFrame(sampled_);
    if (drawObserver_ != nullptr) {
        drawObserver_->frameStarted(frame_);
    }
}

void HeadlessPlatform::readKeys(std::uint8_t keys[kKeyCount])
{
    // The caller's array must have room for kKeyCount bytes.
    std::memcpy(keys, sampled_, kKeyCount);
}

void HeadlessPlatform::finishFrame()
{
    if (drawObserver_ != nullptr) {
        drawObserver_->frameFinished(frame_);
    }
}

WindowRequests HeadlessPlatform::takeWindowRequests()
{
    const WindowRequests requests = requests_;
    // Reading clears the requests, so each is handed out once.
    requests_ = {};
    return requests;
}

void HeadlessPlatform::startPausedFrame()
{
    // The keys are still sampled in a paused frame, but heldKeys_ is told of the pause instead of
    // being given them, and the draw observer hears nothing.
    std::memcpy(sampled_, keyboard_, sizeof sampled_);
    heldKeys_.pausedFrame();
    ++pausedFrames_;
}

void HeadlessPlatform::holdSound(bool held)
{
    // A repeated hold must not overwrite soundHeldAt_, or the time already held would be lost.
    if (held == soundHeld_) {
        return;
    }
    if (held) {
        // Voices that ran out before the hold are over; the rest wait.
        for (Voice& voice : voices_) {
            // Has to run before soundHeld_ is set, because updateVoiceEnd() ends nothing during a
            // hold.
            updateVoiceEnd(voice);
        }
        soundHeldAt_ = frame_;
        soundHeld_ = true;
        return;
    }
    const int heldFor = frame_ - soundHeldAt_;
    for (Voice& voice : voices_) {
        // A voice due to end in frame 190 and held from 150 to 170 now ends in 210. Paused voices
        // are left out: for one paused before the hold, resumeVoice() adds the whole pause, hold
        // included.
        if (!voice.stopped && !voice.loop && !voice.paused) {
            voice.endFrame += heldFor;
        }
    }
    soundHeld_ = false;
}

void HeadlessPlatform::closeWindow()
{
    LoggedCall call;
    call.op = LoggedCall::Op::CloseWindow;
    logCall(std::move(call));
}

ImageHandle HeadlessPlatform::loadImage(const char* path)
{
    const auto known = imageHandles_.find(path);
    ImageHandle handle = 0;
    if (known != imageHandles_.end()) {
        // A path loaded before keeps its handle and is not checked again, but the call is still
        // logged.
        handle = known->second;
    } else {
        // The order matters: a file that cannot be read takes nothing from the picture budget, and
        // the decoding check runs only on pictures that fit it. An assetCheck_, when set, replaces
        // the built-in check.
        const bool loads =
            isReadableFile(path) && takePictureFromBudget(pictureBudget_, path) &&
            (assetCheck_ ? assetCheck_(AssetType::Picture, path) : pictureDecodes(path));
        if (!loads) {
            failLoad(AssetType::Picture, path);
        }
        imagePaths_.emplace_back(path);
        // The size after adding the path is the new handle, so the first image gets 1 and 0 stays
        // free.
        handle = static_cast<ImageHandle>(imagePaths_.size());
        imageHandles_.emplace(path, handle);
        if (drawObserver_ != nullptr) {
            drawObserver_->imageLoaded(handle, path);
        }
    }
    LoggedCall call;
    call.op = LoggedCall::Op::LoadImage;
    call.path = path;
    call.handle = handle;
    logCall(std::move(call));
    return handle;
}

SoundHandle HeadlessPlatform::loadSound(const char* path)
{
    const auto known = soundHandles_.find(path);
    SoundHandle handle = 0;
    if (known != soundHandles_.end()) {
        handle = known->second;
    } else {
        const bool loads =
            isReadableFile(path) &&
            (assetCheck_ ? assetCheck_(AssetType::Sound, path) : holdsWhatItsNameSays(path));
        // A file without MPEG audio frames is one whose length is not known.
        const double seconds = loads ? mp3DurationSeconds(path) : 0.0;
        // A failed check leaves seconds at 0, so this one test catches both a bad file and one
        // without a length.
        if (seconds <= 0.0) {
            failLoad(AssetType::Sound, path);
        }
        // Lengths are rounded up to whole frames at 60 per second: 1.51 seconds are 90.6 frames
        // and become 91.
        sounds_.push_back({path, static_cast<int>(std::ceil(seconds * 60.0))});
        handle = static_cast<SoundHandle>(sounds_.size());
        soundHandles_.emplace(path, handle);
    }
    LoggedCall call;
    call.op = LoggedCall::Op::LoadSound;
    call.path = path;
    call.handle = handle;
    logCall(std::move(call));
    return handle;
}

void HeadlessPlatform::drawImage(float x, float y, ImageHandle image, float scaleX, float scaleY,
                                 float angle, std::uint32_t colour)
{
    if (drawObserver_ != nullptr) {
        // The observer gets the exact position, while the record below cuts it to whole numbers
        // toward zero: 12.7 becomes 12 and -0.5 becomes 0.
        drawObserver_->imageDrawn(x, y, image, scaleX, scaleY, angle, colour);
    }
    if (!logsCalls()) {
        return;
    }
    LoggedCall call;
    call.op = LoggedCall::Op::DrawImage;
    call.handle = image;
    call.path = pathOf(image);
    call.x = static_cast<int>(x);
    call.y = static_cast<int>(y);
    call.scaleX = scaleX;
    call.scaleY = scaleY;
    call.angle = angle;
    call.colour = colour;
    logCall(std::move(call));
}

void HeadlessPlatform::fillBox(float x, float y, float w, float h, float angle,
                               std::uint32_t colour, int fillMode)
{
    if (drawObserver_ != nullptr) {
        // The fill mode goes only into the record, not to the observer.
        drawObserver_->boxFilled(x, y, w, h, angle, colour);
    }
    if (!logsCalls()) {
        return;
    }
    LoggedCall call;
    call.op = LoggedCall::Op::FillBox;
    call.x = static_cast<int>(x);
    call.y = static_cast<int>(y);
    call.w = static_cast<int>(w);
    call.h = static_cast<int>(h);
    call.angle = angle;
    call.colour = colour;
    call.fillMode = fillMode;
    logCall(std::move(call));
}

VoiceHandle HeadlessPlatform::playSound(SoundHandle sound, bool loop, float volume)
{
    Voice voice;
    // Each voice gets a new number even when it takes over an old slot, so an old handle cannot
    // reach the new voice.
    voice.handle = ++lastVoice_;
    voice.sound = sound;
    voice.loop = loop;
    voice.volume = volume;
    voice.endFrame = frame_ + soundLengthFrames(sound);
    Voice* free = nullptr;
    for (Voice& known : voices_) {
        // Brings the voice up to date first, so that one which has run out unnoticed frees its
        // slot here.
        updateVoiceEnd(known);
        if (known.stopped) {
            free = &known;
            break;
        }
    }
    if (free != nullptr) {
        *free = voice;
    } else {
        // The list grows only when no voice checked has stopped.
        voices_.push_back(voice);
    }
    const VoiceHandle handle = voice.handle;

    if (logsSoundCalls()) {
        LoggedCall call;
        call.op = LoggedCall::Op::PlaySound;
        call.handle = sound;
        call.path = soundPathOf(sound);
        call.loop = loop;
        call.volume = volume;
        call.voice = handle;
        logCall(std::move(call));
    }
    return handle;
}

void HeadlessPlatform::stopVoice(VoiceHandle voice)
{
    if (Voice* found = findVoice(voice)) {
        found->stopped = true;
    }
    // Logged even when the voice is unknown or already over, as the log follows the calls made and
    // not their effect.
    logVoiceCall(LoggedCall::Op::StopVoice, voice);
}

void HeadlessPlatform::pauseVoice(VoiceHandle voice)
{
    if (Voice* found = findVoice(voice)) {
        // Without this, a voice that had already run out could be marked paused and would then
        // count as playing until resumed.
        updateVoiceEnd(*found);
        if (!found->stopped && !found->paused) {
            found->paused = true;
            found->pausedAt = frame_;
        }
    }
    logVoiceCall(LoggedCall::Op::PauseVoice, voice);
}

void HeadlessPlatform::resumeVoice(VoiceHandle voice)
{
    if (Voice* found = findVoice(voice)) {
        if (!found->stopped && found->paused) {
            found->paused = false;
            // The end moves by the length of the pause: due in frame 190, paused at 120 and
            // resumed at 150, the voice now ends in 220.
            found->endFrame += frame_ - found->pausedAt;
        }
    }
    logVoiceCall(LoggedCall::Op::ResumeVoice, voice);
}

void HeadlessPlatform::setVoiceVolume(VoiceHandle voice, float volume)
{
    if (Voice* found = findVoice(voice)) {
        // A negative volume is stored as 0, but the record below keeps the value that was passed.
        found->volume = volume < 0.0f ? 0.0f : volume;
    }
    logVoiceCall(LoggedCall::Op::SetVoiceVolume, voice, volume);
}

bool HeadlessPlatform::isVoicePlaying(VoiceHandle voice)
{
    Voice* found = findVoice(voice);
    if (found == nullptr) {
        return false;
    }
    // Marks a voice that has run out before answering. A paused or held voice that has not ended
    // still counts as playing, and a looping one does so until it is stopped.
    updateVoiceEnd(*found);
    return !found->stopped;
}

}  // namespace varkelo
