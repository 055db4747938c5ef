// Tests of the diagnostic table, raise_error's message layout (argument, context path, PDU,
// position), continuing after errors, format_diagnostic, the value API's error exit and the
// type and tag names.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/core/diagnostics.h"
#include "runtime/core/positions.h"
#include "runtime/core/table_access.h"
#include "runtime/core/tests/print_capture.h"
#include "runtime/core/tests/test_world.h"

namespace {

TEST(DiagnosticTable, RowsAndTheirFields) {
    EXPECT_STREQ(runtime_message_table[0].text, "0000I: No message");
    EXPECT_STREQ(runtime_message_table[9].text, "0014S: A memory-violation error occurred, signal ");
    EXPECT_EQ(runtime_message_table[9].code, 14);
    EXPECT_STREQ(runtime_message_table[185].text,
                 "E0178E: The number of bits is not multiple of eight in the bitstring's segment #");
    EXPECT_STREQ(runtime_message_table[320].text, "X999I: Hindmost message");
    EXPECT_EQ(runtime_message_table[182].code, 109);
    EXPECT_EQ(runtime_message_table[181].code, 108);
    EXPECT_TRUE(runtime_message_table[182].flags & DIAG_FATAL);
    EXPECT_FALSE(runtime_message_table[117].flags & DIAG_FATAL);
    EXPECT_TRUE(runtime_message_table[3].flags & DIAG_NO_CONTEXT);
    EXPECT_EQ(runtime_message_table[115].flags & DIAG_KIND_MASK, ARG_TAGS);
    EXPECT_EQ(runtime_message_table[29].flags & DIAG_KIND_MASK, ARG_CHAR);
    EXPECT_EQ(runtime_message_table[6].flags & DIAG_KIND_MASK, ARG_UINT64);
    EXPECT_STREQ(runtime_message_table[283].text,
                 "0329S: Recurrence range constraint violated, number of recurrences = ");
    EXPECT_EQ(runtime_message_table[283].code, 17);
    // Every row's text starts with a number or a letter and a number, then a severity letter.
    for (int32_t row = 0; row < RUNTIME_MESSAGE_COUNT - 1; ++row) {
        std::string text = runtime_message_table[row].text;
        size_t digits = (text[0] == 'E' || text[0] == 'X') ? 1 : 0;
        ASSERT_GE(text.size(), digits + 6) << row;
        EXPECT_NE(std::string("IWES").find(text[digits + 4]), std::string::npos) << row;
        EXPECT_EQ(text[digits + 5], ':') << row;
    }
}

// A chain like the one a decoder keeps for field b (INTEGER) of PDU 1 (Outer).
struct Chain {
    error_context_node bottom{};
    error_context_node outer{};
    error_context_node inner{};
    Chain() {
        bottom.kind = CTX_BOTTOM;
        bottom.number = 1;
        outer.outer = &bottom;
        outer.name = "b";
        outer.typeName = "Outer";
        outer.number = 2;
        inner.outer = &outer;
        inner.typeName = "INTEGER";
    }
};

TEST(RaiseError, MessageWithContextPathPduAndPosition) {
    TestWorld world;
    Chain chain;
    world->direction = 1;
    world->pduNumber = 1;
    world->contextChain = &chain.inner;
    world->inner->errorPosition = 12;
    const uint16_t tags[2] = {tag_word(TAG_APPLICATION, 5), 0};
    EXPECT_EQ(world.call([&] { raise_error(world.get(), MSG_TAG_NOT_RECOGNIZED, tags); }), 5);
    EXPECT_EQ(world.message(), "D0047E: Tag not recognized: [APPLICATION 5]; check field 'b' (type: INTEGER) of "
                               "PDU #1 'Outer' at position 12 (0xc).\n");
    EXPECT_EQ(world->lastReturnCode, 5);
    EXPECT_EQ(world->inner->lastMessageNumber, MSG_TAG_NOT_RECOGNIZED);
}

// Levels whose type name is a kind name left for the message builder: the inner level (an
// anonymous BIT STRING) and the outermost one (an anonymous SEQUENCE) show the kind names; a
// level with a written name keeps it.
TEST(RaiseError, KindNamesLookedUpWhenTheMessageIsWritten) {
    TestWorld world;
    Chain chain;
    ct_type_entry bits{};
    bits.kind = K_BIT_STRING_WORD;
    ct_type_entry sequence{};
    sequence.kind = K_SEQUENCE;
    set_kind_name_later(&chain.inner, &bits);
    set_kind_name_later(&chain.outer, &sequence);
    EXPECT_EQ(context_type_name(&chain.inner), std::string("BIT STRING"));
    EXPECT_STREQ(context_type_name(&chain.bottom), nullptr);
    world->direction = 1;
    world->pduNumber = 1;
    world->contextChain = &chain.inner;
    world->inner->errorPosition = 12;
    const uint16_t tags[2] = {tag_word(TAG_APPLICATION, 5), 0};
    EXPECT_EQ(world.call([&] { raise_error(world.get(), MSG_TAG_NOT_RECOGNIZED, tags); }), 5);
    EXPECT_EQ(world.message(), "D0047E: Tag not recognized: [APPLICATION 5]; check field 'b' (type: BIT STRING) of "
                               "PDU #1 'SEQUENCE' at position 12 (0xc).\n");
    chain.outer.typeName = "Outer";
    EXPECT_EQ(world.call([&] { raise_error(world.get(), MSG_TAG_NOT_RECOGNIZED, tags); }), 5);
    EXPECT_EQ(world.message(), "D0047E: Tag not recognized: [APPLICATION 5]; check field 'b' (type: BIT STRING) of "
                               "PDU #1 'Outer' at position 12 (0xc).\n");
}

// Levels whose whole naming is left for the message builder show the type's own name without
// its prefix (a prefix octet with the top bit set is one octet long), and the kind name for an
// anonymous type, a type without name or a name that is all prefix.
TEST(RaiseError, TypeNamesLookedUpWhenTheMessageIsWritten) {
    ct_type_entry named{};
    named.kind = K_SEQUENCE;
    named.name = "\x81Outer";
    ct_type_entry anonymous = named;
    anonymous.type_flags = TF_ANONYMOUS;
    ct_type_entry nameless{};
    nameless.kind = K_BIT_STRING_WORD;
    ct_type_entry prefix_only = nameless;
    prefix_only.name = "\x81";
    struct Case {
        const ct_type_entry* type;
        const char* shown;
    };
    const Case cases[] = {{&named, "Outer"}, {&anonymous, "SEQUENCE"}, {&nameless, "BIT STRING"},
                          {&prefix_only, "BIT STRING"}};
    for (const Case& c : cases) {
        error_context_node node{};
        set_type_name_later(&node, c.type);
        EXPECT_STREQ(context_type_name(&node), c.shown);
    }
    TestWorld world;
    Chain chain;
    set_type_name_later(&chain.inner, &nameless);
    set_type_name_later(&chain.outer, &named);
    world->direction = 1;
    world->pduNumber = 1;
    world->contextChain = &chain.inner;
    world->inner->errorPosition = 12;
    const uint16_t tags[2] = {tag_word(TAG_APPLICATION, 5), 0};
    EXPECT_EQ(world.call([&] { raise_error(world.get(), MSG_TAG_NOT_RECOGNIZED, tags); }), 5);
    EXPECT_EQ(world.message(), "D0047E: Tag not recognized: [APPLICATION 5]; check field 'b' (type: BIT STRING) of "
                               "PDU #1 'Outer' at position 12 (0xc).\n");
}

TEST(RaiseError, ArgumentKinds) {
    struct Case {
        int32_t row;
        std::vector<unsigned char> argument;
        std::string expected;
    };
    auto bytes = [](const auto& value) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&value);
        return std::vector<unsigned char>(p, p + sizeof value);
    };
    const uint16_t expected_tag[2] = {tag_word(TAG_APPLICATION, 5), tag_word(TAG_UNIVERSAL, 16)};
    const uint16_t context_tag[2] = {tag_word(TAG_CONTEXT, 3), 0};
    const uint16_t private_tag[2] = {tag_word(TAG_PRIVATE, 0x3FFF), 0};
    const Case cases[] = {
        {MSG_MEMORY_VIOLATION, bytes(int64_t(11)), "D0014S: A memory-violation error occurred, signal 11.\n"},
        {115, bytes(expected_tag), "D0047E: Tag not recognized: [APPLICATION 5] (expected tag [UNIVERSAL 16]).\n"},
        {115, bytes(context_tag), "D0047E: Tag not recognized: [3].\n"},
        {115, bytes(private_tag), "D0047E: Tag not recognized: [PRIVATE 16383].\n"},
        {29, bytes(uint64_t(0x41)), "D0064S: Permitted alphabet constraint violated, bad character: 'A'.\n"},
        {29, bytes(uint64_t(0x263A)), "D0064S: Permitted alphabet constraint violated, bad character: {0,0,38,58}.\n"},
        {6, bytes(uint64_t(18446744073709551615ull)), "D0008S: Out of memory; bytes requested: 18446744073709551615.\n"},
        {17, bytes(2.5), "D0061S: Single value constraint violated, value = 2.500000.\n"},
        {3, bytes(int64_t(-4)), "D0003S: PDU number not in range: -4.\n"},
        {117, bytes(int32_t(3)), "D0049E: Field omitted: #3.\n"},
    };
    for (const Case& c : cases) {
        TestWorld world;
        world->direction = 1;
        world->encodingRules = VYR_PER_ALIGNED;
        world.call([&] { raise_error(world.get(), c.row, c.argument.data()); });
        EXPECT_EQ(world.message(), c.expected) << c.row;
    }
}

