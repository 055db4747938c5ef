// tolvik: prints the TLV structure of BER, CER and DER encodings.
#include "tlvprint/tlv_run.h"

int main(int argc, char** argv) {
    return tlv_main(argc, argv);
}
