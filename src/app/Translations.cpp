/*
 * Finds the program's translation for the user's locale in the first folder that has one, and adds
 * Qt's own texts only after that succeeded. The application object must exist first, since the
 * search starts from its folder.
 */
#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quillmoor::app {

QStringList translationFolders(const QString& programFolder) {
    return {programFolder + QStringLiteral("/../share/quillmoor/translations"),
            programFolder + QStringLiteral("/translations")};
}

QString installTranslations(QCoreApplication& application) {
    const QLocale locale;
    QString loaded;
    for (const QString& folder : translationFolders(QCoreApplication::applicationDirPath())) {
        // installTranslator() takes no ownership, so the application as parent keeps the
        // translator alive while its texts are in use.
        auto* own = new QTranslator(&application);
        // Goes from the specific name to the general: for Austrian German, quillmoor_de_AT comes
        // before quillmoor_de.
        if (own->load(locale, QStringLiteral("quillmoor"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(own);
            loaded = own->filePath();
            break;
        }
        delete own;
    }
    // Only where Quillmoor speaks the language: a German Qt button in an English window
    // would be odder than an English one.
    if (!loaded.isEmpty()) {
        auto* qt = new QTranslator(&application);
        if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt);
        } else {
            // A missing Qt translation leaves the result unchanged; the program's own stays
            // installed.
            delete qt;
        }
    }
    return loaded;
}

}  // namespace quillmoor::app
