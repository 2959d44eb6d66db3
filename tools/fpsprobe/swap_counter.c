/* Preloaded into the game by scripts/measure-fps.sh: counts the frames the
 * game presents and writes, once a second, how many there were to the file
 * named by VARKELO_FPS_LOG. It forwards every call unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Window SDL_Window;

static double seconds_now(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

void SDL_GL_SwapWindow(SDL_Window* window)
{
    static void (*real)(SDL_Window*) = NULL;
    static FILE* log = NULL;
    static double second_start = 0.0;
    static int frames = 0;
    if (real == NULL) {
        real = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
        const char* path = getenv("VARKELO_FPS_LOG");
        log = fopen(path != NULL ? path : "/dev/stderr", "w");
        second_start = seconds_now();
    }
    real(window);
    ++frames;
    const double now = seconds_now();
    if (now - second_start >= 1.0) {
        fprintf(log, "%.1f\n", frames / (now - second_start));
        fflush(log);
        frames = 0;
        second_start = now;
    }
}
