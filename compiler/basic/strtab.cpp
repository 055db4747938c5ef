// The string hash table and its 24-bit CRC.
#include "compiler/basic/strtab.h"

#include <array>
#include <cstring>

#include "compiler/basic/heap.h"

namespace {

constexpr uint32_t CRC24_POLYNOMIAL = 0xAD85DD; // reflected

// T[i]: i shifted right 8 times, the polynomial XOR-ed in whenever a 1 bit falls out.
constexpr std::array<uint32_t, 256> make_crc_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t v = i;
        for (int bit = 0; bit < 8; ++bit)
            v = (v & 1) ? (v >> 1) ^ CRC24_POLYNOMIAL : v >> 1;
        table[i] = v;
    }
    return table;
}

constexpr std::array<uint32_t, 256> crc_table = make_crc_table();
static_assert(crc_table[1] == 0xD6A776 && crc_table[128] == 0xAD85DD, "CRC-24 table");

} // namespace

uint32_t strtab_hash(const char* string) {
    uint32_t crc = 0xFFFFFF;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(string); p && *p; ++p)
        crc = (crc >> 8) ^ crc_table[(*p ^ crc) & 0xFF];
    return ~crc & 0xFFFFFF;
}

strtab* strtab_new(uint32_t bucket_count) {
    constexpr uint32_t most_buckets = UINT32_MAX / sizeof(strtab_node*); // the array's size fits 32 bits
    if (bucket_count == 0) bucket_count = 1;
    if (bucket_count > most_buckets) bucket_count = most_buckets;
    strtab* table = new_record<strtab>();
    table->bucket_count = bucket_count;
    table->buckets = static_cast<strtab_node**>(getmem(uint32_t(bucket_count * sizeof(strtab_node*))));
    return table;
}

bool strtab_insert(strtab* table, const char* string, strtab_key* key) {
    if (string == nullptr) {
        if (key) *key = strtab_key{0, 0};
        return false;
    }
    uint32_t bucket = strtab_hash(string) % table->bucket_count;
    strtab_node** link = &table->buckets[bucket];
    for (; *link; link = &(*link)->next) {
        if (std::strcmp((*link)->string, string) == 0) {
            if (key) *key = strtab_key{bucket, (*link)->sequence};
            return false;
        }
    }
    strtab_node* entry = new_record<strtab_node>();
    entry->string = string;
    entry->bucket = bucket;
    entry->sequence = ++table->count;
    *link = entry;
    if (key) *key = strtab_key{bucket, entry->sequence};
    return true;
}

strtab_node* strtab_find_by_key(const strtab* table, strtab_key key) {
    if (key.bucket >= table->bucket_count) return nullptr;
    for (strtab_node* entry = table->buckets[key.bucket]; entry; entry = entry->next)
        if (entry->sequence == key.sequence) return entry;
    return nullptr;
}

void strtab_free(strtab* table, bool free_strings) {
    if (!table) return;
    for (uint32_t i = 0; i < table->bucket_count; ++i) {
        strtab_node* entry = table->buckets[i];
        while (entry) {
            strtab_node* next = entry->next;
            if (free_strings) freemem(const_cast<char*>(entry->string));
            freemem(entry);
            entry = next;
        }
    }
    freemem(table->buckets);
    freemem(table);
}
