// The members of generated value classes, read from the Java files of small fixtures:
// constructors by kind, SET and SEQUENCE components with their DEFAULT and presence
// methods, CHOICE numbering and alternatives, list element methods, named numbers,
// enumerations and their lookup methods.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/check/generated_model.h"
#include "javagen/classes/java_choices.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class JavaMembers : public JalvernTest {
protected:
    // Compiles the module text (its module is M) with the options and returns the file of a class.
    std::string class_text(const std::string& module, const std::vector<std::string>& options, const char* class_name) {
        temp_directory::write_file("m.asn", "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n" + module + "\nEND\n");
        std::vector<std::string> words = options;
        for (const char* word : {"-output", "proj", "-path", ".", "m.asn"})
            words.push_back(word);
        last_ = run_jalvern(words);
        return temp_directory::read_file(std::string("proj/m/") + class_name + ".java");
    }
    // The text between the first occurrence of `from` and the next of `to`.
    static std::string between(const std::string& text, const std::string& from, const std::string& to) {
        size_t begin = text.find(from);
        if (begin == std::string::npos) return "";
        size_t end = text.find(to, begin + from.size());
        return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    }
    static size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    jalvern_result last_;
};

TEST_F(JavaMembers, ConstructorsByKind) {
    std::string integer = class_text("T ::= INTEGER", {}, "T");
    std::string head = between(integer, "public class T", "public T(long value)");
    EXPECT_EQ(count(head, "/**"), 1u) << "only the default constructor has a Javadoc\n" << head;
    EXPECT_NE(head.find(" * The default constructor.\n"), std::string::npos);
    for (const char* constructor : {"public T()", "public T(short value)", "public T(int value)", "public T(long value)"})
        EXPECT_NE(integer.find(constructor), std::string::npos) << constructor << "\n" << integer;

    struct row {
        const char* module;
        std::vector<std::string> options;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } rows[] = {
        {"T ::= UniversalString", {},
         {"public T(String value)", "public T(char[] value)", "public T(int[] value)\n    {\n\tsuper (value);"}, {}},
        {"T ::= PrintableString", {}, {"public T(String value)", "public T(char[] value)"}, {"int[]"}},
        {"T ::= ENUMERATED { a(3), b(4) }", {},
         {"private T()\n    {\n\tsuper(cFirstNumber);", "protected T(long value)"}, {"public T(long value)"}},
        {"T ::= ENUMERATED { a(3), b(4) }", {"-toed"},
         {"private T()\n    {\n\tsuper(3);", "public T(long value)"}, {"protected T(long value)"}},
        {"T ::= REAL", {}, {" * Construct from a float type.", "public T(float value)", "public T(double value)"}, {}},
        {"T ::= BIT STRING", {}, {"public T(byte[] value)", "public T(byte[] value, int sigBits)\n    {\n\tsuper(value, sigBits);"}, {}},
        {"T ::= OBJECT IDENTIFIER --<ENCODED>--", {},
         {"public T(String value)\n\t\t    throws BadObjectIdentifierException", "public T(byte[] value)"}, {}},
        {"T ::= GeneralizedTime", {},
         {"public T(int year, int month, int day,\n\t\t    int hour, int minute, int second, int minDiff,\n"
          "\t\t    int millisecond, boolean isUTCTime)",
          "public T(int[] components, boolean isUTCTime)", "throws com.vyr.util.BadTimeFormatException"},
         {}},
        {"P ::= SEQUENCE { x INTEGER }\nT ::= SEQUENCE --<UNBOUNDED>-- OF P", {},
         {" * Construct from an array of components.", "public T(P[] elements)\n    {\n\tsuper(elements);"}, {}},
        {"P ::= SEQUENCE { x INTEGER }\nT ::= SEQUENCE --<UNBOUNDED>-- OF P", {"-toed"},
         {"this.elements = new java.util.ArrayList<P>();",
          " * Construct from an array of components.\n     */\n    public java.util.ArrayList<P> elements;\n",
          "this.elements = new java.util.ArrayList<P>(java.util.Arrays.asList(elements));"},
         {"super(elements);"}},
        {"T ::= OCTET STRING (CONTAINING INTEGER)", {},
         {"public T(byte[] value)", " * Construct from a contained type value.\n"}, {}},
        {"T ::= OCTET STRING (CONTAINING INTEGER)", {"-lean"}, {"public T(byte[] value)"},
         {" * Construct from a contained type value."}},
    };
    for (const row& r : rows) {
        std::string text = class_text(r.module, r.options, "T");
        std::string what = std::string(r.module) + (r.options.empty() ? "" : " " + r.options[0]);
        for (const std::string& piece : r.present) EXPECT_NE(text.find(piece), std::string::npos) << what << ": " << piece << "\n" << text;
        for (const std::string& piece : r.absent) EXPECT_EQ(text.find(piece), std::string::npos) << what << ": " << piece;
    }
}

