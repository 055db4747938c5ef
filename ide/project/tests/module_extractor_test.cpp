// The ASN.1 module extractor: tag mode and module mode, the module-header check, whole-word
// "END", its three failures, the removal of cross-reference field remains, and comments that
// reach back to the start of the text.
#include <gtest/gtest.h>

#include "ide/project/module_extractor.h"

namespace {

struct Outcome {
    bool ok;
    QByteArray output;
    QString error;
};

Outcome run(const QByteArray& text, const QString& start = QString(), const QString& stop = QString()) {
    Asn1ModuleExtractor extractor(text);
    if (!start.isEmpty()) {
        extractor.setTags(start, stop);
    }
    Outcome outcome{false, {}, {}};
    outcome.ok = extractor.extract(outcome.output, outcome.error);
    return outcome;
}

const char kModule[] = "M DEFINITIONS ::= BEGIN T ::= INTEGER END";

TEST(ModuleExtractor, ExtractsModulesAndTaggedText) {
    struct Case {
        const char* what;
        QByteArray text;
        QByteArray expected;
    };
    const QList<Case> cases = {
        {"tags anywhere select tag mode, the modules outside are dropped",
         QByteArray("Intro\nA DEFINITIONS ::= BEGIN END\n-- ASN1START\nT ::= INTEGER\n-- ASN1STOP\nB DEFINITIONS ::= BEGIN END"),
         "\nT ::= INTEGER\n"},
        {"two tagged parts", "-- ASN1START\nA ::= INTEGER\n-- ASN1STOP\ntext\n-- ASN1START\nB ::= BOOLEAN\n-- ASN1STOP\n",
         "\nA ::= INTEGER\n\nB ::= BOOLEAN\n"},
        {"a tag without dashes is no tag: the module is taken",
         "ASN1START\nM DEFINITIONS ::= BEGIN END\nASN1STOP", "M DEFINITIONS ::= BEGIN END\n\n\n"},
        {"identifier and tagging header, through END and three line feeds",
         "Prose.\nMy-Module { iso 1 2 } DEFINITIONS AUTOMATIC TAGS ::= BEGIN\nT ::= INTEGER\nEND\nMore prose.",
         "My-Module { iso 1 2 } DEFINITIONS AUTOMATIC TAGS ::= BEGIN\nT ::= INTEGER\nEND\n\n\n"},
        {"a name at the first byte", kModule, QByteArray(kModule) + "\n\n\n"},
        {"AUTOMATIC TAGS then BEGIN, without ::=", "M DEFINITIONS AUTOMATIC TAGS BEGIN END",
         "M DEFINITIONS AUTOMATIC TAGS BEGIN END\n\n\n"},
        {"EXTENSIBILITY IMPLIED then BEGIN is no header; the next one is taken",
         "A DEFINITIONS EXTENSIBILITY IMPLIED BEGIN END\nB DEFINITIONS IMPLICIT TAGS EXTENSIBILITY IMPLIED ::= BEGIN END",
         "B DEFINITIONS IMPLICIT TAGS EXTENSIBILITY IMPLIED ::= BEGIN END\n\n\n"},
        {"prose DEFINITIONS are passed over",
         "The DEFINITIONS. And xDEFINITIONS ::= BEGIN here.\nM DEFINITIONS ::= BEGIN END",
         "M DEFINITIONS ::= BEGIN END\n\n\n"},
        {"a header holding another word is passed over",
         "A DEFINITIONS FUNNY TAGS ::= BEGIN END\nB DEFINITIONS ::= BEGIN END", "B DEFINITIONS ::= BEGIN END\n\n\n"},
        {"END only as a whole word", "M DEFINITIONS ::= BEGIN ENDS END-OF x END tail",
         "M DEFINITIONS ::= BEGIN ENDS END-OF x END\n\n\n"},
        {"comments between name and header", "M -- the module --\n/* note */ DEFINITIONS ::= BEGIN END",
         "M -- the module --\n/* note */ DEFINITIONS ::= BEGIN END\n\n\n"},
        {"a BEGIN inside a comment of the header is not the header's end",
         "M DEFINITIONS -- BEGIN --\n AUTOMATIC TAGS ::= BEGIN END", "M DEFINITIONS -- BEGIN --\n AUTOMATIC TAGS ::= BEGIN END\n\n\n"},
        {"an end-of-line comment before the header", "M -- name\nDEFINITIONS ::= BEGIN END",
         "M -- name\nDEFINITIONS ::= BEGIN END\n\n\n"},
        {"a trailing .# before END is blanked", "M DEFINITIONS ::= BEGIN x .#END", "M DEFINITIONS ::= BEGIN x   END\n\n\n"},
        {"field remains are removed",
         "-- ASN1START\nSee REF _Ref123 \\h here, REF _Ref9 \\h Error! Reference source not found. there\n-- ASN1STOP",
         "\nSee  here,  there\n"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = run(c.text);
        EXPECT_TRUE(outcome.ok) << c.what << ": " << outcome.error.toStdString();
        EXPECT_EQ(outcome.output, c.expected) << c.what;
    }
    const Outcome user = run("x BEGIN-ASN\nA ::= INTEGER\nEND-ASN y", "BEGIN-ASN", "END-ASN");
    EXPECT_TRUE(user.ok);
    EXPECT_EQ(user.output, QByteArray("\nA ::= INTEGER\n"));
}

TEST(ModuleExtractor, ReportsItsThreeFailures) {
    struct Case {
        QByteArray text;
        QString error;
        QByteArray kept;
    };
    const QList<Case> cases = {
        {"Just prose, nothing else.", "Failed to locate ASN.1 modules.", ""},
        {"M DEFINITIONS ::= BEGIN T ::= INTEGER", "No closing ASN.1 tag is found.", ""},
        {"-- ASN1START\nT ::= INTEGER\n", "No closing ASN.1 tag is found.", ""},
        {"A DEFINITIONS ::= BEGIN END\nB iso 1 } DEFINITIONS ::= BEGIN END",
         "An unmatched '}' is detected in the ASN.1 module declaration.", "A DEFINITIONS ::= BEGIN END\n\n\n"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = run(c.text);
        EXPECT_FALSE(outcome.ok) << c.text.constData();
        EXPECT_EQ(outcome.error, c.error) << c.text.constData();
        EXPECT_EQ(outcome.output, c.kept) << c.text.constData();
    }
}

// A comment that reaches back to the first byte, and a "*/" or "--" with nothing opening it, give
// no module name; nothing before the text is read (the sanitizer build checks the reads).
TEST(ModuleExtractor, CommentsAtTheStartReadNothingBeforeTheText) {
    const QList<QByteArray> texts = {
        "/* c */ DEFINITIONS ::= BEGIN END", "-- c\nDEFINITIONS ::= BEGIN END", "*/ DEFINITIONS ::= BEGIN END",
        "} DEFINITIONS ::= BEGIN END", " DEFINITIONS ::= BEGIN END",
    };
    for (const QByteArray& text : texts) {
        const Outcome outcome = run(text);
        EXPECT_TRUE(outcome.output.isEmpty()) << text.constData();
        if (text.startsWith('}')) {
            EXPECT_EQ(outcome.error, "An unmatched '}' is detected in the ASN.1 module declaration.");
        } else {
            EXPECT_TRUE(outcome.ok) << text.constData();
        }
    }
    // A name after such a comment is still found.
    const Outcome named = run("/* c */ M DEFINITIONS ::= BEGIN END");
    EXPECT_EQ(named.output, QByteArray("M DEFINITIONS ::= BEGIN END\n\n\n"));
}

}  // namespace
