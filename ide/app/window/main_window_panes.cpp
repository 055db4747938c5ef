// The main window's Diagnostic, Trace and References panes: the views of each project and the
// common ones, where messages go, the error and trace files the views follow, what a double
// click or a link in a diagnostic view opens, and the timed status-bar warnings.
#include <QHeaderView>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTextCursor>
#include <QUrl>

#include "ide/app/application_settings.h"
#include "ide/app/quillet_application.h"
#include "ide/app/window/dock_widget.h"
#include "ide/app/exception.h"
#include "ide/app/window/main_window.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/editors/references_view.h"
#include "ide/editors/trace_view.h"
#include "ide/project/asn1_project.h"
#include "ide/wizards/project_pane.h"

DiagnosticView* MainWindow::currentDiagnosticView() const {
    if (diagnosticStack_ == nullptr)
        return commonDiagnosticView_;
    auto* view = qobject_cast<DiagnosticView*>(diagnosticStack_->currentWidget());
    return view != nullptr ? view : commonDiagnosticView_;
}

TraceView* MainWindow::traceView(Asn1Project* project) const { return traceViews_.value(project, nullptr); }

void MainWindow::showDiagnosticPane() {
    if (SpecialView* pane = specialViewOf(diagnosticStack_))
        showSpecialView(pane, true);
}

void MainWindow::createCommonDiagnosticView() {
    commonDiagnosticView_ = new DiagnosticView(tr("Diagnostic"));
    connect(commonDiagnosticView_, &DiagnosticView::lineDoubleClicked, this,
            &MainWindow::on_diagnosticPane_lineDoubleClicked);
    connect(commonDiagnosticView_, &DiagnosticView::anchorClicked, this, &MainWindow::on_diagnosticPane_anchorClicked);
    connect(commonDiagnosticView_, &DiagnosticView::selectionChanged, this, &MainWindow::updateEditActionsAvailability);
    connect(commonDiagnosticView_, &DiagnosticView::popUpRequested, this, &MainWindow::showDiagnosticPane);
    commonDiagnosticView_->setReadOnly(true);
    diagnosticStack_->addWidget(commonDiagnosticView_);
}

void MainWindow::createDiagnosticView(Asn1Project* project) {
    if (project == nullptr || diagnosticViews_.contains(project))
        return;
    auto* view = new DiagnosticView(tr("Diagnostic - %1").arg(project->projectName()), diagnosticStack_);
    connect(view, &DiagnosticView::lineDoubleClicked, this, &MainWindow::on_diagnosticPane_lineDoubleClicked);
    connect(view, &DiagnosticView::anchorClicked, this, &MainWindow::on_diagnosticPane_anchorClicked);
    connect(view, &DiagnosticView::selectionChanged, this, &MainWindow::updateEditActionsAvailability);
    connect(view, &DiagnosticView::popUpRequested, this, &MainWindow::showDiagnosticPane);
    view->setReadOnly(true);
    view->setProject(project);
    diagnosticStack_->addWidget(view);
    diagnosticViews_.insert(project, view);
}

void MainWindow::createCommonTraceView() {
    commonTraceView_ = new TraceView(tr("Trace"));
    commonTraceView_->setReadOnly(true);
    commonTraceView_->setLargeFileLimited(true);
    commonTraceView_->setTraceFile(QString(), false);
    connect(commonTraceView_, &TraceView::selectionChanged, this, &MainWindow::updateEditActionsAvailability);
    traceStack_->addWidget(commonTraceView_);
}

void MainWindow::createTraceView(Asn1Project* project) {
    if (project == nullptr || traceViews_.contains(project))
        return;
    auto* view = new TraceView(tr("Trace - %1").arg(project->projectName()), traceStack_);
    view->setReadOnly(true);
    view->setLargeFileLimited(true);
    view->setTraceFile(project->traceFilePath(), false);
    view->clear();
    connect(view, &TraceView::selectionChanged, this, &MainWindow::updateEditActionsAvailability);
    traceStack_->addWidget(view);
    traceViews_.insert(project, view);
}

void MainWindow::removeDiagnosticView(Asn1Project* project) {
    DiagnosticView* view = diagnosticViews_.take(project);
    if (view == nullptr)
        return;
    disconnect(view, nullptr, this, nullptr);
    diagnosticStack_->removeWidget(view);
    delete view;
}

