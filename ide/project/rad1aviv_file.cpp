#include "ide/project/rad1aviv_file.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// The quoted text of the first directive of that name ("--<NAME "text">--", the name possibly
// qualified as "VYR.NAME"); a null string when the text has none.
QString directiveText(const QString& text, const char* name) {
    const QRegularExpression pattern(QStringLiteral("--<\\s*(?:VYR\\.)?%1\\s+\"([^\"]*)\"\\s*>--")
                                         .arg(QLatin1String(name)));
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

}  // namespace

bool Rad1AvivFile::read() {
    operatingSystem_.clear();
    machineType_.clear();
    QFile file(fileName_);
    if (fileName_.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // Defaults files are small; a larger file is not one.
    if (file.size() > 4 * 1024 * 1024) {
        return false;
    }
    const QString text = QString::fromLocal8Bit(file.readAll());
    const QString system = directiveText(text, "OPERATINGSYSTEM");
    const QString machine = directiveText(text, "MACHINETYPE");
    if (system.isNull() || machine.isNull()) {
        return false;
    }
    operatingSystem_ = system;
    machineType_ = machine;
    return true;
}

QString Rad1AvivFile::platformName() const {
    if (operatingSystem_.isEmpty() && machineType_.isEmpty()) {
        return QString();
    }
    const QString system =
        operatingSystem_ == QLatin1String("Windows NT/Windows 9x") ? QStringLiteral("MS Windows") : operatingSystem_;
    return machineType_.isEmpty() ? system : system + QLatin1Char(' ') + machineType_;
}
