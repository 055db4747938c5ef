// The type index of the time-optimized coders, through its dump after jalvern's set-up:
// use counts by direction and restriction, PDU flags, references, recursion, the weights
// that give a type methods of its own; the order in which the driver reaches the rule
// writers; and the helper-method queues.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_conventions.h"
#include "javagen/coders/toed_index.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class ToedIndex : public JalvernTest {
protected:
    // Compiles the module text with the options under -toed and returns the index dump
    // taken while the model exists.
    std::string dump(const std::string& module, std::vector<std::string> options,
                     const std::function<void(codegen_model*)>& more = nullptr) {
        {
            std::ofstream file("m.asn");
            file << module;
        }
        std::vector<std::string> words = {"-toed"};
        words.insert(words.end(), options.begin(), options.end());
        words.push_back("m.asn");
        std::string text;
        result_ = run_jalvern_with_model(words, [&](codegen_model* model) {
            text = toed_index_dump();
            if (more) more(model);
        });
        return text;
    }
    // The dump line of the entry whose name is given.
    static std::string line_of(const std::string& dump, const std::string& name) {
        std::istringstream lines(dump);
        std::string line;
        while (std::getline(lines, line))
            if (line.compare(0, name.size() + 1, name + " ") == 0) return line;
        return "(no entry " + name + ")";
    }
    // A module of one SEQUENCE type with n INTEGER components (and more text after it).
    static std::string sequence_of_integers(const char* name, int n, const std::string& first = "") {
        std::string text = std::string(name) + " ::= SEQUENCE { ";
        if (!first.empty()) text += first + ", ";
        for (int i = 0; i < n; ++i)
            text += (i > 0 ? ", c" : "c") + std::to_string(i) + " INTEGER";
        return text + " }\n";
    }

    jalvern_result result_;
};

const char* const PAIR = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                         "Pair ::= SEQUENCE { a INTEGER, b INTEGER }\n"
                         "END\n";

TEST_F(ToedIndex, APduSequenceOfTwoIntegersCountsEachDirectionOnce) {
    // The probe runs while jalvern's output is captured: it records, the test checks.
    bool only_sequence_may_have_methods = true;
    std::vector<std::string> integer_counts;
    std::string text = dump(PAIR, {"-json"}, [&](codegen_model*) {
        for (const toed_index_entry* e = toed_index.first; e != nullptr; e = e->next) {
            bool sequence = e->key->kind == GK_SEQUENCE;
            if (toed_kind_may_have_methods(e->key) != sequence) only_sequence_may_have_methods = false;
            if (e->key->kind == GK_INTEGER)
                integer_counts.push_back(std::to_string(toed_decoder_uses(e)) + "/" +
                                         std::to_string(toed_encoder_uses(e)));
        }
    });
    EXPECT_EQ(line_of(text, "Pair"), "Pair pdu=1 dec=1 enc=1 weight=4 flags=0x9") << text;
    EXPECT_EQ(integer_counts, (std::vector<std::string>{"1/1", "1/1"})) << text;
    EXPECT_TRUE(only_sequence_may_have_methods) << text;
}

TEST_F(ToedIndex, OnlyOptionsLeaveTheirDirectionUncounted) {
    struct row {
        std::vector<std::string> options;
        const char* pair;
        uint32_t restriction;
    } rows[] = {
        {{"-encodeonly"}, "Pair pdu=1 dec=0 enc=1 weight=4 flags=0x9", TOED_NO_DECODER},
        {{"-decodeonly"}, "Pair pdu=1 dec=1 enc=0 weight=4 flags=0x9", TOED_NO_ENCODER},
        // The command line keeps the later of the two.
        {{"-encodeonly", "-decodeonly"}, "Pair pdu=1 dec=1 enc=0 weight=4 flags=0x9", TOED_NO_ENCODER},
        {{}, "Pair pdu=1 dec=1 enc=1 weight=4 flags=0x9", 0},
    };
    for (const row& r : rows) {
        uint32_t restriction = 0xFFFFFFFF;
        uint32_t component_restriction = 0;
        std::string text = dump(PAIR, r.options, [&](codegen_model* model) {
            const gen_type* pair = model_type_named(model, "Pair");
            restriction = toed_pdu_coder_restriction(pair);
            component_restriction = toed_pdu_coder_restriction(model_field_named(pair, "a")->type);
        });
        std::string label = r.options.empty() ? "no only-option" : r.options.back();
        EXPECT_EQ(line_of(text, "Pair"), r.pair) << label << "\n" << text;
        EXPECT_EQ(restriction, r.restriction) << label;
        EXPECT_EQ(component_restriction, TOED_NO_DECODER | TOED_NO_ENCODER)
            << "a component is no PDU: " << label;
    }
    // Both restrictions together (a type's own directive with the other option): nothing
    // is counted, and a PDU so indexed gets no PDU coder methods.
    std::string both;
    uint32_t restriction = 0;
    dump(PAIR, {}, [&](codegen_model* model) {
        gen_type* pair = model_type_named(model, "Pair");
        toed_index = toed_type_index{};
        critbit_insert(&toed_index, pair)->flags = TOED_ENTRY_PDU;
        toed_index_type(pair, TOED_NO_DECODER | TOED_NO_ENCODER, 0);
        both = toed_index_dump();
        restriction = toed_pdu_coder_restriction(pair);
    });
    EXPECT_EQ(line_of(both, "Pair"), "Pair pdu=1 dec=0 enc=0 weight=4 flags=0x1") << both;
    EXPECT_EQ(both.find("dec=1"), std::string::npos) << both;
    EXPECT_EQ(both.find("enc=1"), std::string::npos) << both;
    EXPECT_EQ(restriction, TOED_NO_DECODER | TOED_NO_ENCODER);
}

