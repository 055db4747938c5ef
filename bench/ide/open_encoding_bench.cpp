// Time and peak memory of quillet opening one encoding file as a user does: the program's own
// start (settings, main window, the project named on the command line compiled, the encoding
// file opened in its editor), offscreen, until the editor of the file is shown and painted.
// Nothing is expanded beyond what the editor itself shows. The case comes from the
// environment, so that each input runs in a process of its own (the peak of a process only
// grows); bench/ide/large_encodings.sh sets it beside asncheck's figures for the same file:
//
//   QUILLET_OPEN_PROJECT=p.qlproj QUILLET_OPEN_ENCODING=file bench_open_encoding_bench
//
// The time is the start's until the editor is shown. Counters: peak_rss_mb, the process's maximum resident set after the editor was shown;
// editor_shown, 1 when the editor of the file was shown (0: the window opened none, or not
// within 300 seconds).
#include <sys/resource.h>

#include <memory>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "ide/app/quillet_application.h"
#include "ide/app/window/main_window.h"
#include "ide/app/window/quillet_main.h"
#include "ide/editors/document_view.h"
#include "ide/project/document.h"

namespace {

double peakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

DocumentView* viewOf(MainWindow& window, const QString& encoding) {
    for (auto it = window.editors().constBegin(); it != window.editors().constEnd(); ++it)
        if (it.key() != nullptr && it.value() != nullptr &&
            QFileInfo(it.key()->filePath().filePath()) == QFileInfo(encoding))
            return it.value();
    return nullptr;
}

void OpenEncodingInWindow(benchmark::State& state) {
    const QString project = QFileInfo(qEnvironmentVariable("QUILLET_OPEN_PROJECT")).absoluteFilePath();
    const QString encoding = QFileInfo(qEnvironmentVariable("QUILLET_OPEN_ENCODING")).absoluteFilePath();
    if (qEnvironmentVariable("QUILLET_OPEN_PROJECT").isEmpty() || !QFileInfo::exists(encoding)) {
        state.SkipWithError("QUILLET_OPEN_PROJECT and QUILLET_OPEN_ENCODING name no project and file");
        return;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    const QString ini = QDir(settings.path()).absoluteFilePath(QStringLiteral("quillet.ini"));
    {
        QSettings store(ini, QSettings::IniFormat);
        store.setValue(QStringLiteral("AutoCheckForUpdates"), false);
        store.setValue(QStringLiteral("ShowWelcomePage"), false);
    }
    bool shown = false;
    double seconds = 0;
    for (auto _ : state) {
        QByteArray program = "quillet", initFile = "--init-file", iniPath = ini.toLocal8Bit(),
                   projectPath = project.toLocal8Bit(), encodingPath = encoding.toLocal8Bit();
        char* args[] = {program.data(), initFile.data(), iniPath.data(), projectPath.data(), encodingPath.data(),
                        nullptr};
        auto* clock = new QElapsedTimer;
        clock->start();
        auto factory = [&](QuilletApplication& application) -> std::unique_ptr<QWidget> {
            std::unique_ptr<QWidget> made = makeMainWindow(application);
            auto* window = qobject_cast<MainWindow*>(made.get());
            if (window == nullptr) return made;
            window->resize(1280, 800);
            auto* poll = new QTimer(window);
            QObject::connect(poll, &QTimer::timeout, window, [=, &shown, &seconds] {
                DocumentView* view = viewOf(*window, encoding);
                const bool failed = view == nullptr && window->failedEncodingFileCount() > 0;
                if (view == nullptr && !failed && clock->elapsed() < 300000) return;
                poll->stop();
                if (view != nullptr) {
                    // The editor as the user sees it: painted once.
                    window->grab();
                    QApplication::processEvents();
                    shown = true;
                }
                seconds = double(clock->nsecsElapsed()) / 1e9;
                QCoreApplication::exit(0);
            });
            poll->start(20);
            return made;
        };
        quilletMain(5, args, factory);
        delete clock;
        state.SetIterationTime(seconds);
    }
    state.counters["peak_rss_mb"] = peakRssMegabytes();
    state.counters["editor_shown"] = shown ? 1 : 0;
}
BENCHMARK(OpenEncodingInWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
