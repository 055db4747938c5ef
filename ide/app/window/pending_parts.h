// Stand-ins for the parts of the main window that later work builds: the project pane, the PDU
// pane, the diagnostic and trace views, the welcome page, the update manager,
// the view factory and the file watcher. Each keeps the name and
// the calls the main window makes of the real one, and says plainly that it is missing (in its
// own pane, or through the diagnostic pane when a command asks it for something).
#pragma once

#include <QLabel>
#include <QObject>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QString>
#include <QTextEdit>
#include <QWidget>

#include "ide/app/tree_view.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/single_column_tree_view.h"

class Asn1Project;

// The text every stand-in shows or posts: "<what> is not available in this build."
QString notAvailableText(const QString& what);

// PENDING: the PDU types and values pane replaces this.
class PduTreePane : public SingleColumnTreeView {
    Q_OBJECT
public:
    explicit PduTreePane(QWidget* parent = nullptr);

    void setProject(Asn1Project* project) { project_ = project; }

public Q_SLOTS:
    void onProjectSelectionChanged() {}

private:
    Asn1Project* project_ = nullptr;
};

// PENDING: the diagnostic view with its time stamps, colours and links replaces this; until
// then each message is one plain line.
class DiagnosticView : public QTextEdit {
    Q_OBJECT
public:
    explicit DiagnosticView(QWidget* parent = nullptr);

    // One line: "ERROR: " or "WARNING: " before the text of severities 3 and 2.
    void appendMessage(const QString& text, int severity);
    // The lines shown, one per message.
    QStringList lines() const;
};

// PENDING: the trace view replaces this.
class TraceView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TraceView(QWidget* parent = nullptr);
};

// PENDING: the welcome page with its samples and links replaces this.
class WelcomeWidget : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeWidget(QWidget* parent = nullptr);
};

// PENDING: the update manager with its network request and dialogs replaces this.
class UpdateManager : public QObject {
    Q_OBJECT
public:
    explicit UpdateManager(QObject* parent = nullptr) : QObject(parent) {}

public Q_SLOTS:
    void onCheckForUpdates(bool automatic);
};

// PENDING: the view factory that makes editors for documents replaces this.
class ViewFactory {};

// PENDING: the watcher of files changed outside the program replaces this.
class FileSystemWatcher : public QObject {
    Q_OBJECT
public:
    explicit FileSystemWatcher(QObject* parent = nullptr) : QObject(parent) {}

Q_SIGNALS:
    void fileChanged(const QString& path);
};