void MainWindow::removeTraceView(Asn1Project* project) {
    TraceView* view = traceViews_.take(project);
    if (view == nullptr)
        return;
    disconnect(view, nullptr, this, nullptr);
    traceStack_->removeWidget(view);
    delete view;
}

void MainWindow::resetTraceDiagnosticViews() {
    if (diagnosticStack_ == nullptr || traceStack_ == nullptr)
        return;  // the constructor has not made the stacks yet
    Asn1Project* project = activeProject();
    if (project == nullptr)
        return;
    if (TraceView* trace = traceViews_.value(project, nullptr))
        traceStack_->setCurrentWidget(trace);
    if (DiagnosticView* diagnostic = diagnosticViews_.value(project, nullptr))
        diagnosticStack_->setCurrentWidget(diagnostic);
}

void MainWindow::checkCommonDiagnostic(Asn1Project* project) {
    DiagnosticView* view = diagnosticView(project);
    const bool empty = commonDiagnosticView_->document()->isEmpty();
    if (view != nullptr && view != commonDiagnosticView_) {
        if (!empty)
            view->appendDocumentHtml(commonDiagnosticView_->toHtml());
    } else {
        if (empty)
            return;
        gatheredCommonText_ += commonDiagnosticView_->toHtml();
    }
    commonDiagnosticView_->forgetProject(nullptr);
    commonDiagnosticView_->clear();
}

void MainWindow::postMessage(const QString& text, int severity) { postProjectMessage(text, severity, nullptr); }

void MainWindow::postProjectMessage(const QString& text, int severity, Asn1Project* project) {
    DiagnosticView* own = project != nullptr ? diagnosticView(project) : nullptr;
    if (own != nullptr) {
        own->appendMessage(tr("%1: %2").arg(project->projectName(), text), severity, true);
        return;
    }
    if (DiagnosticView* current = currentDiagnosticView())
        current->appendMessage(text, severity, true);
}

void MainWindow::postHtmlMessage(const QString& html, int severity, Asn1Project* project) {
    DiagnosticView* own = project != nullptr ? diagnosticView(project) : nullptr;
    if (own != nullptr) {
        own->appendHtmlMessage(tr("%1: %2").arg(project->projectName().toHtmlEscaped(), html), severity, true);
        return;
    }
    if (DiagnosticView* current = currentDiagnosticView())
        current->appendHtmlMessage(html, severity, true);
}

bool MainWindow::openDiagnosticFile(Asn1Project* project) {
    DiagnosticView* view = diagnosticView(project);
    if (project == nullptr || view == nullptr)
        return false;
    if (view->isInUse()) {
        postWarning(tr("Diagnostic Window is currently in use.  Please try later."), project);
        return false;
    }
    const QString path = project->compilerErrorFile();
    const QFileInfo info(path);
    if (info.exists() && (!info.isFile() || !info.isWritable())) {
        postError(tr("Failed to open the error file '%1' for modification.").arg(path), project);
        return false;
    }
    // A sample-code generation writes its own log, which is copied into the error file later.
    QuilletApplication* application = QuilletApplication::instance();
    if (application != nullptr && !application->tempDir().isEmpty() &&
        path.startsWith(application->tempDir() + QStringLiteral("/vyrGuiErrorSampleCode")))
        return true;
    view->forgetProject(nullptr);
    view->clear();
    view->setErrorFile(path, true);
    return true;
}

void MainWindow::closeDiagnosticFile(Asn1Project* project) {
    if (DiagnosticView* view = diagnosticViews_.value(project, nullptr))
        view->setErrorFile(QString(), false);
}

bool MainWindow::openTraceFile(Asn1Project* project) {
    TraceView* view = traceViews_.value(project, nullptr);
    if (project == nullptr || view == nullptr)
        return false;
    if (view->isInUse()) {
        postWarning(tr("Trace Window is currently in use.  Please try later."), project);
        return false;
    }
    view->setInUse(true);
    view->setLargeFileLimited(true);
    const QString path = project->openTraceFile();
    if (path.isEmpty()) {
        postError(tr("Failed to open the trace file '%1' for modification.").arg(project->traceFilePath()),
                  project);
        view->setInUse(false);
        return false;
    }
    view->setTraceFile(path, settings()->clearTrace());
    return true;
}

