#include "ide/toolchains/update/update_available_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QNetworkRequest>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>
#include <QWebView>

#include "ide/app/application_settings.h"
#include "ide/app/main_window_services.h"
#include "ide/app/quillet_application.h"
#include "ide/toolchains/update/update_exchange.h"

ReleaseNotesNetworkAccess::ReleaseNotesNetworkAccess(const QUrl& server, int timeoutMs, QObject* parent)
    : QNetworkAccessManager(parent), server_(server), timeoutMs_(timeoutMs) {}

QNetworkReply* ReleaseNotesNetworkAccess::createRequest(Operation op, const QNetworkRequest& request,
                                                        QIODevice* data) {
    const QUrl url = request.url();
    const bool sameServer = updateExchange::isAllowedAddress(url) && url.scheme() == server_.scheme() &&
                            url.host() == server_.host() && url.port() == server_.port();
    if (url.scheme() == "data" || (sameServer && op == GetOperation)) {
        QNetworkRequest checked(request);
        checked.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        checked.setTransferTimeout(timeoutMs_);
        return QNetworkAccessManager::createRequest(op, checked, data);
    }
    return QNetworkAccessManager::createRequest(GetOperation, QNetworkRequest(QUrl("data:text/html,")),
                                                nullptr);
}

// The resources of a static library are linked only when something names them.
static void initUpdateResources() {
    Q_INIT_RESOURCE(update);
}

namespace {

QWidget* spacer(QWidget* parent, int height) {
    auto* widget = new QWidget(parent);
    widget->setFixedHeight(height);
    return widget;
}

} // namespace

