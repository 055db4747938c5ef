#include "launcher/launcher.h"

#include "platform/process_start.h"
#include "platform/registry_store.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

const char kLaunchErrorText[] = "Unable to launch application.";
const char kRegistryErrorText[] = "Unable to read registry information.\nQuillet may not be installed.";

namespace {

const char kMachine[] = "HKEY_LOCAL_MACHINE\\";
const char kQuilletKey[] = "SOFTWARE\\Vyr Harvelt, Inc.\\Quillet";

enum class Opener { none, explorer, notepad };

struct CommandWord {
    const char* word;
    Opener opener;
    const char* prefix;        // as the command line of the installation shows it
    bool samplesFolder;        // the folder is the samples folder, not "Locationm"
    const char* windowsSuffix; // behind the folder in that command line
    const char* target;        // the same behind the folder here ('/' separated)
};

// Row 0 is the empty command line.
const CommandWord kWords[] = {
    {"", Opener::none, "", false, "\\bin\\quillet.exe", "/bin/quillet"},
    {"asn1standards", Opener::explorer, "explorer.exe ", false, "\\asn1standards", "/asn1standards"},
    {"quillethelp", Opener::none, "", false, "\\bin\\assistant.exe -collectionfile quillet.qhc", "/bin/assistant"},
    {"quilletchanges", Opener::notepad, "notepad.exe ", false, "\\doc\\CHANGES.TXT", "/doc/CHANGES.TXT"},
    {"quilletsamples", Opener::explorer, "explorer.exe ", true, "\\samples", "/samples"},
    {"quilletmanuals", Opener::explorer, "explorer.exe ", false, "\\doc\\MANUALS.HTML", "/doc/MANUALS.HTML"},
    {"quilletreadme", Opener::notepad, "notepad.exe ", true, "\\samples\\README.TXT", "/samples/README.TXT"},
};

struct ToolChain {
    const char* word;
    const char* key;
};

const ToolChain kToolChains[] = {
    {"tessalc", "SOFTWARE\\Vyr Harvelt, Inc.\\Vyr Tessal for C (Full Install)"},
    {"tessalcpp", "SOFTWARE\\Vyr Harvelt, Inc.\\Vyr Tessal for C++ (Full Install)"},
    {"tessaljava", "SOFTWARE\\Vyr Harvelt, Inc.\\Vyr Tessal for Java (Full Install)"},
    {"tessalcsharp", "SOFTWARE\\Vyr Harvelt, Inc.\\Vyr Tessal for C# (Full Install)"},
    {"pelorin", "SOFTWARE\\Vyr Harvelt, Inc.\\Vyr Pelorin"},
};

// One key of the registry as the launcher uses it: opening answers 0 or a Windows result code,
// reading a value of a key that failed to open answers "not found".
class RegistryKey {
public:
    RegistryKey(const std::vector<std::string>& stores, const std::string& path) : path_(kMachine + path) {
        if (path.size() + 1 > kKeyBufferSize) {
            openResult_ = kRegistryNameTooLong;
            return;
        }
        store_ = registry_store_holding(stores, path_);
        if (store_.empty()) openResult_ = kRegistryNotFound;
    }
    int openResult() const { return openResult_; }
    // Reads `name` into a buffer of `room` bytes (terminating NUL included).
    int read(const char* name, size_t room, std::string* value) const {
        if (openResult_ != 0) return kRegistryNotFound;
        std::string found;
        if (!registry_read_string_from(store_, path_, name, &found)) return kRegistryNotFound;
        if (found.size() + 1 > room) return kRegistryMoreData;
        *value = found;
        return 0;
    }

private:
    std::string store_;
    std::string path_;
    int openResult_ = 0;
};

int launchError() {
    show_error_box("ERROR", kLaunchErrorText);
    return 1;
}

bool sameAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The entry of `folder` whose name equals `name` without regard to letter case, the first in
// the folder's own order; empty when there is none.
std::string entryOfAnyCase(const std::string& folder, const std::string& name) {
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return std::string();
    std::string found;
    while (const dirent* entry = readdir(listing)) {
        if (sameAsciiCase(entry->d_name, name)) {
            found = entry->d_name;
            break;
        }
    }
    closedir(listing);
    return found;
}

}  // namespace

std::string installed_path(const std::string& folder, const std::string& relative) {
    std::string path = folder;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        std::string name = relative.substr(start, end - start);
        start = end + 1;
        if (name.empty()) continue;
        struct stat info;
        if (stat((path + "/" + name).c_str(), &info) != 0) {
            const std::string spelled = entryOfAnyCase(path, name);
            if (!spelled.empty()) name = spelled;
        }
        path += "/" + name;
    }
    return path;
}

int run_launcher(const std::string& command_line, const std::vector<std::string>& stores) {
    std::string line = command_line;

    // The command word: the line begins with it (at most one matches).
    const CommandWord* word = nullptr;
    for (size_t row = 1; row < sizeof kWords / sizeof kWords[0]; ++row) {
        const std::string text = kWords[row].word;
        if (line.compare(0, text.size(), text) == 0) word = &kWords[row];
    }

    // The tool-chain word and the sub-key name behind the blanks; the line ends at the last one.
    std::string subKey;
    const ToolChain* toolChain = nullptr;
    const size_t lastBlank = line.rfind(' ');
    if (lastBlank != std::string::npos) {
        subKey = line.substr(lastBlank + 1);
        const size_t firstBlank = line.find(' ');
        const std::string toolWord =
            firstBlank == lastBlank ? subKey : line.substr(firstBlank + 1, lastBlank - firstBlank - 1);
        for (const ToolChain& chain : kToolChains)
            if (toolChain == nullptr && toolWord == chain.word) toolChain = &chain;
        line.erase(lastBlank);
    }
    if (word != nullptr)
        line.clear();
    else if (!line.empty())
        return launchError();
    else
        word = &kWords[0];

    const std::string prefix = word->prefix;
    const size_t room = kCommandBufferSize - prefix.size();
    std::string folder;
    int openResult = 0;
    int readResult = 0;
    {
        RegistryKey environment(stores, kQuilletKey);
        openResult = environment.openResult();
        if (word->samplesFolder) {
            readResult = environment.read("Samples", room, &folder);
            if (readResult != 0) {
                std::string key = toolChain != nullptr ? toolChain->key : kQuilletKey;
                if (!subKey.empty()) key += "\\" + subKey;
                RegistryKey chain(stores, key);
                openResult = chain.openResult();
                readResult = chain.read("Samplesm", room, &folder);
            }
        } else {
            readResult = environment.read("Locationm", room, &folder);
        }
    }
    if (openResult != 0 || readResult != 0) {
        show_error_box("ERROR", kRegistryErrorText);
        return openResult + readResult;
    }

    // The command as the installation composes it must fit the command buffer.
    if (prefix.size() + folder.size() + std::string(word->windowsSuffix).size() + 1 > kCommandBufferSize)
        return launchError();

    std::string program;
    std::vector<std::string> arguments;
    std::string workingFolder;
    const std::string target = installed_path(folder, word->target);
    if (word->opener == Opener::none) {
        program = target;
        if (std::string(word->word) == "quillethelp") {
            arguments = {"-collectionfile", "quillet.qhc"};
            workingFolder = folder + "/bin";
        }
    } else {
        // The desktop opener shows folders and pages (explorer.exe) and text files (notepad.exe).
        program = find_program_on_path("xdg-open");
        if (program.empty()) return launchError();
        arguments = {target};
    }
    if (start_process(program, arguments, workingFolder) != 0) return launchError();
    return 0;
}
