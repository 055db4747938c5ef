#include "ide/toolchains/tool_chain_versions.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

#include "ide/app/application_settings.h"
#include "ide/app/quillet_application.h"
#include "ide/toolchains/product_table.h"

namespace {

const QString kVersionEntry = QStringLiteral("Version");
const QString kDetectedEntry = QStringLiteral("DetectedVersion");
const QString kPathEntry = QStringLiteral("Path");
const QString kDefaultEntry = QStringLiteral("IsDefault");

bool matchesWhole(const QString& pattern, const QString& text) {
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
    return expression.match(text).hasMatch();
}

QString firstDefaultValue(const QSettings& constStore, ProductType type, const QString& entry) {
    // Reading an array needs the non-const interface; nothing is written.
    QSettings& store = const_cast<QSettings&>(constStore);
    QString result;
    const int count = store.beginReadArray(productSettingsArray(type));
    for (int i = 0; i < count && result.isEmpty(); ++i) {
        store.setArrayIndex(i);
        if (store.value(kDefaultEntry, false).toBool()) result = store.value(entry).toString();
    }
    store.endArray();
    return result;
}

}  // namespace

void insertToolChainVersion(ToolChainVersionTable* table, ProductType type, const QString& version) {
    if (table == nullptr) return;
    ToolChainVersion entry;
    entry.type = type;
    entry.version = version;
    table->insert(type, entry);
}

bool isValidVersion(const QString& version) {
    static const char* const patterns[] = {
        R"((\d+)\.(\d+))",
        R"((\d+)\.(\d+)\.(\d+))",
        R"((\d+)\.(\d+)\.(\d+)\.(\d+))",
        R"((\d+)\.(\d+)\.beta\.([a-z]))",
        R"((\d+)\.(\d+)\.(\d+)\.beta\.([a-z]))",
    };
    // \d of a Qt expression takes any Unicode digit; a version is ASCII digits only.
    for (const QChar c : version)
        if (c.unicode() > 127) return false;
    for (const char* pattern : patterns)
        if (matchesWhole(QString::fromLatin1(pattern), version)) return true;
    return false;
}

QString normalizeVersion(const QString& version) {
    if (matchesWhole(QStringLiteral(R"((\d+)\.(\d+))"), version)) return version + ".0";
    return version;
}

QString defaultProductVersion(const QSettings& store, ProductType type) {
    return firstDefaultValue(store, type, kDetectedEntry);
}
QString defaultProductPath(const QSettings& store, ProductType type) {
    return firstDefaultValue(store, type, kPathEntry);
}
QString defaultProductVersion(ProductType type) {
    QSettings* store = QuilletApplication::settings();
    return store != nullptr ? defaultProductVersion(*store, type) : QString();
}
QString defaultProductPath(ProductType type) {
    QSettings* store = QuilletApplication::settings();
    return store != nullptr ? defaultProductPath(*store, type) : QString();
}

QString probeProductVersion(const QString& path, ProductType type, const QString& tempDir) {
    // The program goes to QProcess as a path of its own, so a blank in it needs no quotes.
    const QString program =
        QDir(path).absoluteFilePath(QString("bin/%1").arg(QString::fromLatin1(productCompilerExecutable(type))));
    const QString outputFile = tempDir + "/vyrGuiError";
    QFile::remove(outputFile);
    {
        QProcess process;
        process.setStandardOutputFile(outputFile, QIODevice::Truncate);
        process.start(program, QStringList());
        if (!process.waitForFinished(5000)) process.kill();
    }
    QFile file(outputFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
    const QString line = QString::fromUtf8(file.readLine().trimmed());
    file.close();
    if (line.endsWith(QStringLiteral("Development Version"))) return QString::fromLatin1(productReferenceVersion(type));
    QString version = line.section(QStringLiteral("Compiler Version "), 1, 1);
    if (version.isEmpty()) version = line.section(QStringLiteral("Compiler for Java Version "), 1, 1);
    if (!version.isEmpty()) version = version.replace(' ', '.').toLower();
    return isValidVersion(version) ? version : QString();
}

bool registerProductVersion(QSettings* store, ToolChainVersionTable* table, const QString& tempDir,
                            ProductType type, const QString& version, const QString& path, bool makeDefault) {
    if (store == nullptr) return false;
    const QString arrayName = QString::fromLatin1(productSettingsArray(type));
    const QString normalized = normalizeVersion(version);
    const int count = store->beginReadArray(arrayName);
    for (int i = 0; i < count; ++i) {
        store->setArrayIndex(i);
        if (normalizeVersion(store->value(kVersionEntry).toString()) == normalized) {
            store->endArray();
            return false;
        }
    }
    store->endArray();

    const QString detected = probeProductVersion(path, type, tempDir);
    store->beginWriteArray(arrayName, count + 1);
    if (makeDefault) {
        for (int i = 0; i < count; ++i) {
            store->setArrayIndex(i);
            if (store->value(kDefaultEntry, false).toBool()) store->setValue(kDefaultEntry, false);
        }
    }
    store->setArrayIndex(count);
    store->setValue(kVersionEntry, version);
    store->setValue(kDetectedEntry, detected);
    store->setValue(kPathEntry, path);
    store->setValue(kDefaultEntry, makeDefault);
    store->endArray();
    insertToolChainVersion(table, type, version);
    return true;
}

bool registerProductVersion(ProductType type, const QString& version, const QString& path, bool makeDefault) {
    QuilletApplication* application = QuilletApplication::instance();
    if (application == nullptr) return false;
    return registerProductVersion(QuilletApplication::settings(), application->toolChainVersions(),
                                  application->tempDir(), type, version, path, makeDefault);
}
