// The main window's help: the context help of widgets and dialogs, the About box, the feedback
// commands and the opening of links and mail links.
#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWizard>

#include "ide/app/help_client.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/window/about_box.h"
#include "ide/app/window/main_window.h"

namespace {

std::function<bool(const QUrl&)>& urlOpener() {
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

bool inTestMode() {
    QuilletApplication* app = QuilletApplication::instance();
    return app != nullptr && app->hookProcesses();
}

// The Help button of the widget's window: the registered one, a wizard's own, else that of
// the first button box below the window.
QAbstractButton* helpButtonOf(QWidget* widget) {
    QWidget* window = widget->window();
    if (auto* button = qobject_cast<QAbstractButton*>(window->property("HelpButton").value<QObject*>())) {
        return button;
    }
    if (auto* wizard = qobject_cast<QWizard*>(window)) {
        return wizard->button(QWizard::HelpButton);
    }
    if (auto* box = window->findChild<QDialogButtonBox*>()) {
        return box->button(QDialogButtonBox::Help);
    }
    return nullptr;
}

}  // namespace

void MainWindow::setUrlOpener(std::function<bool(const QUrl&)> opener) { urlOpener() = std::move(opener); }

bool MainWindow::desktopOpenUrl(const QUrl& url) {
    if (urlOpener()) {
        return urlOpener()(url);
    }
    return QDesktopServices::openUrl(url);
}

void MainWindow::showWidgetHelpTopic(QWidget* widget) {
    if (widget != nullptr) {
        // The button reacts as if clicked, without firing its clicked signal a second time.
        if (QAbstractButton* button = helpButtonOf(widget)) {
            QApplication::processEvents();
            const bool blocked = button->blockSignals(true);
            button->animateClick(100);
            while (button->isDown()) {
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            }
            button->blockSignals(blocked);
        }
    } else {
        widget = qobject_cast<QWidget*>(sender());
        if (widget == nullptr)
            widget = focusedView_.data();
    }
    QString page;
    for (QWidget* at = widget; at != nullptr && page.isEmpty(); at = at->parentWidget()) {
        QWidget* target = at;
        const QVariant url = at->property("HelpUrl");
        if (auto* delegate = qvariant_cast<QWidget*>(url))
            target = delegate;
        QWidget* current = nullptr;
        if (auto* stack = qobject_cast<QStackedWidget*>(target))
            current = stack->currentWidget();
        else if (auto* tabs = qobject_cast<QTabWidget*>(target))
            current = tabs->currentWidget();
        else if (auto* wizard = qobject_cast<QWizard*>(target))
            current = wizard->currentPage();
        if (current != nullptr)
            page = current->property("HelpUrl").toString();
        if (page.isEmpty())
            page = target->property("HelpUrl").toString();
    }
    if (helpClient_ != nullptr)
        helpClient_->showPage(page);
}

void MainWindow::on_Help_AboutBox() {
    auto* box = new AboutBox(this);
    box->show();
}

void MainWindow::on_Help_SendFeedback() {
    const QUrl url = QuilletApplication::feedbackMailUrl();
    if (inTestMode()) {
        QuilletApplication::instance()->showHookedLaunch(QStringLiteral("URL"), url.toString());
        return;
    }
    if (!desktopOpenUrl(url)) {
        // No mail program: the online feedback page instead.
        openUrl(QuilletApplication::feedbackPage(), true);
    }
}

void MainWindow::on_Help_SubmitFeedbackOnline() { openUrl(QuilletApplication::feedbackPage(), true); }

bool MainWindow::openUrl(const QUrl& url, bool showError) {
    if (inTestMode()) {
        QuilletApplication::instance()->showHookedLaunch(QStringLiteral("URL"), url.toString());
        return true;
    }
    const bool opened = desktopOpenUrl(url);
    if (!opened && showError) {
        PromptService::warning(this, windowTitle(), tr("The service is not available.  Please contact Vyr support."));
    }
    return opened;
}

void MainWindow::openEmailUrl(const QString& urlString) {
    const QUrl url = QuilletApplication::mailUrl(urlString);
    // Only composed mail links are opened; a link of another scheme comes back empty.
    if (url.isEmpty()) {
        return;
    }
    if (inTestMode()) {
        QuilletApplication::instance()->showHookedLaunch(QStringLiteral("URL"), url.toString());
        return;
    }
    desktopOpenUrl(url);
}

void MainWindow::showLinkMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::NoButton, nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setTextFormat(Qt::RichText);
    for (QLabel* label : box.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        label->setOpenExternalLinks(false);
        connect(label, &QLabel::linkActivated, this, &MainWindow::openEmailUrl);
    }
    PromptService::execBox(box);
}
