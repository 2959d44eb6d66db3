/* Preloaded into the game by scripts/measure-fps.sh: counts the frames the
 * game presents and the heap allocations its presenting thread makes, and
 * writes, once a second, "<frames per second> <allocations per frame>" to
 * the file named by VARKELO_FPS_LOG. Every call is forwarded unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Window SDL_Window;

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* pointer, size_t size);

static __thread int presenting_thread = 0;
static long allocations = 0;

void* malloc(size_t size)
{
    if (presenting_thread) {
        ++allocations;
    }
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    if (presenting_thread) {
        ++allocations;
    }
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size)
{
    if (presenting_thread) {
        ++allocations;
    }
    return __libc_realloc(pointer, size);
}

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
        presenting_thread = 1;
        allocations = 0;
    }
    real(window);
    ++frames;
    const double now = seconds_now();
    if (now - second_start >= 1.0) {
        fprintf(log, "%.1f %.1f\n", frames / (now - second_start), (double)allocations / frames);
        fflush(log);
        frames = 0;
        allocations = 0;
        second_start = now;
    }
}