TEST(RaiseError, TextArgumentsAreCut) {
    TestWorld world;
    std::string long_name(200, 'x');
    world.call([&] { raise_error(world.get(), MSG_CANNOT_OPEN_INPUT, long_name.c_str()); });
    EXPECT_EQ(world.message(), "E0131S: Can not open input file: '" + std::string(40, 'x') + "...'.\n");
    std::string short_name(127, 'y');
    world.call([&] { raise_error(world.get(), MSG_CANNOT_OPEN_INPUT, short_name.c_str()); });
    EXPECT_EQ(world.message(), "E0131S: Can not open input file: '" + short_name + "'.\n");
    // Kind 9 texts are not quoted and are cut from 130 characters on.
    std::string token(130, 'z');
    world.call([&] { raise_error(world.get(), 312, token.c_str()); });
    EXPECT_EQ(world.message(), "E0361S: Unexpected token: expecting " + std::string(40, 'z') + "....\n");
}

TEST(RaiseError, FieldArgumentNamesTheInnermostComponent) {
    TestWorld world;
    Chain chain;
    chain.inner.name = "flag";
    world->contextChain = &chain.inner;
    int32_t number = 4;
    world.call([&] { raise_error(world.get(), 117, &number); });
    EXPECT_EQ(world.message(), "E0049E: Field omitted: \"flag\".\n");
}

