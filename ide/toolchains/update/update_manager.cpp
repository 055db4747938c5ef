#include "ide/toolchains/update/update_manager.h"

#include <memory>

#include <QApplication>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSettings>

#include "ide/app/application_settings.h"
#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/toolchains/product_search.h"
#include "ide/toolchains/product_table.h"
#include "ide/toolchains/tool_chain_versions.h"
#include "ide/toolchains/update/update_available_dialog.h"
#include "ide/toolchains/update/update_exchange.h"

namespace {

constexpr const char kUpToDate[] = "UP_TO_DATE";
constexpr const char kFailed[] = "FAILED";
constexpr const char kDecryptionFailed[] = "DECRYPTION_FAILED";

QWidget* mainWindow() {
    MainWindowServices* services = MainWindowServices::instance();
    return services != nullptr ? services->window() : nullptr;
}

} // namespace

UpdateManager::UpdateManager(QObject* parent, ApplicationSettings* store) : QObject(parent), store_(store) {
    connect(&networkManager_, &QNetworkAccessManager::finished, this, &UpdateManager::replyFinished);
    const QString support = updateExchange::supportAddress(*this->store()).toHtmlEscaped();
    statusMessages_.insert(kUpToDate, tr("No new updates are available."));
    statusMessages_.insert(kFailed,
                           tr("The software update check failed due to a network connection problem."));
    statusMessages_.insert("WEB_DECRYPTION_FAILED",
                           tr("The software update check encountered an online problem.  Please contact "
                              "<a href=\"mailto:%1\">Vyr support</a>.")
                               .arg(support));
    const QString problem = tr("The software update check encountered a problem.  Please contact "
                               "<a href=\"mailto:%1\">Vyr support</a>.")
                                .arg(support);
    statusMessages_.insert(kDecryptionFailed, problem);
    statusMessages_.insert("EXCHANGE_VERSION_UNSUPPORTED", problem);
}

UpdateManager::~UpdateManager() {
    // Replies still running belong to the network manager, which goes with this object; none
    // of them may reach replyFinished on the way.
    networkManager_.disconnect(this);
    pending_.clear();
    while (busyCount_ > 0)
        showReady();
}

QList<UpdateProduct> UpdateManager::installedProducts(const QSettings& constStore) {
    QSettings& store = const_cast<QSettings&>(constStore);
    QList<UpdateProduct> products;
    for (int type = ProductC; type <= ProductCsharp; ++type) {
        const ProductType product = static_cast<ProductType>(type);
        QString version;
        if (!findLatestInstalledVersion(product, version)) {
            version.clear();
            const int count = store.beginReadArray(QString::fromLatin1(productSettingsArray(product)));
            for (int entry = 0; entry < count; ++entry) {
                store.setArrayIndex(entry);
                const QString word = store.value("Version").toString().section(' ', 0, 0);
                if (entry == 0 || isNewerVersion(word, version)) version = word;
            }
            store.endArray();
        }
        if (version.isEmpty() && product == ProductCsharp) version = "2.3.1";
        if (!version.isEmpty()) products.append({product, version});
    }
    products.append({ProductNone, QString::fromLatin1(QuilletApplication::kProductVersion)});
    return products;
}

QString UpdateManager::normalizedVersion(const QString& version) {
    const int dots = version.count('.');
    QString result = version;
    if (result.contains("Beta"))
        result.replace(" Beta ", dots == 1 ? ".0-beta" : "-beta");
    else if (dots == 1)
        result += ".0";
    return result;
}

QString UpdateManager::requestText(const QList<UpdateProduct>& products) {
    QString text = "VERSION=1.1";
    for (const UpdateProduct& product : products)
        text += QString("\nPRODUCT=%1\nUSER_VER=%2")
                    .arg(QString::fromLatin1(productLongName(product.productType)),
                         normalizedVersion(product.version));
    return text;
}

QString UpdateManager::displayName(ProductType type) {
    QString name = QString::fromLatin1(productLongName(type));
    if (type == ProductNone) return name;
    name.remove("Lean ");
    name.remove("Pure ");
    name.replace("Tessal ", "Tessal for ");
    return name;
}

QUrl UpdateManager::releaseNotesUrl(const QUrl& server, ProductType type, const QString& version) {
    static const QRegularExpression valid("\\A\\d+(\\.\\d+)*( Beta \\d+)?\\z");
    if (!valid.match(version).hasMatch() || !updateExchange::isAllowedAddress(server)) return QUrl();
    QString page;
    if (type == ProductNone) {
        page = displayName(type).toLower();
    } else {
        page = QString::fromLatin1(productName(type)).toLower();
        page.remove('.');
        page.replace('/', '-');
        if (type == ProductCpp) page.replace("++", "pp");
        if (type == ProductCsharp) page.replace("#", "sharp");
    }
    page.remove(' ');
    QString anchor = version;
    if (anchor.count('.') == 1) anchor += "0";
    anchor.remove('.');
    anchor.remove(' ');
    QUrl url;
    url.setScheme(server.scheme());
    url.setHost(server.host());
    url.setPort(server.port());
    url.setPath(QString("/asn1/products/%1/release-notes.html").arg(page));
    url.setFragment("v" + anchor);
    return url;
}

QString UpdateManager::productValue(const QString& text, const QString& word) {
    const QStringList pieces = text.split(word);
    if (pieces.size() < 2) return QString();
    QString piece = pieces[1].mid(1);
    const int lineFeed = piece.indexOf('\n');
    if (lineFeed >= 0) piece = piece.left(lineFeed);
    if (piece.startsWith("ERROR=")) return piece.remove("ERROR=");
    if (piece.startsWith("VER_STATUS=")) {
        piece.remove("VER_STATUS=");
        if (piece.contains("beta")) piece.replace("-beta", " Beta ");
        return piece;
    }
    return QString();
}

