// Plain text typed for a value of a Unicode string type or an IRI, as value notation.
#include <QObject>
#include <QStringList>
#include <QVector>

#include "ide/app/main_window_services.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"

namespace {

// The value-API type codes of the types whose values are built from plain text.
constexpr int BmpStringCode = 3;

bool printableAscii(uint code) { return code >= 0x20 && code <= 0x7E; }

}  // namespace

QByteArray TypeNode::valueNotationFromText(const QString& text) {
    QStringList parts;
    QString run;
    bool inRun = false;
    QStringList illegal;
    const auto closeRun = [&] {
        if (inRun)
            parts.append(QLatin1Char('"') + run + QLatin1Char('"'));
        run.clear();
        inRun = false;
    };
    const QVector<uint> codes = text.toUcs4();
    for (uint code : codes) {
        if (printableAscii(code)) {
            inRun = true;
            run += code == '"' ? QStringLiteral("\"\"") : QString(QChar(ushort(code)));
            continue;
        }
        if (kind() == BmpStringCode && code > 0xFFFF) {
            const QString shown = QString::fromUcs4(&code, 1);
            if (!illegal.contains(shown))
                illegal.append(shown);
            continue;
        }
        closeRun();
        parts.append(QStringLiteral("{%1,%2,%3,%4}")
                         .arg((code >> 24) & 0xFF)
                         .arg((code >> 16) & 0xFF)
                         .arg((code >> 8) & 0xFF)
                         .arg(code & 0xFF));
    }
    closeRun();
    if (!illegal.isEmpty()) {
        const QString name = fieldTypeText().isEmpty() ? kindName() : fieldTypeText();
        const QString message =
            illegal.size() == 1
                ? QObject::tr("The input %1 value includes an illegal character: '%2'.").arg(name, illegal.first())
                : QObject::tr("The input %1 value includes illegal characters: %2.")
                      .arg(name, illegal.join(QLatin1String(", ")));
        postError(message, session() != nullptr ? session()->project() : nullptr);
    }
    if (parts.isEmpty())
        return QByteArrayLiteral("\"\"");
    if (parts.size() == 1 && parts.first().startsWith(QLatin1Char('"')))
        return parts.first().toUtf8();
    return (QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}")).toUtf8();
}
