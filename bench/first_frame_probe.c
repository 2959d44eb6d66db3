/* Preloaded by scripts/measure-side-by-side.sh beside the swap counter: when
 * the first frame has been handed to the window (the first SDL_GL_SwapWindow
 * returns), writes the wall-clock time in nanoseconds since the epoch to the
 * file named by FIRST_FRAME_LOG, so the script can take start-up as that
 * minus the moment it started the program. Every call is forwarded
 * unchanged; works for any program that presents through SDL2. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Window SDL_Window;

void SDL_GL_SwapWindow(SDL_Window* window)
{
    static void (*real)(SDL_Window*) = NULL;
    static int shown = 0;
    if (real == NULL) {
        real = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    }
    real(window);
    if (!shown) {
        shown = 1;
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        const char* path = getenv("FIRST_FRAME_LOG");
        FILE* log = path != NULL ? fopen(path, "w") : NULL;
        if (log != NULL) {
            fprintf(log, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
            fclose(log);
        }
    }
}
