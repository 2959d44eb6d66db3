// Stand-ins for the few POSIX calls that the game's recorder and key-script
// reader make, so that the game library builds for Windows unchanged until it
// has Windows counterparts of its own. build-headless-ports.sh includes this first in
// every C++ file of a Windows build; nothing else does.
#pragma once
#ifdef _WIN32

// gmtime_r from MinGW's <time.h>.
#ifndef _POSIX_THREAD_SAFE_FUNCTIONS
#define _POSIX_THREAD_SAFE_FUNCTIONS 200112L
#endif
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <time.h>

// Windows has no bus error: catching it fails, which is harmless.
#ifndef SIGBUS
#define SIGBUS 10
#endif
// Not inherited by child processes, and binary: a text-mode file would get a
// CR before every LF.
#ifndef O_CLOEXEC
#define O_CLOEXEC (_O_NOINHERIT | _O_BINARY)
#endif

// Windows opens files without blocking anyway, and has no FIFOs that a
// blocking open could wait on: the flag and the calls that take it back do
// nothing.
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#define F_GETFL 3
#define F_SETFL 4
static inline int fcntl(int, int, ...)
{
    return 0;
}

#define SA_RESETHAND 0x80000000

struct sigaction {
    void (*sa_handler)(int);
    _sigset_t sa_mask;
    int sa_flags;
};

static inline int sigemptyset(_sigset_t* set)
{
    *set = 0;
    return 0;
}

// Over signal(), which on Windows always puts the default back before it
// calls a handler: SA_RESETHAND's behaviour, whatever the flags say.
static inline int sigaction(int number, const struct sigaction* action, struct sigaction* previous)
{
    void (*const before)(int) = signal(number, action != nullptr ? action->sa_handler : SIG_DFL);
    if (before == SIG_ERR) {
        return -1;
    }
    if (action == nullptr) {
        signal(number, before);
    }
    if (previous != nullptr) {
        previous->sa_handler = before;
        previous->sa_mask = 0;
        previous->sa_flags = 0;
    }
    return 0;
}

#endif
