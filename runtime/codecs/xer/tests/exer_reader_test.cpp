// The E-XER decoder's XML reader: prolog, DOCTYPE and entities, references, CDATA, line ends,
// namespaces, marks and raw copies. Each document is read whole and also one octet per block.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "runtime/codecs/xer/exer_reader.h"
#include "runtime/core/tests/test_world.h"
#include "runtime/core/world.h"

namespace {

struct block_source {
    const std::string* doc;
    size_t pos = 0;
    size_t block = 0; // 0: the whole document in one block
};

const char* next_block(void* user, size_t* length) {
    auto* s = static_cast<block_source*>(user);
    if (s->pos >= s->doc->size())
        return nullptr;
    size_t n = s->block ? std::min(s->block, s->doc->size() - s->pos) : s->doc->size() - s->pos;
    const char* p = s->doc->data() + s->pos;
    s->pos += n;
    *length = n;
    return p;
}

std::string show_token(const exer_reader& r) {
    if (r.token.kind == EXER_TOKEN_CHAR)
        return std::string(r.token.bytes, r.token.length);
    const exer_tag& t = r.tag;
    std::string s = t.kind == EXER_TAG_END ? "</" : "<";
    s += t.name.text;
    if (t.kind != EXER_TAG_END && t.name.has_ns)
        s += "{" + t.name.ns + "}";
    for (const exer_attr& a : t.attrs) {
        s += " " + a.name.text;
        if (a.name.has_ns)
            s += "{" + a.name.ns + "}";
        s += "=" + a.value;
    }
    s += t.kind == EXER_TAG_EMPTY ? "/>" : ">";
    return s;
}

// Reads the document to its end: the tokens shown one after another, or "E" and the message's
// number (its first five characters) when reading fails.
std::string read_doc(const std::string& doc, size_t block = 0, uint32_t flags = 0) {
    TestWorld w;
    w->decodingFlags |= flags;
    block_source src{&doc, 0, block};
    exer_reader r;
    std::string out;
    int32_t code = w.call([&] {
        exer_reader_init(&r, w.get(), exer_input_ops{&src, next_block});
        exer_read_prolog(&r);
        out += show_token(r);
        while (exer_next_token(&r) != EXER_TOKEN_END)
            out += show_token(r);
    });
    if (code != 0)
        return "E" + w.message().substr(1, 5);
    return out;
}

struct reader_row {
    const char* what;
    std::string doc;
    std::string expected;
    uint32_t flags = 0;
};

std::string nested_entities(int levels) {
    std::string doc = "<!DOCTYPE a [<!ENTITY e0 \"x\">";
    for (int i = 1; i < levels; ++i)
        doc += "<!ENTITY e" + std::to_string(i) + " \"&e" + std::to_string(i - 1) + ";\">";
    doc += "]><a>&e" + std::to_string(levels - 1) + ";</a>";
    return doc;
}

const reader_row reader_rows[] = {
    {"plain", "<a>x</a>", "<a>x</a>"},
    {"whitespace and comment before the root", "  <!-- c --> <a/>", "<a/>"},
    {"declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", "<a/>"},
    {"whitespace before the declaration", " \n<?xml version='1.0'?><a/>", "<a/>"},
    {"lower-case encoding", "<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>", "<a/>"},
    {"us-ascii and standalone", "<?xml version=\"1.0\" encoding=\"US-ASCII\" standalone=\"yes\"?><a/>", "<a/>"},
    {"UTF-16 refused", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>", "E0282S"},
    {"UTF-16 read as UTF-8 when relaxed", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>", "<a/>", VYR_RELAXED},
    {"version with a space", "<?xml version=\"1 0\"?><a/>", "E0282S"},
    {"version abc", "<?xml version=\"abc\"?><a/>", "<a/>"},
    {"stylesheet instruction skipped", "<?xml-stylesheet href='s'?><a/>", "<a/>"},
    {"byte order mark", "\xEF\xBB\xBF<a/>", "<a/>"},
    {"bad byte order mark", "\xEF\xBB<a/>", "E0202S"},
    {"text before the root", "x<a/>", "E0202S"},
    {"end tag as root", "</a>", "E0150E"},
    {"CR LF and lone CR read as LF", "<a>1\r\n2\r3\n</a>", "<a>1\n2\n3\n</a>"},
    {"predefined and character references", "<a>&lt;&amp;&#65;&#x42;&quot;</a>", "<a><&AB\"</a>"},
    {"character reference to U+00E9", "<a>&#xE9;</a>", "<a>\xC3\xA9</a>"},
    {"empty entity reference", "<a>&;</a>", "E0192S"},
    {"character reference 0", "<a>&#0;</a>", "E0190S"},
    {"character reference without digits", "<a>&#;</a>", "E0190S"},
    {"character reference with a letter", "<a>&#1z;</a>", "E0189S"},
    {"character reference above U+10FFFF", "<a>&#x110000;</a>", "E0190S"},
    {"unknown entity", "<a>&e;</a>", "E0191S"},
    {"CDATA", "<a><![CDATA[<b>&]]]></a>", "<a><b>&]</a>"},
    {"CDATA not finished", "<a><![CDATA[x", "E0194S"},
    {"CDATA misspelt", "<a><![CDATX[x]]></a>", "E0195S"},
    {"comment and instruction in content", "<a>1<!--x-->2<?p q?>3</a>", "<a>123</a>"},
    {"bad comment", "<a><!-x--></a>", "E0170E"},
    {"control character", "<a>\x01</a>", "E0196S"},
    {"bad UTF-8", "<a>\xC3(</a>", "E0120S"},
    {"entity", "<!DOCTYPE a [<!ENTITY e \"v&#x41;\">]><a>&e;</a>", "<a>vA</a>"},
    {"entity declared twice takes the second", "<!DOCTYPE a [<!ENTITY e \"1\"><!ENTITY e \"2\">]><a>&e;</a>",
     "<a>2</a>"},
    {"entity holding an element", "<!DOCTYPE a [<!ENTITY e \"<b>x</b>\">]><a>&e;</a>", "<a><b>x</b></a>"},
    {"entity holding an unclosed element", "<!DOCTYPE a [<!ENTITY e \"<b>\">]><a>&e;</b></a>", "E0201S"},
    {"entity closing an outer element", "<!DOCTYPE a [<!ENTITY e \"</a>\">]><a>&e;", "E0201S"},
    {"entity in an attribute", "<!DOCTYPE a [<!ENTITY q \"x&quot;y\">]><a v='&q;'/>", "<a v=x\"y/>"},
    {"self-referencing entity", "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>", "E0197S"},
    {"eight entity levels", nested_entities(8), "<a>x</a>"},
    {"ninth entity level", nested_entities(9), "E0197S"},
    {"parameter entity", "<!DOCTYPE a [<!ENTITY % p \"x\">]><a/>", "E0198S"},
    {"parameter entity reference", "<!DOCTYPE a [%p;]><a/>", "E0198S"},
    {"SYSTEM entity", "<!DOCTYPE a [<!ENTITY e SYSTEM \"f\">]><a/>", "E0198S"},
    {"entity without whitespace after its name", "<!DOCTYPE a [<!ENTITY e\"x\">]><a/>", "E0200S"},
    {"two DOCTYPEs", "<!DOCTYPE a><!DOCTYPE a><a/>", "E0204S"},
    {"DOCTYPE with external identifiers", "<!DOCTYPE a PUBLIC \"p\" 's'><a/>", "<a/>"},
    {"ELEMENT, ATTLIST and NOTATION", "<!DOCTYPE a [<!ELEMENT a ANY><!ATTLIST a b CDATA #IMPLIED>"
                                      "<!NOTATION n SYSTEM \"x\"><!-- c --><?p?>]><a/>", "<a/>"},
    {"ATTLIST default holding >", "<!DOCTYPE a [<!ATTLIST a b CDATA \">x\">]><a/>", "E0203S"},
    {"bad NOTATION", "<!DOCTYPE a [<!NOTATION n FOO>]><a/>", "E0205S"},
    {"DOCTYPE name differs", "<!DOCTYPE b><a/>", "<a/>"},
    {"DOCTYPE name differs under strict rules", "<!DOCTYPE b><a/>", "E0331E", STRICT_ENCODING_DECODING_RULES},
    {"attribute values", "<a x='1\t2' y=\"&#10;\" z='\"'/>", "<a x=1 2 y=\n z=\"/>"},
    {"attribute without whitespace", "<a x='1'y='2'/>", "E0187E"},
    {"attribute without equal sign", "<a x '1'/>", "E0188E"},
    {"attribute with < in its value", "<a x='<'/>", "E0187E"},
    {"attribute with &; in its value", "<a x='&;'/>", "E0192S"},
    {"attribute with &#0;", "<a x='&#0;'/>", std::string("<a x=") + '\0' + "/>"},
    {"slash then space in a tag", "<a / >", "E0167E"},
    {"space after <", "<a>< b/></a>", "E0248S"},
    {"end tag not closed", "<a></a x>", "E0167E"},
    {"input ends in a tag", "<a", "E0081S"},
    {"default namespace", "<a xmlns='urn:a'><b/></a>", "<a{urn:a}><b{urn:a}/></a>"},
    {"xmlns='' undeclares the default namespace", "<a xmlns='urn:a'><b xmlns=''/></a>", "<a{urn:a}><b/></a>"},
    {"prefixed names, attributes without the default namespace",
     "<p:a xmlns:p='urn:p' xmlns='urn:d' p:x='1' y='2'/>", "<p:a{urn:p} p:x{urn:p}=1 y=2/>"},
    {"child shadows a prefix, the parent's comes back",
     "<p:a xmlns:p='urn:1'><p:b xmlns:p='urn:2'/><p:c/></p:a>", "<p:a{urn:1}><p:b{urn:2}/><p:c{urn:1}/></p:a>"},
    {"prefix declared twice", "<a xmlns:p='urn:1' xmlns:p='urn:2'/>", "E0212S"},
    {"default namespace declared twice", "<a xmlns='urn:1' xmlns='urn:2'/>", "E0213S"},
    {"empty value for a prefix", "<a xmlns:p=''/>", "E0231S"},
    {"undefined prefix", "<q:a/>", "E0193S"},
    {"prefix out of scope", "<a><b xmlns:q='urn:q'/><q:c/></a>", "E0193S"},
    {"xml prefix without declaration", "<a xml:lang='en'/>",
     "<a xml:lang{http://www.w3.org/XML/1998/namespace}=en/>"},
    {"xml prefix bound elsewhere", "<a xmlns:xml='urn:x'/>", "E0253S"},
    {"other prefix bound to the XML namespace", "<a xmlns:p='http://www.w3.org/XML/1998/namespace'/>", "E0253S"},
    {"namespace value with a character reference", "<a xmlns='urn&#58;a'/>", "<a{urn:a}/>"},
};

TEST(ExerReader, DocumentsReadWholeAndOneOctetAtATime) {
    for (const reader_row& row : reader_rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(read_doc(row.doc, 0, row.flags), row.expected);
        EXPECT_EQ(read_doc(row.doc, 1, row.flags), row.expected);
    }
}

// A long name in a message is cut, never copied whole.
TEST(ExerReader, LongErrorArgumentIsCut) {
    std::string name = "m" + std::string(200, 'n');
    std::string message = read_doc("<a>&" + name + ";</a>");
    EXPECT_EQ(message, "E0191S");
    TestWorld w;
    std::string doc = "<a>&" + name + ";</a>";
    block_source src{&doc};
    exer_reader r;
    int32_t code = w.call([&] {
        exer_reader_init(&r, w.get(), exer_input_ops{&src, next_block});
        exer_read_prolog(&r);
        while (exer_next_token(&r) != EXER_TOKEN_END) {
        }
    });
    ASSERT_NE(code, 0);
    std::string shown = w.message();
    EXPECT_NE(shown.find("'mnnn"), std::string::npos) << shown;
    EXPECT_EQ(shown.find(std::string(129, 'n')), std::string::npos) << shown;
}

TEST(ExerReader, ErrorsCarryTheLineAndPosition) {
    TestWorld w;
    std::string doc = "<a>\n  <b>&#0;</b></a>";
    block_source src{&doc};
    exer_reader r;
    int32_t code = w.call([&] {
        exer_reader_init(&r, w.get(), exer_input_ops{&src, next_block});
        exer_read_prolog(&r);
        while (exer_next_token(&r) != EXER_TOKEN_END) {
        }
    });
    ASSERT_NE(code, 0);
    EXPECT_NE(w.message().find(" at line 2 position "), std::string::npos) << w.message();
}

// Seven entities, each referring ten times to the one before, would expand to 10^7 copies:
// the expansion limit stops the document early.
TEST(ExerReader, ExponentialEntityExpansionIsRefused) {
    std::string doc = "<!DOCTYPE a [<!ENTITY e0 \"xxxxxxxxxx\">";
    for (int i = 1; i < 7; ++i) {
        doc += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            doc += "&e" + std::to_string(i - 1) + ";";
        doc += "\">";
    }
    doc += "]><a>&e6;</a>";
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(read_doc(doc), "E0197S");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

struct mark_reader {
    TestWorld w;
    std::string doc;
    block_source src;
    exer_reader r;
    explicit mark_reader(std::string d, size_t block) : doc(std::move(d)), src{&doc, 0, block} {
        exer_reader_init(&r, w.get(), exer_input_ops{&src, next_block});
    }
};

// Reads n tokens after the current one: each shown with its line and column.
std::string read_tokens(exer_reader* r, int n) {
    std::string out;
    for (int i = 0; i < n && exer_next_token(r) != EXER_TOKEN_END; ++i)
        out += show_token(*r) + "@" + std::to_string(r->token.line) + ":" + std::to_string(r->token.column) + " ";
    return out;
}

TEST(ExerReader, RestoringAMarkReReadsTheSameTokens) {
    const std::string doc = "<!DOCTYPE a [<!ENTITY e \"p\nq<c/>r\">]>\n<a>\n x&e;<b>y</b>z</a>";
    for (size_t block : {size_t(0), size_t(1)}) {
        for (int skip : {1, 3, 4, 6}) {
            SCOPED_TRACE("block " + std::to_string(block) + " skip " + std::to_string(skip));
            mark_reader m(doc, block);
            int32_t code = m.w.call([&] {
                exer_read_prolog(&m.r);
                read_tokens(&m.r, skip);
                exer_mark mark;
                exer_mark_save(&m.r, &mark);
                std::string before = show_token(m.r);
                std::string first = read_tokens(&m.r, 30);
                exer_mark_restore(&m.r, mark);
                EXPECT_EQ(show_token(m.r), before);
                EXPECT_EQ(read_tokens(&m.r, 30), first);
                EXPECT_FALSE(first.empty());
            });
            EXPECT_EQ(code, 0) << m.w.message();
        }
    }
}

TEST(ExerReader, TokensInsideEntityTextKeepTheirLines) {
    mark_reader m("<!DOCTYPE a [<!ENTITY e \"p\nq\">]><a>&e;</a>", 0);
    std::string tokens;
    int32_t code = m.w.call([&] {
        exer_read_prolog(&m.r);
        tokens = read_tokens(&m.r, 4);
    });
    ASSERT_EQ(code, 0) << m.w.message();
    EXPECT_EQ(tokens, "p@1:26 \n@1:27 q@2:1 </a>@2:12 ");
}

TEST(ExerReader, RawCopyOfAnElement) {
    struct row {
        std::string doc;
        std::string xml;
    } rows[] = {
        {"<a><b x='1'>t&amp;<c/></b></a>", "<b x=\"1\">t&amp;<c/></b>"},
        {"<!DOCTYPE a [<!ENTITY q '\"'>]><a>&q;<b v='&q;'/></a>", "&quot;<b v=\"&quot;\"/>"},
        {"<a><![CDATA[<]]></a>", "&lt;"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.doc);
        mark_reader m(c.doc, 1);
        std::string xml;
        int32_t code = m.w.call([&] {
            exer_read_prolog(&m.r);
            exer_copy_element_xml(&m.r, &xml);
            EXPECT_EQ(show_token(m.r), "</a>");
            EXPECT_EQ(exer_next_token(&m.r), EXER_TOKEN_END);
        });
        ASSERT_EQ(code, 0) << m.w.message();
        EXPECT_EQ(xml, c.xml);
    }
}

TEST(ExerReader, WhitespaceModes) {
    struct row {
        uint16_t mode;
        const char* chars;
    } rows[] = {
        {EXER_WSM_PRESERVE, " a\t\nb  "},
        {EXER_WSM_REPLACE, " a  b  "},
        {EXER_WSM_COLLAPSE, " a b "},
        {EXER_WSM_REMOVE, "ab"},
    };
    for (const row& c : rows) {
        mark_reader m("<a> a\t\nb  </a>", 0);
        std::string chars;
        int32_t code = m.w.call([&] {
            exer_read_prolog(&m.r);
            exer_set_ws_mode(&m.r, c.mode);
            while (exer_next_token(&m.r) == EXER_TOKEN_CHAR)
                chars += show_token(m.r);
        });
        ASSERT_EQ(code, 0) << m.w.message();
        EXPECT_EQ(chars, c.chars) << c.mode;
    }
}

TEST(ExerReader, PushedAttributeTextReadsLiteralWhitespaceAsSpaces) {
    mark_reader m("<a v='x&#10;y'/>", 0);
    std::string chars;
    int32_t code = m.w.call([&] {
        exer_read_prolog(&m.r);
        ASSERT_EQ(m.r.tag.attrs.size(), 1u);
        std::string value = m.r.tag.attrs[0].value;
        exer_push_input(&m.r, &value);
        while (exer_next_token(&m.r) == EXER_TOKEN_CHAR)
            chars += show_token(m.r);
        exer_pop_input(&m.r);
    });
    ASSERT_EQ(code, 0) << m.w.message();
    EXPECT_EQ(chars, "x\ny");
}

} // namespace
