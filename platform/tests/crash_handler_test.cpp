// The crash handler: every signal it covers ends the process with the fatal text on standard
// error and exit code 1, whether raised or caused by the faulting instruction itself.
#include "platform/crash_handler.h"

#include <signal.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

const char kTitle[] = "Quillet Fatal Error";
const char kText[] = "Quillet has encountered a problem and needs to close.";
const char kLine[] = "Quillet Fatal Error: Quillet has encountered a problem and needs to close\\.";

void raiseAfterInstall(int number) {
    install_crash_handler(kTitle, kText);
    raise(number);
    std::exit(0);  // not reached when the handler ends the process
}

void writeThroughNull() {
    install_crash_handler(kTitle, kText);
    volatile int* pointer = nullptr;
    *pointer = 1;
    std::exit(0);
}

void divideByZero() {
    install_crash_handler(kTitle, kText);
    volatile int zero = 0;
    volatile int result = 7 / zero;
    (void)result;
    std::exit(0);
}

void abortAfterInstall() {
    install_crash_handler(kTitle, kText);
    std::abort();
}

// Recursion past any stack: the handler still runs on the thread's alternate stack.
int deepen(volatile int depth) {
    volatile char frame[4096];
    frame[0] = char(depth);
    if (depth < 0) return 0;  // never: the stack runs out first
    return deepen(depth + 1) + frame[0];
}
void overflowStack() {
    install_crash_handler(kTitle, kText);
    std::exit(deepen(0) == 0 ? 0 : 0);
}

}  // namespace

TEST(CrashHandlerDeathTest, EachCoveredSignalEndsWithTheTextAndCodeOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int number : {SIGSEGV, SIGFPE, SIGILL, SIGBUS, SIGABRT}) {
        SCOPED_TRACE(number);
        EXPECT_EXIT(raiseAfterInstall(number), ::testing::ExitedWithCode(1), kLine);
    }
}

TEST(CrashHandlerDeathTest, RealFaultsEndWithTheTextAndCodeOne) {
#ifdef SANITIZED_BUILD
    GTEST_SKIP() << "the sanitizers report a real fault before the handler sees it";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(writeThroughNull(), ::testing::ExitedWithCode(1), kLine);
    EXPECT_EXIT(divideByZero(), ::testing::ExitedWithCode(1), kLine);
    EXPECT_EXIT(abortAfterInstall(), ::testing::ExitedWithCode(1), kLine);
    EXPECT_EXIT(overflowStack(), ::testing::ExitedWithCode(1), kLine);
}

TEST(CrashHandlerDeathTest, ALongTextIsCutAndStillEndsTheLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string longText(5000, 'x');
    EXPECT_EXIT(
        {
            install_crash_handler("T", longText.c_str());
            raise(SIGSEGV);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "^T: x+\n$");
}
