// The texts of a node's value: folding a character list back into one string, the value
// notation of decoded values and of values that cannot be printed, and the display texts of
// open types.
#include <gtest/gtest.h>

#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_print.h"
#include "ide/bridge/tests/values_fixture.h"

using namespace bridgeTest;

namespace {

class ValueNodeNotationTest : public ValuesFixture {};

TEST_F(ValueNodeNotationTest, CharacterListsFoldIntoOneString) {
    struct Case {
        QString list;
        QString folded;
    };
    const QString euro = QString(QChar(0x20AC));
    const Case cases[] = {
        {"{\"ab\",{0,0,32,172},\"c\"}", "\"ab" + euro + "c\""},
        {"{{0,0,32,172}}", "\"" + euro + "\""},
        {"{ \"ab\" , { 0, 0, 0, 97 } }", "\"aba\""},
        {"{\"x\"\"y\"}", "\"x\"\"y\""},
        // Beyond the Basic Multilingual Plane: the list stays.
        {"{\"a\",{0,1,0,0}}", "{\"a\",{0,1,0,0}}"},
        {"{{1,0,0,65}}", "{{1,0,0,65}}"},
        {"plain", "plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueNode::foldCharacterList(c.list), c.folded) << c.list.toStdString();
}

TEST_F(ValueNodeNotationTest, NotationOfDecodedValuesAndOfNone) {
    PostedMessages posted;
    // rec { a 1, c "x" }: 30 06 80 01 01 82 01 78.
    std::unique_ptr<ValueNode> rec = decoded("Rec", QByteArray::fromHex("3006800101820178"));
    const QString text = rec->valueNotation(false, false);
    EXPECT_EQ(text.simplified().remove(' '), QString("{a1,c\"x\"}")) << text.toStdString();
    EXPECT_EQ(rec->children()[2]->valueNotation(false, false), QString("\"x\""));
    EXPECT_TRUE(posted.messages.isEmpty());
    // A node without value cannot be printed: an empty text and the failure in the pane.
    ValueNode empty(type("Rec"));
    EXPECT_TRUE(empty.valueNotation(false, false).isEmpty());
    ASSERT_EQ(posted.messages.size(), 1);
    EXPECT_EQ(posted.messages[0].text, QString("Failed to create an internal value for the 'Rec' type."));
    // Plain kinds have no display text.
    EXPECT_TRUE(rec->displayText().isEmpty());
}

TEST_F(ValueNodeNotationTest, OpenTypeWithoutTypeOrEncodingShowsAnEmptyHexString) {
    // The open type of Invoke's arg, alone: no value, so neither a type nor bytes.
    TypeNode* open = type("Invoke")->components()[1]->type();
    ASSERT_EQ(open->kind(), int(TypeNode::KindOpenType));
    ValueNode arg(open);
    EXPECT_EQ(arg.displayText(), QString("''H"));
}

}  // namespace

namespace {

TEST_F(ValueNodeNotationTest, HeldMessagesPrintTheirBytes) {
    ValueNode held(type("Rec"));
    held.setRawEncoding(QByteArray::fromHex("3003"), RuleBer, "D0049S: too short");
    EXPECT_TRUE(held.hasEncoding());
    EXPECT_EQ(held.valueNotation(false, false), QString("3003"));
    held.appendEncodingBytes(QByteArray::fromHex("0201"));
    held.appendEncodingFill('\0', 2);
    EXPECT_EQ(held.encoding(), QByteArray::fromHex("300302010000"));
    QString message;
    EXPECT_FALSE(held.isValid(message, true));
    EXPECT_EQ(message, QString("D0049S: too short"));
    ValueNode xml(type("Rec"));
    xml.setRawEncoding("<Rec><a>1</a></Rec>", RuleXer, QString());
    EXPECT_EQ(xml.valueNotation(false, false), QString("<Rec><a>1</a></Rec>"));
    // Appending to a node that holds no message changes nothing.
    std::unique_ptr<ValueNode> rec = decoded("Rec", QByteArray::fromHex("3006800101820178"));
    rec->appendEncodingBytes("x");
    EXPECT_FALSE(rec->hasEncoding());
    EXPECT_TRUE(rec->encoding().isEmpty());
}

TEST_F(ValueNodeNotationTest, PastedDataIsReadInTheDetectedRule) {
    struct Case {
        const char* text;
        int nodeRule;
        bool held;
        int rule;
        bool hex;
    };
    const Case cases[] = {
        {"'0A0B'H", -1, false, RuleBer, true},
        {"'0A0B'H", RulePer, false, RulePer, true},  // the root's own binary rule
        {" 0a 0B ", -1, false, RuleBer, true},
        {"<Rec/>", -1, false, RuleXer, false},
        {"<Rec/>", RuleExer, false, RuleExer, false},
        {"<Rec/>", RulePer, false, RuleXer, false},  // a binary rule does not replace an XML one
        {"0A0B", RuleXer, false, RuleBer, true},     // nor an XML rule a binary one
        {"v T ::= 5", -1, false, -1, false},         // value notation
        {"{ a 1 }", -1, false, -1, false},
        {"{ a 1 }", -1, true, RuleValueNotation, false},
        {"a,b", RuleCsv, false, RuleCsv, false},
        {"0A0B", RuleValueNotation, false, RuleValueNotation, false},
        {"   ", -1, true, -1, false},
    };
    for (const Case& c : cases) {
        bool hex = !c.hex;
        EXPECT_EQ(ValueNode::detectContentsRule(c.text, c.nodeRule, c.held, &hex), c.rule) << c.text << " " << c.nodeRule;
        EXPECT_EQ(hex, c.hex) << c.text;
    }
}

}  // namespace

namespace {

QStringList labelsOf(const QList<ChoiceEntry>& entries) {
    QStringList labels;
    for (const ChoiceEntry& entry : entries)
        labels.append(entry.label);
    return labels;
}

TEST_F(ValueNodeNotationTest, ChoicesAndObjectTextsOfAnOpenType) {
    std::unique_ptr<ValueNode> invoke = newInvoke();
    ValueNode* code = invoke->children()[0];
    ValueNode* arg = invoke->children()[1];
    ASSERT_EQ(arg->type()->kind(), int(TypeNode::KindOpenType));
    // The code 1 names the object add, which narrows the choice; the list stays the full one.
    bool narrowed = false;
    const QList<ChoiceEntry> choices = arg->actualTypeChoices(&narrowed);
    EXPECT_TRUE(narrowed);
    EXPECT_TRUE(labelsOf(choices).contains("INTEGER <add>")) << labelsOf(choices).join('|').toStdString();
    // An open type outside a table constraint may hold every PDU of the session, in order.
    ValueNode alone(arg->type());
    narrowed = true;
    const QList<ChoiceEntry> pdus = alone.actualTypeChoices(&narrowed);
    EXPECT_FALSE(narrowed);
    EXPECT_EQ(labelsOf(pdus), session().pduNames());
    ASSERT_FALSE(pdus.isEmpty());
    EXPECT_EQ(pdus[0].pdu, pdu(session().pduNames()[0].toLatin1().constData()));
    // Nodes that are no open type have no choices and no object texts.
    narrowed = true;
    EXPECT_TRUE(code->actualTypeChoices(&narrowed).isEmpty());
    EXPECT_FALSE(narrowed);
    EXPECT_TRUE(code->labelledValueChoices("add").isEmpty());
    EXPECT_TRUE(code->informationObjectText("add").isEmpty());
    EXPECT_TRUE(alone.informationObjectText("add").isEmpty());
    // Object names match by prefix either way; the type field itself names no values.
    const QString add = arg->informationObjectText("add");
    EXPECT_TRUE(add.contains("1")) << add.toStdString();
    EXPECT_EQ(arg->informationObjectText("ad"), add);
    EXPECT_NE(arg->informationObjectText("stop"), add);
    EXPECT_TRUE(arg->informationObjectText("nothing").isEmpty());
    EXPECT_TRUE(arg->labelledValueChoices("add").isEmpty());
}

TEST_F(ValueNodeNotationTest, PrintingAValueAndAnInformationObject) {
    std::unique_ptr<ValueNode> rec = decoded("Rec", QByteArray::fromHex("3006800101820178"));
    QString printed;
    {
        PrintCapture capture(world(), &printed);
        rec->printValueNotation("r%s");
        ValueNode empty(type("Rec"));
        empty.printValueNotation("none");
    }
    // The name is data, not a format; a node without value prints nothing.
    EXPECT_TRUE(printed.startsWith("Printing ASN.1 value notation...\n\nr%s Rec ::= ")) << printed.toStdString();
    EXPECT_EQ(printed.simplified().remove(' ').section("::=", 1), QString("{a1,c\"x\"}")) << printed.toStdString();
    EXPECT_FALSE(printed.contains("none"));
    // The object's notation goes to the project's trace file, the class's first when asked.
    std::unique_ptr<ValueNode> invoke = newInvoke();
    invoke->children()[1]->printInformationObject("add", true);
    const QString trace = readFile(project.traceFilePath());
    const int classAt = trace.indexOf("Printing ASN.1 information object class notation...\n\nOPERATION ::= CLASS");
    const int objectAt = trace.indexOf("Printing ASN.1 notation for 'add' information object...\n\n");
    EXPECT_GE(classAt, 0) << trace.toStdString();
    EXPECT_GT(objectAt, classAt);
    EXPECT_TRUE(trace.endsWith(invoke->children()[1]->informationObjectText("add"))) << trace.toStdString();
}

}  // namespace
