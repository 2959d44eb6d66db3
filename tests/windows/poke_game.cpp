// A Windows program for the Wine tests: does to the running game, found by
// its window's title, what Windows or a fault would do to it.
//   poke_game.exe end-session TITLE   the logoff's two messages, as Windows
//                                     sends them to every top-level window
//   poke_game.exe crash TITLE         the game's own thread calls an address
//                                     where nothing is, as through a bad
//                                     function pointer, and faults there
// Says what it did on standard output. Exit 0 when it was done, 1 when the
// window was not found or the game could not be reached, 2 on a bad command.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The title in UTF-16, from the command line's UTF-8 (ASCII in the tests).
std::wstring wide(const char* text)
{
    std::wstring out;
    for (const char* c = text; *c != '\0'; ++c) {
        out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
    }
    return out;
}

int endSession(HWND window)
{
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                            5000, &answer) == 0) {
        std::printf("WM_QUERYENDSESSION was not answered (error %lu)\n", GetLastError());
        return 1;
    }
    std::printf("WM_QUERYENDSESSION answered %s\n", answer != 0 ? "TRUE" : "FALSE");
    // The game is meant to end while it handles this one: no answer then.
    DWORD_PTR ignored = 0;
    const LRESULT sent = SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF,
                                             SMTO_ABORTIFHUNG, 5000, &ignored);
    std::printf("WM_ENDSESSION sent, %s\n", sent != 0 ? "answered" : "not answered");
    std::fflush(stdout);
    return answer != 0 ? 0 : 1;
}

int crash(HWND window)
{
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(window, &process);
    const HANDLE game =
        OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_SET_CONTEXT, FALSE, thread);
    const HANDLE memory = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, process);
    if (game == nullptr || memory == nullptr) {
        std::printf("cannot open the game's thread (error %lu)\n", GetLastError());
        return 1;
    }
    if (SuspendThread(game) == static_cast<DWORD>(-1)) {
        std::printf("cannot stop the game's thread (error %lu)\n", GetLastError());
        return 1;
    }
    CONTEXT context = {};
    context.ContextFlags = CONTEXT_CONTROL;
    if (GetThreadContext(game, &context) == 0) {
        std::printf("cannot read the game's thread (error %lu)\n", GetLastError());
        ResumeThread(game);
        return 1;
    }
    // A call: the return address goes on the stack, the thread goes on at
    // the called address, which no page holds.
    const DWORD64 returnAddress = context.Rip;
    context.Rsp -= sizeof returnAddress;
    SIZE_T written = 0;
    if (WriteProcessMemory(memory, reinterpret_cast<void*>(context.Rsp), &returnAddress,
                           sizeof returnAddress, &written) == 0 ||
        written != sizeof returnAddress) {
        std::printf("cannot write the game's stack (error %lu)\n", GetLastError());
        ResumeThread(game);
        return 1;
    }
    context.Rip = 0x10;
    if (SetThreadContext(game, &context) == 0) {
        std::printf("cannot change the game's thread (error %lu)\n", GetLastError());
        ResumeThread(game);
        return 1;
    }
    ResumeThread(game);
    std::printf("the game's thread %lu calls address 0x10\n", thread);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 ||
        (std::strcmp(argv[1], "end-session") != 0 && std::strcmp(argv[1], "crash") != 0)) {
        std::fprintf(stderr, "usage: poke_game.exe end-session|crash TITLE\n");
        return 2;
    }
    const HWND window = FindWindowW(nullptr, wide(argv[2]).c_str());
    if (window == nullptr) {
        std::printf("no window named %s\n", argv[2]);
        return 1;
    }
    return std::strcmp(argv[1], "crash") == 0 ? crash(window) : endSession(window);
}