TEST_F(JavaMembers, ComponentAccessorsWithAndWithoutToed) {
    const char* module = "R ::= SEQUENCE { id INTEGER, note IA5String OPTIONAL, count INTEGER DEFAULT 7 }";
    std::string plain = class_text(module, {}, "R");
    for (const char* piece : {
             "public long getCount()\n    {\n\tif (hasCount())\n\t    return ((INTEGER)mComponents[2]).longValue();\n"
             "\telse\n\t    return count__default.longValue();",
             "public void setCountToDefault()\n    {\n\tsetCount(count__default);",
             "public boolean hasDefaultCount()\n    {\n\treturn true;",
             "public boolean hasNote()\n    {\n\treturn componentIsPresent(1);",
             "public void deleteNote()\n    {\n\tsetComponentAbsent(1);",
             "public static final INTEGER count__default = \n\tnew INTEGER(7);",
             "mComponents = new AbstractData[3];",
             "throw new InternalError(\"AbstractCollection.createInstance()\");",
         })
        EXPECT_NE(plain.find(piece), std::string::npos) << piece << "\n" << plain;
    EXPECT_EQ(plain.find("public void deleteCount()"), std::string::npos) << "a DEFAULT component is not deleted";
    EXPECT_EQ(plain.find("public boolean hasId()"), std::string::npos) << "a mandatory component has no presence test";

    std::string fast = class_text(module, {"-toed"}, "R");
    for (const char* piece : {
             "public INTEGER id;\n    public IA5String note;\n    public INTEGER count;",
             "return (this.count).longValue();",
             "public boolean hasNote()\n    {\n\treturn (note != null);",
             "public void deleteNote()\n    {\n\tnote = null;",
             "this.note = note;",
         })
        EXPECT_NE(fast.find(piece), std::string::npos) << piece << "\n" << fast;
    // (numComponents, the count of the component access methods, holds the same letters)
    for (const char* slot : {"mComponents[", "mComponents ="})
        EXPECT_EQ(fast.find(slot), std::string::npos) << "the fields hold the components";
}

TEST_F(JavaMembers, UserfieldAndDeferredComponents) {
    std::string text = class_text("--<VYR.USERFIELD M.R.note>--\n--<VYR.DeferDecoding M.R.body>--\n"
                                  "P ::= SEQUENCE { x INTEGER }\n"
                                  "R ::= SEQUENCE { id INTEGER, note INTEGER OPTIONAL, body P }",
                                  {}, "R");
    for (const char* piece : {
             "// Primitives for components marked with the USERFIELD directive.\n    INTEGER\tmNote;",
             "mNote = null;",
             "public long getNote()\n    {\n\treturn mNote.longValue();",
             "return (P)((DeferredComponent)mComponents[1]).getDecodedValue();",
             "public void setEncodedBody(byte[] encoded)",
             "if (mComponents[1] == null)\n\t    mComponents[1] = new DeferredComponent(body);\n\telse\n"
             "\t    ((DeferredComponent)mComponents[1]).setDecodedValue(body);",
             "public void decodeBody(Coder coder)\n\t\tthrows DecodeNotSupportedException, DecodeFailedException",
             "((DeferredComponent)mComponents[1]).decode(coder, new P());",
         })
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
}

