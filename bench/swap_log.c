/* Loaded into the yardstick game by bench/measure_window.sh (LD_PRELOAD):
 * writes the CLOCK_MONOTONIC time of every frame it shows, in nanoseconds,
 * one line each, to the file named by SWAP_LOG, as our own renderer's
 * present log does. The script compiles it with the system's cc. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef void (*Swap)(void*);

void SDL_GL_SwapWindow(void* window) {
    static Swap real;
    static FILE* out;
    if (!real)
        real = (Swap)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (real)
        real(window);
    if (!out) {
        const char* path = getenv("SWAP_LOG");
        out = fopen(path && *path ? path : "/dev/null", "w");
        if (!out)
            return;
    }
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    fprintf(out, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    fflush(out);
}
