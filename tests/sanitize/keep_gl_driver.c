/* Linked into every program of the sanitizer build: loads the OpenGL driver
 * once at start-up and marks it never to be unloaded. The driver keeps some
 * memory to the end of the process; once it is unloaded at exit that memory
 * looks leaked from a module that no longer exists, and the leak checker
 * fails the test. Kept loaded, the driver's own globals still reach it.
 * The driver's path comes from the build (KEEP_GL_DRIVER). */
#include <dlfcn.h>

__attribute__((constructor)) static void keepGlDriverLoaded(void)
{
    dlopen(KEEP_GL_DRIVER, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}
