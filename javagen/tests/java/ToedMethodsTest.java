// With a real JVM, over the time-optimized classes that jalvern writes with -toed
// -constraints for X.691 A.2's personnel record (package demo.a2) and for
// testdata/java/toed-equality.asn (package demo.eq): validate() accepts the record of
// the annex and names the field path of each broken constraint; printValue writes the
// record in value notation (into the file named by the argument, for asncheck), and a
// presence constraint of WITH COMPONENTS is checked; equalTo,
// hashCode and clone follow the rules of OPTIONAL and DEFAULT components and of SET OF.
import com.vyr.asn1.*;
import com.vyr.asn1printer.DataPrinter;
import demo.a2.x691_a2.*;
import demo.eq.toedequality.*;
import java.io.FileWriter;
import java.io.IOException;

public class ToedMethodsTest {
    private static int failures;

    static void check(boolean condition, String what) {
        if (!condition) {
            ++failures;
            System.out.println("FAILED: " + what);
        }
    }

    static Name name(String given, String initial, String family) {
        return new Name(new NameString(given), new NameString(initial), new NameString(family));
    }

    // The record of X.691 A.2.
    static PersonnelRecord record() {
        PersonnelRecord.Children children = new PersonnelRecord.Children(new ChildInformation[] {
            new ChildInformation(name("Ralph", "T", "Smith"), new Date("19571111")),
            new ChildInformation(name("Susan", "B", "Jones"), new Date("19590717"))});
        return new PersonnelRecord(name("John", "P", "Smith"), new VisibleString("Director"), 51,
                new Date("19710917"), name("Mary", "T", "Smith"), children);
    }

    interface Change {
        void apply(PersonnelRecord r);
    }

    // The record changed so that one constraint breaks: validate() throws, and its message
    // holds the texts in order (the failure's own text, then the path that names every
    // field on the way to the broken one, outermost first).
    static void broken(String what, Change change, String... path) {
        PersonnelRecord r = record();
        change.apply(r);
        try {
            r.validate();
            check(false, what + ": validate() passed");
        } catch (ValidateFailedException e) {
            String message = e.getMessage();
            int at = 0;
            for (String step : path) {
                int found = message.indexOf(step, at);
                check(found >= 0, what + ": '" + step + "' missing from the path, in order: " + message);
                if (found >= 0) at = found + step.length();
            }
        }
    }

    static void validation() throws Exception {
        check(record().validate(), "the record of the annex validates");
        broken("a given name of 65 letters", r -> r.getName().setGivenName(new NameString("A".repeat(65))), "Size of 65 is out of range",
                "'name'", "'givenName'");
        broken("a digit in a name", r -> r.getNameOfSpouse().setFamilyName(new NameString("Sm1th")), "'nameOfSpouse'",
                "'familyName'");
        broken("a date of 7 characters", r -> r.setDateOfHire(new Date("1971091")), "Size of 7 is out of range",
                "'dateOfHire'");
        broken("a child's initial of two letters", r -> r.getChildren().get(1).getName().setInitial(new NameString("BB")),
                "'children'", "[1]", "'name'", "'initial'");
        broken("a missing mandatory component", r -> r.getNameOfSpouse().setInitial(null), "check field 'initial'",
                "'nameOfSpouse'", "'initial'");
        PersonnelRecord r = record();
        r.getName().setGivenName(new NameString("A".repeat(64)));
        check(r.validate(), "a given name of 64 letters validates");

        Noted noted = new Noted();
        noted.id = new INTEGER(1);
        try {
            noted.validate();
            check(false, "a component that WITH COMPONENTS makes PRESENT is absent: validate() passed");
        } catch (ValidateFailedException e) {
            check(e.getMessage().contains("check field 'note'"), "the absent component is named: " + e.getMessage());
        }
        noted.note = new IA5String("n");
        check(noted.validate(), "the component that WITH COMPONENTS makes PRESENT is there");
        OnlyA onlyA = new OnlyA();
        onlyA.setChosenValue(Pick.b_chosen, new BOOLEAN(true));
        try {
            onlyA.validate();
            check(false, "an alternative that WITH COMPONENTS makes ABSENT is chosen: validate() passed");
        } catch (ValidateFailedException e) {
            check(e.getMessage().contains("check field 'b'"), "the chosen alternative is named: " + e.getMessage());
        }
        onlyA.setChosenValue(Pick.a_chosen, new INTEGER(1));
        check(onlyA.validate(), "the other alternative is chosen");
        singleValues();
    }

