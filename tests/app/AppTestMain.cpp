/*
 * Runs the GoogleTest suite under one QApplication; the platform must be chosen before its
 * construction.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "QtEventLoop.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    quillmoor::testing::useOffscreenPlatformUnlessSet();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