void MainWindow::closeTraceFile(Asn1Project* project) {
    if (project == nullptr)
        return;
    project->closeTraceFile();
    if (TraceView* view = traceViews_.value(project, nullptr)) {
        view->setTraceFile(QString(), false);
        view->setInUse(false);
    }
}

void MainWindow::on_diagnosticPane_lineDoubleClicked(const QString& line) {
    if (lastCompiledProject_ == nullptr)
        return;
    static const QRegularExpression pattern(QStringLiteral("([^(]+)\\(([0-9]+)(,([0-9]+))?\\) : "));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return;
    QString file = match.captured(1);
    const int lineNumber = match.captured(2).isEmpty() ? -1 : match.captured(2).toInt();
    const int position = match.captured(4).isEmpty() ? 0 : match.captured(4).toInt() - 1;
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    goToFilePosition(file, lastCompiledProject_, lineNumber, position);
}

void MainWindow::on_diagnosticPane_anchorClicked(const QUrl& url) {
    DiagnosticView* view = qobject_cast<DiagnosticView*>(sender());
    if (view == nullptr)
        view = currentDiagnosticView();
    if (view != nullptr && view->openLink(url))
        return;
    on_diagnosticPane_lineDoubleClicked(url.toString());
}

bool MainWindow::openLinkedDocument(const QString& path, Asn1Project* project) {
    // A document of the project (or one it keeps for files outside it) opens in its editor.
    Document* doc = nullptr;
    if (project != nullptr) {
        doc = project->findDocument(path, false, false);
        if (doc == nullptr)
            doc = project->findExternalDocument(path);
    }
    if (doc == nullptr) {
        postError(tr("Failed to open the file '%1'.").arg(path));
        return true;
    }
    try {
        openDocument(doc, 0, -1);
    } catch (const Exception& failure) {
        postError(failure.message());
    }
    return true;
}

void MainWindow::showWarningMessageInStatusBar(const QString& text, int ms, bool warn) {
    if (warn)
        statusBar()->setPalette(warningStatusPalette_);
    statusBar()->showMessage(text, ms);
    if (statusWarningTimerId_ != -1)
        killTimer(statusWarningTimerId_);
    statusWarningTimerId_ = startTimer(ms, Qt::CoarseTimer);
}

ReferencesModel* MainWindow::referencesModel() {
    if (referencesModel_ == nullptr)
        referencesModel_ = new ReferencesModel(this);
    return referencesModel_;
}

void MainWindow::showReferencesPane(const QString& name, int count) {
    if (referencesPane_ == nullptr) {
        referencesPane_ = new ReferencesView(this);
        auto* view = new SpecialView;
        view->widget = referencesPane_;
        view->mode = Dockable;
        view->temporary = true;
        view->hidden = false;
        view->allowedAreas = Qt::AllDockWidgetAreas;
        view->initialArea = Qt::BottomDockWidgetArea;
        addSpecialView(view);
        connect(referencesPane_, QOverload<Asn1File*, int, int>::of(&ReferencesView::activated), this,
                [this](Asn1File* file, int position, int length) { goToPositionInAsn1File(file, position, length); });
        connect(referencesPane_, &ReferencesView::titleChanged, this, &CustomMainWindow::updateSpecialViewTitle);
        // Beside the widest pane of the bottom area.
        QDockWidget* widest = nullptr;
        for (SpecialView* other : specialViews()) {
            if (other == view || other->dock == nullptr || dockWidgetArea(other->dock) != Qt::BottomDockWidgetArea)
                continue;
            if (widest == nullptr || other->dock->width() > widest->width())
                widest = other->dock;
        }
        if (widest != nullptr && view->dock != nullptr)
            tabifyDockWidget(widest, view->dock);
    }
    referencesPane_->setModel(referencesModel());
    showSpecialView(specialViewOf(referencesPane_), true);
    referencesPane_->setTitle(name, count);
    connect(referencesPane_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::updateEditActionsAvailability, Qt::UniqueConnection);
    referencesPane_->expandAll();
    referencesPane_->header()->resizeSections(QHeaderView::ResizeToContents);
}

void MainWindow::hideReferencesOf(Asn1Project* project) {
    if (referencesPane_ == nullptr || referencesModel_ == nullptr || referencesModel_->project() != project)
        return;
    referencesPane_->clear();
    showSpecialView(specialViewOf(referencesPane_), false);
}