TEST(RaiseError, NoPduNoPathButPosition) {
    TestWorld world;
    Chain chain;
    world->contextChain = &chain.inner;
    world->direction = 1;
    world->inner->errorPosition = 7;
    world.call([&] { raise_error(world.get(), 106, nullptr); });
    EXPECT_EQ(world.message(), "D0037E: Value misencoded or length wrong for value; check PDU at position 7 (0x7).\n");
    world->inner->errorLine = 3;
    world->inner->errorPosition = 9;
    world->pduNumber = 2;
    world.call([&] { raise_error(world.get(), 3, nullptr); });
    EXPECT_EQ(world.message(), "D0003S: PDU number not in range:  at line 3 position 9.\n");
}

TEST(RaiseError, NoContextRowsShowNoPath) {
    TestWorld world;
    Chain chain;
    world->contextChain = &chain.inner;
    world->pduNumber = 1;
    int64_t n = 9;
    world.call([&] { raise_error(world.get(), 3, &n); });
    EXPECT_EQ(world.message(), "E0003S: PDU number not in range: 9.\n");
}

TEST(RaiseError, ElementsNestedPdusAndDataAfter) {
    TestWorld world;
    error_context_node bottom{}, list{}, element{};
    bottom.kind = CTX_BOTTOM;
    list.outer = &bottom;
    list.kind = CTX_LIST;
    list.number = -3;
    list.typeName = "Items";
    element.outer = &list;
    element.typeName = "Item";
    world->contextChain = &element;
    world->pduNumber = 4;
    world->direction = 1;
    world.call([&] { raise_error(world.get(), 106, nullptr); });
    EXPECT_EQ(world.message(),
              "D0037E: Value misencoded or length wrong for value; check the data after element #3 (type: Item) of PDU "
              "#4 'Items'.\n");
    // Row 260 speaks of the data before.
    world.call([&] { raise_error(world.get(), 260, nullptr); });
    EXPECT_EQ(world.message(),
              "D0263E: The padding bits are not zero; check the data before element #3 (type: Item) of PDU #4 "
              "'Items'.\n");
}

