// The main window's side of the import dialogs: the import of ASN.1 from a document and the
// project-type question of a compiler command file.
#include "ide/app/window/document_dialogs.h"
#include "ide/app/window/main_window.h"
#include "ide/dialogs/import_asn1_dialog.h"
#include "ide/dialogs/import_cmd_dialog.h"
#include "ide/dialogs/welcome_widget.h"
#include "ide/app/help_client.h"
#include "ide/app/quillet_application.h"
#include "ide/project/asn1_project.h"

bool DocumentDialogs::importAsn1(QWidget* parent, Asn1Project* project, ImportChoice* choice) {
    ImportAsn1Dialog dialog(parent, project);
    if (dialog.exec() != QDialog::Accepted) return false;
    if (choice != nullptr) {
        choice->sourcePath = dialog.sourceFileName();
        choice->notation = dialog.extractedText();
    }
    return true;
}

void MainWindow::installImportDialogs() {
    Asn1Project::setCommandFileTypeQuestion([this](const QString&) { return ImportCmdDialog::ask(this); });
}

void MainWindow::removeImportDialogs() { Asn1Project::setCommandFileTypeQuestion(nullptr); }

void MainWindow::installWelcomeHost() {
    WelcomeHost host;
    host.showHelpPage = [this](const QString& page) {
        if (helpClient_ != nullptr) helpClient_->showPage(page);
    };
    host.openProject = [this](const QString& path) {
        keepCommonDiagnosticText();
        openProject(path, QString(), true);
        flushCommonDiagnosticText();
    };
    host.openProjectDialog = [this](const QString& folder) { on_File_OpenProject(folder); };
    host.samplesDir = [] {
        QuilletApplication* application = QuilletApplication::instance();
        return application != nullptr ? application->samplesDir() : QString();
    };
    welcomePage_->setHost(host);
    connect(this, &MainWindow::applicationSettingsChanged, welcomePage_, &WelcomeWidget::updateSamples);
}
