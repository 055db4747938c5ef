// Encodes the values of X.691's annex examples A.2, A.3 and A.4 (testdata/java/x691-a2.asn,
// x691-a3.asn, x691-a4.asn) through the generated PER encoder methods and compares the
// octets with those that the annex gives for ALIGNED and UNALIGNED PER: a SET in canonical
// tag order whose strings have permitted alphabets and sizes and whose SEQUENCE OF has a
// length determinant (A.2); extension bits of the types, of an extensible size, of an
// extensible number range, and an extension addition of a SET (A.3); an extensible
// CHOICE whose chosen alternative is an extension and an extension addition group (A.4).
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.Coder;
import java.io.ByteArrayOutputStream;

public class PerAnnexValuesTest {
    static int failures = 0;

    static String hex(byte[] octets) {
        StringBuilder text = new StringBuilder();
        for (byte b : octets) text.append(String.format("%02X", b & 0xFF));
        return text.toString();
    }

    static void check(String label, AbstractData value, Coder aligned, Coder unaligned, String alignedHex,
                      String unalignedHex) {
        Coder[] coders = {aligned, unaligned};
        String[] expected = {alignedHex.replace(" ", ""), unalignedHex.replace(" ", "")};
        for (int i = 0; i < 2; ++i) {
            String variant = i == 0 ? "ALIGNED" : "UNALIGNED";
            try {
                ByteArrayOutputStream sink = new ByteArrayOutputStream();
                coders[i].encode(value, sink);
                String got = hex(sink.toByteArray());
                if (!got.equals(expected[i])) {
                    System.out.println(label + " " + variant + ": got " + got + ", expected " + expected[i]);
                    ++failures;
                }
            } catch (Exception e) {
                System.out.println(label + " " + variant + ": " + e);
                e.printStackTrace(System.out);
                ++failures;
            }
        }
    }

    static x691_a2.x691_a2.Name name2(String given, String initial, String family) {
        return new x691_a2.x691_a2.Name(new x691_a2.x691_a2.NameString(given), new x691_a2.x691_a2.NameString(initial),
                new x691_a2.x691_a2.NameString(family));
    }

    static x691_a3.x691_a3.Name name3(String given, String initial, String family) {
        return new x691_a3.x691_a3.Name(new x691_a3.x691_a3.NameString(given), new x691_a3.x691_a3.NameString(initial),
                new x691_a3.x691_a3.NameString(family));
    }

    static AbstractData personnel2() {
        x691_a2.x691_a2.PersonnelRecord record = new x691_a2.x691_a2.PersonnelRecord();
        record.setName(name2("John", "P", "Smith"));
        record.setTitle(new com.vyr.asn1.VisibleString("Director"));
        record.setNumber(51);
        record.setDateOfHire(new x691_a2.x691_a2.Date("19710917"));
        record.setNameOfSpouse(name2("Mary", "T", "Smith"));
        x691_a2.x691_a2.PersonnelRecord.Children children = new x691_a2.x691_a2.PersonnelRecord.Children();
        children.add(new x691_a2.x691_a2.ChildInformation(name2("Ralph", "T", "Smith"),
                new x691_a2.x691_a2.Date("19571111")));
        children.add(new x691_a2.x691_a2.ChildInformation(name2("Susan", "B", "Jones"),
                new x691_a2.x691_a2.Date("19590717")));
        record.setChildren(children);
        return record;
    }

    static AbstractData personnel3() {
        x691_a3.x691_a3.PersonnelRecord record = new x691_a3.x691_a3.PersonnelRecord();
        record.setName(name3("John", "P", "Smith"));
        record.setTitle(new com.vyr.asn1.VisibleString("Director"));
        record.setNumber(51);
        record.setDateOfHire(new x691_a3.x691_a3.Date("19710917"));
        record.setNameOfSpouse(name3("Mary", "T", "Smith"));
        x691_a3.x691_a3.PersonnelRecord.Children children = new x691_a3.x691_a3.PersonnelRecord.Children();
        children.add(new x691_a3.x691_a3.ChildInformation(name3("Ralph", "T", "Smith"),
                new x691_a3.x691_a3.Date("19571111")));
        x691_a3.x691_a3.ChildInformation susan = new x691_a3.x691_a3.ChildInformation(name3("Susan", "B", "Jones"),
                new x691_a3.x691_a3.Date("19590717"));
        susan.setSex(x691_a3.x691_a3.ChildInformation.Sex.female);
        children.add(susan);
        record.setChildren(children);
        return record;
    }

    static AbstractData ax() {
        x691_a4.x691_a4.Ax value = new x691_a4.x691_a4.Ax();
        value.setA(253);
        value.setB(true);
        value.setC(x691_a4.x691_a4.Ax.C.createCWithE(true));
        value.setG(new com.vyr.asn1.NumericString("123"));
        value.setH(true);
        return value;
    }

    public static void main(String[] args) {
        check("A.2", personnel2(), x691_a2.X691_a2.getPERAlignedCoder(), x691_a2.X691_a2.getPERUnalignedCoder(),
                "86 4A 6F 68 6E 50 10 53 6D 69 74 68 01 33 08 44 69 72 65 63 74 6F 72 19 71 09 17 0C 4D 61 72 79 54"
                        + " 10 53 6D 69 74 68 02 10 52 61 6C 70 68 54 10 53 6D 69 74 68 19 57 11 11 10 53 75 73 61 6E 42 10 4A"
                        + " 6F 6E 65 73 19 59 07 17",
                "86 5D 51 D2 88 8A 51 25 F1 80 99 84 44 D3 CB 2E 3E 9B F9 0C B8 84 8B 86 73 96 E8 A8 8A 51 25 F1 81"
                        + " 08 9B 93 D7 1A A2 29 44 97 C6 32 AE 22 22 22 98 5C E5 21 88 5D 54 C1 70 CA C8 38 B8");
        check("A.3", personnel3(), x691_a3.X691_a3.getPERAlignedCoder(), x691_a3.X691_a3.getPERUnalignedCoder(),
                "40 C0 4A 6F 68 6E 50 08 53 6D 69 74 68 00 00 33 08 44 69 72 65 63 74 6F 72 00 19 71 09 17 03 4D 61"
                        + " 72 79 54 08 53 6D 69 74 68 01 00 52 61 6C 70 68 54 08 53 6D 69 74 68 00 19 57 11 11 82 00 53 75 73"
                        + " 61 6E 42 08 4A 6F 6E 65 73 00 19 59 07 17 01 01 40",
                "40 CB AA 3A 51 08 A5 12 5F 18 03 30 88 9A 79 65 C7 D3 7F 20 CB 88 48 B8 19 CE 5B A2 A1 14 A2 4B E3"
                        + " 01 13 72 7A E3 54 22 94 49 7C 61 95 71 11 18 22 98 5C E5 21 84 2E AA 60 B8 32 B2 0E 2E 02 02 80");
        check("A.4", ax(), x691_a4.X691_a4.getPERAlignedCoder(), x691_a4.X691_a4.getPERUnalignedCoder(),
                "9E 00 01 80 01 02 91 A4", "9E 00 06 00 04 0A 46 90");
        if (failures != 0) {
            System.out.println(failures + " mismatches");
            System.exit(1);
        }
        System.out.println("ok");
    }
}