TEST(RaiseError, FirstLevelWithoutNumberOrNameIsSkipped) {
    TestWorld world;
    Chain chain;
    chain.outer.name = nullptr;
    chain.outer.number = 0;
    world->contextChain = &chain.inner;
    world->pduNumber = 1;
    world->direction = 1;
    world.call([&] { raise_error(world.get(), 106, nullptr); });
    EXPECT_EQ(world.message(), "D0037E: Value misencoded or length wrong for value; check PDU #1 'Outer'.\n");
}

TEST(RaiseError, EnclosingCallChainIsFollowedOnce) {
    TestWorld world;
    Chain outer_call;   // b (INTEGER) of Outer in the enclosing call
    error_context_node bottom{}, contained{};
    bottom.kind = CTX_BOTTOM;
    contained.outer = &bottom;
    contained.name = "x";
    contained.number = 1;
    contained.typeName = "Inner";
    error_context_node leaf{};
    leaf.outer = &contained;
    leaf.typeName = "BOOLEAN";
    world->contextChain = &leaf;
    world->inner->outerContextChain = &outer_call.outer;
    world->pduNumber = 1;
    world->direction = 1;
    world.call([&] { raise_error(world.get(), 106, nullptr); });
    EXPECT_EQ(world.message(), "D0037E: Value misencoded or length wrong for value; check field 'x' (type: BOOLEAN) "
                               "of field 'b' (type: Inner) of PDU #1 'Outer'.\n");
}

