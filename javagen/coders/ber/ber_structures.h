// The BER and DER encoders of SET and SEQUENCE values (written inline by the value writer).
#pragma once

struct toed_ctx;

// Writes the code of the context's SET or SEQUENCE value; the context's result becomes the
// level's "len" temporary (or "0" for a structure with nothing to encode).
void toed_ber_encode_structure(toed_ctx* ctx);
