// JSON texts compared as parsed JSON: objects as unordered maps, numbers by value, strings after
// unescaping, white space between tokens ignored.
#pragma once

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "integration/ber/peer_vectors_reader.h"

// A parsed JSON value.
struct json_value {
    enum kind_t { none, null, boolean, number, string, array, object } kind = none;
    bool truth = false;
    double figure = 0;
    std::string text;
    std::vector<json_value> items;
    std::map<std::string, json_value> members;
    bool operator==(const json_value& o) const {
        return kind == o.kind && truth == o.truth && figure == o.figure && text == o.text && items == o.items &&
               members == o.members;
    }
};

// Parses the JSON value at `at` (white space around it skipped); kind `none` when the text is
// no JSON.
inline json_value parse_json(const std::string& s, size_t& at) {
    auto blank = [&] {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\r' || s[at] == '\t'))
            ++at;
    };
    json_value v;
    blank();
    if (at >= s.size())
        return v;
    char c = s[at];
    if (c == '{' || c == '[') {
        bool object = c == '{';
        ++at;
        blank();
        if (at < s.size() && s[at] == (object ? '}' : ']')) {
            ++at;
            v.kind = object ? json_value::object : json_value::array;
            return v;
        }
        for (;;) {
            std::string name;
            if (object) {
                blank();
                if (at >= s.size() || s[at] != '"' || !peer_json_string_at(s, at, name))
                    return json_value{};
                blank();
                if (at >= s.size() || s[at++] != ':')
                    return json_value{};
            }
            json_value item = parse_json(s, at);
            if (item.kind == json_value::none)
                return item;
            if (object)
                v.members[name] = item;
            else
                v.items.push_back(item);
            blank();
            if (at < s.size() && s[at] == ',') {
                ++at;
                continue;
            }
            if (at < s.size() && s[at] == (object ? '}' : ']')) {
                ++at;
                v.kind = object ? json_value::object : json_value::array;
                return v;
            }
            return json_value{};
        }
    }
    if (c == '"') {
        if (!peer_json_string_at(s, at, v.text))
            return json_value{};
        v.kind = json_value::string;
        return v;
    }
    for (const char* word : {"null", "true", "false"}) {
        if (s.compare(at, std::strlen(word), word) == 0) {
            at += std::strlen(word);
            v.kind = word[0] == 'n' ? json_value::null : json_value::boolean;
            v.truth = word[0] == 't';
            return v;
        }
    }
    char* end = nullptr;
    v.figure = std::strtod(s.c_str() + at, &end);
    if (end == s.c_str() + at)
        return json_value{};
    at = size_t(end - s.c_str());
    v.kind = json_value::number;
    return v;
}

inline json_value parse_whole(const std::string& s) {
    size_t at = 0;
    json_value v = parse_json(s, at);
    while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\r' || s[at] == '\t'))
        ++at;
    return at == s.size() ? v : json_value{};
}

