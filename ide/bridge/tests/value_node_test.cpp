// Type nodes, value nodes and value paths over the compiled values.asn fixture: components and
// placeholders, the child lists of structures, CHOICEs and lists, creating and removing
// children, relation links between nodes, information objects and their selection, and the
// five path forms with the search by path.
#include <gtest/gtest.h>

#include <memory>

#include "ide/app/exception.h"
#include "ide/bridge/compiler_session.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_print.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/tests/values_fixture.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/project/asn1_project.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/entry_points.h"
#include "runtime/api/value_api.h"
#include "runtime/core/world_options.h"
#include "runtime/csv/csv_conversions.h"
#include "runtime/notation/type_match.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/whole_values.h"

using namespace bridgeTest;

namespace {

class ValueNodeTest : public ValuesFixture {};

TEST_F(ValueNodeTest, ComponentsOfTypes) {
    // A list has its element as its one component, whatever the value API counts.
    TypeNode* counted = type("Counted");
    ASSERT_EQ(counted->components().size(), 1);
    EXPECT_EQ(counted->components()[0]->index(), 0);
    EXPECT_EQ(counted->components()[0]->type()->kind(), int(IA_INTEGER));
    // A simple type has none, on every call.
    TypeNode* integer = counted->components()[0]->type();
    EXPECT_TRUE(integer->components().isEmpty());
    EXPECT_TRUE(integer->components().isEmpty());
    EXPECT_TRUE(integer->upperBound().isNull());

    struct Row {
        const char* type;
        int index;
        const char* identifier;
        bool optional;
        bool placeholder;
    } rows[] = {
        {"Rec", 0, "a", false, false},     {"Rec", 1, "b", true, false},
        {"Ext", 1, "y", true, false},      {"Open3", 3, "vyrUnknownAlt", false, true},
        {"OpenSeq", 1, "vyrUnknownExt", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type) + "." + row.identifier);
        const QList<TypeComponent*>& components = type(row.type)->components();
        ASSERT_GT(components.size(), row.index);
        TypeComponent* component = components[row.index];
        EXPECT_EQ(component->identifier(), QString(row.identifier));
        EXPECT_EQ(component->isOptional(), row.optional);
        EXPECT_EQ(component->type()->isUnknownPlaceholder(), row.placeholder);
        EXPECT_EQ(component->type()->parent(), type(row.type));
        EXPECT_EQ(component->type()->index(), row.index);
    }

    // A CONTAINING component without ENCODED BY names its contained type.
    TypeNode* body = type("Wrapper")->components()[0]->type();
    ASSERT_TRUE(body->isContaining());
    int rule = 7;
    TypeNode* contained = body->containedType(&rule);
    ASSERT_NE(contained, nullptr);
    EXPECT_EQ(contained->kind(), int(IA_SEQUENCE));
    ASSERT_EQ(contained->components().size(), 1);
    EXPECT_EQ(contained->components()[0]->identifier(), QString("i"));
    EXPECT_EQ(rule, -1);
    EXPECT_TRUE(body->constraintText().endsWith("(CONTAINING ...)")) << body->constraintText().toStdString();
    // ENCODED BY DER: the environment's DER row.
    TypeNode* der = type("Wrapper")->components()[1]->type();
    EXPECT_NE(der->containedType(&rule), nullptr);
    EXPECT_EQ(rule, int(RuleDer));
    EXPECT_TRUE(der->constraintText().endsWith("(CONTAINING ... ENCODED BY DER)")) << der->constraintText().toStdString();
}

