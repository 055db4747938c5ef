// Speed of the text editor on large ASN.1 specifications: the LTE RRC module of the shared
// benchmark folder (rrc_8_6_0.asn, 2,850 lines), the same text eight times over (22,800 lines,
// the size of the biggest 3GPP specifications) and NBAP-PDU-Contents of the corpus (12,400
// lines). Measured: the highlighting of a whole text; opening a file in the editor (text,
// highlighting with the outline's names, fold regions from the outline); typing one character
// in the middle of the file and taking it back (the incremental highlighting and the regions
// and line deltas that follow the edit); scrolling by a page with the repaint of the view; and
// folding and unfolding every assignment. Qt draws offscreen. A benchmark reports an error when
// its file is missing or its outline cannot be made.
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include "ide/editors/asn1_highlighter.h"
#include "ide/editors/text_editor.h"
#include "ide/editors/text_folding.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"

namespace {

void ensureApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The outlines go to a temporary folder of this run, removed at its end.
    static QTemporaryDir temporary;
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    static int argc = 1;
    static char name[] = "text_editor_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives for the process
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One input: its text (repeated), written into a folder of its own with a project and its
// outline, and an editor on it.
struct Input {
    QTemporaryDir folder;
    std::unique_ptr<Asn1Project> project;
    Asn1File* file = nullptr;
    QString text;
    bool ok = false;
};

// The inputs by number: 0 RRC, 1 RRC eight times (modules renamed so that it compiles), 2 NBAP.
Input* input(int which) {
    static std::unique_ptr<Input> inputs[3];
    if (inputs[which]) return inputs[which]->ok ? inputs[which].get() : nullptr;
    ensureApplication();
    inputs[which] = std::make_unique<Input>();
    Input& in = *inputs[which];
    // NBAP-PDU-Contents imports from the other files of its set: the project holds them all.
    QStringList others;
    QByteArray bytes;
    if (which == 2) {
        const QDir set(QStringLiteral(CORPUS_DIR "/sets/3gpp_nbap_25433"));
        for (const QString& name : set.entryList({QStringLiteral("*.asn")}, QDir::Files, QDir::Name)) {
            if (name == QLatin1String("NBAP-PDU-Contents.asn")) continue;
            if (!QFile::copy(set.filePath(name), in.folder.path() + "/" + name)) return nullptr;
            others << in.folder.path() + "/" + name;
        }
        bytes = fileBytes(set.filePath(QStringLiteral("NBAP-PDU-Contents.asn")));
    } else {
        const QByteArray rrc = fileBytes(QStringLiteral(BENCH_DIR "/rrc_8_6_0.asn"));
        for (int copy = 0; copy < (which == 0 ? 1 : 8) && !rrc.isEmpty(); ++copy) {
            QByteArray one = rrc;
            if (copy > 0) {
                // The file's three modules under names of their own.
                for (const char* module : {"EUTRA-RRC-Definitions", "EUTRA-UE-Variables", "EUTRA-InterNodeDefinitions"})
                    one.replace(module, QByteArray(module) + "-" + QByteArray::number(copy));
            }
            bytes += one + "\n";
        }
    }
    if (bytes.isEmpty() || !in.folder.isValid()) return nullptr;
    const QString path = in.folder.path() + "/spec.asn";
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return nullptr;
    out.close();
    in.text = QString::fromLatin1(bytes);
    // Projects of different names: their outlines lie side by side in the temporary folder.
    in.project = std::make_unique<Asn1Project>(nullptr, in.folder.path() + QStringLiteral("/spec%1.qlproj").arg(which), 1);
    for (const QString& other : others) in.project->addProjectItem(new Asn1File(in.project.get(), other), true, false);
    in.file = new Asn1File(in.project.get(), path);
    in.project->addProjectItem(in.file, true, false);
    QDir::setCurrent(in.folder.path());
    in.project->createOutline(true);
    in.ok = in.file->outline().isValid();
    return in.ok ? &in : nullptr;
}

void setLabel(benchmark::State& state, int which) {
    static const char* const names[] = {"rrc", "rrc x8", "nbap-pdu-contents"};
    state.SetLabel(names[which]);
}

// The whole text highlighted once (a document with the highlighter, no view).
void BM_HighlightWholeText(benchmark::State& state) {
    const int which = int(state.range(0));
    Input* in = input(which);
    if (in == nullptr) return state.SkipWithError("the input or its outline is missing");
    for (auto _ : state) {
        QTextDocument document;
        Asn1Highlighter highlighter(&document);
        document.setPlainText(in->text);
        benchmark::DoNotOptimize(document.lastBlock().userState());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * in->text.size());
    setLabel(state, which);
}
BENCHMARK(BM_HighlightWholeText)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Opening the file in a shown editor: read, coloured with the outline's names, its regions.
void BM_OpenInEditor(benchmark::State& state) {
    const int which = int(state.range(0));
    Input* in = input(which);
    if (in == nullptr) return state.SkipWithError("the input or its outline is missing");
    for (auto _ : state) {
        TextEditor editor;
        editor.resize(900, 700);
        editor.show();
        editor.load(in->file);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(editor.folding()->count());
    }
    setLabel(state, which);
}
BENCHMARK(BM_OpenInEditor)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// An editor shown on the input, kept between the iterations of a benchmark.
TextEditor* shownEditor(int which) {
    static TextEditor* editors[3] = {};  // live for the process, as the application does
    Input* in = input(which);
    if (in == nullptr) return nullptr;
    if (editors[which] == nullptr) {
        editors[which] = new TextEditor;
        editors[which]->resize(900, 700);
        editors[which]->show();
        editors[which]->load(in->file);
        QCoreApplication::processEvents();
    }
    return editors[which];
}

// One character typed in the middle of the file (at the start of an assignment's line, so that
// the line's colours change) and taken back with Backspace, each with the view repainted.
void BM_TypeAndTakeBack(benchmark::State& state) {
    const int which = int(state.range(0));
    TextEditor* editor = shownEditor(which);
    if (editor == nullptr) return state.SkipWithError("the input or its outline is missing");
    QPlainTextEdit* edit = editor->textEdit();
    QTextBlock block = edit->document()->findBlockByNumber(edit->document()->blockCount() / 2);
    while (block.isValid() && !block.text().contains(QLatin1String("::="))) block = block.next();
    QTextCursor cursor(block);
    edit->setTextCursor(cursor);
    edit->centerCursor();
    for (auto _ : state) {
        QTest::keyClick(edit, Qt::Key_X);
        edit->viewport()->repaint();
        QTest::keyClick(edit, Qt::Key_Backspace);
        edit->viewport()->repaint();
    }
    if (edit->document()->findBlockByNumber(block.blockNumber()).text() != block.text())
        state.SkipWithError("the line did not come back");
    editor->clearLineDeltas();
    setLabel(state, which);
}
BENCHMARK(BM_TypeAndTakeBack)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// One page down, the view repainted (the lines shown are laid out and drawn with their colours
// and the fold margin); at the end of the text it starts again from the top.
void BM_ScrollPage(benchmark::State& state) {
    const int which = int(state.range(0));
    TextEditor* editor = shownEditor(which);
    if (editor == nullptr) return state.SkipWithError("the input or its outline is missing");
    QScrollBar* bar = editor->textEdit()->verticalScrollBar();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        editor->textEdit()->viewport()->repaint();
        editor->editorEdit()->foldMargin()->repaint();
    }
    setLabel(state, which);
}
BENCHMARK(BM_ScrollPage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Every assignment folded, then everything unfolded.
void BM_FoldAllUnfoldAll(benchmark::State& state) {
    const int which = int(state.range(0));
    TextEditor* editor = shownEditor(which);
    if (editor == nullptr) return state.SkipWithError("the input or its outline is missing");
    for (auto _ : state) {
        editor->foldAll();
        editor->unfoldAll();
    }
    state.counters["regions"] = editor->folding()->count();
    setLabel(state, which);
}
BENCHMARK(BM_FoldAllUnfoldAll)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
