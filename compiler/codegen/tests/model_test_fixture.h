// The fixture of the tests that work on hand-built records of the generated model: a
// fresh compilation state (records fixture) and the ids of the messages printed so far.
#pragma once

#include <string>

#include "compiler/ast/tests/records_fixture.h"
#include "compiler/testing/message_capture.h"

class ModelTest : public RecordsTest {
protected:
    // The ids of the messages printed so far, in order, separated by blanks.
    std::string ids() {
        std::string out;
        for (const std::string& id : message_ids_in(messages()))
            out += (out.empty() ? "" : " ") + id;
        return out;
    }
};
