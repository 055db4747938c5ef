#include "ide/toolchains/product_search.h"

#include <algorithm>
#include <string>

#include <QDir>
#include <QFileInfo>

#include "ide/toolchains/product_table.h"
#include "ide/toolchains/tool_chain_versions.h"
#include "platform/registry_store.h"

namespace {

const char kVendorKey[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vyr Harvelt, Inc.";

QString readValue(const std::string& key, const char* name) {
    std::string value;
    if (!registry_read_string(key, name, &value)) return QString();
    return QString::fromStdString(value);
}

}  // namespace

bool foundVersionLessThan(const FoundProductVersion& a, const FoundProductVersion& b) {
    return a.versionName.toLower() < b.versionName.toLower();
}

bool ProductSearch::searchRegistry(ProductType type, const QStringList* knownVersionNames, QStringList* knownPaths,
                                   bool* pathsChanged) {
    if (int(type) > 5) return false;
    const std::string prefix = std::string("Vyr Tessal for ") + productLanguage(type) + " ";
    bool found = false;
    for (const std::string& product : registry_sub_keys(kVendorKey)) {
        // The blank after the language keeps "C" from matching the C++ and C# products.
        if (product.find(prefix) == std::string::npos) continue;
        if (product.find("Full Install") == std::string::npos && product.find("Compiler Only") == std::string::npos)
            continue;
        const std::string productKey = std::string(kVendorKey) + "\\" + product;
        for (const std::string& version : registry_sub_keys(productKey)) {
            if (version == ".") continue;
            const std::string versionKey = productKey + "\\" + version;
            QString name = QString::fromStdString(version);
            QString location = readValue(versionKey, "Locationm");
            if (location.isEmpty()) location = readValue(versionKey, "Location");
            found |= processLocation(type, location, name, knownVersionNames, knownPaths, pathsChanged);
            // The same name goes on: one made unique above is where the second location starts.
            found |= processLocation(type, readValue(versionKey, "Locationm15"), name, knownVersionNames, knownPaths,
                                     pathsChanged);
        }
    }
    return found;
}

bool ProductSearch::processLocation(ProductType type, const QString& location, QString& name,
                                    const QStringList* knownVersionNames, QStringList* knownPaths,
                                    bool* pathsChanged) {
    if (location.isEmpty() || !QFileInfo(location).isDir()) return false;
    const QString cleaned = QDir::cleanPath(location);
    if (knownPaths != nullptr) {
        if (knownPaths->contains(cleaned, Qt::CaseSensitive)) return false;
        for (QString& known : *knownPaths) {
            if (known.compare(cleaned, Qt::CaseInsensitive) == 0) {
                known = location;
                if (pathsChanged != nullptr) *pathsChanged = true;
                return false;
            }
        }
    }
    adjustVersionName(name, knownVersionNames);
    FoundProductVersion record;
    record.versionName = name;
    record.path = location;
    addFoundVersion(type, record);
    return true;
}

void NewProductSearch::addFoundVersion(ProductType, const FoundProductVersion& found) { foundVersions_.append(found); }

void NewProductSearch::adjustVersionName(QString& versionName, const QStringList* knownVersionNames) {
    const auto taken = [&](const QString& candidate) {
        if (knownVersionNames != nullptr && knownVersionNames->contains(candidate, Qt::CaseSensitive)) return true;
        for (const FoundProductVersion& found : foundVersions_)
            if (found.versionName == candidate) return true;
        return false;
    };
    QString candidate = versionName;
    for (int n = 1; taken(candidate); ++n) candidate = QStringLiteral("%1_%2").arg(versionName).arg(n);
    versionName = candidate;
}

void NewProductSearch::takeResults(QList<FoundProductVersion>* out, const QString& currentDefaultName) const {
    if (out == nullptr) return;
    QString newest = currentDefaultName;
    int marked = -1;
    for (const FoundProductVersion& record : foundVersions_) {
        FoundProductVersion copy = record;
        if (isNewerVersion(copy.versionName, newest)) {
            newest = copy.versionName;
            if (marked >= 0) (*out)[marked].makeDefault = false;
            marked = out->size();
            copy.makeDefault = true;
        }
        out->append(copy);
    }
    std::stable_sort(out->begin(), out->end(), foundVersionLessThan);
}

void LastProductSearch::addFoundVersion(ProductType, const FoundProductVersion& found) {
    if (latestVersionName_.isEmpty() || isNewerVersion(found.versionName, latestVersionName_))
        latestVersionName_ = found.versionName;
}

bool findLatestInstalledVersion(ProductType type, QString& versionName) {
    LastProductSearch search;
    const QStringList names;
    QStringList paths;
    if (!search.searchRegistry(type, &names, &paths, nullptr) || search.latestVersionName().isEmpty()) return false;
    versionName = search.latestVersionName();
    return true;
}
