// Values whose data the run-time keeps as marked objects of its memory manager (the OBJHANDLE
// directive), over tables compiled from testdata/values/ber_objhandle.asn: the control table
// marks the types; the BER decoder keeps their octets through the memory manager, in memory
// or, beyond its size limit, in a temporary file of its own, also across input blocks of a
// file; the encoder writes them back from there byte for byte (X.690 8.6, 8.7, and the stored
// encodings of open types and ANY); a handle that names no object and a file shorter than the
// value are refused.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "integration/ber/ber_structures_fixture.h"
#include "integration/common/codec_rows.h"
#include "runtime/codecs/json/json_family.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world_options.h"
#include "runtime/values/value_representation.h"

namespace {

struct objhandle_module {
    static constexpr const char* file = "ber_objhandle.asn";
    static constexpr const char* options = "-ber -der -cer -debug";
};
using BerObjHandle = ber_structures_suite<objhandle_module>;

bool exists(const std::string& name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0;
}

// A file of the given octets in $TMPDIR (or /tmp), named for the caller to remove.
std::string write_temp_file(const std::vector<unsigned char>& octets) {
    const char* directory = std::getenv("TMPDIR");
    std::string path = std::string(directory && *directory ? directory : "/tmp") + "/ber_objhandle_XXXXXX";
    int fd = mkstemp(path.data());
    EXPECT_GE(fd, 0);
    if (fd >= 0) {
        EXPECT_EQ(write(fd, octets.data(), octets.size()), ssize_t(octets.size()));
        close(fd);
    }
    return path;
}

// The temporary files of this process's memory managers in $TMPDIR (or /tmp).
int manager_files() {
    const char* directory = std::getenv("TMPDIR");
    std::string dir = directory && *directory ? directory : "/tmp";
    std::string prefix = "vyr" + std::to_string(getpid()) + "-";
    int count = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0) ++count;
        closedir(d);
    }
    return count;
}

std::vector<unsigned char> file_octets(const std::string& name) {
    std::vector<unsigned char> out;
    FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return out;
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(uint8_t(c));
    std::fclose(f);
    return out;
}

// The world of the suite's module with the helpers of these tests: decode and encode in one
// set of rules, the marked-object kind and octets of a data word.
struct handle_world {
    ber_structures& module;
    VyrGlobal* world;
    explicit handle_world(ber_structures& m) : module(m), world(m.world()) {
        vyrSetEncodingRules(world, VYR_BER);
        vyrSetEncodingFlags(world, DEFINITE);
        vyrSetDecodingFlags(world, 0);
        world->memoryManager->mm_set_size_limit(world, 0);
        world->vyrblock = 0;
    }
    ~handle_world() {
        world->memoryManager->mm_set_size_limit(world, 0);
        world->vyrblock = 0;
        vyrSetEncodingRules(world, VYR_BER);
    }

    int32_t decode(const char* type, VyrBuf input, void** value) {
        int32_t pdu = module.pdu(type);
        *value = nullptr;
        int32_t rc = vyrDecode(world, &pdu, &input, value);
        return rc;
    }
    int32_t decode(const char* type, const std::vector<unsigned char>& octets, void** value) {
        return decode(type, VyrBuf{int32_t(octets.size()), const_cast<unsigned char*>(octets.data())}, value);
    }
    // Encodes under `rules` (with the length-form flag); the octets, or empty on failure
    // (*rc receives the code).
    std::vector<unsigned char> encode(const char* type, void* value, int32_t rules, uint32_t flags, int32_t* rc) {
        vyrSetEncodingRules(world, rules);
        vyrSetEncodingFlags(world, flags);
        VyrBuf out{0, nullptr};
        *rc = vyrEncode(world, module.pdu(type), value, &out);
        std::vector<unsigned char> octets;
        if (*rc == 0) {
            octets.assign(out.value, out.value + out.length);
            vyrFreeBuf(world, out.value);
        }
        vyrSetEncodingRules(world, VYR_BER);
        return octets;
    }
    int32_t marked_kind(const void* data) {
        uint32_t saved = world->decodingFlags;
        world->decodingFlags |= SMART_POINTER;
        int32_t kind = vyrGetMarkedObjectKind(world, reinterpret_cast<intptr_t>(data));
        world->decodingFlags = saved;
        return kind;
    }
    std::string file_of(const void* data) {
        return static_cast<const char*>(vyrGetMarkedObject(world, reinterpret_cast<VyrHandle>(const_cast<void*>(data))));
    }
    // The octets of a data word: read from its file or from memory.
    std::vector<unsigned char> octets_of(const void* data, size_t n) {
        if (marked_kind(data) != 0) return file_octets(file_of(data));
        const auto* p = static_cast<const unsigned char*>(data);
        return std::vector<unsigned char>(p, p + n);
    }
    void free(const char* type, void* value) { VyrFreePDU(world, module.pdu(type), value); }
};

// The {length, data} of a component at `offset` in a SEQUENCE value of `type_name`.
struct length_and_data {
    uint64_t length;
    void* data;
};
length_and_data string_at(ber_structures& module, const char* sequence, uint32_t component, const void* value) {
    const control_table* table = module.table();
    const ct_type_entry* type = module.type_named(sequence);
    const ct_field_entry& field = table->field_table[type->first_index + component];
    const ct_type_entry& string = table->type_table[field.type_index];
    const auto* at = static_cast<const unsigned char*>(value) + field.offset;
    return {get_uint_sized(at, string.aux_word), load_pointer(at + string.optional_count)};
}
// The stored encoding of an open type or ANY component.
length_and_data stored_at(ber_structures& module, const char* sequence, uint32_t component, const void* value) {
    const control_table* table = module.table();
    const ct_type_entry* type = module.type_named(sequence);
    const ct_field_entry& field = table->field_table[type->first_index + component];
    const ct_type_entry& kept = table->type_table[field.type_index];
    const auto* at = static_cast<const unsigned char*>(value) + field.offset;
    if (kept.kind == K_ANY_POINTER)
        return {get_uint_sized(at, kept.aux_word), load_pointer(at + kept.optional_count)};
    open_type_parts parts{};
    read_open_type(&kept, at, &parts);
    return {uint64_t(parts.length), const_cast<unsigned char*>(parts.encoding)};
}

