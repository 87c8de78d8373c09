// The tests of the Linux desktop run inside a private X11 desktop made by
// scripts/desktop-under-test.sh, one per test; the GUI application needs its display.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstring>
#include <memory>

// Sanitizer builds: full stacks for every allocation, so that the one known leak of a library
// can be named precisely (libatspi drops the pending call of a call that timed out).
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:dbind_send_and_allow_reentry\n";
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QGuiApplication> application;
    if (!::testing::GTEST_FLAG(list_tests)) {
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    return RUN_ALL_TESTS();
}