TEST_F(JavaMembers, ChoiceNumbersFollowTheTagOrderUnderPer) {
    const char* module = "C ::= CHOICE { a [2] INTEGER, b [0] BOOLEAN }";
    std::string per = class_text(module, {"-per"}, "C");
    EXPECT_NE(per.find("public static final  int  b_chosen = 1;\n    public static final  int  a_chosen = 2;"),
              std::string::npos)
        << per;
    std::string ber = class_text(module, {"-ber"}, "C");
    EXPECT_NE(ber.find("public static final  int  a_chosen = 1;\n    public static final  int  b_chosen = 2;"),
              std::string::npos)
        << ber;
    for (const char* piece : {
             "public static C createCWithA(long a)\n    {\n\treturn createCWithA(new INTEGER(a));",
             "C __object = new C();\n\t__object.setA(a);\n\treturn __object;",
             "return getChosenFlag() == a_chosen;",
             "if (hasA())\n\t    return (INTEGER)mChosenValue;\n\telse\n\t    return null;",
             "setChosenValue(a);\n\tsetChosenFlag(a_chosen);",
             "case a_chosen:\n\t\treturn new INTEGER();",
             "throw new InternalError(\"Choice.createInstance()\");",
         })
        EXPECT_NE(ber.find(piece), std::string::npos) << piece << "\n" << ber;
}

TEST_F(JavaMembers, GetTagOfAnUntaggedChoice) {
    std::string text = class_text("C ::= CHOICE { a [0] INTEGER, b [APPLICATION 40] SEQUENCE { x INTEGER },"
                                  " c CHOICE { d [3] NULL, e [4] NULL } }",
                                  {"-toed", "-der"}, "C");
    std::string method = between(text, "public int getTag() {", "}\n");
    EXPECT_NE(method.find("case 1:\n\t    return 0x80;"), std::string::npos) << method;
    EXPECT_NE(method.find("case 2:\n\t    return 0x7F28;"), std::string::npos) << "a constructed APPLICATION 40\n" << method;
    EXPECT_NE(method.find("return ((proj.m.C.C1)getChosenValue()).getTag();"), std::string::npos) << method;
    EXPECT_EQ(class_text("C ::= [1] CHOICE { a INTEGER }", {"-toed", "-der"}, "C").find("getTag()"), std::string::npos)
        << "a tagged CHOICE has no getTag";
}

TEST_F(JavaMembers, DeferredAlternativesAndElements) {
    const char* module = "--<VYR.DeferDecoding M.C.later>--\n--<VYR.DeferDecoding M.L.*>--\n"
                         "P ::= SEQUENCE { x INTEGER }\nC ::= CHOICE { now INTEGER, later P }\n"
                         "L ::= SEQUENCE --<UNBOUNDED>-- OF P";
    std::string choice = class_text(module, {}, "C");
    // The getter opens the deferred component (a cast of mChosenValue would fail).
    EXPECT_NE(choice.find("if (hasLater())\n\t    return (P)getChosenValue();"), std::string::npos) << choice;
    EXPECT_NE(choice.find("setChosenValue(new DeferredComponent(later));"), std::string::npos);
    EXPECT_NE(choice.find("if (mChosenValue instanceof DeferredComponent)"), std::string::npos);
    std::string list = class_text(module, {"-toed"}, "L");
    // The list's own set takes the index first.
    EXPECT_NE(list.find("elements.set(atIndex, new DeferredComponent(element));"), std::string::npos) << list;
    EXPECT_NE(list.find("elements.add(atIndex, new DeferredComponent(element));"), std::string::npos);
    EXPECT_NE(list.find("public L()\n    {\n    }"), std::string::npos) << "the default constructor of a -toed list";
    EXPECT_NE(list.find("super(convertToDeferred(elements));"), std::string::npos);
}

