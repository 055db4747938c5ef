// A chained hash table of C strings that gives each distinct string a stable key (its
// bucket and its sequence number) and tells whether a string was already present. The
// later phases make one table per list of names they check. The table never grows and
// does not copy the strings; its records come from the pooled heap.
//
// The 24-bit string hash is also used on its own to hash names.
#pragma once

#include <cstdint>

// One stored string.
struct strtab_node {
    strtab_node* next;  // the next entry of the same bucket chain
    const char* string; // the caller's string
    uint32_t bucket;    // index of the bucket that holds the entry
    uint32_t sequence;  // 1 for the first entry inserted into the table, 2 for the second ...
};

// The key of an entry, filled in for the caller.
struct strtab_key {
    uint32_t bucket;
    uint32_t sequence;
};

struct strtab {
    uint32_t count;        // entries inserted so far: also the last sequence number given
    uint32_t bucket_count; // fixed when the table is made
    strtab_node** buckets;
};

// An empty table of bucket_count buckets; a count of 0 is taken as 1, and a count whose
// bucket array would not fit a 32-bit size as the largest that does.
strtab* strtab_new(uint32_t bucket_count);

// Looks the string up (byte-wise equal up to the terminating NUL). When it is present,
// fills *key (when key is not null) with the entry's key and returns false; otherwise
// appends a new entry at the end of its bucket's chain with the next sequence number,
// fills *key and returns true. A null string is not stored: false, and *key is zero.
bool strtab_insert(strtab* table, const char* string, strtab_key* key);

// The entry with the key's sequence number in the key's bucket, or null.
strtab_node* strtab_find_by_key(const strtab* table, strtab_key key);

// Releases every entry, and each entry's string too when free_strings is set (the
// strings must then be pooled blocks), then the bucket array and the table.
void strtab_free(strtab* table, bool free_strings);

// The 24-bit reflected CRC (polynomial 0xAD85DD, register starting at 0xFFFFFF, result
// complemented) of the bytes of the string before its NUL.
uint32_t strtab_hash(const char* string);
