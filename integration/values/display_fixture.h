// A world over the control table that the compiler builds from testdata/values/display.asn,
// for the tests of display texts and simple-value texts over compiled types.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "compiler/testing/ctable_fixture.h"
#include "runtime/api/value_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/world_lifecycle.h"

// The text of a module under testdata/values.
inline std::string values_module(const char* file) {
    std::ifstream in(std::string(TESTDATA_DIR "/values/") + file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The compilation of display.asn with `options` and a world set up over its table.
class CompiledDisplayWorld {
public:
    explicit CompiledDisplayWorld(const char* options = "-ber")
        : compilation_(std::make_unique<ctable_compilation>(values_module("display.asn"), options)) {
        // The value layer releases what a world keeps (the CSV context among it) at vyrterm.
        link_value_api();
        if (!compilation_->table || vyrinit(&world_, compilation_->table) != 0) {
            ADD_FAILURE() << "no world over display.asn: " << compilation_->messages;
            return;
        }
        ready_ = true;
    }
    ~CompiledDisplayWorld() {
        if (ready_)
            vyrterm(&world_);
    }
    CompiledDisplayWorld(const CompiledDisplayWorld&) = delete;
    CompiledDisplayWorld& operator=(const CompiledDisplayWorld&) = delete;

    bool ready() const { return ready_; }
    VyrGlobal* get() { return &world_; }
    VyrGlobal* operator->() { return &world_; }
    // The type of PDU n (the n-th assignment of the module).
    const ct_type_entry* pdu(int n) const { return compilation_->type(uint32_t(compilation_->pdu_type(n))); }
    // The type named `name` (with names kept).
    const ct_type_entry* type(const char* name) const { return compilation_->type_named(name); }
    const ctable_compilation& compilation() const { return *compilation_; }

private:
    std::unique_ptr<ctable_compilation> compilation_;
    VyrGlobal world_{};
    bool ready_ = false;
};
