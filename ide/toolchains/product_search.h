// The search for installed tool chains in the registry store: the installers record each
// installed version under "HKEY_LOCAL_MACHINE\SOFTWARE\Vyr Harvelt, Inc.\<product key>\<version>"
// with the values "Locationm", "Location" and "Locationm15". Every installation the caller does
// not know yet goes to the search object's addFoundVersion. Folders are not walked.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "ide/toolchains/product_type.h"

// One installation found by a search; the search dialog edits the two flags.
struct FoundProductVersion {
    bool add = true;
    bool makeDefault = false;
    QString versionName;
    QString path;  // as the registry gives it, not cleaned
};

// The sort order of found versions: the names lower-cased, compared as text (10.1 before 9.0).
bool foundVersionLessThan(const FoundProductVersion& a, const FoundProductVersion& b);

class ProductSearch : public QObject {
    Q_OBJECT

public:
    // Reports every installation of the type that is new: its location names an existing
    // folder that is not in knownPaths. A known path that differs from the location only in
    // letter case is replaced by the registry's text and sets *pathsChanged (when given); the
    // installation counts as known. True when at least one installation was reported.
    bool searchRegistry(ProductType type, const QStringList* knownVersionNames, QStringList* knownPaths,
                        bool* pathsChanged);

protected:
    ProductSearch() = default;

    virtual void addFoundVersion(ProductType type, const FoundProductVersion& found) = 0;
    virtual void adjustVersionName(QString& versionName, const QStringList* knownVersionNames) = 0;

private:
    bool processLocation(ProductType type, const QString& location, QString& name,
                         const QStringList* knownVersionNames, QStringList* knownPaths, bool* pathsChanged);
};

// Gathers every new installation, its name made unique against the known names and the finds.
class NewProductSearch : public ProductSearch {
    Q_OBJECT

public:
    NewProductSearch() = default;

    // Appends copies of the finds to `out`, marks as default the first find with the greatest
    // version newer than currentDefaultName (none when no find is newer), and sorts `out`.
    void takeResults(QList<FoundProductVersion>* out, const QString& currentDefaultName) const;
    const QList<FoundProductVersion>& foundVersions() const { return foundVersions_; }

protected:
    void addFoundVersion(ProductType type, const FoundProductVersion& found) override;
    // The name itself, else "<name>_1", "<name>_2", ...: the first that is neither known nor found.
    void adjustVersionName(QString& versionName, const QStringList* knownVersionNames) override;

private:
    QList<FoundProductVersion> foundVersions_;
};

// Keeps only the newest version name found.
class LastProductSearch : public ProductSearch {
    Q_OBJECT

public:
    LastProductSearch() = default;
    const QString& latestVersionName() const { return latestVersionName_; }

protected:
    void addFoundVersion(ProductType type, const FoundProductVersion& found) override;
    void adjustVersionName(QString&, const QStringList*) override {}

private:
    QString latestVersionName_;
};

// The newest version name of the type among all its registered installations; false, with
// versionName untouched, when there is none.
bool findLatestInstalledVersion(ProductType type, QString& versionName);