ApplicationSettings* UpdateManager::store() {
    if (store_ != nullptr) return store_;
    if (ApplicationSettings* application = QuilletApplication::settings()) return application;
    if (!ownStore_) ownStore_.reset(new ApplicationSettings);
    return ownStore_.get();
}

void UpdateManager::showBusy() {
    if (busyCount_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (MainWindowServices* services = MainWindowServices::instance())
        services->showStatusMessage(tr("Checking for available updates") + tr(", please wait..."), 0);
}

void UpdateManager::showReady() {
    if (busyCount_ == 0) return;
    if (--busyCount_ == 0) {
        QApplication::restoreOverrideCursor();
        if (MainWindowServices* services = MainWindowServices::instance()) services->clearStatusMessage();
    }
}

void UpdateManager::onCheckForUpdates(bool autoUpdate) {
    const ApplicationSettings* store = this->store();
    Check check;
    check.autoUpdate = autoUpdate;
    check.products = installedProducts(*store);
    const QByteArray scrambled = updateExchange::scramble(requestText(check.products).toLocal8Bit(),
                                                          updateExchange::exchangeKey(*store));
    const QUrl url = updateExchange::requestUrl(updateExchange::serverUrl(*store), scrambled);
    if (!url.isValid()) {
        // No request can be made (no key, or a server address that is not allowed): a manual
        // check says that the check met a problem.
        finishCheck(autoUpdate, kDecryptionFailed, {}, false);
        return;
    }
    for (QNetworkReply* pending : pending_.keys())
        if (pending->url() == url) return;

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(updateExchange::timeoutMs(*store));
    QNetworkReply* reply = networkManager_.get(request);
    pending_.insert(reply, check);
    // A reply longer than the bound is cut off and counts as undecodable.
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        if (received <= updateExchange::kMaxReplyBytes && total <= updateExchange::kMaxReplyBytes) return;
        auto it = pending_.find(reply);
        if (it == pending_.end() || it->oversized) return;
        it->oversized = true;
        reply->abort();
    });
    if (!autoUpdate) showBusy();
}

void UpdateManager::replyFinished(QNetworkReply* reply) {
    auto it = pending_.find(reply);
    if (it == pending_.end()) {
        reply->deleteLater();
        return;
    }
    const Check check = it.value();
    pending_.erase(it);
    reply->deleteLater();
    if (!check.autoUpdate) showReady();

    QString status;
    QList<QStringList> rows;
    bool newFound = false;
    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (check.oversized) {
        status = kDecryptionFailed;
    } else if (reply->error() != QNetworkReply::NoError || (httpStatus >= 300 && httpStatus < 400)) {
        // Redirects are not followed: a server that answers with one has failed the check.
        status = kFailed;
    } else {
        const QByteArray body = reply->read(updateExchange::kMaxReplyBytes + 1);
        const QString plain = body.size() > updateExchange::kMaxReplyBytes
                                  ? QString()
                                  : QString::fromLocal8Bit(updateExchange::unscramble(
                                        body, updateExchange::exchangeKey(*store())));
        if (!plain.startsWith("VERSION=1.1")) {
            status = kDecryptionFailed;
        } else {
            QString text = plain;
            text.remove("VERSION=1.1");
            text.remove(0, 1);
            const bool isError = text.startsWith("ERROR=");
            if (isError) text.remove("ERROR=");
            if (isError && statusMessages_.contains(text)) {
                status = text;
            } else {
                const QUrl server = updateExchange::serverUrl(*store());
                int frontRows = 0;
                for (const UpdateProduct& product : check.products) {
                    QString value =
                        productValue(text, QString::fromLatin1(productLongName(product.productType)));
                    QString productStatus;
                    if (statusMessages_.contains(value)) {
                        productStatus = value;
                        value.clear();
                    }
                    QStringList row;
                    if (!value.isEmpty()) {
                        row << displayName(product.productType) << product.version << value
                            << releaseNotesUrl(server, product.productType, value)
                                   .toString(QUrl::FullyEncoded);
                        newFound = true;
                    } else if (productStatus == kUpToDate) {
                        row << displayName(product.productType) << product.version << "up-to-date"
                            << QString();
                    } else {
                        status = productStatus;
                        continue;
                    }
                    if (product.productType == ProductNone)
                        rows.insert(0, row);
                    else
                        rows.insert(frontRows++, row);
                }
            }
        }
    }
    finishCheck(check.autoUpdate, status, rows, newFound);
}

void UpdateManager::finishCheck(bool autoUpdate, QString status, const QList<QStringList>& rows,
                                bool newFound) {
    if (status.isEmpty()) status = kUpToDate;
    if (!statusMessages_.contains(status)) status = kDecryptionFailed;
    if (!newFound && autoUpdate) {
        Q_EMIT checkFinished(status, rows);
        return;
    }
    if (newFound) {
        UpdateAvailableDialog dialog(mainWindow(), rows, store());
        connect(&dialog, &UpdateAvailableDialog::autoCheckForUpdatesStateChanged, this,
                &UpdateManager::autoCheckForUpdatesStateChanged);
        dialog.exec();
    } else {
        PromptService::message(status == kUpToDate ? PromptRecord::Information : PromptRecord::Warning,
                               mainWindow(),
                               tr("%1 Update").arg(QString::fromLatin1(productTitle(ProductNone))),
                               statusMessages_.value(status));
    }
    Q_EMIT checkFinished(status, rows);
}
