// The record of the missing writers that a run reached.
#include "javagen/driver/java_pending.h"

#include <string>
#include <vector>

#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/driver/compile_main.h"

namespace {
std::vector<std::string> reached;
}

void java_pending(const char* writer) {
    for (const std::string& known : reached)
        if (known == writer) return;
    reached.emplace_back(writer);
}

bool java_pending_reached() {
    return !reached.empty();
}

void java_report_pending() {
    if (reached.empty()) return;
    std::string list;
    for (const std::string& writer : reached)
        list += (list.empty() ? "" : ", ") + writer;
    reached.clear();
    report_error(ERROR_FATAL, DRIVER_MESSAGE_FLAGS, 0, msg::C1330S, list.c_str());
}

void java_pending_reset() {
    reached.clear();
}
