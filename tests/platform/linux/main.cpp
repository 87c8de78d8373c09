// The tests of the Linux desktop run inside a private X11 desktop made by
// scripts/desktop-under-test.sh, one per test; the GUI application needs its display.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QGuiApplication> application;
    if (!::testing::GTEST_FLAG(list_tests)) {
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    return RUN_ALL_TESTS();
}
