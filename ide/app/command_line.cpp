#include "ide/app/command_line.h"

#include <QFileInfo>

#include "ide/toolchains/product_table.h"
#include "ide/toolchains/tool_chain_versions.h"

namespace {

bool isProjectArgument(const QString& argument) {
    for (const char* suffix : {".vyrplguiprj", ".qlproj", ".cmd", ".vyrguiprj"})
        if (argument.endsWith(QLatin1String(suffix), Qt::CaseSensitive)) return true;
    return false;
}

QString languagesTried() {
    QStringList words;
    for (int type = ProductC; type < ProductTypeCount; ++type)
        words << QString::fromLatin1(productLanguage(ProductType(type)));
    return words.join(", ");
}

// "--register-version" with its three arguments from position i + 1 on; the error text or a
// null string. `i` ends on the last argument taken.
QString readRegistration(const QStringList& arguments, int& i, QuilletCommandLine& line) {
    if (i + 1 >= arguments.size()) return QStringLiteral("Product name is expected after --register-version.");
    const QString language = arguments[++i];
    const ProductType type = productTypeOfLanguage(language.toUtf8().constData());
    if (type == ProductTypeCount)
        return QString("Product name '%1' is not known. Allowed product names are: %2.\n").arg(language, languagesTried());
    if (i + 1 >= arguments.size())
        return QStringLiteral("Product version is expected as 2nd parameter after --register-version.");
    const QString version = arguments[++i];
    if (!isValidVersion(version)) return QString("Product version %1 is invalid.").arg(version);
    if (i + 1 >= arguments.size())
        return QStringLiteral("Product path is expected as 3rd parameter after --register-version.");
    const QString directory = arguments[++i];
    if (!QFileInfo(directory).isDir()) return QString("Directory %1 does not exist.").arg(directory);
    line.registrations << VersionRegistration{type, version, directory};
    return QString();
}

}  // namespace

QuilletCommandLine parseQuilletCommandLine(const QStringList& arguments) {
    QuilletCommandLine line;
    for (int i = 0; i < arguments.size() && line.error.isNull(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--init-file")) {
            if (i + 1 >= arguments.size()) {
                line.error = QStringLiteral("Settings file name is expected after --init-file.");
            } else {
                line.hasInitFile = true;
                line.initFile = arguments[++i];
            }
        } else if (argument == QLatin1String("--hook-processes")) {
            line.hookProcesses = true;
        } else if (argument == QLatin1String("--qt-file-dialog")) {
            line.qtFileDialog = true;
        } else if (argument == QLatin1String("--register-version")) {
            line.error = readRegistration(arguments, i, line);
        } else if (argument == QLatin1String("--exit")) {
            line.exitRequested = true;
        } else if (argument.startsWith('-')) {
            line.error = QStringLiteral("Unknown option: ") + argument;
        } else if (isProjectArgument(argument)) {
            line.projects << argument;
        } else {
            line.encodings << argument;
        }
    }
    if (!line.encodings.isEmpty()) {
        if (line.projects.isEmpty())
            line.error = QStringLiteral("When you specify an encoding, you must also specify a project.");
        else if (line.projects.size() > 1)
            line.error = QStringLiteral("Specify only one project when you specify an encoding.");
    }
    return line;
}
