// The BER and DER encoders of CHOICE values (a switch over the chosen alternative), of
// SET OF and SEQUENCE OF values (a backward loop over the elements; a DER SET OF through
// the sorting stream) and of open types and ANY (the stored encoding, written as it is).
#pragma once

struct toed_ctx;

void toed_ber_encode_choice(toed_ctx* ctx);
void toed_ber_encode_list(toed_ctx* ctx);
void toed_ber_encode_open_type(toed_ctx* ctx);