    // A value that none of its type's single values equals fails with the path to it.
    static void rejects(String what, demo.eq.toedequality.Form form, String... path) {
        try {
            form.validate();
            check(false, what + ": validate() passed");
        } catch (ValidateFailedException e) {
            for (String step : path)
                check(e.getMessage().contains(step), what + ": '" + step + "' missing: " + e.getMessage());
        }
    }

    static Form form() {
        Form f = new Form();
        f.answer = new IA5String("no");
        f.sure = new BOOLEAN(true);
        f.mode = Mode.Mode_idle;
        return f;
    }

    static void singleValues() throws Exception {
        check(new Answer("yes").validate() && new Answer("no").validate(), "both single values of a string type");
        try {
            new Answer("maybe").validate();
            check(false, "a string that is none of the single values: validate() passed");
        } catch (ValidateFailedException e) {
            check(true, "");
        }
        check(form().validate(), "a form of permitted values validates");
        Form masked = form();
        masked.mask = new BitString(new byte[] {(byte) 0xC0}, 2);
        check(masked.validate(), "the bit string '11'B is one of the single values");
        Form f = form();
        f.answer = new IA5String("No");
        rejects("a string component outside its single values", f, "'answer'");
        f = form();
        f.sure = new BOOLEAN(false);
        rejects("BOOLEAN (TRUE) given FALSE", f, "'sure'");
        f = form();
        f.mode = Mode.Mode_off;
        rejects("an enumerator that the constraint leaves out", f, "'mode'");
        f = form();
        f.mask = new BitString(new byte[] {(byte) 0xA0}, 4);
        rejects("'1010'B is neither '101'B nor '11'B", f, "'mask'");

        Counts counts = new Counts();
        for (int v : new int[] {1, 5, 9})
            counts.add(new INTEGER(v));
        check(counts.validate(), "elements in 1..5 and 9 validate");
        counts.add(new INTEGER(6));
        try {
            counts.validate();
            check(false, "an element of 6: validate() passed");
        } catch (ValidateFailedException e) {
            check(e.getMessage().contains("[3]"), "the failing element's index is named: " + e.getMessage());
        }
        Replies replies = new Replies();
        replies.add(new IA5String("yes"));
        check(replies.validate(), "an element that is one of the single values");
        replies.add(new IA5String("perhaps"));
        try {
            replies.validate();
            check(false, "an element that is none of the single values: validate() passed");
        } catch (ValidateFailedException e) {
            check(e.getMessage().contains("[1]"), "the failing element's index is named: " + e.getMessage());
        }

        // The single values of SEQUENCE and SEQUENCE OF types are compared component by
        // component (an absent DEFAULT component equals its default value).
        Fixed fixed = new Fixed();
        fixed.id = new INTEGER(5);
        check(fixed.validate(), "{ id 5 } is one of the single values");
        fixed.level = new INTEGER(3);
        check(fixed.validate(), "{ id 5, level 3 } is the same value");
        fixed.id = new INTEGER(6);
        fixed.level = null;
        fixed.note = new IA5String("six");
        check(fixed.validate(), "{ id 6, note \"six\" } is the other");
        fixed.note = null;
        try {
            fixed.validate();
            check(false, "{ id 6 } is none of the single values: validate() passed");
        } catch (ValidateFailedException e) {
            check(true, "");
        }
        Pair pair = new Pair();
        pair.add(new INTEGER(1));
        pair.add(new INTEGER(2));
        check(pair.validate(), "{ 1, 2 } is the single value");
        pair.add(new INTEGER(3));
        try {
            pair.validate();
            check(false, "{ 1, 2, 3 } is not the single value: validate() passed");
        } catch (ValidateFailedException e) {
            check(true, "");
        }

        // A CHOICE value is compared with its alternative.
        Either either = new Either();
        either.setChosenValue(Either.a_chosen, new INTEGER(5));
        check(either.validate(), "a : 5 is one of the single values");
        either.setChosenValue(Either.b_chosen, new BOOLEAN(true));
        check(either.validate(), "b : TRUE is the other");
        Either six = new Either();
        six.setChosenValue(Either.a_chosen, new INTEGER(6));
        Either untrue = new Either();
        untrue.setChosenValue(Either.b_chosen, new BOOLEAN(false));
        for (Either wrong : new Either[] {six, untrue}) {
            try {
                wrong.validate();
                check(false, "a CHOICE value that is none of the single values: validate() passed");
            } catch (ValidateFailedException e) {
                check(true, "");
            }
        }

        // WITH COMPONENTS puts value constraints on components that are there.
        Small small = new Small();
        small.id = new INTEGER(4);
        check(small.validate(), "an id in 1..9 and no note");
        small.note = new IA5String("b");
        check(small.validate(), "a note that is one of the single values");
        small.note = new IA5String("c");
        try {
            small.validate();
            check(false, "a note that is none of the single values: validate() passed");
        } catch (ValidateFailedException e) {
            check(e.getMessage().contains("'note'"), "the component is named: " + e.getMessage());
        }
        small.note = null;
        small.id = new INTEGER(10);
        try {
            small.validate();
            check(false, "an id of 10: validate() passed");
        } catch (ValidateFailedException e) {
            check(e.getMessage().contains("'id'"), "the component is named: " + e.getMessage());
        }
    }

