// Messages of the multi-module specifications of the corpus (CORPUS_DIR/sets), written by hand
// from X.691 and decoded under PER with their open types resolved through the component
// relations, over the table that the set's files compiled together give. Without the folder
// the test is skipped.
//
// The M2 application protocol, ALIGNED (3GPP style: a message is a SEQUENCE of protocol-IE
// containers whose values are open types tied to their ids; the procedures are information
// objects in the last module, the messages and IE types in modules it imports):
//   M2AP-PDU: extension bit 0, initiatingMessage 00 (three root alternatives: 2 bits).
//   InitiatingMessage: procedureCode id-sessionStop 1 (INTEGER (0..255), one aligned octet),
//   criticality reject 00, value: an aligned length and the encoding of SessionStopRequest.
//   SessionStopRequest: extension bit 0, the IE count 2 in 16 aligned bits (SIZE
//   (0..maxProtocolIEs = 65535)); each IE: id (16 aligned bits), criticality (2 bits), value
//   (an aligned length and the IE's encoding):
//     id-MCE-MBMS-M2AP-ID 0, reject, MCE-MBMS-M2AP-ID 5 (INTEGER (0..16777215): the octet
//       count less 1 in 2 bits, then 05): 00 00 | 00 | 02 00 05;
//     id-ENB-MBMS-M2AP-ID 1, reject, ENB-MBMS-M2AP-ID 7 (INTEGER (0..65535)): 00 01 | 00 |
//       02 00 07.
//   SessionStopRequest = 00 00 02 00 00 00 02 00 05 00 01 00 02 00 07 (15 octets);
//   M2AP-PDU = 00 01 00 0F, then those.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "compiler/parse/tests/test_input_files.h"
#include "integration/per/per_fixture.h"

namespace {

namespace fs = std::filesystem;

// The quoted paths of the folder's ".asn" files, sorted, joined by blanks.
std::string set_files(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".asn") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    std::string text;
    for (const std::string& file : files)
        text += " \"" + file + "\"";
    return text;
}

TEST(PerCorpusSets, AnM2apSessionStopDecodesWithItsProcedureAndItsIEs) {
    fs::path folder = corpus_directory().parent_path() / "sets" / "3gpp_m2ap_36443";
    if (!fs::is_directory(folder)) GTEST_SKIP() << "the corpus set " << folder.string() << " is not present";
    for (const char* mode : {"-relaxedMode", "-norelaxedMode"}) {
        SCOPED_TRACE(mode);
        per_world w(ctable_compilation::command_text_tag{}, std::string("-per ") + mode + set_files(folder));
        ASSERT_NE(w.world()->controlTable, nullptr) << w.messages();
        per_result r = w.decode("M2AP-PDU", "00 01 00 0F 00 00 02 00 00 00 02 00 05 00 01 00 02 00 07",
                                VYR_PER_ALIGNED, AUTOMATIC_ENCDEC);
        ASSERT_EQ(r.rc, 0) << r.message;
        EXPECT_EQ(r.consumed, 19);
        EXPECT_EQ(r.value, "initiatingMessage : { procedureCode 1, criticality reject, value SessionStopRequest : "
                           "{ protocolIEs { { id 0, criticality reject, value MCE-MBMS-M2AP-ID : 5 }, "
                           "{ id 1, criticality reject, value ENB-MBMS-M2AP-ID : 7 } } } }");
    }
}

// ETSI's MAPEM over ISO's DSRC, whose regional extensions come from a module REGION that the
// set does not hold: relaxed mode takes its object sets as empty extensible sets, so MapData
// stays and a regional extension keeps its octets. UNALIGNED:
//   header ItsPduHeader: protocolVersion 2 (INTEGER (0..255): 8 bits), messageID map 5 (8
//   bits), stationID 1 (INTEGER (0..4294967295): 32 bits): 02 05 00 00 00 01.
//   map MapData: extension bit 0, the presence bits of its 8 optional components 00000001
//   (regional only), msgIssueRevision 3 (INTEGER (0..127): 0000011), regional: the count
//   less 1 in 2 bits (SIZE (1..4)) 00, then RegionalExtension { regionId 1 (8 bits),
//   regExtValue '00'H (an open type: the length 00000001 and the octet) }: 42 bits.
//   90 bits in all, completed to 12 octets: 02 05 00 00 00 01 00 83 00 40 40 00.
TEST(PerCorpusSets, AMapemDecodesWithItsRegionalExtensionKept) {
    fs::path folder = corpus_directory().parent_path() / "sets" / "etsi_mapem_2_1_1";
    if (!fs::is_directory(folder)) GTEST_SKIP() << "the corpus set " << folder.string() << " is not present";
    per_world w(ctable_compilation::command_text_tag{}, "-uper -relaxedMode" + set_files(folder));
    ASSERT_NE(w.world()->controlTable, nullptr) << w.messages();
    per_result r = w.decode("MAPEM", "02 05 00 00 00 01 00 83 00 40 40 00", VYR_PER_UNALIGNED, AUTOMATIC_ENCDEC);
    ASSERT_EQ(r.rc, 0) << r.message;
    EXPECT_EQ(r.consumed, 12);
    EXPECT_EQ(r.value, "{ header { protocolVersion 2, messageID map, stationID 1 }, map { msgIssueRevision 3, "
                       "regional { { regionId 1, regExtValue '00'H } } } }");
}

} // namespace
