// Growth of the environment's trees with the number of their rows: a project whose file lists
// 10,000 to 1,000,000 encoding files, read as the environment opens it and put into the
// project pane's tree; and a BER SEQUENCE OF INTEGER of 100,000 to 1,750,000 elements opened
// in the value editor (decoded, its PDU row's first rows made as the view makes them when the
// row is expanded), and then every row of it made, as scrolling to its end makes them. Each
// should grow linearly: ten times the rows in about ten times the time.
//
// Counters: rows, and heap_per_row, the heap the tree (with the project's documents, or with
// the rows and their value nodes) holds per row; for the project, read_s and tree_s, the
// seconds of reading the project file and of building its tree.
#include <memory>

#include <QByteArray>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include "bench/ide/ide_bench_support.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/project/document.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/wizards/project_tree_model.h"

namespace {

QByteArray berLength(int length) {
    QByteArray octets;
    for (int rest = length; rest > 0; rest >>= 8)
        octets.prepend(char(rest & 0xFF));
    return length < 0x80 ? QByteArray(1, char(length)) : char(0x80 | octets.size()) + octets;
}

// SEQUENCE OF INTEGER with the elements 0 to 99 in turn (X.690 8.3: one content octet each).
QByteArray integerList(int count) {
    QByteArray contents;
    contents.reserve(3 * count);
    for (int i = 0; i < count; ++i) {
        contents += "\x02\x01";
        contents += char(i % 100);
    }
    return "\x30" + berLength(contents.size()) + contents;
}

void ProjectTreeOpen(benchmark::State& state) {
    ideBench::Environment& environment = ideBench::environment();
    const int count = int(state.range(0));
    QByteArray files;
    files.reserve(count * 80);
    for (int i = 0; i < count; ++i)
        files += "<File name=\"capture-" + QByteArray::number(i) +
                 ".ber\" rule=\"ber\" pdu=\"L.Ints\" contentFlags=\"0\"/>\n";
    const QString path = environment.path(QStringLiteral("files-%1.qlproj").arg(count));
    ideBench::writeFile(path, ideBench::projectText({"ints.asn"}, {"-ber"}, files));
    ColumnLayout layout;
    layout.columns.insert(0, ColumnInfo(QStringLiteral("Files"), QString(), true, false));
    size_t held = 0;
    double readSeconds = 0, treeSeconds = 0;
    for (auto _ : state) {
        const size_t before = ideBench::heapInUse();
        QElapsedTimer clock;
        clock.start();
        std::string why;
        std::unique_ptr<Asn1Project> project = ideBench::openProject(path, false, why);
        if (project == nullptr) {
            state.SkipWithError(why.c_str());
            return;
        }
        readSeconds = double(clock.nsecsElapsed()) / 1e9;
        auto model = std::make_unique<ProjectTreeModel>(layout);
        model->addProject(project.get());
        treeSeconds = double(clock.nsecsElapsed()) / 1e9 - readSeconds;
        held = ideBench::heapInUse() - before;
        state.PauseTiming();
        model.reset();
        project.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = count;
    state.counters["heap_per_row"] = double(held) / count;
    state.counters["read_s"] = readSeconds;
    state.counters["tree_s"] = treeSeconds;
}
BENCHMARK(ProjectTreeOpen)->Arg(10000)->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The compiled project of the list and the file of `count` elements.
struct ListSetup {
    std::unique_ptr<Asn1Project> project;
    std::string why;
    ListSetup() {
        ideBench::Environment& environment = ideBench::environment();
        ideBench::writeFile(environment.path("ints.asn"), "L DEFINITIONS ::= BEGIN\nInts ::= SEQUENCE OF INTEGER\nEND\n");
        ideBench::writeFile(environment.path("ints.qlproj"), ideBench::projectText({"ints.asn"}, {"-ber"}));
        project = ideBench::openProject(environment.path("ints.qlproj"), true, why);
    }
};

ListSetup& listSetup() {
    static ListSetup made;
    return made;
}

QString listFile(int count) {
    const QString path = ideBench::environment().path(QStringLiteral("ints-%1.ber").arg(count));
    if (!QFile::exists(path))
        ideBench::writeFile(path, integerList(count));
    return path;
}

// Opens the list in a value editor and makes the PDU row's rows: its first batch, or all.
void openList(benchmark::State& state, bool everyRow) {
    ListSetup& s = listSetup();
    if (!s.why.empty()) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    const int count = int(state.range(0));
    EncodingFile file(s.project.get(), listFile(count), 0, RuleBer, QStringLiteral("Ints"), QByteArray(),
                      EncodingFile::EncodingFileOptions(), EncodingFile::SaveOptions());
    size_t held = 0;
    int rows = 0;
    for (auto _ : state) {
        const size_t before = ideBench::heapInUse();
        auto editor = std::make_unique<ValueEditor>();
        editor->load(&file);
        ValueTreeModel* model = editor->model();
        const QModelIndex pdu = model->index(0, 0, model->index(0, 0));
        if (model->canFetchMore(pdu))
            model->fetchMore(pdu);
        while (everyRow && model->canFetchMore(pdu))
            model->fetchMore(pdu);
        rows = model->rowCount(pdu);
        held = ideBench::heapInUse() - before;
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
    if (everyRow && rows != count)
        state.SkipWithError("the list's rows were not all made");
    state.counters["rows"] = rows;
    state.counters["heap_per_row"] = double(held) / rows;
}

void ValueTreeOpenList(benchmark::State& state) { openList(state, false); }
BENCHMARK(ValueTreeOpenList)->Arg(100000)->Arg(300000)->Arg(1750000)->Unit(benchmark::kMillisecond);

void ValueTreeEveryRow(benchmark::State& state) { openList(state, true); }
BENCHMARK(ValueTreeEveryRow)->Arg(100000)->Arg(300000)->Arg(1750000)->Unit(benchmark::kMillisecond);

}  // namespace