TEST_F(ToedIndex, APduReferenceCountsOnItsOwnEntryAndOnTheReferencedSequence) {
    std::string text = dump("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                            "Alias ::= Pair\n"
                            "Pair ::= SEQUENCE { a INTEGER, b BOOLEAN }\n"
                            "Holder ::= SEQUENCE { p Pair }\n"
                            "END\n",
                            {"-json"});
    EXPECT_EQ(line_of(text, "Alias"), "Alias pdu=1 dec=1 enc=1 weight=0 flags=0x9") << text;
    // From the Alias PDU and from the component of the Holder PDU.
    EXPECT_EQ(line_of(text, "Pair"), "Pair pdu=0 dec=2 enc=2 weight=4 flags=0x200C") << text;
}

TEST_F(ToedIndex, ASelfReferenceStopsAtTheVisitMark) {
    const char* node = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                       "Top ::= SEQUENCE { node Node }\n"
                       "Node ::= SEQUENCE { v INTEGER, next Node OPTIONAL }\n"
                       "END\n";
    // Both directions: the inner reference raises the counts to 2 and weighs 1.
    EXPECT_EQ(line_of(dump(node, {"-json"}), "Node"), "Node pdu=0 dec=2 enc=2 weight=4 flags=0x200C");
    // Encoders only: the counts stay below 2 in one direction, so the visit mark stops
    // the walk.
    EXPECT_EQ(line_of(dump(node, {"-json", "-encodeonly"}), "Node"),
              "Node pdu=0 dec=0 enc=2 weight=4 flags=0x2008");
}

TEST_F(ToedIndex, HeavyTypesGetMethodsOfTheirOwnAndWeighOneWhereReferenced) {
    std::string head = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n";
    // 49 INTEGERs weigh 51: over 50.
    std::string text = dump(
        head + "Outer ::= SEQUENCE { big Big }\n" + sequence_of_integers("Big", 49) + "END\n", {"-json"});
    EXPECT_EQ(line_of(text, "Big"), "Big pdu=0 dec=2 enc=2 weight=1 flags=0x200C") << text;
    EXPECT_EQ(line_of(text, "Outer"), "Outer pdu=1 dec=1 enc=1 weight=3 flags=0x9") << text;
    // 48 INTEGERs weigh 50: not over 50.
    text = dump(head + "Outer ::= SEQUENCE { big Big }\n" + sequence_of_integers("Big", 48) + "END\n",
                {"-json"});
    EXPECT_EQ(line_of(text, "Big"), "Big pdu=0 dec=1 enc=1 weight=50 flags=0x0") << text;

    // A component of weight 47 (45 INTEGERs) in a SEQUENCE of n components: n + 47 over
    // 100 from n = 54 on.
    for (int n : {53, 54}) {
        std::string module = head + sequence_of_integers("Outer", n - 1, "mid Mid") +
                             sequence_of_integers("Mid", 45) + "END\n";
        text = dump(module, {"-json"});
        const char* expected = n == 54 ? "Mid pdu=0 dec=2 enc=2 weight=1 flags=0x200C"
                                       : "Mid pdu=0 dec=1 enc=1 weight=47 flags=0x0";
        EXPECT_EQ(line_of(text, "Mid"), expected) << "n = " << n << "\n" << text;
    }
}

