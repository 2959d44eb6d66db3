#pragma once

// The desktop's OpenGL 3.3, through libepoxy.
#include <epoxy/gl.h>
