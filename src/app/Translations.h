#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace quillmoor::app {

// The folders the program's translations are looked for in, first to last: beside an
// installed program (…/bin/../share/quillmoor/translations), then the build folder's.
QStringList translationFolders(const QString& programFolder);

// Installs the program's translations, and Qt's own for its standard buttons, for the user's
// languages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG); where none is there the texts stay English,
// as written. Returns the file of the program's translation loaded, or an empty string.
QString installTranslations(QCoreApplication& application);

}  // namespace quillmoor::app
