// The XER and JSON rows of the peer vectors under the methods that jalvern -toed -xer and
// -json write (see peer_rows_harness.h): one Java program (TextPeerRows) encodes each value,
// compares the text with the row's as documents, decodes the row's text and encodes the
// result again.
#include "javagen/coders/tests/peer_rows_harness.h"

namespace {

TEST_F(PeerRowsTest, EveryXerAndJsonRowThatCompilesEncodesToItsTextAndRoundTrips) {
    run_peer_rows({"xer", "jer"},
                  {[](const peer_row& row) {
                       return std::vector<std::string>{"-toed", row.rules == "xer" ? "-xer" : "-json"};
                   },
                   [](const peer_row& row) {
                       return std::string(row.rules == "xer" ? "public void encode(XerCoder coder"
                                                             : "public void encode(JsonCoder coder");
                   },
                   "TextPeerRows", "XER/JSON"});
}

} // namespace
