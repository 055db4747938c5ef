// The test-only dump of the generated model (compiler/testing/model_dump.h): the model
// line, the PDU and object-set lines, and the key filter.
#include <gtest/gtest.h>

#include "compiler/check/generated_model_allocators.h"
#include "compiler/codegen/tests/model_builders.h"
#include "compiler/testing/model_dump.h"

namespace {

using namespace model_testing;

class ModelDumpTest : public CodegenModelTest {};

TEST_F(ModelDumpTest, NoModel) {
    EXPECT_EQ(dump_codegen_model(nullptr, nullptr), "no model\n");
}

TEST_F(ModelDumpTest, ModelLineAndListsWithAndWithoutAKeyFilter) {
    gen_type* seq = structure(GK_SEQUENCE, {{"a", gen(GK_INTEGER), 0, 2}}, "Seq");
    gen_type* set = gen(GK_VALUE_SET);
    slot_list* pdus = slot_list_new(1);
    pdus->slots[0] = seq;
    codegen_model* model = codegen_model_new(slot_vector_new(3), pdus, 0);
    model->object_sets = slot_list_new(1);
    model->object_sets->slots[0] = set;
    model->flags = 0x120;
    EXPECT_EQ(dump_codegen_model(model, nullptr),
              "model types=3 pdus=1 object_sets=1 values=0 flags=0x120\npdu 1 kind12\nobject_set 1 kind52\n");
    EXPECT_EQ(dump_codegen_model(model, nullptr, {"pdus"}), "model pdus=1\npdu 1 kind12\nobject_set 1 kind52\n");
    EXPECT_EQ(dump_codegen_model(model, nullptr, {"kind"}), "model\npdu 1 kind12\nobject_set 1 kind52\n");
}

} // namespace
