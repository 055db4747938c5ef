// What the lower tiers of the environment ask of the main window: its widget (the parent of
// dialogs), its status bar, its forced close and the diagnostic messages. The main window
// installs itself at start-up; without one (tests, start-up before the window) the status
// calls do nothing and messages go to standard error.
#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

class Asn1Project;
class QAbstractButton;
class QAction;
class QWidget;
class WorkProgressDialog;

class MainWindowServices {
public:
    virtual ~MainWindowServices() = default;

    virtual QWidget* window() = 0;
    // Shows the text in the status bar; a time-out of 0 keeps it until the next message.
    virtual void showStatusMessage(const QString& text, int timeoutMs) = 0;
    virtual void clearStatusMessage() = 0;
    // The message the status bar shows now (null when none); a scope that replaces it for a
    // while gives it back afterwards.
    virtual QString currentStatusMessage() { return QString(); }
    // Closes the main window without the questions that could be cancelled.
    virtual void forceClose() = 0;
    // One message to the current diagnostic view: severity 1 information, 2 warning, 3 error.
    virtual void postMessage(const QString& text, int severity) = 0;
    // One message to the project's diagnostic view, or to the current one for a null project.
    // Without a window of its own the message goes where `postMessage` sends it.
    virtual void postProjectMessage(const QString& text, int severity, Asn1Project* project) {
        Q_UNUSED(project);
        postMessage(text, severity);
    }
    // Makes the project's diagnostic view show what the compiler writes to the project's error
    // file while a compile runs; false (the reason reported) when the view is writing another
    // file or the error file cannot be written. Without a window there is no view: true.
    virtual bool openDiagnosticFile(Asn1Project* project) {
        Q_UNUSED(project);
        return true;
    }
    // Stops the view's following of the error file.
    virtual void closeDiagnosticFile(Asn1Project* project) { Q_UNUSED(project); }
    // Makes the project's run-time trace go to its trace file with the project's trace view
    // following it: 1 done, 0 failed (reported). -1 without a window that shows traces: the
    // caller opens the project's trace file itself (and closes it again).
    virtual int attachTraceFile(Asn1Project* project) {
        Q_UNUSED(project);
        return -1;
    }
    // Ends what attachTraceFile started.
    virtual void detachTraceFile(Asn1Project* project) { Q_UNUSED(project); }
    // The progress dialog that long tasks show, made by the main window on first use and kept;
    // null when the window has none (the worker thread then uses a dialog of its own).
    virtual WorkProgressDialog* workProgressDialog() { return nullptr; }
    // The ProductType (0 to 4) of the active project; -1 when no project is active.
    virtual int activeProjectType() { return -1; }
    // The main window's action with the id (its menus' numbering); null when it has none.
    virtual QAction* action(int id) const {
        Q_UNUSED(id);
        return nullptr;
    }

    // Hands a dialog's Help button to the main window, whose context help then shows the page
    // of the button's window; ignored without a main window.
    virtual void registerHelpButton(QAbstractButton* button) { Q_UNUSED(button); }

    // Hands an update (a ValueEditor::UpdateMode bit set with its data) to the open value
    // editors as the main window chooses them; false without a window that keeps editors (the
    // caller then updates its own editor alone).
    virtual bool updateValueEditors(int mode, const QVariant& data) {
        Q_UNUSED(mode);
        Q_UNUSED(data);
        return false;
    }

    static void install(MainWindowServices* services);
    static MainWindowServices* instance();
};

// The one way the environment reports to the user (severities 1, 2 and 3).
void postInfo(const QString& text);
void postWarning(const QString& text);
void postError(const QString& text);
// The same to the project's diagnostic view (the current one when the project is null).
void postInfo(const QString& text, Asn1Project* project);
void postWarning(const QString& text, Asn1Project* project);
void postError(const QString& text, Asn1Project* project);
