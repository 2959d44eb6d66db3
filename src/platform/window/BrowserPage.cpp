/*
 * Carries the backend's requests over to page script through small JavaScript bridges, with the
 * page's Module object as the shared state. Dropped files queue up there as paths until they are
 * taken here and offered to the one registered handler.
 */
#include "platform/window/BrowserPage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>

// The frame clock lives in the page (Module.varkeloFrame, web/page.js): it
// knows the animation frames' times and counts the frames for the page.
EM_ASYNC_JS(void, varkeloWaitForNextFrame, (), { await Module.varkeloFrame.next(); });

// The path is copied into memory from _malloc, terminating zero included, and the caller must free
// it. An empty queue gives null.
EM_JS(char*, varkeloTakeDroppedPath, (), {
    const path = Module.varkeloDropped.shift();
    if (!path) {
        return 0;
    }
    const size = lengthBytesUTF8(path) + 1;
    const text = _malloc(size);
    stringToUTF8(path, text, size);
    return text;
});

EM_JS(int, varkeloEscapeIsDown, (), { return Module.varkeloEscapeDown ? 1 : 0; });

EM_JS(void, varkeloShowMessage, (const char* text), { Module.varkeloMessage(UTF8ToString(text)); });

namespace varkelo::web {

namespace {
DroppedRecordingHandler droppedHandler = nullptr;
}

void waitForNextFrame()
{
    varkeloWaitForNextFrame();
}

void canvasSize(int& width, int& height)
{
    emscripten_get_canvas_element_size("#canvas", &width, &height);
}

void setDroppedRecordingHandler(DroppedRecordingHandler handler)
{
    droppedHandler = handler;
}

bool takeDroppedRecording()
{
    bool accepted = false;
    while (char* path = varkeloTakeDroppedPath()) {
        // The handler stands first in the || so that it still runs for later paths once one was
        // accepted.
        accepted = (droppedHandler != nullptr && droppedHandler(path)) || accepted;
        std::free(path);
    }
    return accepted;
}

void waitUntilEscapeIsUp()
{
    while (varkeloEscapeIsDown() != 0) {
        varkeloWaitForNextFrame();
    }
}

void showMessage(const char* text)
{
    varkeloShowMessage(text);
}

}  // namespace varkelo::web