TEST_F(ToedIndex, TheDriverReachesTheRuleWritersInItsOrder) {
    // Every rule writer runs for the PDU, each rule's encoder before its decoder and the
    // rules in the driver's order: PER, OER, JSON, XER.
    {
        dump(PAIR, {"-xer", "-json", "-oer", "-per"});
        EXPECT_EQ(result_.messages.find("C1330S"), std::string::npos) << result_.messages;
        std::ifstream file("m/m/Pair.java");
        std::stringstream text;
        text << file.rdbuf();
        size_t last = 0;
        for (const char* method :
             {"public int encode(PerCoder coder", "public AbstractData decode(PerCoder coder",
              "public int encode(OerCoder coder", "public AbstractData decode(OerCoder coder",
              "public void encode(JsonCoder coder", "public AbstractData decode(JsonCoder coder",
              "public void encode(XerCoder coder", "public AbstractData decode(XerCoder coder"}) {
            size_t at = text.str().find(method);
            ASSERT_NE(at, std::string::npos) << method << "\n" << text.str();
            EXPECT_GT(at, last) << method;
            last = at;
        }
    }
    // The BER encoders come before the DER ones; "-der" alone writes only the DER ones.
    for (const std::vector<std::string>& options : {std::vector<std::string>{"-ber", "-der"},
                                                    std::vector<std::string>{"-der"}}) {
        dump(PAIR, options);
        std::ifstream file("m/m/Pair.java");
        std::stringstream text;
        text << file.rdbuf();
        size_t ber = text.str().find("public int encode(BerCoder coder");
        size_t der = text.str().find("public int encode(DerCoder coder");
        EXPECT_NE(der, std::string::npos) << text.str();
        if (options.size() == 2)
            EXPECT_LT(ber, der) << text.str();
        else
            EXPECT_EQ(ber, std::string::npos) << text.str();
        std::filesystem::remove_all("m");
    }
    // -exer alone reaches no coder writer.
    dump(PAIR, {"-exer"});
    EXPECT_EQ(result_.messages.find("encoder methods"), std::string::npos) << result_.messages;
}

TEST_F(ToedIndex, AHelperRequestIsQueuedOncePerClassAndQualifier) {
    toed_index_reset();
    EXPECT_TRUE(toed_queue_request(TOED_QUEUE_BER_CONTAINING_ENCODERS, nullptr, "Inner", nullptr));
    EXPECT_FALSE(toed_queue_request(TOED_QUEUE_BER_CONTAINING_ENCODERS, nullptr, "Inner", nullptr));
    EXPECT_TRUE(toed_queue_request(TOED_QUEUE_BER_CONTAINING_ENCODERS, nullptr, "Other", nullptr));
    EXPECT_TRUE(toed_queue_request(TOED_QUEUE_DER_CONTAINING_ENCODERS, nullptr, "Inner", nullptr))
        << "each queue keeps its own requests";
    EXPECT_EQ(toed_queue_length(TOED_QUEUE_BER_CONTAINING_ENCODERS), 2);

    EXPECT_TRUE(toed_queue_request(TOED_QUEUE_PER_CONTAINING_ENCODERS, nullptr, "Inner", "M.Holder"));
    EXPECT_FALSE(toed_queue_request(TOED_QUEUE_PER_CONTAINING_ENCODERS, nullptr, "Inner", "M.Holder"));
    EXPECT_TRUE(toed_queue_request(TOED_QUEUE_PER_CONTAINING_ENCODERS, nullptr, "Inner", "M.Other"));
    EXPECT_EQ(toed_queue_length(TOED_QUEUE_PER_CONTAINING_ENCODERS), 2);
    EXPECT_TRUE(toed_queue_has(TOED_QUEUE_PER_CONTAINING_ENCODERS, "Inner", nullptr))
        << "a lookup without qualifier";
    EXPECT_FALSE(toed_queue_has(TOED_QUEUE_PER_CONTAINING_ENCODERS, "Inner", "M.Third"));
    EXPECT_FALSE(toed_queue_has(TOED_QUEUE_PER_CONTAINING_DECODERS, "Inner", nullptr));
    toed_index_reset();
    EXPECT_EQ(toed_queue_length(TOED_QUEUE_PER_CONTAINING_ENCODERS), 0);
}

TEST(ToedCritbit, FindsEveryInsertedKeyAndKeepsTheInsertionOrder) {
    toed_type_index index;
    std::vector<gen_type> types(64);
    for (size_t i = 0; i < types.size(); ++i) {
        size_t at = (i * 37) % types.size(); // not in address order
        ASSERT_EQ(critbit_find(&index, &types[at]), nullptr);
        critbit_insert(&index, &types[at]);
    }
    for (const gen_type& type : types) {
        const toed_index_entry* entry = critbit_find(&index, &type);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->key, &type);
    }
    size_t position = 0;
    for (const toed_index_entry* e = index.first; e != nullptr; e = e->next, ++position)
        EXPECT_EQ(e->key, &types[(position * 37) % types.size()]);
    EXPECT_EQ(position, types.size());
}

} // namespace
