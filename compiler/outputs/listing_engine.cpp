// The listing printer's output engine: segments, line breaking and indentation.
#include "compiler/outputs/listing_engine.h"

#include <cstring>
#include <string>
#include <vector>

#include "compiler/outputs/output_resets.h"

listing_state listing;

namespace {

constexpr uint32_t NAME_BUCKETS = 127;
std::vector<std::string> name_buckets[NAME_BUCKETS];

void write_bytes(const char* bytes, size_t count) {
    if (listing.stream != nullptr && count > 0) std::fwrite(bytes, 1, count, listing.stream);
}

// A line feed and the indentation of the current level: tabs of 8 columns, then blanks.
void write_line_start() {
    int columns = listing.level * 4;
    std::string text = "\n";
    text.append(size_t(columns / 8), '\t');
    text.append(size_t(columns % 8), ' ');
    write_bytes(text.data(), text.size());
}

} // namespace

void listing_putc(char character) {
    listing.segment[listing.length++] = character;
    ++listing.column;
    if (listing.length >= LISTING_SEGMENT_SIZE) {
        listing_flush();
        listing.overflow = true;
    }
}

void listing_puts(const char* text) {
    if (text == nullptr) return;
    if (std::strstr(text, "--<") != nullptr) listing.in_directive = true;
    if (std::strstr(text, ">--") != nullptr) listing.in_directive = false;
    for (const char* p = text; *p != '\0'; ++p)
        listing_putc(*p);
}

void listing_flush() {
    int length = listing.length;
    if (length == 0) return;
    bool overflow = listing.overflow;
    listing.overflow = false;
    listing.length = 0;
    // The column already counts the pending segment.
    int start_column = listing.column - length;
    if (listing.at_line_start || overflow) {
        write_bytes(listing.segment, size_t(length));
    } else {
        int with_blank = start_column + 1 + length;
        bool fits = !listing.forced_break &&
                    (with_blank < LISTING_LINE_LIMIT || length + listing.level * 4 + 4 >= LISTING_LINE_LIMIT);
        if (fits) {
            write_bytes(" ", 1);
            write_bytes(listing.segment, size_t(length));
            listing.column = with_blank;
        } else {
            write_line_start();
            bool comment = listing.comment_printing && listing.segment[0] != '-' &&
                           (length < 2 || listing.segment[1] != '-');
            write_bytes(comment ? "--  " : "    ", 4);
            write_bytes(listing.segment, size_t(length));
            listing.column = listing.level * 4 + 4 + length;
            listing.forced_break = false;
            listing.comment_printing = false;
            listing.at_line_start = false;
            return;
        }
    }
    listing.at_line_start = false;
    if (!listing.in_directive) listing.comment_printing = false;
}

void listing_newline() {
    listing_flush();
    write_line_start();
    listing.at_line_start = true;
    listing.column = listing.level * 4;
    listing.comment_printing = false;
}

void listing_pad_to(int column) {
    while (listing.column < column)
        listing_putc(' ');
    listing_flush();
}

void listing_pad_direct(int column) {
    while (listing.column < column) {
        write_bytes(" ", 1);
        ++listing.column;
    }
}

bool listing_line_empty() {
    return listing.at_line_start && listing.length == 0;
}

void listing_put_int(int32_t number) {
    if (number == INT32_MIN) {
        listing_puts("-");
        listing_puts("--NUMBER TOO SMALL--");
        return;
    }
    listing_puts(std::to_string(number).c_str());
}

void listing_put_cstring(const char* text) {
    if (text == nullptr) return;
    if (std::strstr(text, "--<") != nullptr) listing.in_directive = true;
    if (std::strstr(text, ">--") != nullptr) listing.in_directive = false;
    for (const char* p = text; *p != '\0'; ++p) {
        listing_putc(*p);
        if (*p == '"') listing_putc('"');
    }
}

void listing_raw(const char* text) {
    if (text != nullptr) write_bytes(text, std::strlen(text));
}

uint32_t listing_name_hash(const char* name) {
    uint32_t h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p)
        h = (uint32_t(*p) ^ ((h >> 22) ^ (h * 8))) & 0x1FFFFFFu;
    return h;
}

void listing_names_add(const char* name) {
    name_buckets[listing_name_hash(name) % NAME_BUCKETS].emplace_back(name);
}

int listing_names_count(const char* name) {
    int count = 0;
    for (const std::string& entry : name_buckets[listing_name_hash(name) % NAME_BUCKETS])
        if (entry == name) ++count;
    return count;
}

void listing_names_clear() {
    for (auto& bucket : name_buckets)
        bucket.clear();
}

void listing_reset() {
    FILE* keep = nullptr;
    listing = listing_state{};
    listing.stream = keep;
    listing.at_line_start = true;
    listing_names_clear();
}
