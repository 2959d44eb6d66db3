#pragma once

// What the SDL backend asks of the web page in the browser build (the page's
// own script is web/page.js).
namespace varkelo::web {

// Hands the frame back to the browser and returns on the animation frame at
// which the next of the game's 60 frames a second is due. A display faster
// than 60 Hz shows some frames twice; frames missed by a slow frame are not
// caught up.
void waitForNextFrame();

// The canvas's size in device pixels.
void canvasSize(int& width, int& height);

// Whether a recording was dropped on the page (or chosen) since the last
// call that the handler accepted: the run in the window then ends.
// The handler gets the file's path in the file system and says whether it is
// to be played; a refused one is said in the page by the handler.
using DroppedRecordingHandler = bool (*)(const char* path);
void setDroppedRecordingHandler(DroppedRecordingHandler handler);
bool takeDroppedRecording();

// Returns once Escape is up: a run that Escape ended is followed by the next
// only then.
void waitUntilEscapeIsUp();

// Shows a line in the page's message line.
void showMessage(const char* text);

}  // namespace varkelo::web