UpdateAvailableDialog::UpdateAvailableDialog(QWidget* parent, QList<QStringList> rows,
                                             ApplicationSettings* store)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), store_(store) {
    if (store_ == nullptr) store_ = QuilletApplication::settings();
    if (store_ == nullptr) {
        ownStore_.reset(new ApplicationSettings);
        store_ = ownStore_.get();
    }
    setObjectName("UpdateAvailableDialog");
    setWindowTitle(tr("Vyr ASN.1 Software Update"));
    resize(555, 815);
    setMinimumWidth(546);
    setModal(true);
    setProperty("HelpUrl", QString("Dialogs.html#Vyr_ASN.1_Software_Update_Dialog"));

    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");
    vyrLogoLabel = new QLabel(this);
    vyrLogoLabel->setObjectName("vyrLogoLabel");
    initUpdateResources();
    vyrLogoLabel->setPixmap(QPixmap(":/images/images/vyrlogo24-91px.png"));
    vyrLogoLabel->setStyleSheet(
        "background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(198, 198, 198, "
        "198), "
        "stop:0.395 rgba(198, 198, 198, 198), stop:0.405 rgba(0, 0, 61, 74), stop:1 rgba(0, 0, 61, 74));");
    vyrLogoLabel->setFixedHeight(118);
    grid->addWidget(vyrLogoLabel, 0, 0, 1, 2);
    grid->addWidget(spacer(this, 6), 1, 0, 1, 2);

    auto* horizontal = new QHBoxLayout;
    horizontal->setObjectName("horizontalLayout");
    auto* vertical = new QVBoxLayout;
    vertical->setObjectName("verticalLayout");
    selectProductLabel =
        new QLabel(tr("Select a product from the list below to see what's new in the latest version:"), this);
    selectProductLabel->setObjectName("selectProductLabel");
    selectProductLabel->setWordWrap(true);
    productVersionsTableWidget = new QTableWidget(0, 3, this);
    productVersionsTableWidget->setObjectName("productVersionsTableWidget");
    vertical->addWidget(selectProductLabel);
    vertical->addWidget(productVersionsTableWidget);
    horizontal->addLayout(vertical);
    grid->addLayout(horizontal, 2, 0, 1, 2);
    grid->addWidget(spacer(this, 6), 3, 0, 1, 2);

    versionDescriptionWebView = new QWebView(this);
    versionDescriptionWebView->setObjectName("versionDescriptionWebView");
    versionDescriptionWebView->setMinimumHeight(200);
    QWebPage* page = versionDescriptionWebView->page();
    page->setNetworkAccessManager(new ReleaseNotesNetworkAccess(updateExchange::serverUrl(*store_),
                                                                updateExchange::timeoutMs(*store_), page));
    QWebSettings* web = page->settings();
    web->setAttribute(QWebSettings::JavascriptEnabled, false);
    web->setAttribute(QWebSettings::PluginsEnabled, false);
    web->setAttribute(QWebSettings::JavaEnabled, false);
    web->setAttribute(QWebSettings::JavascriptCanOpenWindows, false);
    web->setAttribute(QWebSettings::LocalContentCanAccessRemoteUrls, false);
    // Links are handed to nobody, and unsupported content (a download) is dropped.
    page->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
    page->setForwardUnsupportedContent(false);
    versionDescriptionWebView->setContextMenuPolicy(Qt::NoContextMenu);
    grid->addWidget(versionDescriptionWebView, 4, 0, 1, 2);
    grid->addWidget(spacer(this, 6), 5, 0, 1, 2);

    downloadUpdateLabel = new QLabel(this);
    downloadUpdateLabel->setObjectName("downloadUpdateLabel");
    downloadUpdateLabel->setTextFormat(Qt::RichText);
    downloadUpdateLabel->setWordWrap(true);
    downloadUpdateLabel->setOpenExternalLinks(true);
    grid->addWidget(downloadUpdateLabel, 6, 0, 1, 2);
    grid->addWidget(spacer(this, 6), 7, 0, 1, 2);
    auto* line = new QFrame(this);
    line->setObjectName("divideLine");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 8, 0, 1, 2);
    grid->addWidget(spacer(this, 6), 9, 0, 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->setObjectName("horizontalLayout_2");
    autoCheckForUpdatesCheckBox = new QCheckBox(tr("Check for updates weekly"), this);
    autoCheckForUpdatesCheckBox->setObjectName("autoCheckForUpdatesCheckBox");
    closePushButton = new QPushButton(tr("Close"), this);
    closePushButton->setObjectName("closePushButton");
    bottom->addWidget(autoCheckForUpdatesCheckBox);
    bottom->addStretch(1);
    bottom->addWidget(closePushButton);
    grid->addLayout(bottom, 10, 0, 1, 2);

    QTableWidget* table = productVersionsTableWidget;
    table->setHorizontalHeaderLabels({tr("Product"), tr("Installed Version"), tr("Available Version")});
    for (int column = 0; column < 3; ++column)
        table->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignCenter);
    table->setMinimumWidth(500);
    QFont tableFont("MS Shell Dlg 2", 8);
    tableFont.setWeight(QFont::Normal);
    table->setFont(tableFont);
    table->setFrameShape(QFrame::StyledPanel);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setDropIndicatorShown(false);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setShowGrid(false);
    table->setCornerButtonEnabled(false);
    table->horizontalHeader()->setCascadingSectionResizes(true);
    table->horizontalHeader()->setMinimumSectionSize(100);
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(25);

    // 2. The weekly-check box.
    autoCheckForUpdatesCheckBox->setChecked(store_->autoCheckForUpdates());
    connect(autoCheckForUpdatesCheckBox, &QCheckBox::toggled, this,
            &UpdateAvailableDialog::autoCheckForUpdatesStateChanged);

    // 3. The rows; up-to-date ones are greyed out and cannot be chosen.
    int firstNew = -1;
    table->setRowCount(rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList& strings = rows[row];
        releaseNotesUrls_ << strings.value(3);
        const bool upToDate = strings.value(2) == "up-to-date";
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(strings.value(column));
            item->setTextAlignment(Qt::AlignCenter);
            if (upToDate) item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            table->setItem(row, column, item);
        }
        if (!upToDate && firstNew == -1) firstNew = row;
    }

    // 4. The download link, the configured page alone.
    QString download = tr("Click here to log into the secure Vyr website and download the latest version.");
    const QString link =
        QString("<a href=\"%1\">here</a>")
            .arg(updateExchange::downloadPageUrl(*store_).toString(QUrl::FullyEncoded).toHtmlEscaped());
    download.replace("here", link);
    if (rows.size() == 1)
        selectProductLabel->hide();
    else
        download.replace("version", "versions");
    downloadUpdateLabel->setText(
        QString("<span style=\"font-family:'MS Shell Dlg 2';\">%1</span>").arg(download));

    // 5. The table's height: the rows and two more.
    const int height = (rows.size() + 2) * (QFontMetrics(table->font()).lineSpacing() + 8);
    table->setMinimumHeight(height);
    table->setMaximumHeight(height);

    // 6, 7. The connections, the first newer row, focus and the selection's colours.
    connect(table, &QTableWidget::currentCellChanged, this, &UpdateAvailableDialog::onCurrentCellChanged);
    connect(versionDescriptionWebView, &QWebView::loadFinished, this, &UpdateAvailableDialog::onLoadFinished);
    connect(closePushButton, &QPushButton::clicked, this, &UpdateAvailableDialog::onClose);
    if (firstNew != -1)
        table->selectRow(firstNew);
    else
        versionDescriptionWebView->setUrl(QUrl("about:blank"));
    setFocusProxy(table);
    QPalette palette = table->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    table->setPalette(palette);
}

