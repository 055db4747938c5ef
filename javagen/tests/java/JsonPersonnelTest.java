// With a real JVM, over the time-optimized classes that jalvern writes for X.691 A.2's
// personnel record with "-toed -json" (package demo.js): the generated JSON encoders
// write the record of the annex as X.697 lays it out (an object per SET and SEQUENCE,
// the members in definition order, an array for the SEQUENCE OF, strings and a number
// as JSON scalars), and a missing mandatory component fails with its path.
import com.vyr.asn1.*;
import com.vyr.coders.EncoderException;
import com.vyr.coders.json.JsonCoder;
import com.vyr.coders.json.JsonWriter;
import demo.js.x691_a2.*;
import java.nio.charset.StandardCharsets;

public class JsonPersonnelTest {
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

    static PersonnelRecord record() {
        PersonnelRecord.Children children = new PersonnelRecord.Children(new ChildInformation[] {
            new ChildInformation(name("Ralph", "T", "Smith"), new Date("19571111")),
            new ChildInformation(name("Susan", "B", "Jones"), new Date("19590717"))});
        return new PersonnelRecord(name("John", "P", "Smith"), new VisibleString("Director"), 51,
                new Date("19710917"), name("Mary", "T", "Smith"), children);
    }

    static final String EXPECTED = "{"
        + "\"name\":{\"givenName\":\"John\",\"initial\":\"P\",\"familyName\":\"Smith\"},"
        + "\"title\":\"Director\","
        + "\"number\":51,"
        + "\"dateOfHire\":\"19710917\","
        + "\"nameOfSpouse\":{\"givenName\":\"Mary\",\"initial\":\"T\",\"familyName\":\"Smith\"},"
        + "\"children\":["
        + "{\"name\":{\"givenName\":\"Ralph\",\"initial\":\"T\",\"familyName\":\"Smith\"},\"dateOfBirth\":\"19571111\"},"
        + "{\"name\":{\"givenName\":\"Susan\",\"initial\":\"B\",\"familyName\":\"Jones\"},\"dateOfBirth\":\"19590717\"}"
        + "]}";

    public static void main(String[] args) throws Exception {
        JsonWriter sink = new JsonWriter();
        record().encode(new JsonCoder(), sink);
        String text = new String(sink.toByteArray(), StandardCharsets.UTF_8);
        check(text.equals(EXPECTED), "JSON:\n" + text + "\nexpected\n" + EXPECTED);

        // An empty list is an empty array.
        PersonnelRecord childless = record();
        childless.children = new PersonnelRecord.Children(new ChildInformation[] {});
        JsonWriter empty = new JsonWriter();
        childless.encode(new JsonCoder(), empty);
        check(empty.toString().endsWith(",\"children\":[]}"), "no children: " + empty);

        PersonnelRecord broken = record();
        broken.nameOfSpouse.familyName = null;
        try {
            broken.encode(new JsonCoder(), new JsonWriter());
            check(false, "a record without the spouse's family name was encoded");
        } catch (EncoderException e) {
            check(String.valueOf(e.getMessage()).contains("familyName"), "the failure names familyName: " + e.getMessage());
        }

        if (failures > 0) System.exit(1);
        System.out.println("all checks passed");
    }
}