// Holder { a 5, b '0102030405'H, c '101'B } with explicit tags, definite lengths:
//   a [0] INTEGER 5      A0 03 02 01 05
//   b [1] OCTET STRING   A1 07 04 05 01 02 03 04 05
//   c [2] BIT STRING     A2 04 03 02 05 A0   (3 bits 101, 5 unused bits)
//   the SEQUENCE: 5 + 9 + 6 = 20 octets -> 30 14
constexpr const char* HOLDER = "30 14 A0 03 02 01 05 A1 07 04 05 01 02 03 04 05 A2 04 03 02 05 A0";
// The same under CER (X.690 9.1: every constructed level indefinite, primitive strings definite).
constexpr const char* HOLDER_CER =
    "30 80 A0 80 02 01 05 00 00 A1 80 04 05 01 02 03 04 05 00 00 A2 80 03 02 05 A0 00 00 00 00";

TEST_F(BerObjHandle, TheControlTableMarksTheTypesOfTheDirective) {
    for (const char* name : {"Blob", "Bits", "Text"})
        EXPECT_TRUE(module->type_named(name)->type_flags & TF_MARKED_OBJECTS) << name;
    EXPECT_FALSE(module->type_named("Plain")->type_flags & TF_MARKED_OBJECTS);
    const control_table* table = module->table();
    for (const char* sequence : {"Carrier", "Tagged", "Kept"}) {
        const ct_type_entry* type = module->type_named(sequence);
        const ct_type_entry& kept = table->type_table[table->field_table[type->first_index + 1].type_index];
        EXPECT_TRUE(kept.type_flags & TF_MARKED_OBJECTS) << sequence;
        EXPECT_EQ(kept.kind, sequence == std::string("Kept") ? uint32_t(K_ANY_POINTER) : uint32_t(K_OPEN_TYPE));
    }
}

// The compiler gives the directive to no type whose data the codecs convert: a BMPString or a
// UniversalString drops it with C0499W, an INTEGER (huge or not) or an OBJECT IDENTIFIER is
// refused with C0042E; so no table holds the marked-object flag on kinds 53, 54 or 62.
TEST(BerObjHandleDirective, NotOnConvertedData) {
    ctable_compilation wide("M DEFINITIONS ::= BEGIN W ::= BMPString --<OBJHANDLE>-- "
                            "U ::= UniversalString --<OBJHANDLE>-- END",
                            "-ber -debug");
    ASSERT_NE(wide.table, nullptr) << wide.messages;
    EXPECT_NE(wide.messages.find("C0499W"), std::string::npos) << wide.messages;
    for (const char* name : {"W", "U"})
        EXPECT_FALSE(wide.type_named(name)->type_flags & TF_MARKED_OBJECTS) << name;
    for (const char* text : {"M DEFINITIONS ::= BEGIN I ::= INTEGER --<HUGE | OBJHANDLE>-- END",
                             "M DEFINITIONS ::= BEGIN O ::= OBJECT IDENTIFIER --<OBJHANDLE>-- END"}) {
        ctable_compilation refused(text, "-ber -debug");
        EXPECT_NE(refused.messages.find("C0042E"), std::string::npos) << text << "\n" << refused.messages;
    }
}

// Within the memory manager's size limit (none by default) the kept octets stay in memory: the
// value holds a block of them, the unused bits of a bit string cleared, and encodes back to
// the same octets under BER, DER and CER.
TEST_F(BerObjHandle, StringsKeptInMemory) {
    handle_world w(*module);
    // The stored bit octet A7 has its 5 unused bits set: they are cleared (A0).
    std::vector<unsigned char> input =
        hex_octets("30 14 A0 03 02 01 05 A1 07 04 05 01 02 03 04 05 A2 04 03 02 05 A7");
    void* value = nullptr;
    ASSERT_EQ(w.decode("Holder", input, &value), 0) << vyrGetErrorMsg(w.world);
    EXPECT_EQ(vyrGetDecodedByteCount(w.world), 22);
    length_and_data b = string_at(*module, "Holder", 1, value);
    EXPECT_EQ(b.length, 5u);
    EXPECT_EQ(w.marked_kind(b.data), 0);
    EXPECT_EQ(w.octets_of(b.data, 5), hex_octets("01 02 03 04 05"));
    length_and_data c = string_at(*module, "Holder", 2, value);
    EXPECT_EQ(c.length, 3u);
    EXPECT_EQ(w.octets_of(c.data, 1), hex_octets("A0"));
    int32_t rc = 0;
    EXPECT_EQ(w.encode("Holder", value, VYR_BER, DEFINITE, &rc), hex_octets(HOLDER)) << rc;
    EXPECT_EQ(w.encode("Holder", value, VYR_DER, 0, &rc), hex_octets(HOLDER)) << rc;
    EXPECT_EQ(w.encode("Holder", value, VYR_CER, 0, &rc), hex_octets(HOLDER_CER)) << rc;
    w.free("Holder", value);
}

// Octets from hexadecimal text followed by `tail`.
std::vector<unsigned char> with_tail(const char* hex, const std::vector<unsigned char>& tail) {
    std::vector<unsigned char> out = hex_octets(hex);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}
std::vector<unsigned char> counting(size_t n, unsigned step) {
    std::vector<unsigned char> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = uint8_t(i * step + 1);
    return out;
}