UpdateAvailableDialog::~UpdateAvailableDialog() {
    if (busyShown_) QApplication::restoreOverrideCursor();
    // The child widgets are deleted after this dialog's own parts: a page load stopped or a
    // current cell changed on the way must not reach its slots any more.
    productVersionsTableWidget->disconnect(this);
    versionDescriptionWebView->disconnect(this);
    autoCheckForUpdatesCheckBox->disconnect(this);
    closePushButton->disconnect(this);
}

void UpdateAvailableDialog::resizeEvent(QResizeEvent* event) {
    if (!columnsSized_) {
        columnsSized_ = true;
        QTableWidget* table = productVersionsTableWidget;
        const int usable = table->width() - table->verticalScrollBar()->sizeHint().width();
        const int first = QFontMetrics(table->font()).horizontalAdvance("Tessal for Java") + 10;
        table->setColumnWidth(0, first);
        table->setColumnWidth(1, (usable - first) / 2);
        table->setColumnWidth(2, (usable - first) / 2);
    }
    QDialog::resizeEvent(event);
}

void UpdateAvailableDialog::showBusy(const QString& text) {
    if (!busyShown_) QApplication::setOverrideCursor(Qt::WaitCursor);
    busyShown_ = true;
    if (MainWindowServices* services = MainWindowServices::instance())
        services->showStatusMessage(text + tr(", please wait..."), 0);
}

void UpdateAvailableDialog::showReady() {
    if (busyShown_) QApplication::restoreOverrideCursor();
    busyShown_ = false;
    if (MainWindowServices* services = MainWindowServices::instance()) services->clearStatusMessage();
}

void UpdateAvailableDialog::onCurrentCellChanged(int currentRow, int, int previousRow, int) {
    if (currentRow == previousRow || currentRow < 0 || currentRow >= releaseNotesUrls_.size()) return;
    const QUrl url(releaseNotesUrls_[currentRow], QUrl::StrictMode);
    if (releaseNotesUrls_[currentRow].isEmpty() || !url.isValid()) return;
    if (loading_) {
        // The stopped load reports its end, which must not count as a failure of the new one.
        loading_ = false;
        versionDescriptionWebView->stop();
        showReady();
    }
    showBusy(tr("Loading changes summary"));
    loading_ = true;
    versionDescriptionWebView->load(url);
    versionDescriptionWebView->show();
}

void UpdateAvailableDialog::onLoadFinished(bool ok) {
    if (!loading_) return;
    showReady();
    loading_ = false;
    if (!ok) versionDescriptionWebView->setHtml(tr("Update summary is currently unavailable."), QUrl());
}

void UpdateAvailableDialog::onClose() {
    if (loading_) {
        loading_ = false;
        versionDescriptionWebView->stop();
        showReady();
    }
    store_->setAutoCheckForUpdates(autoCheckForUpdatesCheckBox->isChecked());
    close();
}
