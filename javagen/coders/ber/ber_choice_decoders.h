// The BER decoders of CHOICE values (a switch over the tag that has been read) and of
// SET OF and SEQUENCE OF values (a loop up to the end of their contents).
#pragma once

struct toed_ctx;

void toed_ber_decode_choice(toed_ctx* ctx);
void toed_ber_decode_list(toed_ctx* ctx);