TEST_F(ValueNodeTest, ChildListsOfStructuresChoicesAndLists) {
    struct Row {
        const char* value;
        QVector<int> indexes;  // -1: a null entry
    } rows[] = {
        {"rec", {0, -1, 2}},   // the absent OPTIONAL component is a null entry
        {"alt", {2}},          // the third alternative at list position 0
        {"one", {0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        std::unique_ptr<ValueNode> node = value(row.value);
        const PtrList<ValueNode>& children = node->children();
        ASSERT_EQ(children.size(), row.indexes.size());
        for (int i = 0; i < children.size(); ++i) {
            if (row.indexes[i] < 0) {
                EXPECT_EQ(children[i], nullptr);
                continue;
            }
            ASSERT_NE(children[i], nullptr);
            EXPECT_EQ(children[i]->index(), row.indexes[i]);
            EXPECT_EQ(children[i]->parent(), node.get());
            EXPECT_EQ(children[i]->root(), node.get());
        }
    }
    std::unique_ptr<ValueNode> holder = value("holder");
    ValueNode* list = holder->children()[1];
    ASSERT_EQ(list->children().size(), 3);
    EXPECT_EQ(list->children()[2]->index(), 2);
}

TEST_F(ValueNodeTest, CreatingAndRemovingChildren) {
    std::unique_ptr<ValueNode> rec = value("rec");
    ASSERT_EQ(rec->children()[1], nullptr);
    ValueNode* b = rec->createChild(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(rec->children()[1], b);
    EXPECT_NE(b->value(), nullptr);
    EXPECT_TRUE(vyrIaIsComponentPresent(world(), rec->type()->handle(), 1, rec->value()));
    // A mandatory component stays; the optional one goes back to a null entry.
    ValueNode* a = rec->children()[0];
    rec->removeChild(0);
    EXPECT_EQ(rec->children()[0], a);
    rec->removeChild(1);
    EXPECT_EQ(rec->children()[1], nullptr);
    EXPECT_FALSE(vyrIaIsComponentPresent(world(), rec->type()->handle(), 1, rec->value()));

    // The middle element of three: two left, numbered 0 and 1, the last one's value kept.
    std::unique_ptr<ValueNode> holder = value("holder");
    ValueNode* list = holder->children()[1];
    list->removeChild(1);
    ASSERT_EQ(list->children().size(), 2);
    EXPECT_EQ(list->children()[0]->index(), 0);
    EXPECT_EQ(list->children()[1]->index(), 1);
    EXPECT_EQ(vyrIaGetValueLength(world(), list->type()->handle(), list->value()), 2u);
    // The element that moved up points at its value's new place.
    void* address = nullptr;
    ASSERT_EQ(vyrIaGetComponentValue(world(), list->type()->handle(), list->value(), 1, &address), 0);
    EXPECT_EQ(list->children()[1]->value(), address);

    // A node without a type has no value to make.
    ValueNode untyped(nullptr);
    try {
        untyped.createEmptyValue();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.code(), 20);
        EXPECT_EQ(e.message(), QString("IA020E: Incorrect type handle."));
    }
}

TEST_F(ValueNodeTest, RelationLinksNeverReachARemovedNode) {
    std::unique_ptr<ValueNode> invoke = newInvoke();
    ValueNode* code = invoke->children()[0];
    ValueNode* arg = invoke->children()[1];
    ASSERT_NE(code, nullptr);
    ASSERT_NE(arg, nullptr);
    EXPECT_EQ(arg->referencedNodes().items(), QList<ValueNode*>({code}));
    EXPECT_EQ(code->dependentNodes().items(), QList<ValueNode*>({arg}));
    EXPECT_EQ(invoke->fieldNodes().values(), QList<ValueNode*>({code}));

    // The key goes: nothing refers to its node any more.
    invoke->removeChild(0);
    EXPECT_TRUE(arg->referencedNodes().isEmpty());
    EXPECT_TRUE(invoke->fieldNodes().isEmpty());
    // The tree built again from the value: the argument finds no key in the root's map.
    invoke->clearContents(true);
    ASSERT_EQ(invoke->children().size(), 2);
    EXPECT_EQ(invoke->children()[0], nullptr);
    ASSERT_NE(invoke->children()[1], nullptr);
    EXPECT_TRUE(invoke->children()[1]->referencedNodes().isEmpty());
    // A key made again is linked to the argument built after it.
    ValueNode* key = invoke->createChild(0);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(invoke->fieldNodes().values(), QList<ValueNode*>({key}));
    invoke->clearContents(true);
    ASSERT_NE(invoke->children()[0], nullptr);
    ASSERT_NE(invoke->children()[1], nullptr);
    EXPECT_EQ(invoke->children()[1]->referencedNodes().items(), QList<ValueNode*>({invoke->children()[0]}));
}

TEST_F(ValueNodeTest, InformationObjectsAndTheirSelection) {
    TypeComponent* code = type("Invoke")->components()[0];
    code->loadObjects();
    EXPECT_EQ(names(code->objects()), QStringList({"add", "stop", "Ops inline #3"}));
    for (InformationObject* object : code->objects())
        ASSERT_NE(object->value, nullptr);
    EXPECT_EQ(code->objectNameOfValue(code->objects()[1]->value->value()), QString("stop"));
    EXPECT_EQ(code->valueForObject("ad", nullptr), code->objects()[0]->value);

    // By the value of the key: the object whose code the key holds.
    std::unique_ptr<ValueNode> invoke = newInvoke();
    ValueNode* key = invoke->children()[0];
    const QString keyObject = code->objectNameOfValue(key->value());
    EXPECT_EQ(keyObject, QString("add"));
    TypeComponent* arg = type("Invoke")->components()[1];
    arg->loadObjects();
    // A type field: the records name the PDU of each object's type and hold no value.
    ASSERT_EQ(arg->objects().size(), 3);
    EXPECT_EQ(arg->objects()[0]->value, nullptr);
    const QList<InformationObject*> matching = arg->matchingObjects({key}, true, false);
    EXPECT_EQ(names(matching), QStringList({keyObject}));
    ASSERT_FALSE(matching.isEmpty());
    EXPECT_GT(matching.first()->pdu, 0);
    EXPECT_EQ(arg->pduOfObject(keyObject), matching.first()->pdu);

    // Without related nodes: nothing for the first only, every record otherwise; sorted, a name
    // that another begins with comes after it.
    TypeComponent* named = type("Named")->components()[0];
    named->loadObjects();
    EXPECT_TRUE(named->matchingObjects({}, true, false).isEmpty());
    EXPECT_EQ(names(named->matchingObjects({}, false, false)), QStringList({"x", "xy"}));
    EXPECT_EQ(names(named->matchingObjects({}, false, true)), QStringList({"xy", "x"}));
}

TEST_F(ValueNodeTest, PathsInEveryForm) {
    std::unique_ptr<ValueNode> alt = value("alt");
    ValueNode* r = alt->children()[0];
    const QString altPdu = QString::number(pdu("Alt"));
    std::unique_ptr<ValueNode> holder = value("holder");
    ValueNode* second = holder->children()[1]->children()[1];
    const QString holderPdu = QString::number(pdu("Holder"));
    ValueNode untyped(nullptr);
    std::unique_ptr<ValueNode> open3 = decoded("Open3", QByteArray::fromHex("850100"));
    ASSERT_EQ(open3->children().size(), 1);
    ValueNode* unknownAlternative = open3->children()[0];
    std::unique_ptr<ValueNode> openSeq = decoded("OpenSeq", QByteArray::fromHex("3006800101850100"));
    ASSERT_EQ(openSeq->children().size(), 2);
    ValueNode* unknownAddition = openSeq->children()[1];
    ASSERT_NE(unknownAddition, nullptr);
    const QString open3Pdu = QString::number(pdu("Open3"));
    const QString openSeqPdu = QString::number(pdu("OpenSeq"));

    struct Row {
        const char* what;
        ValueNode* node;
        int form;
        QStringList path;
    } rows[] = {
        {"alternative 3, form 0", r, 0, {altPdu, "1"}},
        {"alternative 3, form 1", r, 1, {altPdu, "1"}},
        {"alternative 3, form 2", r, 2, {altPdu, "3"}},
        {"alternative 3, form 3", r, 3, {altPdu, "3"}},
        {"alternative 3, form 4", r, 4, {"Alt", "r"}},
        {"element 2, form 3", second, 3, {holderPdu, "2", "2"}},
        {"element 2, form 4", second, 4, {"Holder", "list", "2"}},
        {"no type, form 0", &untyped, 0, {"0"}},
        {"no type, form 3", &untyped, 3, {"0"}},
        {"no type, form 4", &untyped, 4, {"<Unknown>"}},
        {"unknown alternative", unknownAlternative, 3, {open3Pdu, "+4"}},
        {"unknown addition", unknownAddition, 3, {openSeqPdu, "+1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(path(row.node, row.form), row.path);
    }

    // The search by a form-3 path finds the node, and stops at an unknown extension.
    EXPECT_EQ(holder->findNode({holderPdu, "2", "3"}, 3, 0), holder->children()[1]->children()[2]);
    EXPECT_EQ(holder->findNode({holderPdu, "2", "4"}, 3, 0), nullptr);
    EXPECT_EQ(holder->findNode({altPdu, "2"}, 3, 0), nullptr);
    EXPECT_EQ(open3->findNode({open3Pdu, "+4", "1"}, 3, 0), unknownAlternative);

    // The index path of an element: component 1, element 1, from the PDU's type.
    QVector<int> indexes;
    EXPECT_EQ(second->indexPath(indexes), holder->type());
    EXPECT_EQ(indexes, QVector<int>({1, 1}));
}

TEST_F(ValueNodeTest, ValueReferenceAndOpenTypeText) {
    // Equal to "one" and "same": the later reference names it.
    std::unique_ptr<ValueNode> one = value("one");
    EXPECT_EQ(one->valueReference(), QString("same"));

    struct Row {
        const char* text;
        const char* contents;
        int position;
    } rows[] = {
        {"no bracket", "", -5},
        {"T <v>", "v", 1},
        {"<v>", "v", 0},
        {"5 <one : add>", "add", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        int position = -5;
        EXPECT_EQ(splitOpenTypeText(row.text, &position), QString(row.contents));
        EXPECT_EQ(position, row.position);
    }
}

TEST_F(ValueNodeTest, NamedNumbersBoundsDefaultsAndNotation) {
    TypeNode* numbers = type("Numbers");
    ASSERT_TRUE(numbers->hasNamedNumbers());
    ASSERT_EQ(numbers->namedNumbers().size(), 2);
    EXPECT_EQ(numbers->namedNumbers()[1]->identifier, QString("two"));
    EXPECT_EQ(numbers->namedNumbers()[1]->value, 2);
    EXPECT_EQ(numbers->lowerBound(), QVariant(qlonglong(-5)));
    EXPECT_EQ(numbers->upperBound(), QVariant(qlonglong(5)));
    TypeNode* sized = type("Sized");
    EXPECT_EQ(sized->lowerBound(), QVariant(qulonglong(2)));
    EXPECT_EQ(sized->upperBound(), QVariant(qulonglong(8)));
    // No SIZE: no bounds.
    EXPECT_TRUE(type("Defaulted")->components()[1]->type()->upperBound().isNull());
    EXPECT_FALSE(type("Rec")->hasNamedNumbers());

    // The DEFAULT value, built once.
    TypeComponent* n = type("Defaulted")->components()[0];
    ValueNode* seven = n->defaultValue();
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(n->defaultValue(), seven);
    char* text = vyrIaValueToNotationText(world(), n->type()->handle(), seven->value());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(QString(text), QString("7"));
    vyrIaFreeText(world(), text);
    EXPECT_EQ(type("Defaulted")->components()[1]->defaultValue(), nullptr);

    // The printed assignment.
    QString printed;
    {
        PrintCapture capture(world(), &printed);
        type("Sized")->printNotation();
    }
    EXPECT_EQ(printed, QString("Printing ASN.1 type notation...\n\nSized ::= OCTET STRING (SIZE(2..8))\n"));

    // Where a type is defined: module Values, the line of its assignment in the fixture.
    const QStringList lines = readFile(quilletTest::testFolder() + "/values.asn").split('\n');
    auto lineOf = [&lines](const QString& start) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(start))
                return i + 1;
        return 0;
    };
    struct Row {
        TypeNode* type;
        int line;
    } rows[] = {
        {type("Holder"), lineOf("Holder ::= SEQUENCE")},
    };
    for (const Row& row : rows) {
        ASSERT_GT(row.line, 0);
        int line = 0;
        CompilerRecord* module = row.type->sourcePosition(&line);
        ASSERT_NE(module, nullptr) << row.line;
        EXPECT_EQ(module->name(), QString("Values"));
        EXPECT_EQ(line, row.line);
        EXPECT_EQ(row.type->sourcePosition(nullptr), module);
    }
}

TEST_F(ValueNodeTest, ChoiceListsOfTableConstrainedComponents) {
    TypeComponent* code = type("Invoke")->components()[0];
    QStringList labels;
    for (const ChoiceEntry& entry : code->valueChoices({}, false)) {
        EXPECT_NE(entry.value, nullptr);
        labels.append(entry.label);
    }
    EXPECT_EQ(labels, QStringList({"Ops inline #3", "add", "stop"}));
    EXPECT_TRUE(code->classNotation().startsWith("OPERATION ::= CLASS")) << code->classNotation().toStdString();
    EXPECT_FALSE(code->objectNotation("stop").isEmpty());
    // The type field names no values.
    TypeComponent* arg = type("Invoke")->components()[1];
    EXPECT_TRUE(arg->valueChoices({}, false).isEmpty());
    // Its open-type choices: one per object, then the PDUs that no object's label names.
    const QList<ChoiceEntry> types = arg->openTypeChoices({}, false);
    ASSERT_GE(types.size(), 3);
    QStringList typeLabels;
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(types[i].pdu, 0);
        typeLabels.append(types[i].label);
    }
    EXPECT_EQ(typeLabels, QStringList({"NULL <Ops inline #3>", "INTEGER <add>", "BOOLEAN <stop>"}));
    EXPECT_EQ(types.size(), 3 + session().pduNames().size());
    EXPECT_TRUE(arg->openTypeChoices({}, true).isEmpty());
}

// A root owns its value: each value that replaces it frees the one before (the leak checker of
// the sanitizer build sees any left behind).
TEST_F(ValueNodeTest, ReplacingARootValueFreesTheOneBefore) {
    std::unique_ptr<ValueNode> node = value("holder");
    std::unique_ptr<ValueNode> other = value("holder");
    for (int i = 0; i < 3; ++i) {
        void* before = node->value();
        node->setValueCopy(other->value());
        EXPECT_NE(node->value(), before);
        EXPECT_EQ(vyrIaCompareValues(world(), node->type()->handle(), node->value(), other->value()), 0);
        ASSERT_EQ(node->children().size(), 2);
        EXPECT_EQ(node->children()[1]->children().size(), 3);
    }
    node->createEmptyValue();
    ASSERT_NE(node->value(), nullptr);
    EXPECT_NE(vyrIaCompareValues(world(), node->type()->handle(), node->value(), other->value()), 0);
}

TEST_F(ValueNodeTest, OpenTypeContentsFormATreeOfTheirOwn) {
    // The decoder resolves the open type through the relation.
    const uint32_t flags = vyrGetDecodingFlags(world());
    vyrSetDecodingFlags(world(), flags | AUTOMATIC_ENCDEC);
    std::unique_ptr<ValueNode> invoke = newInvoke();
    vyrSetDecodingFlags(world(), flags);
    ValueNode* arg = invoke->children()[1];
    ASSERT_NE(arg, nullptr);
    ASSERT_EQ(arg->children().size(), 1);
    ValueNode* contents = arg->children()[0];
    // A root of its own that keeps its parent; its type is the actual type of the open type.
    EXPECT_EQ(contents->root(), contents);
    EXPECT_EQ(contents->parent(), arg);
    EXPECT_EQ(contents->component(), nullptr);
    ASSERT_NE(arg->actualType(), nullptr);
    EXPECT_EQ(contents->type(), arg->actualType());
    EXPECT_EQ(contents->type()->kind(), int(IA_INTEGER));
    const int contained = vyrIaGetPduNumber(world(), contents->type()->handle());
    ASSERT_GT(contained, 0);
    const QString number = QString::number(pdu("Invoke"));
    struct Row {
        int form;
        QStringList path;
    } rows[] = {
        {0, {number, "2"}},
        {1, {number, "2", "1"}},
        {3, {number, "2", QString::number(contained)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.form);
        QStringList elements;
        contents->pathElements(elements, row.form);
        EXPECT_EQ(elements, row.path);
    }
    EXPECT_EQ(invoke->findNode(rows[2].path, 3, 0), contents);
    // The index path restarts at the actual type.
    QVector<int> indexes{7};
    EXPECT_EQ(contents->indexPath(indexes), arg->actualType());
    EXPECT_TRUE(indexes.isEmpty());
    // The contents: INTEGER 5.
    char* text = vyrIaValueToNotationText(world(), contents->type()->handle(), contents->value());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(QString(text), QString("5"));
    vyrIaFreeText(world(), text);

    // The type name that marks NULL value notation.
    ValueNode marked(type("VYR-Test-NULL-Value-Notation"));
    EXPECT_TRUE(marked.isNullNotation());
    EXPECT_FALSE(contents->isNullNotation());
}

TEST_F(ValueNodeTest, RuntimeFlagsSaverPutsTheSettingsBack) {
    VyrGlobal* w = world();
    ASSERT_EQ(vyrSetEncodingRules(w, VYR_BER), 0);
    vyrSetReportFlags(w, 0x40);
    vyrSetDecodingFlags(w, AUTOMATIC_ENCDEC);
    vyrSetEncodingFlags(w, DEFINITE);
    csv_options options{};
    options.separators = uint32_t(';');
    ASSERT_NE(vyrIaInitCsv(w, &options), nullptr);
    {
        RuntimeFlagsSaver saver(&session());
        // The CSV context starts afresh.
        csv_options seen{};
        vyrIaGetCsvOptions(w, &seen);
        EXPECT_EQ(seen.separators, 0u);
        session().setTemporarilyReconfigured(true);
        ASSERT_EQ(vyrSetEncodingRules(w, VYR_PER_ALIGNED), 0);
        vyrSetReportFlags(w, 0);
        vyrSetDecodingFlags(w, 0);
        vyrSetEncodingFlags(w, 0);
    }
    EXPECT_EQ(vyrGetEncodingRules(w), VYR_BER);
    EXPECT_EQ(vyrGetReportFlags(w), 0x40u);
    EXPECT_EQ(vyrGetDecodingFlags(w) & AUTOMATIC_ENCDEC, uint32_t(AUTOMATIC_ENCDEC));
    EXPECT_EQ(vyrGetEncodingFlags(w) & DEFINITE, uint32_t(DEFINITE));
    EXPECT_FALSE(session().isTemporarilyReconfigured());
}

}  // namespace
