// The update check: one GET to the update server whose query carries, scrambled, the installed
// versions of the tool chains and of the environment; the reply, unscrambled, says per product
// whether it is up to date or which newer version exists. A check that finds a newer version
// opens the update summary; a check the user started reports any other outcome in a box; the
// weekly automatic check is silent then.
#pragma once

#include <memory>

#include <QHash>
#include <QList>
#include <QMap>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>

#include "ide/toolchains/product_type.h"

class ApplicationSettings;
class QNetworkReply;
class QSettings;

struct UpdateProduct {
    ProductType productType = ProductNone;
    QString version; // as found, before the request's normalisation
};

class UpdateManager : public QObject {
    Q_OBJECT
public:
    // Reads the installed versions and the server settings from `store`, else from the
    // application's store, else from the user's settings file.
    explicit UpdateManager(QObject* parent = nullptr, ApplicationSettings* store = nullptr);
    ~UpdateManager() override;

    // The products of a check, in request order: the tool chains 1-4 that have a version, then
    // the environment.
    static QList<UpdateProduct> installedProducts(const QSettings& store);
    // The request text: "VERSION=1.1" and, per product, "PRODUCT=" and "USER_VER=" lines.
    static QString requestText(const QList<UpdateProduct>& products);
    // 10.1 gives 10.1.0, 9.0 Beta 1 gives 9.0.0-beta1, 9.0.1 Beta 2 gives 9.0.1-beta2.
    static QString normalizedVersion(const QString& version);
    // "Tessal for C", ..., "Pelorin" for the environment.
    static QString displayName(ProductType type);
    // The release-notes page of a newer version on the server; invalid when the version is no
    // numbers joined by dots (optionally followed by " Beta " and a number) or the server is
    // not allowed.
    static QUrl releaseNotesUrl(const QUrl& server, ProductType type, const QString& version);
    // The value the reply text gives the product word (empty when none).
    static QString productValue(const QString& text, const QString& word);

    // The message of a status word ("UP_TO_DATE", "FAILED", ...); empty for another word.
    QString statusMessage(const QString& status) const { return statusMessages_.value(status); }
    int pendingCount() const { return pending_.size(); }

Q_SIGNALS:
    // A check has ended (after its box or summary closed); the status and the rows it made.
    void checkFinished(const QString& status, const QList<QStringList>& rows);
    // The summary's weekly-check box was toggled.
    void autoCheckForUpdatesStateChanged(bool on);

public Q_SLOTS:
    void onCheckForUpdates(bool autoUpdate);
    void replyFinished(QNetworkReply* reply);

private:
    struct Check {
        bool autoUpdate = false;
        bool oversized = false;
        QList<UpdateProduct> products;
    };
    void finishCheck(bool autoUpdate, QString status, const QList<QStringList>& rows, bool newFound);
    void showBusy();
    void showReady();

    ApplicationSettings* store();

    ApplicationSettings* store_ = nullptr;
    std::unique_ptr<ApplicationSettings> ownStore_;
    QNetworkAccessManager networkManager_;
    QHash<QNetworkReply*, Check> pending_;
    QMap<QString, QString> statusMessages_;
    int busyCount_ = 0;
};
