#include "ide/project/asn1_file_outline.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include "ide/app/quillet_application.h"

namespace {

// The longest source line handed out.
constexpr qint64 kMaxSourceLine = 4096;

}  // namespace

bool Asn1FileOutline::isOutdated(const Asn1Outline& outline, const QString& documentPath) {
    if (!outline.isValid() || documentPath.isEmpty()) return true;
    const QDateTime source = QFileInfo(documentPath).lastModified();
    return source.secsTo(outline.lastModified()) < 0;
}

bool Asn1FileOutline::findDefinition(Asn1Outline& outline, const QByteArray& key, Asn1OutlineLine& out) {
    return outline.isValid() && outline.findDefinition(key, out);
}

bool Asn1FileOutline::lineAt(Asn1Outline& outline, int x, Asn1OutlineLine& out, bool moduleOnly) {
    return outline.isValid() && outline.lineAt(x, out, moduleOnly);
}

int Asn1FileOutline::findOutlineForKey(const QVector<const Asn1Outline*>& outlines, const QByteArray& key) {
    for (int index = 0; index < outlines.size(); ++index)
        if (outlines.at(index) != nullptr && key.startsWith(outlines.at(index)->key())) return index;
    return -1;
}

QString Asn1FileOutline::sourceLine(const QString& path, qint64 offset) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    // Back from the offset to the character after the previous line break (or the start).
    qint64 position = qBound<qint64>(0, offset, file.size());
    while (position > 0) {
        char c = 0;
        if (!file.seek(position - 1) || !file.getChar(&c)) return QString();
        if (c == '\n') break;
        --position;
    }
    if (!file.seek(position)) return QString();
    QByteArray line = file.readLine(kMaxSourceLine + 1);
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    QTextCodec* codec = nullptr;
    if (QuilletApplication* application = QuilletApplication::instance()) codec = application->textCodec();
    const QString text = codec != nullptr ? codec->toUnicode(line) : QString::fromUtf8(line);
    return text.trimmed();
}