    // The record's notation goes to the file; a list, an enumerator and a CHOICE without
    // its alternative are printed too.
    static void printing(String file) throws Exception {
        String text = record().toString();
        check(text != null && text.startsWith("{") && text.contains("givenName \"John\"") && text.contains("number 51"),
                "the record's value notation: " + text);
        Holder holder = new Holder();
        holder.bag = bag(3, 4);
        holder.color = Color.Color_green;
        String held = new DataPrinter().print(holder);
        check(held.equals("{\n    bag {\n        3,\n        4\n    },\n    color green\n}".replace("\n", System.lineSeparator())),
                "a list and an enumerator in value notation: " + held);
        // Pick is used in one place: Holder prints it in place, through its accessors.
        Pick picked = new Pick();
        picked.setChosenValue(Pick.b_chosen, new BOOLEAN(true));
        holder.pick = picked;
        holder.color = null;
        held = new DataPrinter().print(holder);
        check(held.equals("{\n    bag {\n        3,\n        4\n    },\n    pick b : TRUE\n}".replace("\n", System.lineSeparator())),
                "a CHOICE printed in place: " + held);
        Pick unknown = new Pick();
        unknown.setChosenFlag(9);
        holder.pick = unknown;
        held = new DataPrinter().print(holder);
        check(held.equals("{\n    bag {\n        3,\n        4\n    },\n    pick -- unknown selection --\n}".replace("\n", System.lineSeparator())),
                "a CHOICE that chose no alternative: " + held);
        Tally tally = new Tally();
        tally.add(new INTEGER(1));
        tally.add(new INTEGER(2));
        held = new DataPrinter().print(tally);
        check(held.equals("{\n    count 1,\n    count 2\n}".replace("\n", System.lineSeparator())),
                "the elements of a list that names them: " + held);
        try (FileWriter out = new FileWriter(file)) {
            out.write(text);
        }
    }

