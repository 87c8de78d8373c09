/*
 * Builds and shows a warning window with the path of the log file, then returns at once without
 * waiting for an answer.
 */
#include "app/LogFileNotice.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace quillmoor::app {

QMessageBox* showLogFileNotShown(const std::filesystem::path& file) {
    auto* box = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("Quillmoor"),
        QCoreApplication::translate("Menu", "Quillmoor could not show its log file."),
        QMessageBox::Ok);
    box->setObjectName(QStringLiteral("logFileNotShown"));
    box->setInformativeText(
        QCoreApplication::translate("Menu",
                                    "Neither a file manager nor a program for text files "
                                    "opened it. The file is at:\n") +
        QString::fromStdString(file.string()));
    // Lets the user copy the path out of the window.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The box has no parent to free it, so closing deletes it; the returned pointer dangles from
    // then on.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
    box->raise();
    box->activateWindow();
    return box;
}

}  // namespace quillmoor::app
