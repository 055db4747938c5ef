// quilletshot: a developer program that runs quillet's own start-up offscreen over a fresh
// settings file, opens a project and one of its encoding files as quillet does from its command
// line, waits for the value editor of the message and writes the main window into a PNG file.
//
//     quilletshot <settings folder> <project.qlproj> <encoding file> <out.png>
//
// Exit codes: 0 the picture is written; 1 a failure, such as a message the window could not open
// (said on standard error, the window written all the same); 2 no value editor within 60
// seconds; 3 the window opened no editor for the message (its properties were cancelled; the
// window is written all the same).
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>
#include <QTreeView>

#include "ide/app/main_window_services.h"
#include "ide/app/window/main_window.h"
#include "ide/app/window/quillet_main.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/editors/document_view.h"
#include "ide/project/document.h"

namespace {

// The one check of what the picture waits for: the view the window opened for the encoding
// file, whichever the view factory made for it (the value editor where the environment opens
// encodings in one); null while there is none.
DocumentView* messageViewOf(MainWindow& window, const QString& encoding) {
    for (auto it = window.editors().constBegin(); it != window.editors().constEnd(); ++it) {
        DocumentView* view = it.value();
        if (view == nullptr || it.key() == nullptr) continue;
        if (QFileInfo(it.key()->filePath().filePath()) == QFileInfo(encoding)) return view;
    }
    return nullptr;
}

// The first error line of the Diagnostic pages (the active project's, then the common one):
// why no view came; empty while there is none.
QString firstErrorLine(const MainWindow& window) {
    QList<const DiagnosticView*> views;
    if (Asn1Project* project = window.activeProject())
        views << window.diagnosticView(project);
    views << window.commonDiagnosticView();
    for (const DiagnosticView* view : views) {
        if (view == nullptr) continue;
        for (const QString& line : view->lines())
            if (line.contains(QLatin1String("ERROR: "))) return line;
    }
    return QString();
}

int fail(int code, const QString& why) {
    std::fprintf(stderr, "quilletshot: %s\n", why.toLocal8Bit().constData());
    QCoreApplication::exit(code);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: quilletshot <settings folder> <project.qlproj> <encoding file> <out.png>\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString project = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    const QString encoding = QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath();
    const QString picture = QFileInfo(QString::fromLocal8Bit(argv[4])).absoluteFilePath();
    QDir().mkpath(folder);
    const QString ini = QDir(folder).absoluteFilePath(QStringLiteral("quillet.ini"));
    QFile::remove(ini);
    QFile::remove(picture);
    {
        // A fresh store: no update check, no welcome page.
        QSettings store(ini, QSettings::IniFormat);
        store.setValue(QStringLiteral("AutoCheckForUpdates"), false);
        store.setValue(QStringLiteral("ShowWelcomePage"), false);
    }
    QByteArray program = argv[0], initFile = "--init-file", iniPath = ini.toLocal8Bit(),
               projectPath = project.toLocal8Bit(), encodingPath = encoding.toLocal8Bit();
    char* args[] = {program.data(), initFile.data(), iniPath.data(), projectPath.data(), encodingPath.data(), nullptr};
    int count = 5;

    auto factory = [&](QuilletApplication& application) -> std::unique_ptr<QWidget> {
        std::unique_ptr<QWidget> made = makeMainWindow(application);
        auto* window = qobject_cast<MainWindow*>(made.get());
        if (window == nullptr) return made;
        window->resize(1280, 800);
        auto* clock = new QElapsedTimer;
        clock->start();
        auto* poll = new QTimer(window);
        QObject::connect(poll, &QTimer::timeout, window, [window, clock, poll, encoding, picture] {
            if (DocumentView* view = messageViewOf(*window, encoding)) {
                poll->stop();
                // The message's whole tree, its name and value columns wide enough to read.
                for (QTreeView* tree : view->findChildren<QTreeView*>()) {
                    tree->expandAll();
                    for (int column = 0; column < 4; ++column)
                        tree->resizeColumnToContents(column);
                }
                QApplication::processEvents();
                if (!window->grab().save(picture, "PNG")) {
                    fail(1, QStringLiteral("cannot write %1").arg(picture));
                    return;
                }
                std::printf("quilletshot: the %s of %s is shown; the window is in %s\n",
                            view->kind() == DocumentView::ValueKind ? "value editor" : "view",
                            QFileInfo(encoding).fileName().toLocal8Bit().constData(),
                            picture.toLocal8Bit().constData());
                QCoreApplication::exit(0);
                return;
            }
            const QString error = window->editors().isEmpty() ? firstErrorLine(*window) : QString();
            if (!error.isEmpty()) {
                poll->stop();
                window->grab().save(picture, "PNG");
                fail(1, QStringLiteral("the window opened no view for %1: %2 (the window is in %3)")
                            .arg(encoding, error, picture));
                return;
            }
            if (window->failedEncodingFileCount() > 0 && window->editors().isEmpty()) {
                poll->stop();
                // The window as it stands, with its Diagnostic pane saying why.
                window->grab().save(picture, "PNG");
                fail(3, QStringLiteral("the window opened no editor for the encoding file %1; the window, "
                                       "whose Diagnostic pane says why, is in %2")
                            .arg(encoding, picture));
                return;
            }
            if (clock->elapsed() > 60000) {
                poll->stop();
                window->grab().save(picture, "PNG");
                fail(2, QStringLiteral("no value editor for %1 within 60 seconds (the window is in %2)")
                            .arg(encoding, picture));
            }
        });
        poll->start(100);
        window->show();
        return made;
    };
    return quilletMain(count, args, factory);
}
