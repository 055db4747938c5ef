#include "ide/toolchains/startup_search.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QSettings>
#include <QStringList>

#include "ide/toolchains/product_search.h"
#include "ide/toolchains/product_search_dialog.h"
#include "ide/toolchains/product_table.h"

namespace {

struct KeptEntry {
    QString version;
    QString detected;
    QString path;
    bool isDefault = false;
};

QString firstWord(const QString& text) { return text.section(QLatin1Char(' '), 0, 0); }

}  // namespace

int searchProductsOnStartup(QSettings* store, ToolChainVersionTable* table, const QString& tempDir, QWidget* parent) {
    if (store == nullptr) return 0;
    int mask = 0;
    for (int typeNumber = ProductC; typeNumber <= ProductCsharp; ++typeNumber) {
        const ProductType type = ProductType(typeNumber);
        const QString arrayName = QString::fromLatin1(productSettingsArray(type));

        // Prune the entries whose folder is gone.
        QList<KeptEntry> kept;
        const int count = store->beginReadArray(arrayName);
        for (int i = 0; i < count; ++i) {
            store->setArrayIndex(i);
            KeptEntry entry;
            entry.version = firstWord(store->value(QStringLiteral("Version")).toString());
            entry.detected = firstWord(store->value(QStringLiteral("DetectedVersion")).toString());
            entry.path = QDir::cleanPath(store->value(QStringLiteral("Path")).toString());
            entry.isDefault = store->value(QStringLiteral("IsDefault"), false).toBool();
            if (!entry.path.isEmpty() && QFileInfo(entry.path).isDir()) kept.append(entry);
        }
        store->endArray();
        // With every folder gone nothing is rewritten: the entries stay for the user to see.
        if (!kept.isEmpty() && kept.size() < count) {
            store->beginWriteArray(arrayName);
            for (int i = kept.size(); i < count; ++i) {
                store->setArrayIndex(i);
                store->remove(QString());
            }
            store->endArray();
            store->beginWriteArray(arrayName, kept.size());
            for (int i = 0; i < kept.size(); ++i) {
                store->setArrayIndex(i);
                store->setValue(QStringLiteral("Version"), kept[i].version);
                store->setValue(QStringLiteral("DetectedVersion"), kept[i].detected);
                store->setValue(QStringLiteral("Path"), kept[i].path);
                store->setValue(QStringLiteral("IsDefault"), kept[i].isDefault);
            }
            store->endArray();
        }

        const QString searchKey = QString::fromLatin1(productKey(type)) + QStringLiteral("/SearchOnStartup");
        if (!store->value(searchKey, true).toBool()) continue;

        QStringList knownNames;
        QStringList knownPaths;
        QString currentDefault;
        for (const KeptEntry& entry : kept) {
            knownNames.append(entry.version);
            knownPaths.append(entry.path);
            if (entry.isDefault) currentDefault = entry.version;
        }

        NewProductSearch search;
        bool pathsChanged = false;
        if (search.searchRegistry(type, &knownNames, &knownPaths, &pathsChanged)) {
            QList<FoundProductVersion> found;
            search.takeResults(&found, currentDefault);
            ProductSearchDialog dialog(parent, QString::fromLatin1(productTitle(type)), &found, true);
            if (dialog.exec() == QDialog::Accepted) {
                for (const FoundProductVersion& record : found) {
                    if (!record.add) continue;
                    registerProductVersion(store, table, tempDir, type, record.versionName, record.path,
                                           record.makeDefault);
                    if (record.makeDefault) mask |= 1 << type;
                }
                if (!dialog.searchOnStartup()) store->setValue(searchKey, false);
            }
        }

        if (pathsChanged) {
            // Carry the registry's letter case into the stored paths.
            const int stored = store->beginReadArray(arrayName);
            QStringList paths;
            for (int i = 0; i < stored && i < count; ++i) {
                store->setArrayIndex(i);
                paths.append(QDir::cleanPath(store->value(QStringLiteral("Path")).toString()));
            }
            store->endArray();
            store->beginWriteArray(arrayName, stored);
            for (int i = 0; i < paths.size(); ++i) {
                for (const QString& known : knownPaths) {
                    const QString cleanedKnown = QDir::cleanPath(known);
                    if (cleanedKnown.compare(paths[i], Qt::CaseInsensitive) == 0) {
                        store->setArrayIndex(i);
                        store->setValue(QStringLiteral("Path"), cleanedKnown);
                        break;
                    }
                }
            }
            store->endArray();
        }
    }
    return mask;
}
