#include "ide/toolchains/tool_chain_versions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

void parseVersion(const QString& version, int& major, int& minor, int& patch, int& build, char& beta) {
    major = minor = patch = build = 0;
    beta = 'z';
    if (!isValidVersion(version)) return;
    struct Form {
        const char* pattern;
        int patchCapture;  // 0: none
        int buildCapture;
        int betaCapture;
    };
    static const Form forms[] = {
        {R"((\d+)\.(\d+))", 0, 0, 0},
        {R"((\d+)\.(\d+)\.(\d+))", 3, 0, 0},
        {R"((\d+)\.(\d+)\.(\d+)\.(\d+))", 3, 4, 0},
        {R"((\d+)\.(\d+)\.beta\.([a-z]))", 0, 0, 3},
        {R"((\d+)\.(\d+)\.(\d+)\.beta\.([a-z]))", 3, 0, 4},
    };
    for (const Form& form : forms) {
        const QRegularExpression expression(QRegularExpression::anchoredPattern(QString::fromLatin1(form.pattern)));
        const QRegularExpressionMatch match = expression.match(version);
        if (!match.hasMatch()) continue;
        // toInt gives 0 for a number too large for an int.
        major = match.captured(1).toInt();
        minor = match.captured(2).toInt();
        if (form.patchCapture != 0) patch = match.captured(form.patchCapture).toInt();
        if (form.buildCapture != 0) build = match.captured(form.buildCapture).toInt();
        if (form.betaCapture != 0) beta = match.captured(form.betaCapture).at(0).toLatin1();
        return;
    }
}

bool isNewerVersion(const QString& a, const QString& b) {
    int am, an, ap, ab, bm, bn, bp, bb;
    char abeta, bbeta;
    parseVersion(a, am, an, ap, ab, abeta);
    parseVersion(b, bm, bn, bp, bb, bbeta);
    if (am != bm) return am > bm;
    if (an != bn) return an > bn;
    if (ap != bp) return ap > bp;
    if (ab != bb) return ab > bb;
    return static_cast<signed char>(abeta) > static_cast<signed char>(bbeta);
}

bool isCompatVersion(const QString& version, ProductType type) {
    if (type != ProductC && type != ProductCpp) return false;
    static QStringList lists[ProductTypeCount];
    QStringList& list = lists[type];
    if (list.isEmpty()) list = QString::fromLatin1(productCompatVersions(type)).split(QLatin1Char(' '));
    if (!isValidVersion(version)) return false;
    const QString normalized = normalizeVersion(version);
    for (const QString& entry : list)
        if (normalizeVersion(entry) == normalized) return true;
    return false;
}

QString optionMinVersion(const QString& option, ProductType type) {
    const QString key = option.toLower();
    const QString none = QStringLiteral("0.0.0");
    if (int(type) < 0 || int(type) >= ProductTypeCount) return none;
    static QMap<QString, QString> maps[ProductTypeCount];
    QMap<QString, QString>& map = maps[type];
    const QString pairs = QString::fromLatin1(productOptionMinVersions(type));
    if (map.isEmpty() && !pairs.isEmpty()) {
        for (const QString& part : pairs.split(QLatin1Char(','))) {
            // The split is at the last "=" of the pair.
            const int at = part.lastIndexOf(QLatin1Char('='));
            if (at >= 0) map.insert(part.left(at).toLower(), part.mid(at + 1));
        }
    }
    return map.value(key, none);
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

bool hasInstalledVersionAtMost(const QSettings& constStore, ProductType type, const QString& version) {
    QSettings& store = const_cast<QSettings&>(constStore);
    bool found = false;
    const int count = store.beginReadArray(productSettingsArray(type));
    for (int i = 0; i < count && !found; ++i) {
        store.setArrayIndex(i);
        for (const QString& word : store.value(kDetectedEntry).toString().split(QLatin1Char(' '))) {
            if (!word.isEmpty() && !isNewerVersion(normalizeVersion(word), version)) {
                found = true;
                break;
            }
        }
    }
    store.endArray();
    return found;
}
bool hasInstalledVersionAtMost(ProductType type, const QString& version) {
    QSettings* store = QuilletApplication::settings();
    return store != nullptr && hasInstalledVersionAtMost(*store, type, version);
}

bool productSupportsSampleCode(const QSettings& store, ProductType type) {
    if (type == ProductNone) return false;
    const QString version = defaultProductVersion(store, type);
    if (!isValidVersion(version)) return false;
    return !isNewerVersion(optionMinVersion(QStringLiteral("-noSampleCode"), type), version);
}
bool productSupportsSampleCode(ProductType type) {
    QSettings* store = QuilletApplication::settings();
    return store != nullptr && productSupportsSampleCode(*store, type);
}

bool csharpNewerThan3101(const QSettings& store) {
    const QString version = defaultProductVersion(store, ProductCsharp);
    return isValidVersion(version) && isNewerVersion(version, QStringLiteral("3.1.0.1"));
}
bool csharpNewerThan3101() {
    QSettings* store = QuilletApplication::settings();
    return store != nullptr && csharpNewerThan3101(*store);
}

QString probeProductVersion(const QString& path, ProductType type, const QString& tempDir) {
    // The program goes to QProcess as a path of its own, so a blank in it needs no quotes.
    const QString executable = QString::fromLatin1(productCompilerExecutable(type));
    QString program = QDir(path).absoluteFilePath(QStringLiteral("bin/") + executable);
    // The table names the Windows file; an installation here may hold the name without ".exe".
    if (!QFileInfo::exists(program) && executable.endsWith(QLatin1String(".exe")))
        program.chop(4);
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
    const QString line = QString::fromUtf8(file.readLine(4096).trimmed());
    file.close();
    if (line.endsWith(QStringLiteral("Development Version"))) return QString::fromLatin1(productReferenceVersion(type));
    QString version = line.section(QStringLiteral("Compiler Version "), 1, 1);
    if (version.isEmpty()) version = line.section(QStringLiteral("Compiler for Java Version "), 1, 1);
    // The banner of the environment's own Java compiler reads "... Compiler, Version 6.3".
    if (version.isEmpty()) version = line.section(QStringLiteral("Compiler, Version "), 1, 1);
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