    static void equality() {
        PersonnelRecord a = record();
        PersonnelRecord copy = a.clone();
        check(a.equalTo(copy) && copy.equalTo(a) && a.equals(copy), "a clone equals its original");
        check(a.hashCode() == copy.hashCode(), "a clone has its original's hash code");
        copy.getChildren().get(0).getName().setGivenName(new NameString("Ralf"));
        check(!a.equalTo(copy), "changing a clone's nested field makes it differ");
        check(a.getChildren().get(0).getName().getGivenName().stringValue().equals("Ralph"),
                "the clone is deep: the original keeps its nested field");

        // children is DEFAULT {}: absent equals present with the default value.
        PersonnelRecord absent = record();
        absent.setChildren(null);
        PersonnelRecord empty = record();
        empty.setChildren(new PersonnelRecord.Children());
        check(absent.equalTo(empty) && empty.equalTo(absent), "an absent DEFAULT component equals its default");
        check(absent.hashCode() == empty.hashCode(), "an absent DEFAULT component hashes as its default");
        check(!absent.equalTo(record()), "an absent DEFAULT component differs from another value");
        check(absent.clone().equalTo(absent), "a value with an absent DEFAULT component clones");

        Entry e1 = new Entry();
        e1.id = new INTEGER(1);
        Entry e2 = e1.clone();
        check(e1.equalTo(e2) && e1.hashCode() == e2.hashCode(), "equal entries without OPTIONAL parts");
        e2.note = new IA5String("x");
        check(!e1.equalTo(e2) && !e2.equalTo(e1), "an OPTIONAL component present on one side only differs");
        e1.note = new IA5String("x");
        check(e1.equalTo(e2), "OPTIONAL components present on both sides compare");
        e2.level = new INTEGER(3);
        check(e1.equalTo(e2) && e2.equalTo(e1) && e1.hashCode() == e2.hashCode(),
                "DEFAULT 3 absent on one side, 3 on the other");
        e2.level = new INTEGER(4);
        check(!e1.equalTo(e2) && !e2.equalTo(e1), "DEFAULT 3 absent on one side, 4 on the other");

        // The group's mandatory member is null while the group is absent.
        Grown g1 = new Grown();
        g1.id = new INTEGER(1);
        Grown g2 = g1.clone();
        check(g1.equalTo(g2) && g1.hashCode() == g2.hashCode(), "equal values without their extension group");
        g2.extra = new INTEGER(2);
        check(!g1.equalTo(g2) && !g2.equalTo(g1), "an extension group present on one side only differs");
        g1.extra = new INTEGER(2);
        check(g1.equalTo(g2) && g1.hashCode() == g2.hashCode(), "extension groups present on both sides compare");
        g1.extra = new INTEGER(3);
        check(!g1.equalTo(g2), "extension groups with other members differ");

        check(bag(1, 2, 2).equalTo(bag(2, 1, 2)) && bag(1, 2, 2).hashCode() == bag(2, 2, 1).hashCode(),
                "SET OF in another order");
        check(!bag(1, 1, 2).equalTo(bag(1, 2, 2)) && !bag(1, 2, 2).equalTo(bag(1, 1, 2)),
                "SET OF compares multisets: {1, 1, 2} is not {1, 2, 2}");
        check(!bag(1, 2).equalTo(bag(1, 2, 2)), "SET OF of other sizes");
        check(!row(1, 2).equalTo(row(2, 1)) && row(1, 2).equalTo(row(1, 2)), "SEQUENCE OF keeps its order");
        Bag original = bag(5, 6);
        Bag bagCopy = original.clone();
        bagCopy.add(new INTEGER(7));
        check(original.getSize() == 2 && bagCopy.getSize() == 3, "a list's clone has its own elements");
        Bag noElements = new Bag();
        noElements.elements = null;
        check(noElements.clone().getSize() == 0, "a list without elements clones");

        Holder h = new Holder();
        h.bag = bag(1);
        check(h.clone().equalTo(h), "a value with an absent OPTIONAL component clones");
        Pick p = Pick.createPickWithA(new INTEGER(4));
        check(p.clone().equals(p) && p.clone() != p, "a CHOICE clones");
    }

    static Bag bag(int... values) {
        Bag b = new Bag();
        for (int v : values)
            b.add(new INTEGER(v));
        return b;
    }

    static Row row(int... values) {
        Row r = new Row();
        for (int v : values)
            r.add(new INTEGER(v));
        return r;
    }

    // The unknown enumerator that decoders give for a number an extensible enumeration
    // does not know stands apart from every enumerator.
    static void unknownEnumerator() {
        Level unknown = Level.unknownEnumerator();
        check(unknown.isUnknownEnumerator() && unknown.indexOf() == -1, "the unknown enumerator has no index");
        check(unknown == Level.low.getUnknownEnumerator(), "every value gives the one unknown enumerator");
        check(!Level.low.isUnknownEnumerator() && Level.high.indexOf() == 1, "the enumerators are known");
        check(Level.valueOf(7) == null && Level.valueAt(2) == null, "a number past the enumerators names none");
    }

    public static void main(String[] args) throws Exception {
        unknownEnumerator();
        validation();
        printing(args.length > 0 ? args[0] : "printed.txt");
        equality();
        System.out.println(failures == 0 ? "ToedMethodsTest: passed" : "ToedMethodsTest: " + failures + " failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