TEST(RaiseError, BerDecodePrintingDiagnosticsGoesOnOnlyThroughRaiseOrGoOn) {
    CaptureWorld world;
    world->direction = 1;
    world->encodingRules = VYR_BER;
    world->internalFlags |= IF_PRINT_DIAGNOSTICS;
    int32_t field = 2;
    EXPECT_EQ(world.call([&] { raise_or_go_on(world.get(), MSG_FIELD_OMITTED, &field); }), 0);
    EXPECT_EQ(world->lastReturnCode, 5);
    // A fatal row ends the call also where the decode goes on.
    EXPECT_EQ(world.call([&] { raise_or_go_on(world.get(), 118, nullptr); }), 5);
    EXPECT_EQ(world.output(), "D0049E: Field omitted: #2.\nD0050S: Expected EOC octets.\n");
    // raise_error never returns, whatever the call prints.
    world->lastReturnCode = 0;
    EXPECT_EQ(world.call([&] { raise_error(world.get(), MSG_FIELD_OMITTED, &field); }), 5);
    EXPECT_EQ(world->lastReturnCode, 5);
    // Under DER the same row goes on; an encode, the checker and PER stop.
    world->encodingRules = VYR_DER;
    world->lastReturnCode = 0;
    EXPECT_EQ(world.call([&] { raise_or_go_on(world.get(), MSG_FIELD_OMITTED, &field); }), 0);
    world->internalFlags |= IF_CHECKER_RUNNING;
    EXPECT_EQ(world.call([&] { raise_or_go_on(world.get(), MSG_FIELD_OMITTED, &field); }), 5);
    world->internalFlags &= ~IF_CHECKER_RUNNING;
    world->encodingRules = VYR_PER_ALIGNED;
    EXPECT_EQ(world.call([&] { raise_or_go_on(world.get(), MSG_FIELD_OMITTED, &field); }), 5);
    world->encodingRules = VYR_DER;
    world->direction = 0;
    EXPECT_EQ(world.call([&] { raise_or_go_on(world.get(), MSG_FIELD_OMITTED, &field); }), 5);
}

// raise_through goes through the world's error function and returns only when a function
// other than raise_error returns; raise_through_and_leave never returns; raise_through_or_go_on
// goes on only where raise_or_go_on does and the error function is raise_error.
TEST(RaiseError, RaiseThroughReturnsOnlyFromACollectingFunction) {
    CaptureWorld world;
    world->direction = 1;
    world->encodingRules = VYR_BER;
    world->internalFlags |= IF_PRINT_DIAGNOSTICS;
    static int calls = 0;
    calls = 0;
    world->errorHandler = [](VyrGlobal*, int32_t, const void*) { ++calls; };
    EXPECT_EQ(world.call([&] { raise_through(world.get(), MSG_FIELD_OMITTED, nullptr); }), 0);
    EXPECT_EQ(world.call([&] { raise_through_and_leave(world.get(), MSG_FIELD_OMITTED, nullptr); }), 5);
    EXPECT_EQ(world.call([&] { raise_through_or_go_on(world.get(), MSG_FIELD_OMITTED, nullptr); }), 0);
    EXPECT_EQ(calls, 3);
    world->errorHandler = raise_error;
    EXPECT_EQ(world.call([&] { raise_through_or_go_on(world.get(), MSG_FIELD_OMITTED, nullptr); }), 0);
    EXPECT_EQ(world.call([&] { raise_through(world.get(), MSG_FIELD_OMITTED, nullptr); }), 5);
    world->direction = 0;
    EXPECT_EQ(world.call([&] { raise_through_or_go_on(world.get(), MSG_FIELD_OMITTED, nullptr); }), 5);
}

TEST(RaiseError, FirstCodeByRulesFamily) {
    struct Case {
        int32_t rules;
        int32_t last;
        int32_t per;
    };
    const Case cases[] = {
        {VYR_BER, 5, 0}, {VYR_CER, 5, 0}, {VYR_XER, 5, 0}, {VYR_EXER, 5, 0}, {VYR_PER_ALIGNED, 0, 5},
        {VYR_PER_UNALIGNED, 0, 5}, {VYR_OER, 0, 0}, {VYR_COER, 0, 0}, {VYR_JSON, 0, 0},
    };
    for (const Case& c : cases) {
        TestWorld world;
        world->encodingRules = c.rules;
        world->direction = 1;
        EXPECT_EQ(world.call([&] { raise_error(world.get(), 106, nullptr); }), 5);
        EXPECT_EQ(world.call([&] { raise_error(world.get(), 45, nullptr); }), 4);
        EXPECT_EQ(world->lastReturnCode, c.last) << c.rules;
        EXPECT_EQ(world->perFirstError, c.per) << c.rules;
    }
}

