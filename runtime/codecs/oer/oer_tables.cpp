// The OER family's per-kind tables, one row per type kind 0-84, and its registration with the
// rule linking: the entries, the refusals that fill the unused slots of the linked tables and
// the two master tables from which a control table built for OER copies the functions of the
// kinds it uses. A kind without an OER encoder or decoder holds the refusal (row 2).
#include "runtime/codecs/common/codec_family.h"
#include "runtime/codecs/common/kind_table.h"
#include "runtime/codecs/oer/oer_codec.h"

namespace {

constexpr oer_enc_fn ENC_NONE = oer_enc_unsupported;
constexpr oer_dec_fn DEC_NONE = oer_dec_unsupported;

constexpr kind_table<oer_enc_fn> oer_encoders = {
    {
        /*  0 INTEGER            */ oer_enc_integer,
        /*  1 BIT STRING integer */ oer_enc_bit_mask,
        /*  2 BIT STRING octets  */ oer_enc_bit_mask,
        /*  3 BIT STRING pointer */ oer_enc_bit_string,
        /*  4 BIT STRING inline  */ oer_enc_bit_string,
        /*  5 NULL               */ oer_enc_null,
        /*  6 ENUMERATED         */ oer_enc_enumerated,
        /*  7 REAL binary        */ oer_enc_real,
        /*  8 BOOLEAN            */ oer_enc_boolean,
        /*  9 ANY inline         */ ENC_NONE,
        /* 10 ANY pointer        */ oer_enc_octet_string,
        /* 11 SET                */ oer_enc_sequence,
        /* 12 SEQUENCE           */ oer_enc_sequence,
        /* 13 CHOICE             */ oer_enc_choice,
        /* 14 SET OF inline      */ oer_enc_seq_of_inline,
        /* 15 SET OF linked      */ oer_enc_seq_of_chain,
        /* 16 SET OF array       */ oer_enc_seq_of_array,
        /* 17 SEQUENCE OF inline */ oer_enc_seq_of_inline,
        /* 18 SEQUENCE OF linked */ oer_enc_seq_of_chain,
        /* 19 SEQUENCE OF array  */ oer_enc_seq_of_array,
        /* 20 OCTET STRING ptr   */ oer_enc_octet_string,
        /* 21 OCTET STRING inline*/ oer_enc_octet_string,
        /* 22 characters fixed   */ oer_enc_char_array,
        /* 23 characters inline  */ oer_enc_char_string,
        /* 24 characters NUL     */ oer_enc_char_text,
        /* 25 characters pointer */ oer_enc_char_string,
        /* 26 OID arcs inline    */ oer_enc_oid_array,
        /* 27 OID arcs linked    */ oer_enc_oid_list,
        /* 28 OID arcs pointer   */ oer_enc_oid_array,
        /* 29 UTCTime record     */ oer_enc_utc_gen_time,
        /* 30 GeneralizedTime    */ oer_enc_utc_gen_time,
        ENC_NONE, ENC_NONE, ENC_NONE, ENC_NONE, ENC_NONE, ENC_NONE, ENC_NONE, ENC_NONE, // 31-38 segments
        ENC_NONE, ENC_NONE, ENC_NONE, ENC_NONE, ENC_NONE, ENC_NONE, ENC_NONE, ENC_NONE, // 39-46 segments
        /* 47 SET OF dlinked     */ oer_enc_seq_of_chain,
        /* 48 SEQUENCE OF dlinked*/ oer_enc_seq_of_chain,
        /* 49 CLASS              */ ENC_NONE,
        /* 50 type field         */ ENC_NONE,
        /* 51 open type          */ oer_enc_open_type,
        /* 52 class field        */ ENC_NONE,
        /* 53 BMPString          */ oer_enc_wide_string,
        /* 54 UniversalString    */ oer_enc_wide_string,
        /* 55 INTEGER unsigned   */ oer_enc_integer,
        /* 56 EMBEDDED PDV       */ oer_enc_sequence,
        /* 57 CHARACTER STRING   */ oer_enc_sequence,
        /* 58 ENUMERATED unsigned*/ oer_enc_enumerated,
        /* 59 REAL decimal text  */ oer_enc_real_text,
        /* 60 REAL mixed         */ oer_enc_real_mixed,
        /* 61                    */ ENC_NONE,
        /* 62 INTEGER huge       */ oer_enc_huge_integer,
        /* 63 OID contents       */ oer_enc_encoded_oid,
        /* 64 open type deferred */ ENC_NONE,
        /* 65 open type handle   */ ENC_NONE,
        /* 66, 67                */ ENC_NONE, ENC_NONE,
        /* 68 OCTET STRING fixed */ oer_enc_fixed_octets,
        /* 69-73                 */ ENC_NONE, ENC_NONE, ENC_NONE, ENC_NONE, ENC_NONE,
        /* 74 RELATIVE-OID       */ oer_enc_encoded_oid,
        /* 75 contents constraint*/ oer_enc_contents,
        /* 76 SET OF list        */ oer_enc_seq_of_chain,
        /* 77 SEQUENCE OF list   */ oer_enc_seq_of_chain,
        /* 78 TIME               */ oer_enc_time_kind,
        /* 79-84                 */ ENC_NONE, ENC_NONE, ENC_NONE, ENC_NONE, ENC_NONE, ENC_NONE,
    },
    ENC_NONE,
};

constexpr kind_table<oer_dec_fn> oer_decoders = {
    {
        /*  0 INTEGER            */ oer_dec_integer,
        /*  1 BIT STRING integer */ oer_dec_bit_mask,
        /*  2 BIT STRING octets  */ oer_dec_bit_mask,
        /*  3 BIT STRING pointer */ oer_dec_bit_string,
        /*  4 BIT STRING inline  */ oer_dec_bit_string,
        /*  5 NULL               */ oer_dec_null,
        /*  6 ENUMERATED         */ oer_dec_enumerated,
        /*  7 REAL binary        */ oer_dec_real,
        /*  8 BOOLEAN            */ oer_dec_boolean,
        /*  9 ANY inline         */ DEC_NONE,
        /* 10 ANY pointer        */ oer_dec_octet_string,
        /* 11 SET                */ oer_dec_sequence,
        /* 12 SEQUENCE           */ oer_dec_sequence,
        /* 13 CHOICE             */ oer_dec_choice,
        /* 14 SET OF inline      */ oer_dec_seq_of_inline,
        /* 15 SET OF linked      */ oer_dec_seq_of_chain,
        /* 16 SET OF array       */ oer_dec_seq_of_array,
        /* 17 SEQUENCE OF inline */ oer_dec_seq_of_inline,
        /* 18 SEQUENCE OF linked */ oer_dec_seq_of_chain,
        /* 19 SEQUENCE OF array  */ oer_dec_seq_of_array,
        /* 20 OCTET STRING ptr   */ oer_dec_octet_string,
        /* 21 OCTET STRING inline*/ oer_dec_octet_string,
        /* 22 characters fixed   */ oer_dec_char_array,
        /* 23 characters inline  */ oer_dec_char_string,
        /* 24 characters NUL     */ oer_dec_char_string,
        /* 25 characters pointer */ oer_dec_char_string_ptr,
        /* 26 OID arcs inline    */ oer_dec_oid_inline,
        /* 27 OID arcs linked    */ oer_dec_oid_list,
        /* 28 OID arcs pointer   */ oer_dec_oid_array,
        /* 29 UTCTime record     */ oer_dec_utc_gen_time,
        /* 30 GeneralizedTime    */ oer_dec_utc_gen_time,
        DEC_NONE, DEC_NONE, DEC_NONE, DEC_NONE, DEC_NONE, DEC_NONE, DEC_NONE, DEC_NONE, // 31-38 segments
        DEC_NONE, DEC_NONE, DEC_NONE, DEC_NONE, DEC_NONE, DEC_NONE, DEC_NONE, DEC_NONE, // 39-46 segments
        /* 47 SET OF dlinked     */ oer_dec_seq_of_chain,
        /* 48 SEQUENCE OF dlinked*/ oer_dec_seq_of_chain,
        /* 49 CLASS              */ DEC_NONE,
        /* 50 type field         */ DEC_NONE,
        /* 51 open type          */ oer_dec_open_type,
        /* 52 class field        */ DEC_NONE,
        /* 53 BMPString          */ oer_dec_wide_string,
        /* 54 UniversalString    */ oer_dec_wide_string,
        /* 55 INTEGER unsigned   */ oer_dec_integer,
        /* 56 EMBEDDED PDV       */ oer_dec_sequence,
        /* 57 CHARACTER STRING   */ oer_dec_sequence,
        /* 58 ENUMERATED unsigned*/ oer_dec_enumerated,
        /* 59 REAL decimal text  */ oer_dec_real_text,
        /* 60 REAL mixed         */ oer_dec_real_mixed,
        /* 61                    */ DEC_NONE,
        /* 62 INTEGER huge       */ oer_dec_huge_integer,
        /* 63 OID contents       */ oer_dec_encoded_oid,
        /* 64 open type deferred */ DEC_NONE,
        /* 65 open type handle   */ DEC_NONE,
        /* 66, 67                */ DEC_NONE, DEC_NONE,
        /* 68 OCTET STRING fixed */ oer_dec_fixed_octets,
        /* 69-73                 */ DEC_NONE, DEC_NONE, DEC_NONE, DEC_NONE, DEC_NONE,
        /* 74 RELATIVE-OID       */ oer_dec_encoded_oid,
        /* 75 contents constraint*/ oer_dec_contents,
        /* 76 SET OF list        */ oer_dec_seq_of_chain,
        /* 77 SEQUENCE OF list   */ oer_dec_seq_of_chain,
        /* 78 TIME               */ oer_dec_time_kind,
        /* 79-83                 */ DEC_NONE, DEC_NONE, DEC_NONE, DEC_NONE, DEC_NONE,
        /* 84 skipped values     */ oer_skip_value,
    },
    DEC_NONE,
};


const codec_family_table oer_master_tables[] = {
    master_kind_table(MASTER_OER_ENC, oer_encoders),
    master_kind_table(MASTER_OER_DEC, oer_decoders),
};

const codec_family oer_family{
    CODEC_OER,
    {oer_encode, oer_decode, codec_word(ENC_NONE), codec_word(DEC_NONE), nullptr},
    oer_master_tables,
    sizeof oer_master_tables / sizeof oer_master_tables[0],
    nullptr,
};

// Process-wide registration at start-up of every program that links the OER codec.
struct Registration {
    Registration() { oer_codec_register(); }
} registration;

} // namespace

void oer_codec_register() {
    register_codec_family(oer_family);
}

// Checked by the tests rather than by a static assertion: with the sanitizers on, the compiler
// does not fold comparisons of external functions with null into constants.
bool oer_tables_complete() {
    return kind_table_complete(oer_encoders) && kind_table_complete(oer_decoders);
}