TEST_F(JavaMembers, ListElementMethods) {
    const char* module = "L ::= SEQUENCE OF INTEGER";
    std::string plain = class_text(module, {}, "L");
    for (const char* piece : {"super.addElement(element);", "super.setElement(element, atIndex);",
                              "return (INTEGER)super.getElement(atIndex);", "super.insertElement(element, atIndex);",
                              "super.removeElement(element);"})
        EXPECT_NE(plain.find(piece), std::string::npos) << piece << "\n" << plain;
    size_t create = plain.find("public AbstractData createInstance()\n    {\n\treturn (AbstractData)new INTEGER();");
    ASSERT_NE(create, std::string::npos) << plain;
    EXPECT_EQ(plain.find("public synchronized", create), std::string::npos) << "createInstance is the last element method";
    std::string fast = class_text(module, {"-toed"}, "L");
    for (const char* piece : {"elements.add(element);", "elements.set(atIndex, element);",
                              "return (INTEGER)elements.get(atIndex);", "elements.add(atIndex, element);",
                              "elements.remove(element);", "public synchronized void remove(int index)\n    {\n\telements.remove(index);"})
        EXPECT_NE(fast.find(piece), std::string::npos) << piece << "\n" << fast;
    EXPECT_EQ(fast.find("createInstance"), std::string::npos);
}

TEST_F(JavaMembers, NamedNumbersAndBigEnumerations) {
    std::string value = class_text("Value ::= INTEGER { one(1), big(5000000000) }", {}, "Value");
    EXPECT_NE(value.find("public static final class Value_ {\n\tpublic static final long one = 1;\n"
                         "\tpublic static final long big = 5000000000L;\n    }"),
              std::string::npos)
        << value;
    std::string bits = class_text("B ::= BIT STRING { r(0), w(3) }", {}, "B");
    EXPECT_NE(bits.find("public static final int r = 0;\n    public static final int w = 3;"), std::string::npos) << bits;
    std::string split = class_text("E ::= ENUMERATED { a(0), b(1), c(2) }", {"-splitbigenums", "2"}, "E");
    for (const char* piece : {
             "private static void _initMembers1(E[] members) {\n\tmembers[0] = new E(0);\n\tmembers[1] = new E(1);\n    }",
             "private static void _initMembers2(E[] members) {\n\tmembers[2] = new E(2);\n    }",
             "private static E[] _initMembers() {\n\tE[] members = new E[3];\n\t_initMembers1(members);\n"
             "\t_initMembers2(members);\n\treturn members;\n    }",
             "private final static E cNamedNumbers[] = _initMembers();",
             "public static final E c = cNamedNumbers[2];",
         })
        EXPECT_NE(split.find(piece), std::string::npos) << piece << "\n" << split;
    std::string names = class_text("E ::= ENUMERATED { a(0), b(1), c(2) }", {"-toed", "-splitbigenums", "2"}, "E");
    EXPECT_NE(names.find("private static void _initConstantNameList2(String[] members) {\n\tmembers[2] = \"c\";"),
              std::string::npos)
        << names;
    std::string limited = class_text("E ::= ENUMERATED { a(0), b(1), c(2) }", {"-limitbigenums", "2"}, "E");
    EXPECT_NE(limited.find("public static final E a = cNamedNumbers[0];"), std::string::npos);
    EXPECT_EQ(limited.find("public static final E b = "), std::string::npos) << "only the first enumerator is named";
}