TEST(RaiseError, LongMessagesAreEnlargedAndCutInTheBuffer) {
    TestWorld world;
    std::vector<error_context_node> nodes(60);
    std::vector<std::string> names;
    for (size_t i = 0; i < nodes.size(); ++i)
        names.push_back("component" + std::to_string(i));
    nodes[0].kind = CTX_BOTTOM;
    nodes[0].number = 1;
    for (size_t i = 1; i < nodes.size(); ++i) {
        nodes[i].outer = &nodes[i - 1];
        nodes[i].name = names[i].c_str();
        nodes[i].number = 1;
        nodes[i].typeName = "T";
    }
    world->contextChain = &nodes.back();
    world->pduNumber = 1;
    world->direction = 1;
    EXPECT_EQ(world.call([&] { raise_error(world.get(), 106, nullptr); }), 5);
    std::string cut = world.message();
    EXPECT_LT(cut.size(), 512u);
    EXPECT_EQ(cut.substr(cut.size() - 4), "...\n");
    ASSERT_NE(world->inner->longMessage, nullptr);
    std::string full = world->inner->longMessage;
    EXPECT_GT(full.size(), 512u);
    EXPECT_EQ(full.rfind("D0037E: Value misencoded or length wrong for value; check field 'component58'", 0), 0u);
    EXPECT_NE(full.find("of PDU #1 'T'.\n"), std::string::npos);
    // The next diagnostic releases the enlarged text.
    world.call([&] { raise_error(world.get(), 3, nullptr); });
    EXPECT_EQ(world->inner->longMessage, nullptr);
}

TEST(RaiseError, MarksTheRootPositionRecordAndCallsTheTracer) {
    TestWorld world;
    VyrPositionRecord root{};
    VyrPositionContext positions{};
    positions.root = &root;
    world->inner->positionContext = &positions;
    static int seen = 0;
    VyrTracerHooks hooks{};
    hooks.onError = [](VyrGlobal*, int32_t message, const void*) { seen = message; };
    world->tracerHooks = &hooks;
    int64_t sub = 17;
    EXPECT_EQ(world.call([&] { raise_error(world.get(), MSG_UNDEFINED_MM_ERROR, &sub); }), 18);
    EXPECT_EQ(root.flags & POS_DIAGNOSTIC_RAISED, POS_DIAGNOSTIC_RAISED);
    EXPECT_EQ(seen, MSG_UNDEFINED_MM_ERROR);
    EXPECT_EQ(world->memoryErrorCode, 17);
}

TEST(ErrorContextText, ReportsWhatDidNotFit) {
    TestWorld world;
    char small[24];
    EXPECT_EQ(error_context_text(world.get(), 106, small, sizeof small, 0, nullptr), 1);
    EXPECT_STREQ(small, "E0037E: Value misen...\n");
    char big[128];
    EXPECT_EQ(error_context_text(world.get(), 106, big, sizeof big, 0, nullptr), 0);
    EXPECT_STREQ(big, "E0037E: Value misencoded or length wrong for value.\n");
}

TEST(FormatDiagnostic, LetterTextArgumentAndCode) {
    TestWorld world;
    char buffer[VYR_MESSAGE_SIZE];
    EXPECT_EQ(format_diagnostic(world.get(), buffer, sizeof buffer, MSG_NULL_ARGUMENT, 'E', nullptr), 6);
    EXPECT_STREQ(buffer, "E0006S: Unexpected NULL pointer as argument to encoder/decoder.\n");
    int32_t pdu = 7;
    EXPECT_EQ(format_diagnostic(world.get(), buffer, sizeof buffer, 3, 'D', &pdu), 3);
    EXPECT_STREQ(buffer, "D0003S: PDU number not in range: 7.\n");
    EXPECT_EQ(format_diagnostic(world.get(), buffer, sizeof buffer, MSG_NULL_CONTROL_TABLE, 'D', nullptr), 20);
    EXPECT_EQ(format_diagnostic(world.get(), buffer, sizeof buffer, MSG_UNKNOWN_RULES, 'E', nullptr), 22);
    EXPECT_EQ(format_diagnostic(world.get(), buffer, sizeof buffer, 54, 'E', "vyrDecode"), 29);
    EXPECT_STREQ(buffer, "E0104S: Control table mismatch in 'vyrDecode'.\n");
    // A text too long for the area is left out and the message ends cut.
    std::string huge(600, 'q');
    format_diagnostic(world.get(), buffer, sizeof buffer, 54, 'E', huge.c_str());
    EXPECT_STREQ(buffer, "E0104S: Control table mismatch in '...\n");
}

