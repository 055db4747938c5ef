// Speed and memory of the encoding file's decode loop on a large capture: files of 1,000,
// 10,000 and 100,000 concatenated copies of the shared bench's 71-octet SystemInformation
// message (BCCH-DL-SCH-Message in UNALIGNED PER, rrc_8_6_0.uper.msgs), decoded through the
// project's document classes (the encoding file's decode task, run on the calling thread as
// the worker thread runs it, with its progress reports and its records of every message), and
// as a baseline the run-time's decoder alone over the same octets (vyrDecode message after
// message, the values kept until the end, as a program of the run-time's own would hold them).
//
// The RRC specification's first module is the project's one ASN.1 file (its last module is the
// root module, so that its message types are PDUs without a further option). Counters: the
// messages decoded, and heap_per_message, the heap that the decoded messages hold (records,
// value nodes and values together for the document, the values for the run-time) per message.
// The benchmarks report an error when the bench's files are missing.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QList>

#include <benchmark/benchmark.h>

#include "bench/ide/ide_bench_support.h"
#include "ide/bridge/encoded_message.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "ide/project/document.h"
#include "ide/project/encoding_file_tasks.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_options.h"

namespace {

const std::string benchDir = BENCH_DIR;

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The compiled project and the message, made on first use; `why` says what is missing.
struct Setup {
    std::unique_ptr<Asn1Project> project;
    QByteArray message;
    std::string why;
    Setup() {
        const std::string module = fileText(benchDir + "/rrc_8_6_0.asn");
        const size_t end = module.find("\nEND\n");
        std::istringstream lines(fileText(benchDir + "/rrc_8_6_0.uper.msgs"));
        std::string line;
        while (std::getline(lines, line))
            if (line.rfind("BCCH-DL-SCH-Message ", 0) == 0)
                message = QByteArray::fromHex(QByteArray::fromStdString(line.substr(20)));
        if (end == std::string::npos || message.size() != 71) {
            why = "no " + benchDir + "/rrc_8_6_0.asn with its BCCH-DL-SCH-Message in rrc_8_6_0.uper.msgs";
            return;
        }
        ideBench::Environment& environment = ideBench::environment();
        ideBench::writeFile(environment.path("rrc.asn"), QByteArray::fromStdString(module.substr(0, end + 5)));
        ideBench::writeFile(environment.path("rrc.qlproj"), ideBench::projectText({"rrc.asn"}, {"-uper"}));
        project = ideBench::openProject(environment.path("rrc.qlproj"), true, why);
    }
};

Setup& setup() {
    static Setup made;
    return made;
}

// The file of `count` copies of the message; its path.
QString captureFile(int count) {
    const QString path = ideBench::environment().path(QStringLiteral("sib-%1.uper").arg(count));
    if (!QFile::exists(path))
        ideBench::writeFile(path, setup().message.repeated(count));
    return path;
}

void DocumentDecodeTask(benchmark::State& state) {
    Setup& s = setup();
    if (!s.why.empty()) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    const int count = int(state.range(0));
    EncodingFile file(s.project.get(), captureFile(count), 0, RuleUper, QStringLiteral("BCCH-DL-SCH-Message"),
                      QByteArray(), EncodingFile::EncodingFileOptions(), EncodingFile::SaveOptions());
    size_t held = 0;
    for (auto _ : state) {
        QList<Asn1Encoding*> values;
        QByteArray rest;
        const size_t before = ideBench::heapInUse();
        {
            EncodingFile::DecodeTask task(&file, values, rest);
            task.execute();
        }
        held = ideBench::heapInUse() - before;
        if (values.size() != count || !rest.isEmpty()) {
            state.SkipWithError("the file did not decode whole");
            EncodingFile::releaseMessages(values);
            return;
        }
        state.PauseTiming();
        EncodingFile::releaseMessages(values);
        state.ResumeTiming();
    }
    state.counters["messages"] = count;
    state.counters["heap_per_message"] = double(held) / count;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(DocumentDecodeTask)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void RuntimeDecoderAlone(benchmark::State& state) {
    Setup& s = setup();
    if (!s.why.empty()) {
        state.SkipWithError(s.why.c_str());
        return;
    }
    const int count = int(state.range(0));
    const QByteArray octets = ideBench::readFile(captureFile(count));
    RuntimeSession& session = s.project->runtimeSession();
    VyrGlobal* world = session.context();
    TypeNode* type = session.findType(QStringLiteral("BCCH-DL-SCH-Message"));
    const int32_t number = type != nullptr ? vyrIaGetPduNumber(world, type->handle()) : 0;
    if (number <= 0) {
        state.SkipWithError("BCCH-DL-SCH-Message is no PDU");
        return;
    }
    vyrSetEncodingRules(world, EncodingRules::runtimeId(RuleUper));
    std::vector<void*> values(size_t(count), nullptr);
    size_t held = 0;
    for (auto _ : state) {
        const size_t before = ideBench::heapInUse();
        int32_t at = 0;
        for (int i = 0; i < count; ++i) {
            int32_t pdu = number;
            VyrBuf in{octets.size() - at, reinterpret_cast<unsigned char*>(const_cast<char*>(octets.constData())) + at};
            if (vyrDecode(world, &pdu, &in, &values[size_t(i)]) != 0) {
                state.SkipWithError("a message did not decode");
                return;
            }
            at += vyrGetDecodedByteCount(world);
        }
        held = ideBench::heapInUse() - before;
        state.PauseTiming();
        for (void*& value : values) {
            VyrFreePDU(world, number, value);
            value = nullptr;
        }
        state.ResumeTiming();
    }
    state.counters["messages"] = count;
    state.counters["heap_per_message"] = double(held) / count;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(RuntimeDecoderAlone)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