// The lookup methods of enumerations by the runs of their values.
TEST_F(JavaMembers, EnumerationLookupForms) {
    struct row {
        const char* values;
        std::vector<std::string> options;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } rows[] = {
        {"a(0), b(1), c(2)", {},
         {"if (value >= 0 && value <= 2)\n\t    return (int)value;\n\telse\n\t    return -1;",
          "int inx = indexOfValue(value);", "public Enumerated lookupValue(long value)"},
         {"valueAt"}},
        {"a(1), b(2), c(5)", {},
         {"if (value >= 1 && value <= 2)\n\t    return (int)(value - 1);\n\tif (value == 5)\n\t    return 2;\n\telse"}, {}},
        {"a(0), b(10), c(20), d(30)", {},
         {"if (value == 0)\n\t    return 0;\n\tif (value == 10)\n\t    return 1;\n\tif (value == 20)\n\t    return 2;\n"
          "\tif (value == 30)\n\t    return 3;\n\telse"},
         {}},
        {"a(0), b(1), c(5), d(6), e(10), f(11), g(15), h(16)", {},
         {"public static int indexOfValue(long value)\n    {\n\treturn indexOfValue(value, cNamedNumbers, 0, 8);",
          "int inx = indexOfValue(value, cNamedNumbers, 0, 8);", "return indexOfValue(mValue, cNamedNumbers, 0, 8);"},
         {"if (value"}},
        {"a(7), b(8), c(9)", {}, {"return (int)(value - 7);"}, {}},
        {"a(-3), b(-2), c(-1)", {}, {"if (value >= -3 && value <= -1)\n\t    return (int)(value + 3);"}, {}},
        {"a(0), b(2), c(4), d(6), ..., e(8), f(10)", {},
         {"int inx = indexOfValue(value, cNamedNumbers, 0, 4);\n\tif (inx < 0) {\n"
          "\t    inx = indexOfValue(value, cNamedNumbers, 4, 6);\n\t}\n\treturn inx;",
          "if (isUnknownEnumerator())\n\t    return -1;\n\treturn indexOfValue(mValue);"},
         {}},
        {"a(0), b(1), c(5), d(6), e(10), f(11), g(15), h(16), ..., i(20)", {},
         {"public static int indexOfValue(long value)\n    {\n\treturn indexOfValue(value, cNamedNumbers, 0, 8);",
          "int inx = indexOfValue(value, cNamedNumbers, 0, 9);"},
         {}},
        {"a(0), b(1), c(2)", {"-toed"},
         {"public static E valueAt(int index)\n    {\n\tif (index < 0 || index >= 3)\n"
          "\t    throw new IndexOutOfBoundsException();\n\t\n\treturn cNamedNumbers[index];"},
         {"lookupValue"}},
        {"a(0), b(1), ..., c(2)", {"-toed"},
         {"if (index < 0)\n\t    throw new IndexOutOfBoundsException();\n\telse if (index >= 3)\n\t    return null;"}, {}},
    };
    for (const row& r : rows) {
        std::string text = class_text(std::string("E ::= ENUMERATED { ") + r.values + " }", r.options, "E");
        std::string what = std::string(r.values) + (r.options.empty() ? "" : " -toed");
        for (const std::string& piece : r.present) EXPECT_NE(text.find(piece), std::string::npos) << what << ": " << piece << "\n" << text;
        for (const std::string& piece : r.absent) EXPECT_EQ(text.find(piece), std::string::npos) << what << ": " << piece;
    }
}

TEST_F(JavaMembers, TheTypeIdMapOfAConstrainedOpenType) {
    temp_directory::write_file("ot.asn", "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                         "ABC ::= CLASS { &id INTEGER UNIQUE, &Type } WITH SYNTAX { ID &id TYPE &Type }\n"
                                         "Set ABC ::= { { ID 1 TYPE BOOLEAN } | { ID 2 TYPE Point } }\n"
                                         "Point ::= SEQUENCE { x INTEGER }\n"
                                         "Msg ::= SEQUENCE { id ABC.&id ({Set}), value ABC.&Type ({Set}{@id}) }\n"
                                         "END\n");
    std::string text;
    run_jalvern_with_model({"-output", "proj", "-path", ".", "ot.asn"}, [&text](codegen_model* model) {
        const gen_field* value = model_field_named(model_type_named(model, "Msg"), "value");
        ASSERT_NE(value, nullptr);
        java_level = 0;
        text = written_text([value](FILE* file) { java_write_constrained_open_type(file, value->type, "ConstrainedOpenType"); });
    });
    EXPECT_NE(text.find("public enum _ConstrainedOpenType {\n    BOOLEAN,\n    Point,\n    _unknown\n}"), std::string::npos)
        << text;
    EXPECT_NE(text.find("return getTypeID() == _ConstrainedOpenType.Point;"), std::string::npos) << text;
    EXPECT_NE(text.find("setTypeID(_ConstrainedOpenType.Point);"), std::string::npos);
    // Commas stand only between the arguments of the map. A generated class is known by
    // its (private) descriptor through getStaticTypeInfo(), a run-time class, whose values
    // carry none, by its class object.
    EXPECT_NE(text.find("initTypeIdsMap(\n    new java.util.IdentityHashMap<AbstractData, Enum>(),\n"
                        "    _ConstrainedOpenType.class.getEnumConstants(),\n    BOOLEAN.class,\n"
                        "    Point.getStaticTypeInfo()\n);"),
              std::string::npos)
        << text;
}

} // namespace
