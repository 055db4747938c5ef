#include "platform/crash_handler.h"

#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// "<title>: <text>\n", built at installation so that the handler only writes it.
char crash_text[1024];
size_t crash_text_length = 0;

const int crash_signals[] = {SIGSEGV, SIGFPE, SIGILL, SIGBUS, SIGABRT};

// Appends as much of `part` as fits, keeping room for the final line feed.
void append(const char* part) {
    size_t room = sizeof(crash_text) - 1 - crash_text_length;
    size_t length = std::strlen(part);
    if (length > room) length = room;
    std::memcpy(crash_text + crash_text_length, part, length);
    crash_text_length += length;
}

void crash_signal(int) {
    write_crash_text();
    _exit(1);
}

}  // namespace

void write_crash_text() {
    size_t written = 0;
    while (written < crash_text_length) {
        ssize_t n = write(STDERR_FILENO, crash_text + written, crash_text_length - written);
        if (n <= 0) break;
        written += size_t(n);
    }
}

void install_crash_stack() {
    // One stack per thread, kept for the thread's life (the kernel refers to it while the
    // thread runs; a thread that ends leaves it to the process, which is a few pages).
    static thread_local void* stack = nullptr;
    if (stack != nullptr) return;
    // A thread that has a signal stack already keeps it: whoever set it (the sanitizers' run-time
    // does so for every thread) also frees it, and would fail on one put in its place.
    stack_t current {};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) return;
    const size_t size = size_t(SIGSTKSZ) < 65536 ? 65536 : size_t(SIGSTKSZ);
    stack = std::malloc(size);
    if (stack == nullptr) return;
    stack_t alternate {};
    alternate.ss_sp = stack;
    alternate.ss_size = size;
    alternate.ss_flags = 0;
    if (sigaltstack(&alternate, nullptr) != 0) {
        std::free(stack);
        stack = nullptr;
    }
}

void install_crash_handler(const char* title, const char* text) {
    crash_text_length = 0;
    append(title != nullptr ? title : "");
    append(": ");
    append(text != nullptr ? text : "");
    crash_text[crash_text_length++] = '\n';

    install_crash_stack();
    struct sigaction action {};
    action.sa_handler = crash_signal;
    sigemptyset(&action.sa_mask);
    for (int number : crash_signals) sigaddset(&action.sa_mask, number);
    action.sa_flags = SA_ONSTACK;
    for (int number : crash_signals) sigaction(number, &action, nullptr);
}
