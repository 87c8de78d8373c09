#pragma once

#include <QString>
#include <QTranslator>

namespace quillmoor::testing {

// Translates every text into itself between ⟦ and ⟧, so that a test sees which of the texts
// shown went through translation and which bypassed it.
class MarkingTranslator final : public QTranslator {
  public:
    QString translate(const char*, const char* source, const char* = nullptr,
                      int = -1) const override {
        return QStringLiteral("⟦") + QString::fromUtf8(source) + QStringLiteral("⟧");
    }
    bool isEmpty() const override { return false; }

    // Whether `text` is made only of translated pieces and what stands between them.
    static bool marked(const QString& text) {
        return text.startsWith(QStringLiteral("⟦")) && text.endsWith(QStringLiteral("⟧"));
    }
};

}  // namespace quillmoor::testing
