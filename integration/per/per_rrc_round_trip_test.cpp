// The LTE RRC messages of the shared benchmark folder (rrc_8_6_0.asn with one message a line in
// rrc_8_6_0.uper.msgs and rrc_8_6_0.per.msgs: the type's name, a space, the octets in hexadecimal),
// decoded and encoded again three times in one world: the first encode of a type works its facts
// out, the later ones take the encoder's short roads, and every encode must give the message's
// own octets, with the constraint check on. Skipped, saying so, when the folder is not beside
// the checkout.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "integration/per/per_fixture.h"

namespace {

const std::string bench_dir = std::string(CORPUS_DIR) + "/../bench";

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct rrc_message {
    std::string type;
    std::string hex;
};

std::vector<rrc_message> read_messages(const std::string& path) {
    std::vector<rrc_message> list;
    std::istringstream lines(file_text(path));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        rrc_message m;
        if (words >> m.type >> m.hex) list.push_back(m);
    }
    return list;
}

TEST(PerRrcRoundTrip, EveryMessageEncodesToItsOwnOctetsOnEveryRound) {
    const std::string module = file_text(bench_dir + "/rrc_8_6_0.asn");
    const std::vector<rrc_message> unaligned = read_messages(bench_dir + "/rrc_8_6_0.uper.msgs");
    const std::vector<rrc_message> aligned = read_messages(bench_dir + "/rrc_8_6_0.per.msgs");
    if (module.empty() || unaligned.empty() || aligned.empty())
        GTEST_SKIP() << "no RRC module or messages in " << bench_dir;
    // Each message type a PDU of its own (a type that another holds is none by itself).
    std::string directives;
    for (const auto* list : {&unaligned, &aligned})
        for (const rrc_message& m : *list)
            directives += "--<ASN1.PDU EUTRA-RRC-Definitions." + m.type + ">--\n";
    per_world w(directives + module, {}, "-root -per -uper");
    VyrGlobal* world = w.world();
    for (int round = 0; round < 3; ++round)
        for (int32_t rules : {VYR_PER_UNALIGNED, VYR_PER_ALIGNED})
            for (const rrc_message& m : rules == VYR_PER_UNALIGNED ? unaligned : aligned) {
                std::string type = m.type;
                int32_t pdu = w.pdu_of(type.c_str());
                for (char& c : type)
                    if (c == '-') c = '_';
                if (!pdu) pdu = w.pdu_of(type.c_str());
                ASSERT_NE(pdu, 0) << m.type;
                std::vector<unsigned char> octets = codec_hex_octets(m.hex.c_str());
                vyrSetEncodingRules(world, rules);
                vyrSetDecodingFlags(world, 0);
                vyrSetEncodingFlags(world, 0);
                VyrBuf input{int32_t(octets.size()), octets.data()};
                void* value = nullptr;
                int32_t number = pdu;
                ASSERT_EQ(vyrDecode(world, &number, &input, &value), 0) << m.type << ": " << vyrGetErrorMsg(world);
                VyrBuf output{0, nullptr};
                EXPECT_EQ(vyrEncode(world, pdu, value, &output), 0) << m.type << ": " << vyrGetErrorMsg(world);
                EXPECT_EQ(codec_hex_text(output.value, size_t(output.length)), codec_hex_text(octets))
                    << "round " << round << ", rules " << rules << ": " << m.type;
                vyrFreeBuf(world, output.value);
                VyrFreePDU(world, pdu, value);
            }
}

} // namespace
