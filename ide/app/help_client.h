// The environment's manual in the help viewer: the viewer runs in a process of its own, started
// on the first request with the installed help collection, and is told over its standard input
// which page to show.
#pragma once

#include <QObject>
#include <QString>

class QProcess;

class HelpClient : public QObject {
    Q_OBJECT
public:
    explicit HelpClient(QObject* parent = nullptr);
    ~HelpClient() override;

    // The namespace of the compiled manual: the pages are qthelp://<namespace>/doc/<page>.
    static QString helpNamespace();
    // The viewer's program name on this platform.
    static QString viewerProgramName();

    // The folder that holds the help files (and is searched first for the viewer): the
    // executable's folder unless a test named another.
    QString helpFolder() const;
    void setHelpFolder(const QString& folder) { helpFolder_ = folder; }

    // Shows the page (a file name with an optional anchor) in the viewer, starting it when
    // needed; the very first request without a page shows "Introduction.html".
    void showPage(const QString& page);
    // Starts the viewer unless it runs; false after a reported failure.
    bool startViewer();
    // Ends the viewer and forgets it; a viewer that does not end in time is left running.
    void shutDown();

    QProcess* process() const { return process_; }

Q_SIGNALS:
    // The page a request asks for, after the default page was put in.
    void pageRequested(const QString& page);

private:
    QProcess* process_ = nullptr;
    QString helpFolder_;
};