TEST(FormatDiagnostic, PrintsWithDebugPdu) {
    CaptureWorld world;
    char buffer[VYR_MESSAGE_SIZE];
    format_diagnostic(world.get(), buffer, sizeof buffer, MSG_NULL_ARGUMENT, 'D', nullptr);
    EXPECT_EQ(world.output(), "");
    world->decodingFlags |= DEBUGPDU;
    format_diagnostic(world.get(), buffer, sizeof buffer, MSG_NULL_ARGUMENT, 'D', nullptr);
    EXPECT_EQ(world.output(), "D0006S: Unexpected NULL pointer as argument to encoder/decoder.\n");
    // The same message goes to the print stream when the world has no control table.
    TestWorld bare;
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    bare->printStream = stream;
    bare->printFunction = nullptr;
    bare->encodingFlags |= DEBUGPDU;
    format_diagnostic(bare.get(), buffer, sizeof buffer, MSG_NULL_ARGUMENT, 'E', nullptr);
    std::rewind(stream);
    char read[80] = {};
    EXPECT_GT(std::fread(read, 1, sizeof read - 1, stream), 0u);
    EXPECT_STREQ(read, "E0006S: Unexpected NULL pointer as argument to encoder/decoder.\n");
    std::fclose(stream);
}

struct ApiCalls {
    int count = 0;
    int32_t last = 0;
};

int32_t api_callback(VyrGlobal* world, int32_t code, const void*, const void*) {
    auto* calls = static_cast<ApiCalls*>(world->codecs.workState);
    calls->count++;
    calls->last = code;
    return 0;
}

TEST(ApiRaiseError, CallbackAndFatalCodes) {
    TestWorld world;
    ApiCalls calls;
    world->codecs.workState = &calls;
    world->valueApi.errorCallback = api_callback;
    EXPECT_EQ(api_raise_error(world.get(), 1, nullptr, nullptr), 1);
    EXPECT_EQ(calls.count, 0);
    EXPECT_EQ(world->inner->lastApiError, 1);
    EXPECT_EQ(api_raise_error(world.get(), 50, nullptr, nullptr), 50);
    EXPECT_EQ(calls.count, 1);
    world->valueApi.optionBits = API_QUIET;
    api_raise_error(world.get(), 18, nullptr, nullptr);
    api_raise_error(world.get(), 46, nullptr, nullptr);
    EXPECT_EQ(calls.count, 1);
    api_raise_error(world.get(), 60, nullptr, nullptr);
    EXPECT_EQ(calls.count, 2);
    world->valueApi.optionBits = API_NO_CALLBACK_A;
    api_raise_error(world.get(), 60, nullptr, nullptr);
    EXPECT_EQ(calls.count, 2);
    world->valueApi.optionBits = API_NO_CALLBACK_A | API_NO_CALLBACK_B;
    api_raise_error(world.get(), 60, nullptr, nullptr);
    EXPECT_EQ(calls.count, 3);
    // Fatal codes leave through the recovery point when asked to.
    world->valueApi.optionBits = API_JUMP_ON_FATAL;
    world->valueApi.recoveryArmed = 1;
    EXPECT_THROW(api_raise_error(world.get(), 47, nullptr, nullptr), VyrApiError);
    EXPECT_EQ(api_raise_error(world.get(), 18, nullptr, nullptr), 18);
    EXPECT_THROW(api_raise_error(world.get(), 17, nullptr, nullptr), VyrApiError);
    world->inner->apiStateBits = API_STATE_PREMATURE_END_OK;
    EXPECT_EQ(api_raise_error(world.get(), 17, nullptr, nullptr), 17);
}