// Beyond the size limit (200 here, which also bounds the value's memory) the memory manager
// keeps the octets in a temporary file of its own (mode 0600): the value holds its handle,
// the file holds the contents octets as received, the encoder copies them back (the last bit
// octet read and its unused bits cleared), and freeing the value deletes the files.
// Holder { a 5, b <300 octets>, c <1996 bits: 250 octets, 4 unused bits> }:
//   a  A0 03 02 01 05                                    5 octets
//   b  A1 82 01 30 | 04 82 01 2C <300>                 308 octets
//   c  A2 81 FE | 03 81 FB 04 <250, the last F0>       257 octets
//   the SEQUENCE: 570 octets -> 30 82 02 3A. Under CER every constructed level is indefinite.
TEST_F(BerObjHandle, StringsBeyondTheSizeLimitGoToATemporaryFile) {
    handle_world w(*module);
    std::vector<unsigned char> blob = counting(300, 7);
    std::vector<unsigned char> bits = counting(250, 3);
    bits.back() = 0xFF;                  // its 4 unused bits set in the input
    std::vector<unsigned char> input = with_tail("30 82 02 3A A0 03 02 01 05 A1 82 01 30 04 82 01 2C", blob);
    std::vector<unsigned char> c = with_tail("A2 81 FE 03 81 FB 04", bits);
    std::vector<unsigned char> expected = input;
    input.insert(input.end(), c.begin(), c.end());
    c.back() = 0xF0;
    expected.insert(expected.end(), c.begin(), c.end());
    std::vector<unsigned char> cer = with_tail("30 80 A0 80 02 01 05 00 00 A1 80 04 82 01 2C", blob);
    std::vector<unsigned char> cer_c = with_tail("00 00 A2 80 03 81 FB 04", bits);
    cer_c.back() = 0xF0;
    cer.insert(cer.end(), cer_c.begin(), cer_c.end());
    for (unsigned char octet : hex_octets("00 00 00 00")) cer.push_back(octet);

    w.world->memoryManager->mm_set_size_limit(w.world, 200);
    void* value = nullptr;
    ASSERT_EQ(w.decode("Holder", input, &value), 0) << vyrGetErrorMsg(w.world);
    EXPECT_EQ(vyrGetDecodedByteCount(w.world), 574);
    length_and_data b = string_at(*module, "Holder", 1, value);
    EXPECT_EQ(b.length, 300u);
    ASSERT_EQ(w.marked_kind(b.data), MARK_FILE);
    std::string blob_file = w.file_of(b.data);
    struct stat st;
    ASSERT_EQ(stat(blob_file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(file_octets(blob_file), blob);
    length_and_data kept_bits = string_at(*module, "Holder", 2, value);
    EXPECT_EQ(kept_bits.length, 1996u);
    ASSERT_EQ(w.marked_kind(kept_bits.data), MARK_FILE);
    std::string bits_file = w.file_of(kept_bits.data);
    EXPECT_EQ(file_octets(bits_file), bits);   // as received; the encoding clears the unused bits
    int32_t rc = 0;
    EXPECT_EQ(w.encode("Holder", value, VYR_BER, DEFINITE, &rc), expected) << rc;
    EXPECT_EQ(w.encode("Holder", value, VYR_DER, 0, &rc), expected) << rc;
    EXPECT_EQ(w.encode("Holder", value, VYR_CER, 0, &rc), cer) << rc;
    // Only the length is counted: the same 574 octets.
    vyrSetEncodingFlags(w.world, DEFINITE | DETERMINE_ENC_LENGTH);
    VyrBuf counted{0, nullptr};
    EXPECT_EQ(vyrEncode(w.world, module->pdu("Holder"), value, &counted), 0) << vyrGetErrorMsg(w.world);
    EXPECT_EQ(counted.length, 574);
    if (counted.value) vyrFreeBuf(w.world, counted.value);
    w.free("Holder", value);
    EXPECT_FALSE(exists(blob_file));
    EXPECT_FALSE(exists(bits_file));
}

// Decoded from a file, read in blocks of 4064 octets, a string of 9000 octets runs across three
// blocks under its save mark; in memory and in a temporary file alike it keeps every octet.
// Holder { a 5, b <9000 octets> }: b [1] holds 04 82 23 28 and the octets, 9004 octets ->
// A1 82 23 2C; the SEQUENCE 5 + 4 + 9004 = 9013 octets -> 30 82 23 35.
TEST_F(BerObjHandle, AStringAcrossInputBlocksOfAFile) {
    handle_world w(*module);
    std::vector<unsigned char> blob = counting(9000, 7);
    std::vector<unsigned char> input = with_tail("30 82 23 35 A0 03 02 01 05 A1 82 23 2C 04 82 23 28", blob);
    std::string path = write_temp_file(input);
    for (uint32_t limit : {0u, 4096u}) {
        SCOPED_TRACE(limit);
        w.world->memoryManager->mm_set_size_limit(w.world, limit);
        VyrHandle file = vyrMarkObject(w.world, MARK_FILE, path.data());
        ASSERT_GT(file, 0);
        void* value = nullptr;
        int32_t rc = w.decode("Holder", VyrBuf{0, reinterpret_cast<unsigned char*>(file)}, &value);
        vyrUnmarkObject(w.world, file);
        ASSERT_EQ(rc, 0) << vyrGetErrorMsg(w.world);
        EXPECT_EQ(vyrGetDecodedByteCount(w.world), int32_t(input.size()));
        length_and_data b = string_at(*module, "Holder", 1, value);
        EXPECT_EQ(b.length, 9000u);
        EXPECT_EQ(w.marked_kind(b.data), limit ? MARK_FILE : 0);
        EXPECT_EQ(w.octets_of(b.data, 9000), blob);
        EXPECT_EQ(w.encode("Holder", value, VYR_BER, DEFINITE, &rc), input) << rc;
        w.free("Holder", value);
    }
    std::remove(path.c_str());
}

// Open types and ANY with the directive keep their whole encoding through the memory manager,
// as the copying decoder keeps it: one complete element for an untagged open type or an
// indefinite explicit tag, the one element inside a definite one; they encode back unchanged
// (their explicit tags written around the kept element). In memory first; then, beyond a size
// limit of 150, in a temporary file, for an element of 203 octets: 04 81 C8 and 200 octets.
TEST_F(BerObjHandle, OpenTypesAndAnyKeptWhole) {
    struct row {
        const char* type;
        std::vector<unsigned char> input;
        std::vector<unsigned char> kept;
        std::vector<unsigned char> encoded;   // BER with definite lengths
    };
    auto same = [](const char* type, const char* input, const char* kept) {
        return row{type, hex_octets(input), hex_octets(kept), hex_octets(input)};
    };
    std::vector<row> in_memory = {
        // untagged: 30 09 | 02 01 01 | 02 01 05 (the open type) | 01 01 FF
        same("Carrier", "30 09 02 01 01 02 01 05 01 01 FF", "02 01 05"),
        // an indefinite element in its place, kept octet for octet with its end-of-contents
        same("Carrier", "30 0A 02 01 01 30 80 02 01 05 00 00", "30 80 02 01 05 00 00"),
        // [0] explicit, definite: the element inside it
        same("Tagged", "30 08 02 01 01 A0 03 02 01 05", "02 01 05"),
        // [0] explicit, indefinite: the element, not the tag's end-of-contents pair
        {"Tagged", hex_octets("30 80 02 01 01 A0 80 02 01 05 00 00 00 00"), hex_octets("02 01 05"),
         hex_octets("30 08 02 01 01 A0 03 02 01 05")},
        // ANY: the element 04 03 61 62 63
        same("Kept", "30 08 02 01 01 04 03 61 62 63", "04 03 61 62 63"),
    };
    std::vector<unsigned char> octets = counting(200, 5);
    std::vector<unsigned char> element = with_tail("04 81 C8", octets);
    // Carrier: 3 + 203 = 206 octets -> 30 81 CE; Tagged, [0] definite: A0 81 CB around the
    // element, 3 + 206 = 209 octets -> 30 81 D1.
    std::vector<unsigned char> tagged_end = with_tail("00 00 00 00", {});
    std::vector<unsigned char> tagged = with_tail("30 80 02 01 01 A0 80", element);
    tagged.insert(tagged.end(), tagged_end.begin(), tagged_end.end());
    std::vector<row> in_files = {
        {"Carrier", with_tail("30 81 CE 02 01 01", element), element, with_tail("30 81 CE 02 01 01", element)},
        {"Tagged", tagged, element, with_tail("30 81 D1 02 01 01 A0 81 CB", element)},
        {"Tagged", with_tail("30 81 D1 02 01 01 A0 81 CB", element), element,
         with_tail("30 81 D1 02 01 01 A0 81 CB", element)},
        {"Kept", with_tail("30 81 CE 02 01 01", element), element, with_tail("30 81 CE 02 01 01", element)},
    };
    handle_world w(*module);
    for (uint32_t limit : {0u, 150u}) {
        for (const row& r : limit ? in_files : in_memory) {
            SCOPED_TRACE(std::string(r.type) + " " + codec_hex_text(r.input).substr(0, 40) +
                         (limit ? " (file)" : " (memory)"));
            w.world->memoryManager->mm_set_size_limit(w.world, limit);
            void* value = nullptr;
            ASSERT_EQ(w.decode(r.type, r.input, &value), 0) << vyrGetErrorMsg(w.world);
            EXPECT_EQ(vyrGetDecodedByteCount(w.world), int32_t(r.input.size()));
            length_and_data kept = stored_at(*module, r.type, 1, value);
            EXPECT_EQ(kept.length, r.kept.size());
            EXPECT_EQ(w.marked_kind(kept.data), limit ? MARK_FILE : 0);
            std::string name = limit ? w.file_of(kept.data) : "";
            EXPECT_EQ(w.octets_of(kept.data, size_t(kept.length)), r.kept);
            int32_t rc = 0;
            EXPECT_EQ(w.encode(r.type, value, VYR_BER, DEFINITE, &rc), r.encoded) << rc;
            w.free(r.type, value);
            if (limit) {
                EXPECT_FALSE(exists(name));
            }
        }
    }
}

// The errors of values kept by handle: a constructed (segmented) string encoding is refused
// (row 153); an open type that is not one element fails as when copied (row 127), and the
// temporary file of the octets kept on the way is gone; a handle that names no marked object
// (row 306) and a marked file shorter than the value (a read error, row 295) are refused by
// the encoder instead of being read as memory; a string that CER would segment cannot come
// from a marked object (row 153).
TEST_F(BerObjHandle, Errors) {
    handle_world w(*module);
    void* value = nullptr;
    // b [1] as a constructed OCTET STRING of two segments.
    EXPECT_EQ(w.decode("Holder", hex_octets("30 12 A0 03 02 01 05 A1 0B 24 80 04 02 01 02 04 01 03 00 00"),
                       &value),
              102);
    EXPECT_NE(std::string(vyrGetErrorMsg(w.world)).find("0165S"), std::string::npos) << vyrGetErrorMsg(w.world);
    // [0] definite around two elements.
    EXPECT_EQ(w.decode("Tagged", hex_octets("30 0B 02 01 01 A0 06 02 01 05 02 01 06"), &value), 5);
    EXPECT_NE(std::string(vyrGetErrorMsg(w.world)).find("0059E"), std::string::npos) << vyrGetErrorMsg(w.world);
    // Input that ends inside a kept string of 300 octets, 250 of them given, beyond the size
    // limit: the temporary file begun for it is deleted.
    w.world->memoryManager->mm_set_size_limit(w.world, 200);
    int files = manager_files();
    EXPECT_EQ(w.decode("Holder", with_tail("30 82 01 39 A0 03 02 01 05 A1 82 01 30 04 82 01 2C", counting(250, 1)),
                       &value),
              4);
    EXPECT_EQ(manager_files(), files);
    w.world->memoryManager->mm_set_size_limit(w.world, 0);

    std::vector<unsigned char> input = hex_octets(HOLDER);
    ASSERT_EQ(w.decode("Holder", input, &value), 0) << vyrGetErrorMsg(w.world);
    const ct_type_entry* holder = module->type_named("Holder");
    const ct_field_entry& field = module->table()->field_table[holder->first_index + 1];
    const ct_type_entry& blob = module->table()->type_table[field.type_index];
    unsigned char* slot = static_cast<unsigned char*>(value) + field.offset + blob.optional_count;
    void* own = load_pointer(slot);
    int32_t rc = 0;
    // A handle that names no marked object.
    VyrHandle gone = vyrMarkObject(w.world, MARK_FILE, const_cast<char*>("gone.bin"));
    ASSERT_GT(gone, 0);
    vyrUnmarkObject(w.world, gone);
    store_pointer(slot, reinterpret_cast<void*>(gone));
    EXPECT_TRUE(w.encode("Holder", value, VYR_BER, DEFINITE, &rc).empty());
    EXPECT_EQ(rc, 139);
    EXPECT_NE(std::string(vyrGetErrorMsg(w.world)).find("0354S: Unknown marked object"), std::string::npos)
        << vyrGetErrorMsg(w.world);
    // A file of 3 octets for a value of 5.
    std::string path = write_temp_file(hex_octets("01 02 03"));
    VyrHandle shorter = vyrMarkObject(w.world, MARK_FILE, path.data());
    ASSERT_GT(shorter, 0);
    store_pointer(slot, reinterpret_cast<void*>(shorter));
    for (int32_t rules : {VYR_BER, VYR_CER}) {
        EXPECT_TRUE(w.encode("Holder", value, rules, rules == VYR_BER ? uint32_t(DEFINITE) : 0u, &rc).empty());
        EXPECT_EQ(rc, 137) << rules;
        EXPECT_NE(std::string(vyrGetErrorMsg(w.world)).find("0343S: Error reading from file"), std::string::npos)
            << vyrGetErrorMsg(w.world);
    }
    // The same file with the length of the value: it is written as it stands.
    std::string exact = write_temp_file(hex_octets("0A 0B 0C 0D 0E"));
    VyrHandle fits = vyrMarkObject(w.world, MARK_FILE, exact.data());
    store_pointer(slot, reinterpret_cast<void*>(fits));
    EXPECT_EQ(w.encode("Holder", value, VYR_BER, DEFINITE, &rc),
              hex_octets("30 14 A0 03 02 01 05 A1 07 04 05 0A 0B 0C 0D 0E A2 04 03 02 05 A0"))
        << rc;
    // CER would segment 1001 octets (X.690 9.2): not from a marked object.
    std::string long_path = write_temp_file(std::vector<unsigned char>(1001, 0x55));
    VyrHandle longer = vyrMarkObject(w.world, MARK_FILE, long_path.data());
    store_pointer(slot, reinterpret_cast<void*>(longer));
    const auto* at = static_cast<unsigned char*>(value) + field.offset;
    store_uint_sized(w.world, const_cast<unsigned char*>(at), blob.aux_word, 1001, 99);
    EXPECT_TRUE(w.encode("Holder", value, VYR_CER, 0, &rc).empty());
    EXPECT_EQ(rc, 102);
    EXPECT_EQ(w.encode("Holder", value, VYR_BER, DEFINITE, &rc).size(), 5u + 4 + 4 + 1001 + 6 + 4) << rc;
    store_uint_sized(w.world, const_cast<unsigned char*>(at), blob.aux_word, 5, 99);
    for (VyrHandle h : {shorter, fits, longer}) vyrUnmarkObject(w.world, h);
    store_pointer(slot, own);
    w.free("Holder", value);
    for (const std::string& name : {path, exact, long_path}) {
        EXPECT_TRUE(exists(name));   // the caller's files are not the manager's to delete
        std::remove(name.c_str());
    }
}

} // namespace

namespace {

// A component under DeferDecoding with the directive becomes the object-handle open type
// (kind 65) over its type's PDU, which its entry names: its complete encoding (the referenced type's own TLV, inside
// the component's explicit tag) is kept through the memory manager like any open type's, in
// memory and beyond the size limit in a file, and written back as it stands.
// Holder { id 1, later <Data: 04 81 C8 and 200 octets> }: the SEQUENCE 3 + 203 = 206 octets
// -> 30 81 CE. The decoder reads the header 04 81 C8 as the field's own and keeps it rebuilt
// in front of the contents.
TEST(BerObjHandleDeferred, KeptByHandle) {
    ber_structures module("Deferred DEFINITIONS ::= BEGIN\n"
                          "--<VYR.DeferDecoding Deferred.Holder.later>--\n"
                          "--<VYR.DeferDecoding Deferred.Nested.later>--\n"
                          "Data ::= OCTET STRING --<PDU>--\n"
                          "Rec ::= SEQUENCE { x INTEGER } --<PDU>--\n"
                          "Holder ::= SEQUENCE { id INTEGER, later Data --<OBJHANDLE>-- }\n"
                          "Nested ::= SEQUENCE { id INTEGER, later Rec --<OBJHANDLE>-- }\n"
                          "END\n",
                          "-ber -debug");
    ASSERT_TRUE(module.ready()) << module.messages();
    const control_table* table = module.table();
    const ct_type_entry* holder = module.type_named("Holder");
    auto& later = const_cast<ct_type_entry&>(table->type_table[table->field_table[holder->first_index + 1].type_index]);
    ASSERT_EQ(later.kind, uint32_t(K_OPEN_TYPE_HANDLE));
    ASSERT_TRUE(later.type_flags & TF_MARKED_OBJECTS);
    ASSERT_NE(module.pdu("Data"), 0);
    EXPECT_EQ(int32_t(later.first_index), module.pdu("Data"));
    handle_world w(module);
    std::vector<unsigned char> element = with_tail("04 81 C8", counting(200, 3));
    std::vector<unsigned char> input = with_tail("30 81 CE 02 01 01", element);
    for (uint32_t limit : {0u, 150u}) {
        SCOPED_TRACE(limit);
        w.world->memoryManager->mm_set_size_limit(w.world, limit);
        void* value = nullptr;
        ASSERT_EQ(w.decode("Holder", input, &value), 0) << vyrGetErrorMsg(w.world);
        length_and_data kept = stored_at(module, "Holder", 1, value);
        EXPECT_EQ(kept.length, element.size());
        EXPECT_EQ(w.marked_kind(kept.data), limit ? MARK_FILE : 0);
        EXPECT_EQ(w.octets_of(kept.data, size_t(kept.length)), element);
        int32_t rc = 0;
        EXPECT_EQ(w.encode("Holder", value, VYR_BER, DEFINITE, &rc), input) << rc;
        // Freeing the value leaves the encoding of the object-handle form alone under BER; its
        // holder releases it through the memory manager (a file is deleted with its mark).
        std::string name = limit ? w.file_of(kept.data) : "";
        w.free("Holder", value);
        w.world->memoryManager->mm_free_pointer(w.world, kept.data);
        if (limit) {
            EXPECT_FALSE(exists(name));
        }
    }
    // With the free walk told to free the encodings of the object-handle form (extended flag
    // 0x8, as the value interface's free sets it), the value takes its temporary file along.
    {
        w.world->memoryManager->mm_set_size_limit(w.world, 150);
        void* value = nullptr;
        ASSERT_EQ(w.decode("Holder", input, &value), 0) << vyrGetErrorMsg(w.world);
        length_and_data kept = stored_at(module, "Holder", 1, value);
        ASSERT_EQ(w.marked_kind(kept.data), MARK_FILE);
        std::string name = w.file_of(kept.data);
        ASSERT_TRUE(exists(name));
        uint32_t extended = vyrGetExtendedFlags(w.world);
        vyrSetExtendedFlags(w.world, extended | XF_FREE_OPEN_ENCODINGS);
        w.free("Holder", value);
        vyrSetExtendedFlags(w.world, extended);
        EXPECT_FALSE(exists(name));
        EXPECT_EQ(w.marked_kind(kept.data), 0);
        w.world->memoryManager->mm_set_size_limit(w.world, 0);
    }
    // An indefinite length of the field's own header: the header is rebuilt indefinite and the
    // end-of-contents pair that closes the contents is kept with them. The directive does not
    // apply to a SEQUENCE, so the deferred field is the plain deferred form (kind 64); the test
    // gives its entry marked-object storage to keep it by handle.
    // Nested { id 1, later Rec { x 5 } }: 30 80 | 02 01 01 | 30 80 02 01 05 00 00 | 00 00;
    // written back with a definite outer length: 3 + 7 octets -> 30 0A.
    {
        const ct_type_entry* nested = module.type_named("Nested");
        auto& deferred =
            const_cast<ct_type_entry&>(table->type_table[table->field_table[nested->first_index + 1].type_index]);
        ASSERT_EQ(deferred.kind, uint32_t(K_OPEN_TYPE_DEFERRED));
        ASSERT_NE(module.pdu("Rec"), 0);
        EXPECT_EQ(int32_t(deferred.first_index), module.pdu("Rec"));
        deferred.type_flags |= TF_MARKED_OBJECTS;
        void* value = nullptr;
        ASSERT_EQ(w.decode("Nested", hex_octets("30 80 02 01 01 30 80 02 01 05 00 00 00 00"), &value), 0)
            << vyrGetErrorMsg(w.world);
        EXPECT_EQ(vyrGetDecodedByteCount(w.world), 14);
        length_and_data kept = stored_at(module, "Nested", 1, value);
        EXPECT_EQ(w.marked_kind(kept.data), 0);
        EXPECT_EQ(w.octets_of(kept.data, size_t(kept.length)), hex_octets("30 80 02 01 05 00 00"));
        int32_t rc = 0;
        EXPECT_EQ(w.encode("Nested", value, VYR_BER, DEFINITE, &rc),
                  hex_octets("30 0A 02 01 01 30 80 02 01 05 00 00"))
            << rc;
        w.free("Nested", value);
    }
    // A value that names a caller's file whose encoding starts at a byte offset (2 here, after
    // two octets that are no part of it): written from the offset on, backward (definite
    // lengths) and forward (indefinite: 30 80 ... 00 00).
    w.world->memoryManager->mm_set_size_limit(w.world, 0);
    void* value = nullptr;
    ASSERT_EQ(w.decode("Holder", input, &value), 0) << vyrGetErrorMsg(w.world);
    const ct_field_entry& field = table->field_table[holder->first_index + 1];
    auto* record = reinterpret_cast<VyrObjectHandleOpenType*>(static_cast<unsigned char*>(value) + field.offset);
    void* own = record->record.encoded.value;
    std::string path = write_temp_file(with_tail("FF FF", element));
    VyrHandle file = vyrMarkObject(w.world, MARK_FILE, path.data());
    ASSERT_GT(file, 0);
    record->record.encoded.value = reinterpret_cast<unsigned char*>(file);
    record->byteOffset = 2;
    int32_t rc = 0;
    EXPECT_EQ(w.encode("Holder", value, VYR_BER, DEFINITE, &rc), input) << rc;
    std::vector<unsigned char> forward = with_tail("30 80 02 01 01", element);
    forward.push_back(0);
    forward.push_back(0);
    EXPECT_EQ(w.encode("Holder", value, VYR_BER, INDEFINITE, &rc), forward) << rc;
    record->record.encoded.value = static_cast<unsigned char*>(own);
    record->byteOffset = 0;
    vyrUnmarkObject(w.world, file);
    std::remove(path.c_str());
    w.free("Holder", value);
    w.world->memoryManager->mm_free_pointer(w.world, own);
}

// An OCTET STRING field under DeferDecoding received in the constructed form (X.690 8.7.3, as
// CER sends it: 24 80 | 04 02 AA BB | 00 00) keeps that element as received, its constructed
// bit included, both kept by handle (OBJHANDLE, kind 65) and copied (kind 64); the value is
// written back as it stands. Holder { id 1, later <24 80 04 02 AA BB 00 00> }: 3 + 8 = 11
// octets -> 30 0B with definite lengths.
TEST(BerObjHandleDeferred, AConstructedStringKeepsItsForm) {
    ber_structures module("Segmented DEFINITIONS ::= BEGIN\n"
                          "--<VYR.DeferDecoding Segmented.Holder.later>--\n"
                          "--<VYR.DeferDecoding Segmented.Plain.later>--\n"
                          "Data ::= OCTET STRING --<PDU>--\n"
                          "Holder ::= SEQUENCE { id INTEGER, later Data --<OBJHANDLE>-- }\n"
                          "Plain ::= SEQUENCE { id INTEGER, later Data }\n"
                          "END\n",
                          "-ber -debug");
    ASSERT_TRUE(module.ready()) << module.messages();
    handle_world w(module);
    const std::vector<unsigned char> element = hex_octets("24 80 04 02 AA BB 00 00");
    struct row {
        const char* type;
        const char* input;
    };
    for (const row& r : {row{"Holder", "30 80 02 01 01 24 80 04 02 AA BB 00 00 00 00"},
                         row{"Holder", "30 0B 02 01 01 24 80 04 02 AA BB 00 00"},
                         row{"Plain", "30 80 02 01 01 24 80 04 02 AA BB 00 00 00 00"},
                         row{"Plain", "30 0B 02 01 01 24 80 04 02 AA BB 00 00"}}) {
        SCOPED_TRACE(std::string(r.type) + " " + r.input);
        void* value = nullptr;
        ASSERT_EQ(w.decode(r.type, hex_octets(r.input), &value), 0) << vyrGetErrorMsg(w.world);
        length_and_data kept = stored_at(module, r.type, 1, value);
        EXPECT_EQ(w.marked_kind(kept.data), 0);
        EXPECT_EQ(w.octets_of(kept.data, size_t(kept.length)), element);
        int32_t rc = 0;
        EXPECT_EQ(w.encode(r.type, value, VYR_BER, DEFINITE, &rc), hex_octets("30 0B 02 01 01 24 80 04 02 AA BB 00 00"))
            << rc;
        w.free(r.type, value);
        if (std::string(r.type) == "Holder")
            w.world->memoryManager->mm_free_pointer(w.world, kept.data);
    }
}

} // namespace

namespace {

// An encode with positions of a Carrier whose open type is kept in a file (beyond a size limit
// of 150) under AUTOMATIC_ENCDEC: the encoder queues 0 for the stored octets it wrote, so the
// decode that builds the tree keeps the open type whole (by handle again) instead of looking
// for its type, and the open type's record covers its 203 octets from octet 6 on
// (30 81 CE | 02 01 01 | 04 81 C8 and 200 octets).
TEST_F(BerObjHandle, EncodedWithPositionsTheKeptOpenTypeIsKeptAgain) {
    handle_world w(*module);
    std::vector<unsigned char> element = with_tail("04 81 C8", counting(200, 9));
    std::vector<unsigned char> input = with_tail("30 81 CE 02 01 01", element);
    w.world->memoryManager->mm_set_size_limit(w.world, 150);
    void* value = nullptr;
    ASSERT_EQ(w.decode("Carrier", input, &value), 0) << vyrGetErrorMsg(w.world);
    ASSERT_EQ(w.marked_kind(stored_at(*module, "Carrier", 1, value).data), MARK_FILE);
    vyrSetEncodingFlags(w.world, DEFINITE | AUTOMATIC_ENCDEC);
    vyrSetDecodingFlags(w.world, AUTOMATIC_ENCDEC);
    VyrBuf out{0, nullptr};
    VyrPositionRecord* tree = nullptr;
    ASSERT_EQ(vyrEncodeWithPositions(w.world, module->pdu("Carrier"), value, &out, &tree), 0) << vyrGetErrorMsg(w.world);
    EXPECT_EQ(std::vector<unsigned char>(out.value, out.value + out.length), input);
    ASSERT_NE(tree, nullptr);
    const VyrPositionRecord* id = tree->firstChild;
    ASSERT_NE(id, nullptr);
    const VyrPositionRecord* val = id->next;
    ASSERT_NE(val, nullptr);
    EXPECT_EQ(id->start, 3u);
    EXPECT_EQ(val->start, 6u);
    EXPECT_EQ(val->length, 203u);
    vyrFreePositionTree(w.world, tree);
    vyrFreeBuf(w.world, out.value);
    vyrSetDecodingFlags(w.world, 0);
    w.free("Carrier", value);
}

} // namespace

namespace {

std::string& traced() {
    static std::string text;
    return text;
}
int collect_trace(VyrGlobal*, const char* text) {
    traced() += text;
    return int(std::string(text).size());
}

// The trace shows a value kept by handle as "<OBJECT HANDLE>", not its octets, when it is
// decoded and when it is encoded.
TEST_F(BerObjHandle, TheTraceNamesTheObjectHandle) {
    handle_world w(*module);
    std::vector<unsigned char> input = hex_octets(HOLDER);
    VyrPrintHook saved = w.world->printHook;
    w.world->printHook = collect_trace;
    traced().clear();
    vyrSetDecodingFlags(w.world, DEBUGPDU);
    void* value = nullptr;
    ASSERT_EQ(w.decode("Holder", input, &value), 0) << vyrGetErrorMsg(w.world);
    vyrSetDecodingFlags(w.world, 0);
    EXPECT_NE(traced().find("<OBJECT HANDLE>"), std::string::npos) << traced();
    EXPECT_EQ(traced().find("0x0102030405"), std::string::npos) << traced();
    // Encoded from a marked file of the same octets.
    const ct_type_entry* holder = module->type_named("Holder");
    const ct_field_entry& field = module->table()->field_table[holder->first_index + 1];
    const ct_type_entry& blob = module->table()->type_table[field.type_index];
    unsigned char* slot = static_cast<unsigned char*>(value) + field.offset + blob.optional_count;
    void* own = load_pointer(slot);
    std::string path = write_temp_file(hex_octets("01 02 03 04 05"));
    VyrHandle file = vyrMarkObject(w.world, MARK_FILE, path.data());
    store_pointer(slot, reinterpret_cast<void*>(file));
    traced().clear();
    int32_t rc = 0;
    EXPECT_EQ(w.encode("Holder", value, VYR_BER, DEFINITE | DEBUGPDU, &rc), input) << rc;
    EXPECT_NE(traced().find("<OBJECT HANDLE>"), std::string::npos) << traced();
    EXPECT_EQ(traced().find("0x0102030405"), std::string::npos) << traced();
    w.world->printHook = saved;
    store_pointer(slot, own);
    vyrUnmarkObject(w.world, file);
    std::remove(path.c_str());
    w.free("Holder", value);
}

} // namespace

namespace {

// A value that the BER decoder kept by handle, encoded under rules whose encoders read data as
// memory (PER, OER, JSON, E-XER): data in memory give the value's octets; a file kept beyond the size
// limit (and a handle that names nothing) is refused with
// row 306 ("0354S: Unknown marked object") instead of being read as an address.
// Holder { id 1, b 'ABCD'H }, BER 30 07 | 02 01 01 | 04 02 AB CD:
//   PER aligned and unaligned: no preamble; id: length 01, 01; b: length 02, AB CD
//   -> 01 01 02 AB CD (every field falls on an octet boundary, X.691 10.9, 12, 17)
//   OER and canonical OER: id: length 01, 01; b: length 02, AB CD -> 01 01 02 AB CD (X.696
//   10.4, 17)
//   JSON: {"id":1,"b":"ABCD"} (X.697 octet strings as hexadecimal text), laid out one member
//   a line
//   E-XER: <Holder><id>1</id><b>ABCD</b></Holder> (X.693 hexadecimal octets), after the
//   declaration, indented
TEST(BerObjHandleOtherRules, KeptDataEncodedUnderOtherRules) {
    // The codecs are registered before the world comes up.
    per_codec_register();
    oer_codec_register();
    json_codec_register();
    exer_codec_register();
    ber_structures module("CrossRules DEFINITIONS ::= BEGIN\n"
                          "Blob ::= OCTET STRING --<OBJHANDLE>--\n"
                          "Holder ::= SEQUENCE { id INTEGER, b Blob }\n"
                          "OPEN ::= CLASS { &id INTEGER UNIQUE, &Type } WITH SYNTAX { ID &id TYPE &Type }\n"
                          "Carrier ::= SEQUENCE { id INTEGER, val OPEN.&Type --<OBJHANDLE>-- }\n"
                          "END\n",
                          "-ber -per -uper -oer -coer -json -exer -debug");
    ASSERT_TRUE(module.ready()) << module.messages();
    handle_world w(module);
    struct rules_row {
        int32_t rules;
        std::string expected;
    };
    const std::vector<unsigned char> binary = hex_octets("01 01 02 AB CD");
    const std::string json = "{\n  \"id\":1,\n  \"b\":\"ABCD\"\n}\n";
    const std::vector<rules_row> rows = {
        {VYR_PER_ALIGNED, std::string(binary.begin(), binary.end())},
        {VYR_PER_UNALIGNED, std::string(binary.begin(), binary.end())},
        {VYR_OER, std::string(binary.begin(), binary.end())},
        {VYR_COER, std::string(binary.begin(), binary.end())},
        {VYR_JSON, json},
        {VYR_EXER, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Holder>\n  <id>1</id>\n  <b>ABCD</b>\n</Holder>"},
    };
    auto text_of = [](const std::vector<unsigned char>& v) { return std::string(v.begin(), v.end()); };

    void* value = nullptr;
    ASSERT_EQ(w.decode("Holder", hex_octets("30 07 02 01 01 04 02 AB CD"), &value), 0) << vyrGetErrorMsg(w.world);
    length_and_data kept = string_at(module, "Holder", 1, value);
    ASSERT_EQ(w.marked_kind(kept.data), 0);
    auto* record = static_cast<unsigned char*>(value) + module.table()->field_table[module.type_named("Holder")->first_index + 1].offset;
    const ct_type_entry& blob = module.table()->type_table[module.table()->field_table[module.type_named("Holder")->first_index + 1].type_index];
    unsigned char* own = static_cast<unsigned char*>(kept.data);
    for (const rules_row& r : rows) {
        SCOPED_TRACE(r.rules);
        int32_t rc = 0;
        // In memory.
        EXPECT_EQ(text_of(w.encode("Holder", value, r.rules, 0, &rc)), r.expected) << rc << vyrGetErrorMsg(w.world);
        // A handle that names no marked object any more.
        std::string path = write_temp_file(hex_octets("AB CD"));
        VyrHandle block = vyrMarkObject(w.world, MARK_FILE, path.data());
        ASSERT_GT(block, 0);
        vyrUnmarkObject(w.world, block);
        std::remove(path.c_str());
        store_pointer(record + blob.optional_count, reinterpret_cast<void*>(block));
        EXPECT_TRUE(w.encode("Holder", value, r.rules, 0, &rc).empty());
        EXPECT_NE(rc, 0);
        EXPECT_NE(std::string(vyrGetErrorMsg(w.world)).find("0354S"), std::string::npos) << vyrGetErrorMsg(w.world);
        store_pointer(record + blob.optional_count, own);
    }
    w.free("Holder", value);

    // Beyond the size limit the octets are kept in a file: refused under every one of the rules.
    std::vector<unsigned char> octets = counting(200, 3);
    w.world->memoryManager->mm_set_size_limit(w.world, 150);
    ASSERT_EQ(w.decode("Holder", with_tail("30 81 CE 02 01 01 04 81 C8", octets), &value), 0) << vyrGetErrorMsg(w.world);
    kept = string_at(module, "Holder", 1, value);
    ASSERT_EQ(w.marked_kind(kept.data), MARK_FILE);
    for (const rules_row& r : rows) {
        SCOPED_TRACE(r.rules);
        int32_t rc = 0;
        EXPECT_TRUE(w.encode("Holder", value, r.rules, 0, &rc).empty());
        EXPECT_NE(rc, 0);
        EXPECT_NE(std::string(vyrGetErrorMsg(w.world)).find("0354S"), std::string::npos) << vyrGetErrorMsg(w.world);
    }
    std::string name = w.file_of(kept.data);
    w.free("Holder", value);
    EXPECT_FALSE(exists(name));
    w.world->memoryManager->mm_set_size_limit(w.world, 0);

    // An open type kept by handle, written as its stored octets by PER and OER: Carrier { id 1,
    // val <02 01 05> }, BER 30 06 | 02 01 01 | 02 01 05; PER (X.691 11.2: a length, the octets)
    // and OER (X.696 30: the same) -> 01 01 | 03 02 01 05. Kept in a file (an element of 203
    // octets beyond a limit of 150) it is refused.
    const std::vector<rules_row> open_rows = {
        {VYR_PER_ALIGNED, text_of(hex_octets("01 01 03 02 01 05"))},
        {VYR_PER_UNALIGNED, text_of(hex_octets("01 01 03 02 01 05"))},
        {VYR_OER, text_of(hex_octets("01 01 03 02 01 05"))},
    };
    for (uint32_t limit : {0u, 150u}) {
        w.world->memoryManager->mm_set_size_limit(w.world, limit);
        std::vector<unsigned char> input =
            limit ? with_tail("30 81 CE 02 01 01 04 81 C8", counting(200, 5)) : hex_octets("30 06 02 01 01 02 01 05");
        ASSERT_EQ(w.decode("Carrier", input, &value), 0) << vyrGetErrorMsg(w.world);
        for (const rules_row& r : open_rows) {
            SCOPED_TRACE(std::to_string(r.rules) + (limit ? " (file)" : " (memory)"));
            int32_t rc = 0;
            std::string encoded = text_of(w.encode("Carrier", value, r.rules, 0, &rc));
            if (limit) {
                EXPECT_TRUE(encoded.empty());
                EXPECT_NE(std::string(vyrGetErrorMsg(w.world)).find("0354S"), std::string::npos) << vyrGetErrorMsg(w.world);
            } else {
                EXPECT_EQ(encoded, r.expected) << rc << vyrGetErrorMsg(w.world);
            }
        }
        w.free("Carrier", value);
    }
    w.world->memoryManager->mm_set_size_limit(w.world, 0);
}

} // namespace

namespace {

// An open type kept by handle whose key follows it: the decoder keeps the encoding (beyond the
// size limit in a temporary file), and once the key is read decodes it as the type the object
// names from the marked object; the file is released as a marked object when the call ends.
// The type's value is small beside its encoding (an unknown extension of 200 octets is skipped),
// so that it fits under the limit that sends the encoding to a file:
// Late { val <Small: 30 81 CE | 02 01 05 | 85 81 C8 and 200 octets>, id 1 }: 209 + 3 = 212
// octets -> 30 81 D4. Written back from the decoded value: 30 08 | 30 03 02 01 05 | 02 01 01.
TEST(BerObjHandleRelations, AnOpenTypeKeptByHandleIsDecodedAfterItsKey) {
    ber_structures module("Relations DEFINITIONS ::= BEGIN\n"
                          "OPEN ::= CLASS { &id INTEGER UNIQUE, &Type } WITH SYNTAX { ID &id TYPE &Type }\n"
                          "Small ::= SEQUENCE { a INTEGER, ... }\n"
                          "Objects OPEN ::= { { ID 1 TYPE Small } }\n"
                          "Late ::= SEQUENCE { val OPEN.&Type ({Objects}{@id}) --<OBJHANDLE>--, id OPEN.&id ({Objects}) }\n"
                          "END\n",
                          "-ber -debug -norelaySafe");
    ASSERT_TRUE(module.ready()) << module.messages();
    handle_world w(module);
    std::vector<unsigned char> input = with_tail("30 81 D4 30 81 CE 02 01 05 85 81 C8", counting(200, 11));
    input.insert(input.end(), {0x02, 0x01, 0x01});
    int files = manager_files();
    for (uint32_t limit : {0u, 150u}) {
        SCOPED_TRACE(limit);
        w.world->memoryManager->mm_set_size_limit(w.world, limit);
        vyrSetDecodingFlags(w.world, AUTOMATIC_ENCDEC);
        void* value = nullptr;
        ASSERT_EQ(w.decode("Late", input, &value), 0) << vyrGetErrorMsg(w.world);
        vyrSetDecodingFlags(w.world, 0);
        const control_table* table = module.table();
        const ct_field_entry& field = table->field_table[module.type_named("Late")->first_index];
        open_type_parts parts{};
        ASSERT_TRUE(read_open_type(&table->type_table[field.type_index], static_cast<unsigned char*>(value) + field.offset, &parts));
        EXPECT_EQ(parts.pdu, module.pdu("Small"));
        EXPECT_EQ(parts.length, 0);
        ASSERT_NE(parts.decoded, nullptr);
        // The temporary file of the kept encoding went when the call ended.
        EXPECT_EQ(manager_files(), files);
        int32_t rc = 0;
        EXPECT_EQ(w.encode("Late", value, VYR_BER, DEFINITE | AUTOMATIC_ENCDEC, &rc),
                  hex_octets("30 08 30 03 02 01 05 02 01 01"))
            << rc;
        w.free("Late", value);
    }
    w.world->memoryManager->mm_set_size_limit(w.world, 0);
}

} // namespace
