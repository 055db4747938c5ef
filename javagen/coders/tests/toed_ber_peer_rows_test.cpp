// The BER and DER rows, the PER ALIGNED and UNALIGNED rows, and the OER rows, of the peer
// vectors under the methods that jalvern -toed writes (see peer_rows_harness.h): the octets
// of each value, and the row's octets decoded and encoded again.
#include "javagen/coders/tests/peer_rows_harness.h"

namespace {

TEST_F(PeerRowsTest, EveryBerRowThatCompilesEncodesToItsOctetsAndRoundTrips) {
    run_peer_rows({"ber", "der"}, {[](const peer_row&) { return std::vector<std::string>{"-toed", "-ber", "-der"}; },
                                   [](const peer_row&) { return std::string("public int encode(BerCoder coder"); },
                                   "PeerRows", "BER/DER"});
}

// "-per" writes the methods of both variants.
TEST_F(PeerRowsTest, EveryPerRowThatCompilesEncodesToItsOctetsAndRoundTrips) {
    run_peer_rows({"per", "uper"}, {[](const peer_row&) { return std::vector<std::string>{"-toed", "-per"}; },
                                    [](const peer_row&) { return std::string("public int encode(PerCoder coder"); },
                                    "PeerRows", "PER/UPER"});
}

// The rows are basic OER ("-oer").
TEST_F(PeerRowsTest, EveryOerRowThatCompilesEncodesToItsOctetsAndRoundTrips) {
    run_peer_rows({"oer"}, {[](const peer_row&) { return std::vector<std::string>{"-toed", "-oer"}; },
                            [](const peer_row&) { return std::string("public int encode(OerCoder coder"); },
                            "PeerRows", "OER"});
}

} // namespace
