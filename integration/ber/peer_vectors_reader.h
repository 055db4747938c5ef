// The one reader of the peer vectors (../shared/vectors/peer_vectors.jsonl, encodings of an
// independent implementation) that the BER decoder tests share: one JSON object a line with
// string fields "rules", "type", "value", "hex" and either an inline "asn1" module text or an
// "asn1_files" array of module files of the corpus.
#pragma once

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Where the vectors lie: in the shared folder beside the corpus.
inline std::string peer_vectors_file() { return std::string(CORPUS_DIR) + "/../vectors/peer_vectors.jsonl"; }

// Appends the UTF-8 form of a code point (at most 10FFFF).
inline void peer_append_utf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// The four hexadecimal digits of a \u escape whose 'u' is at line[at]; false when they are
// not there.
inline bool peer_json_escape_code(const std::string& line, size_t at, uint32_t& code) {
    if (at + 4 >= line.size())
        return false;
    auto r = std::from_chars(line.data() + at + 1, line.data() + at + 5, code, 16);
    return r.ptr == line.data() + at + 5;
}

// Reads the JSON string that starts at line[at] (the opening quote) into `value`, resolving
// its escapes; `at` is left after the closing quote. False when no complete string is there.
inline bool peer_json_string_at(const std::string& line, size_t& at, std::string& value) {
    if (at >= line.size() || line[at] != '"')
        return false;
    value.clear();
    for (++at; at < line.size(); ++at) {
        char c = line[at];
        if (c == '"') {
            ++at;
            return true;
        }
        if (c != '\\' || at + 1 >= line.size()) {
            value += c;
            continue;
        }
        char e = line[++at];
        switch (e) {
        case 'n': value += '\n'; break;
        case 't': value += '\t'; break;
        case 'r': value += '\r'; break;
        case 'u': {
            uint32_t code = 0;
            if (!peer_json_escape_code(line, at, code))
                return false;
            at += 4;
            // A character beyond FFFF comes as a pair of escapes: the high surrogate, then
            // the low one.
            uint32_t low = 0;
            if (code >= 0xD800 && code <= 0xDBFF && at + 2 < line.size() && line[at + 1] == '\\' &&
                line[at + 2] == 'u' && peer_json_escape_code(line, at + 2, low) && low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                at += 6;
            }
            peer_append_utf8(value, code);
            break;
        }
        default: value += e; break;
        }
    }
    return false;
}

// The position just after `"key":` and any blanks, or npos when the key is absent.
inline size_t peer_json_value_at(const std::string& line, const std::string& key) {
    std::string marker = "\"" + key + "\":";
    size_t at = line.find(marker);
    if (at == std::string::npos)
        return at;
    at += marker.size();
    while (at < line.size() && line[at] == ' ')
        ++at;
    return at;
}

// The string value of `"key": "..."` in one JSON line; false when the key is absent or its
// value is no string.
inline bool json_string(const std::string& line, const std::string& key, std::string& value) {
    size_t at = peer_json_value_at(line, key);
    return at != std::string::npos && peer_json_string_at(line, at, value);
}

// One row of the vectors.
struct peer_row {
    int line = 0;   // 1-based line number in the file
    std::string rules, type, value, hex;
    std::string asn1;                       // inline module text, or empty
    std::vector<std::string> asn1_files;    // corpus module files, when no inline text
};

// The strings of the array `"key": [ "...", ... ]`; empty when absent.
inline std::vector<std::string> json_string_array(const std::string& line, const std::string& key) {
    std::vector<std::string> out;
    size_t at = peer_json_value_at(line, key);
    if (at == std::string::npos || at >= line.size() || line[at] != '[')
        return out;
    for (++at; at < line.size() && line[at] != ']';) {
        if (line[at] == ' ' || line[at] == ',') {
            ++at;
            continue;
        }
        std::string item;
        if (!peer_json_string_at(line, at, item))
            break;
        out.push_back(item);
    }
    return out;
}

// The rows of the vectors whose rules are among `rules` (e.g. {"ber", "der"}); false when the
// file cannot be read.
inline bool read_peer_rows(const std::vector<std::string>& rules, std::vector<peer_row>& rows) {
    std::ifstream in(peer_vectors_file());
    if (!in)
        return false;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        peer_row row;
        row.line = number;
        if (!json_string(line, "rules", row.rules))
            continue;
        bool wanted = false;
        for (const std::string& r : rules)
            wanted = wanted || r == row.rules;
        if (!wanted)
            continue;
        json_string(line, "type", row.type);
        json_string(line, "value", row.value);
        json_string(line, "hex", row.hex);
        json_string(line, "asn1", row.asn1);
        row.asn1_files = json_string_array(line, "asn1_files");
        rows.push_back(std::move(row));
    }
    return true;
}

// The module text of a row: its inline text, or its corpus files one after the other.
inline std::string peer_row_source(const peer_row& row) {
    if (!row.asn1.empty())
        return row.asn1;
    std::string text;
    for (const std::string& name : row.asn1_files) {
        std::ifstream in(std::string(CORPUS_DIR) + "/asn1/" + name);
        std::stringstream all;
        all << in.rdbuf();
        text += all.str();
        text += "\n";
    }
    return text;
}
