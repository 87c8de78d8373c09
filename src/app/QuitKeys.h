#pragma once

#include <QKeySequence>

namespace quillmoor::app {

// The desktop's key for quitting a program, Ctrl+Q where the desktop names none.
inline QKeySequence quitKeys() {
    const QKeySequence platform(QKeySequence::Quit);
    return platform.isEmpty() ? QKeySequence(Qt::CTRL | Qt::Key_Q) : platform;
}

}  // namespace quillmoor::app
