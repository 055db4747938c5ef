// The summary of an update check that found a newer version: every product of the check with
// its installed and its available version, the release notes of the selected product in a web
// view that runs no scripts or plugins, follows no link and downloads nothing, a link to the
// customer download page and the weekly-check box.
#pragma once

#include <memory>

#include <QDialog>
#include <QList>
#include <QNetworkAccessManager>
#include <QStringList>
#include <QUrl>

class ApplicationSettings;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QWebView;

// The network access of the release-notes view: only addresses on the update server (and data
// addresses) are fetched, with no redirect followed and the check's transfer time-out; any
// other address is answered with an empty page.
class ReleaseNotesNetworkAccess : public QNetworkAccessManager {
    Q_OBJECT
public:
    ReleaseNotesNetworkAccess(const QUrl& server, int timeoutMs, QObject* parent = nullptr);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override;

private:
    QUrl server_;
    int timeoutMs_;
};

class UpdateAvailableDialog : public QDialog {
    Q_OBJECT
public:
    // Each row: display name, installed version, available version or "up-to-date", and the
    // release-notes address (empty for none).
    // The weekly-check box and the addresses come from `store`, else from the application's
    // store, else from the user's settings file.
    UpdateAvailableDialog(QWidget* parent, QList<QStringList> rows, ApplicationSettings* store = nullptr);
    ~UpdateAvailableDialog() override;

    QLabel* vyrLogoLabel = nullptr;
    QLabel* selectProductLabel = nullptr;
    QTableWidget* productVersionsTableWidget = nullptr;
    QWebView* versionDescriptionWebView = nullptr;
    QLabel* downloadUpdateLabel = nullptr;
    QCheckBox* autoCheckForUpdatesCheckBox = nullptr;
    QPushButton* closePushButton = nullptr;

    bool isLoading() const { return loading_; }
    const QStringList& releaseNotesUrls() const { return releaseNotesUrls_; }

Q_SIGNALS:
    // The weekly-check box was toggled (the main window passes it on to its listeners).
    void autoCheckForUpdatesStateChanged(bool on);

public Q_SLOTS:
    void onClose();
    void onCurrentCellChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);
    void onLoadFinished(bool ok);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showBusy(const QString& text);
    void showReady();

    ApplicationSettings* store_ = nullptr;
    std::unique_ptr<ApplicationSettings> ownStore_;
    bool columnsSized_ = false;
    bool loading_ = false;
    bool busyShown_ = false;
    QStringList releaseNotesUrls_;
};
