// Component relation constraints checked end to end: testdata/values/table_checks.asn compiled
// by the real compiler, messages BER-decoded from octets worked out by hand (X.690; AUTOMATIC
// TAGS: the key [0] or [1] implicit, the open type explicit), some edited after decoding so
// that their key selects another object, then judged by VyrCheckConstraints and by the
// checker's entry run as the encoder runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "integration/ber/ber_value_fixture.h"
#include "runtime/api/value_api.h"
#include "runtime/constraints/constraint_checker.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/table_access.h"
#include "runtime/values/value_representation.h"

namespace {

constexpr uint32_t AUTO = AUTOMATIC_ENCDEC;
constexpr uint32_t STRICT = STRICT_CONSTRAINT_CHECKING;
// VyrCheckConstraints' result for rows 34 (table constraint) and 35/284 (component relation).
constexpr int32_t CODE_TABLE = 69;
constexpr int32_t CODE_RELATION = 68;
constexpr int32_t ROW_TABLE = 34;
constexpr int32_t ROW_RELATION = 35;
constexpr int32_t ROW_RELATION_UNIQUE = 284;

class RelationChecks : public ::testing::Test {
protected:
    void SetUp() override {
        link_value_api();
        values_ = std::make_unique<ber_values>("table_checks.asn");
        world_ = &values_->world();
        vyrSetEncodingRules(world_, VYR_BER);
    }
    void TearDown() override {
        for (auto& [pdu, value] : decoded_)
            EXPECT_EQ(VyrFreePDU(world_, pdu, value), 0);
    }

    const control_table* table() const { return world_->controlTable; }
    const ct_type_entry* type(const char* name) { return values_->type_named(name); }
    int32_t pdu(const char* name) {
        int index = int(type(name) - table()->type_table);
        for (int n = 1; n <= table()->pdu_count; ++n)
            if (table()->pdu_table[n - 1] == index)
                return n;
        ADD_FAILURE() << "no PDU " << name;
        return 0;
    }

    // Decodes `octets` as `name`; returns the code (the value is freed at the end of the test).
    int32_t decode(const char* name, std::vector<uint8_t> octets, uint32_t flags, void** value) {
        vyrSetDecodingFlags(world_, flags);
        VyrBuf input{int32_t(octets.size()), octets.data()};
        int32_t number = pdu(name);
        *value = nullptr;
        int32_t code = vyrDecode(world_, &number, &input, value);
        vyrSetDecodingFlags(world_, 0);
        if (code == 0)
            decoded_.emplace_back(number, *value);
        return code;
    }

    // VyrCheckConstraints with paths; `path` receives the failing value's path.
    int32_t check(const char* name, void* value, uint32_t flags, std::string* path) {
        world_->decodingFlags = flags;
        world_->extendedFlags |= XF_CHECK_PATHS;
        int32_t code = VyrCheckConstraints(world_, pdu(name), value);
        *path = world_->message;
        world_->decodingFlags = 0;
        world_->extendedFlags &= ~XF_CHECK_PATHS;
        return code;
    }

    // The checker's entry run as the encoder runs it (operation 0, the encoding flags in
    // force); returns the row raised, 0 when none.
    int32_t check_while_encoding(const char* name, void* value, uint32_t flags) {
        struct raised {
            int32_t row;
        };
        VyrErrorHandler held = world_->errorHandler;
        world_->errorHandler = [](VyrGlobal*, int32_t row, const void*) { throw raised{row}; };
        world_->operation = OP_ENCODE;
        world_->encodingFlags = flags;
        error_context_node bottom{};
        bottom.kind = CTX_BOTTOM;
        world_->contextChain = &bottom;
        world_->memoryManager->mm_init_blocks(world_);
        int32_t row = 0;
        try {
            world_->inner->checker.check(world_, pdu(name), value, table());
        } catch (const raised& r) {
            row = r.row;
        }
        world_->inner->checker.releaseRelations(world_);
        world_->memoryManager->mm_free_all_blocks(world_);
        world_->contextChain = nullptr;
        world_->errorHandler = held;
        world_->encodingFlags = 0;
        return row;
    }

