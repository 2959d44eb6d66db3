#include "platform/window/RealWindowSize.h"

#include "platform/window/BrowserPage.h"

namespace varkelo {

// The page sizes the canvas to the browser window.
void realDrawableSize(SDL_Window*, int& width, int& height)
{
    web::canvasSize(width, height);
}

}  // namespace varkelo