TEST(TypeNames, KindsAndUniversalTags) {
    auto name_of = [](uint32_t kind, uint32_t datum) {
        ct_type_entry e{};
        e.kind = kind;
        e.kind_datum = datum;
        return std::string(type_kind_name(&e));
    };
    EXPECT_EQ(name_of(K_BMP_STRING, 12), "UTF8String");
    EXPECT_EQ(name_of(K_BMP_STRING, 30), "BMPString");
    EXPECT_EQ(name_of(K_CHAR_STRING_PADDED, 28), "Character String");
    EXPECT_EQ(name_of(K_CHAR_STRING_PADDED, 22), "IA5String");
    EXPECT_EQ(name_of(K_CHAR_STRING_DLINKED_POINTER, 19), "PrintableString");
    EXPECT_EQ(name_of(K_TIME, 33), "DATE-TIME");
    EXPECT_EQ(name_of(K_TIME, 99), "TIME");
    EXPECT_EQ(name_of(K_INTEGER_UNSIGNED, 0), "INTEGER");
    EXPECT_EQ(name_of(K_CLASS, 0), "not in use");
    EXPECT_EQ(name_of(K_SKIPPED, 0), "*SKIPPED*");
    EXPECT_EQ(name_of(K_CONTENTS_CONSTRAINED, 0), "Contents Constraint");
    EXPECT_EQ(name_of(200, 0), "not in use");
    const std::pair<uint32_t, const char*> tags[] = {
        {7, "ObjectDescriptor"}, {12, "UTF8String"},    {18, "NumericString"},   {19, "PrintableString"},
        {20, "TeletexString"},   {21, "VideotexString"}, {22, "IA5String"},      {23, "UTCTime"},
        {24, "GeneralizedTime"}, {25, "GraphicString"},  {26, "VisibleString"},  {27, "GeneralString"},
        {35, "OID-IRI"},         {36, "RELATIVE-OID-IRI"},
    };
    for (const auto& [tag, name] : tags)
        EXPECT_STREQ(universal_tag_name(tag), name) << tag;
    for (uint32_t tag : {0u, 6u, 8u, 11u, 13u, 17u, 28u, 30u, 34u, 37u, 0xFFFFu})
        EXPECT_EQ(universal_tag_name(tag), nullptr) << tag;
}

TEST(PublicCalls, NullWorldsAndDecodingLength) {
    EXPECT_EQ(VyrFreePDU(nullptr, 1, nullptr), 6);
    EXPECT_EQ(vyrGetDecodingLength(nullptr), -1);
    EXPECT_EQ(vyrSetDecodingLength(nullptr, 5), 6);
    TestWorld world;
    EXPECT_EQ(VyrFreePDU(world.get(), 1, nullptr), 20);
    EXPECT_EQ(vyrSetDecodingLength(world.get(), 77), 0);
    EXPECT_EQ(vyrGetDecodingLength(world.get()), 77);
    EXPECT_EQ(vyrGetMarkedObjectKind(world.get(), 5), 0);
}

TEST(TimeDefaults, RaiseNotImplemented) {
    TestWorld world;
    EXPECT_EQ(world.call([&] { per_time_not_implemented(world.get()); }), 25);
    EXPECT_EQ(world.message(), "E0002S: Data type has not been implemented yet.\n");
    VyrGlobal* record[1] = {world.get()};
    void* context[1] = {record};
    EXPECT_EQ(world.call([&] { oer_time_dec_not_implemented(context); }), 25);
}

} // namespace