    // The checker's entry run while checking with an error function that collects: every row
    // raised, in order. The relation state and the innermost context are checked to be back
    // where they were once the check is done.
    std::vector<int32_t> collect_rows(const char* name, void* value, uint32_t flags) {
        static std::vector<int32_t> rows;
        rows.clear();
        VyrErrorHandler held = world_->errorHandler;
        world_->errorHandler = [](VyrGlobal*, int32_t row, const void*) { rows.push_back(row); };
        world_->operation = OP_CHECK;
        world_->operationFlags = flags;
        world_->values.checkerOptions |= CHECK_COLLECT;
        error_context_node bottom{};
        bottom.kind = CTX_BOTTOM;
        world_->contextChain = &bottom;
        world_->memoryManager->mm_init_blocks(world_);
        world_->inner->checker.check(world_, pdu(name), value, table());
        EXPECT_EQ(world_->contextChain, &bottom);
        EXPECT_EQ(world_->relationFrames, nullptr);
        EXPECT_EQ(world_->inner->firstRelationFrame, nullptr);
        world_->inner->checker.releaseRelations(world_);
        world_->memoryManager->mm_free_all_blocks(world_);
        world_->values.checkerOptions &= ~CHECK_COLLECT;
        world_->contextChain = nullptr;
        world_->operationFlags = 0;
        world_->errorHandler = held;
        return rows;
    }

    // Component `position` (1-based) of the structure `name` at `value`.
    unsigned char* component(const char* name, void* value, uint32_t position, const ct_type_entry** its_type) {
        const ct_type_entry* structure = type(name);
        const ct_field_entry& field = table()->field_table[structure->first_index + position - 1];
        *its_type = &table()->type_table[field.type_index];
        auto* form = static_cast<unsigned char*>(value_form(structure, value));
        return static_cast<unsigned char*>(value_form(*its_type, form + field.offset));
    }
    // Writes `number` into the INTEGER component `position` of the structure at `value`.
    void set_integer(const char* name, void* value, uint32_t position, int64_t number) {
        const ct_type_entry* its_type = nullptr;
        unsigned char* at = component(name, value, position, &its_type);
        store_int_sized(world_, at, its_type->c_size, number, 0);
    }
    // The parts of the open-type component `position` of the structure at `value`.
    open_type_parts open_parts(const char* name, void* value, uint32_t position) {
        const ct_type_entry* its_type = nullptr;
        unsigned char* at = component(name, value, position, &its_type);
        open_type_parts parts{};
        EXPECT_TRUE(read_open_type(its_type, at, &parts));
        return parts;
    }

    std::unique_ptr<ber_values> values_;
    VyrGlobal* world_ = nullptr;
    std::vector<std::pair<int32_t, void*>> decoded_;
};

// { id 2, value IA5String "a" }: [0] 02, [1] { 16 01 61 }.
const std::vector<uint8_t> id2_text = {0x30, 0x08, 0x80, 0x01, 0x02, 0xA1, 0x03, 0x16, 0x01, 0x61};
// { id 1, value INTEGER 5 }: [0] 01, [1] { 02 01 05 }.
const std::vector<uint8_t> id1_five = {0x30, 0x08, 0x80, 0x01, 0x01, 0xA1, 0x03, 0x02, 0x01, 0x05};
// { id 3, value INTEGER 5 }: no object has identifier 3.
const std::vector<uint8_t> id3_five = {0x30, 0x08, 0x80, 0x01, 0x03, 0xA1, 0x03, 0x02, 0x01, 0x05};

// The open type of a decoded message takes the PDU of the object its key selects; once the key
// names an object of another type the relation is broken: row 284 for the extensible set (the
// UNIQUE key names a known object), row 35 for the closed one, both naming the open type.
TEST_F(RelationChecks, KeySelectingAnotherTypeBreaksTheRelation) {
    struct row {
        const char* type;
        int32_t broken_row;
    };
    for (const row& r : {row{"Message", ROW_RELATION_UNIQUE}, row{"ClosedMessage", ROW_RELATION}}) {
        SCOPED_TRACE(r.type);
        void* value = nullptr;
        ASSERT_EQ(decode(r.type, id2_text, AUTO, &value), 0) << vyrGetErrorMsg(world_);
        open_type_parts parts = open_parts(r.type, value, 2);
        EXPECT_NE(parts.decoded, nullptr);
        EXPECT_GT(parts.pdu, 0);
        std::string path;
        EXPECT_EQ(check(r.type, value, STRICT, &path), 0) << path;

        set_integer(r.type, value, 1, 1);   // small: its type is INTEGER, the value holds IA5String
        EXPECT_EQ(check(r.type, value, 0, &path), CODE_RELATION);
        EXPECT_EQ(world_->values.violationRow, r.broken_row);
        EXPECT_EQ(path, std::to_string(pdu(r.type)) + ".2.0");
        set_integer(r.type, value, 1, 2);
        EXPECT_EQ(check(r.type, value, STRICT, &path), 0) << path;
    }
}

// A key that no object holds: the extensible set accepts it unless checking is strict (the
// table constraint of the key reports first); the closed set refuses it already while decoding.
TEST_F(RelationChecks, KeyThatNoObjectHolds) {
    void* value = nullptr;
    ASSERT_EQ(decode("Message", id3_five, 0, &value), 0) << vyrGetErrorMsg(world_);
    std::string path;
    EXPECT_EQ(check("Message", value, 0, &path), 0) << path;
    EXPECT_EQ(check("Message", value, STRICT, &path), CODE_TABLE);
    EXPECT_EQ(path, std::to_string(pdu("Message")) + ".1.0");

    void* closed = nullptr;
    EXPECT_NE(decode("ClosedMessage", id3_five, 0, &closed), 0);
    EXPECT_NE(std::string(vyrGetErrorMsg(world_)).find("0068S"), std::string::npos) << vyrGetErrorMsg(world_);

    // The same key edited into a decoded closed message, whose open type still holds its
    // encoding: the key's own table constraint reports it at once.
    ASSERT_EQ(decode("ClosedMessage", id1_five, 0, &closed), 0) << vyrGetErrorMsg(world_);
    set_integer("ClosedMessage", closed, 1, 3);
    EXPECT_EQ(check("ClosedMessage", closed, 0, &path), CODE_TABLE);
    EXPECT_EQ(path, std::to_string(pdu("ClosedMessage")) + ".1.0");
}

// Decoded without resolving open types, the open type keeps its encoding; the check at the
// end of the decode still gives it the PDU number of the object its key selects, the number
// that the decoder itself finds when it resolves the open type.
TEST_F(RelationChecks, KeptEncodingTakesThePduOfTheSelectedObject) {
    for (const std::vector<uint8_t>* octets : {&id1_five, &id2_text}) {
        void* resolved = nullptr;
        void* kept = nullptr;
        ASSERT_EQ(decode("ClosedMessage", *octets, AUTO, &resolved), 0) << vyrGetErrorMsg(world_);
        ASSERT_EQ(decode("ClosedMessage", *octets, 0, &kept), 0) << vyrGetErrorMsg(world_);
        open_type_parts by_decoder = open_parts("ClosedMessage", resolved, 2);
        open_type_parts by_check = open_parts("ClosedMessage", kept, 2);
        ASSERT_NE(by_decoder.decoded, nullptr);
        EXPECT_GT(by_decoder.pdu, 0);
        EXPECT_EQ(by_check.pdu, by_decoder.pdu);
        EXPECT_EQ(by_check.decoded, nullptr);
        EXPECT_EQ(by_check.length, 3);   // the contents of [1]: 02 01 05 or 16 01 61
        std::string path;
        EXPECT_EQ(check("ClosedMessage", kept, STRICT, &path), 0) << path;
    }
}

// Counts the blocks of the process allocator while installed.
int live_blocks = 0;
void* counting_allocate(size_t n) {
    ++live_blocks;
    return std::malloc(n);
}
void counting_free(void* p) {
    if (p)
        --live_blocks;
    std::free(p);
}

// The key after the component it selects: the relation is checked when the SEQUENCE is done.
// The open type is resolved once the key is read and its encoding, no longer needed, is freed
// at the end of the call.
TEST_F(RelationChecks, KeyAfterTheConstrainedComponent) {
    // LateKey { value INTEGER 5, id 1 }: [0] { 02 01 05 }, [1] 01.
    const std::vector<uint8_t> octets = {0x30, 0x08, 0xA0, 0x03, 0x02, 0x01, 0x05, 0x81, 0x01, 0x01};
    void* value = nullptr;
    ASSERT_EQ(decode("LateKey", octets, AUTO, &value), 0) << vyrGetErrorMsg(world_);
    open_type_parts parts = open_parts("LateKey", value, 1);
    ASSERT_NE(parts.decoded, nullptr);
    EXPECT_EQ(parts.encoding, nullptr);

    std::string path;
    EXPECT_EQ(check("LateKey", value, STRICT, &path), 0) << path;
    set_integer("LateKey", value, 2, 2);   // text: IA5String, the value holds INTEGER
    EXPECT_EQ(check("LateKey", value, 0, &path), CODE_RELATION);
    EXPECT_EQ(world_->values.violationRow, ROW_RELATION);
    EXPECT_EQ(path, std::to_string(pdu("LateKey")) + ".1.0");
}

// Decoding and freeing the late-key message leaves no block behind: the encoding of the open
// type that the decode set aside is freed with the call.
TEST_F(RelationChecks, LateKeyDecodeLeavesNoBlock) {
    const std::vector<uint8_t> octets = {0x30, 0x08, 0xA0, 0x03, 0x02, 0x01, 0x05, 0x81, 0x01, 0x01};
    void* warm = nullptr;   // a first decode settles what the world keeps between calls
    ASSERT_EQ(decode("LateKey", octets, AUTO, &warm), 0) << vyrGetErrorMsg(world_);
    vyr_process_allocate = counting_allocate;
    vyr_process_free = counting_free;
    live_blocks = 0;
    void* value = nullptr;
    int32_t number = pdu("LateKey");
    vyrSetDecodingFlags(world_, AUTO);
    VyrBuf input{int32_t(octets.size()), const_cast<uint8_t*>(octets.data())};
    int32_t rc = vyrDecode(world_, &number, &input, &value);
    vyrSetDecodingFlags(world_, 0);
    int32_t freed = rc == 0 ? VyrFreePDU(world_, number, value) : -1;
    vyr_process_allocate = nullptr;
    vyr_process_free = nullptr;
    ASSERT_EQ(rc, 0) << vyrGetErrorMsg(world_);
    EXPECT_EQ(freed, 0);
    EXPECT_EQ(live_blocks, 0);
}

// With DONT_FREE_ENCODED the open type keeps its encoding beside the decoded value, and an
// open type that still holds its encoding is accepted as it is, whatever the key.
TEST_F(RelationChecks, EncodingKeptOnRequestIsAcceptedAsItIs) {
    const std::vector<uint8_t> octets = {0x30, 0x08, 0xA0, 0x03, 0x02, 0x01, 0x05, 0x81, 0x01, 0x01};
    void* value = nullptr;
    ASSERT_EQ(decode("LateKey", octets, AUTO | DONT_FREE_ENCODED, &value), 0) << vyrGetErrorMsg(world_);
    open_type_parts parts = open_parts("LateKey", value, 1);
    ASSERT_NE(parts.decoded, nullptr);
    ASSERT_NE(parts.encoding, nullptr);
    set_integer("LateKey", value, 2, 2);
    std::string path;
    EXPECT_EQ(check("LateKey", value, STRICT, &path), 0) << path;
}

// The object the key selects decides the PDU of the open type's contents, and those contents
// are checked as that PDU: digit's type is INTEGER (0..9).
TEST_F(RelationChecks, ContentsAreCheckedAsTheSelectedObjectsType) {
    // { id 4, value 7 } and { id 4, value 12 }.
    const std::vector<uint8_t> seven = {0x30, 0x08, 0x80, 0x01, 0x04, 0xA1, 0x03, 0x02, 0x01, 0x07};
    const std::vector<uint8_t> twelve = {0x30, 0x08, 0x80, 0x01, 0x04, 0xA1, 0x03, 0x02, 0x01, 0x0C};
    void* value = nullptr;
    ASSERT_EQ(decode("ClosedMessage", seven, AUTO, &value), 0) << vyrGetErrorMsg(world_);
    EXPECT_EQ(open_parts("ClosedMessage", value, 2).pdu, pdu("Digit"));
    std::string path;
    EXPECT_EQ(check("ClosedMessage", value, STRICT, &path), 0) << path;

    void* bad = nullptr;
    EXPECT_NE(decode("ClosedMessage", twelve, AUTO, &bad), 0);
    // Decoded without resolving the open type the value passes: its contents are not known.
    ASSERT_EQ(decode("ClosedMessage", twelve, 0, &bad), 0) << vyrGetErrorMsg(world_);
    EXPECT_EQ(check("ClosedMessage", bad, STRICT, &path), 0) << path;
}

// Violations collected instead of ending the check: the walk goes on past a broken relation,
// and every relation frame is closed and gone at the end. A ClosedMessage whose key 1 selects
// INTEGER while its open type holds IA5String "a" breaks the relation once; with key 3 as well
// the key's table constraint (row 34) comes first, then the relation (row 35: no object holds 3
// and the set is closed).
TEST_F(RelationChecks, CollectedViolationsLeaveNoFrameOpen) {
    void* value = nullptr;
    ASSERT_EQ(decode("ClosedMessage", id2_text, AUTO, &value), 0) << vyrGetErrorMsg(world_);
    EXPECT_EQ(collect_rows("ClosedMessage", value, 0), std::vector<int32_t>{});
    set_integer("ClosedMessage", value, 1, 1);
    EXPECT_EQ(collect_rows("ClosedMessage", value, 0), std::vector<int32_t>{ROW_RELATION});
    set_integer("ClosedMessage", value, 1, 3);
    EXPECT_EQ(collect_rows("ClosedMessage", value, 0), (std::vector<int32_t>{ROW_TABLE, ROW_RELATION}));
    set_integer("ClosedMessage", value, 1, 2);
}

// A table constraint while encoding: a value that no object holds is refused with row 34
// unless VYR_AUTO_ENCODE_WITHOUT_CHECKING_CONSTRAINT is set, and for the closed set even then.
TEST_F(RelationChecks, TableConstraintWhileEncoding) {
    void* key = nullptr;
    ASSERT_EQ(decode("Key", {0x02, 0x01, 0x03}, 0, &key), 0) << vyrGetErrorMsg(world_);
    // A key that no object of an extensible set holds is a value of the type: it decodes, and
    // it encodes again unless the checks are strict.
    EXPECT_EQ(check_while_encoding("Key", key, 0), 0);
    EXPECT_EQ(check_while_encoding("Key", key, STRICT_CONSTRAINT_CHECKING), ROW_TABLE);
    EXPECT_EQ(check_while_encoding("Key", key, VYR_AUTO_ENCODE_WITHOUT_CHECKING_CONSTRAINT), 0);

    void* closed = nullptr;
    ASSERT_EQ(decode("ClosedKey", {0x02, 0x01, 0x01}, 0, &closed), 0) << vyrGetErrorMsg(world_);
    EXPECT_EQ(check_while_encoding("ClosedKey", closed, 0), 0);
    const ct_type_entry* key_type = type("ClosedKey");
    store_int_sized(world_, value_form(key_type, closed), key_type->c_size, 3, 0);
    EXPECT_EQ(check_while_encoding("ClosedKey", closed, VYR_AUTO_ENCODE_WITHOUT_CHECKING_CONSTRAINT), ROW_TABLE);
    store_int_sized(world_, value_form(key_type, closed), key_type->c_size, 1, 0);

    // A relation broken while encoding: the message of the closed set with a key of another type.
    void* message = nullptr;
    ASSERT_EQ(decode("ClosedMessage", id2_text, AUTO, &message), 0) << vyrGetErrorMsg(world_);
    EXPECT_EQ(check_while_encoding("ClosedMessage", message, 0), 0);
    set_integer("ClosedMessage", message, 1, 1);
    EXPECT_EQ(check_while_encoding("ClosedMessage", message, 0), ROW_RELATION);
    set_integer("ClosedMessage", message, 1, 2);
}

} // namespace
