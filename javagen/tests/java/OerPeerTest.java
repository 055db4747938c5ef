// The OER rows of the peer encodings (../shared/vectors) whose types are SET, SEQUENCE,
// CHOICE and lists, the values of overview_of_oer.asn and the personnel record of X.696
// Annex A (A.2 encoded to the octets of A.3), through the methods generated for the rows'
// sources: each value encodes to its row's octets under basic and canonical OER and decodes
// back; every cut and every changed octet of each encoding gives a value or a
// DecoderException. Prints "OerPeerTest: passed" when every check holds.
import com.vyr.asn1.IA5String;
import com.vyr.asn1.OctetString;
import com.vyr.asn1.BitString;
import com.vyr.asn1.BOOLEAN;
import com.vyr.asn1.INTEGER;
import com.vyr.asn1.UNSIGNED;
import com.vyr.asn1.VisibleString;

public class OerPeerTest {
    // Each value of the table, and every cut and changed octet of its encoding (a value or a
    // DecoderException).
    static void row(String label, com.vyr.asn1.AbstractData value, java.util.function.Supplier<com.vyr.asn1.AbstractData> fresh,
                    byte[] expected) {
        OerRows.row(label, value, fresh, expected);
        OerRows.mutations(fresh, expected);
    }

    static byte[] hex(String text) {
        String digits = text.replace(" ", "");
        byte[] bytes = new byte[digits.length() / 2];
        for (int i = 0; i < bytes.length; ++i)
            bytes[i] = (byte) Integer.parseInt(digits.substring(2 * i, 2 * i + 2), 16);
        return bytes;
    }

    static demo.oer.oerpersonnel.Name name(String given, String initial, String family) {
        return new demo.oer.oerpersonnel.Name(new VisibleString(given), new VisibleString(initial), new VisibleString(family));
    }

    public static void main(String[] args) {
        // The peer rows of the CHOICE source.
        row("peer A a : TRUE", demo.oer.peerchoices.A.createAWithA(true), demo.oer.peerchoices.A::new, hex("80ff"));
        row("peer B c : 0", demo.oer.peerchoices.B.createBWithC(0), demo.oer.peerchoices.B::new, hex("82020100"));

        // The peer rows of the SEQUENCE source.
        row("peer A { }", new demo.oer.peersequences.A(), demo.oer.peersequences.A::new, hex(""));
        row("peer D { a TRUE }", new demo.oer.peersequences.D(true), demo.oer.peersequences.D::new, hex("00ff"));
        row("peer E { a TRUE, b TRUE, c TRUE }", new demo.oer.peersequences.E(true, true, true), demo.oer.peersequences.E::new,
            hex("80ff0206c001ff01ff"));
        demo.oer.peersequences.G g = new demo.oer.peersequences.G();
        g.a = new BOOLEAN(true);
        g.b = new BOOLEAN(true);
        row("peer G { a TRUE, b TRUE }", g, demo.oer.peersequences.G::new, hex("80ff02078001ff"));
        demo.oer.peersequences.L present = new demo.oer.peersequences.L();
        present.a = new BOOLEAN(true);
        row("peer L { a TRUE }", present, demo.oer.peersequences.L::new, hex("80ff"));
        row("peer L { }", new demo.oer.peersequences.L(), demo.oer.peersequences.L::new, hex("00"));

        // overview_of_oer.asn: a and c are peer rows; b is worked out from X.696 (a length
        // and the characters, the fixed size without one, the BIT STRING (SIZE (4)) as its
        // four bits alone, the other with its length and unused bits).
        row("overview a", new demo.oer.overviewofoer.A(4, 4, 4, 4, 1024, 4, 4), demo.oer.overviewofoer.A::new,
            hex("c004000400040000000402040001040104"));
        demo.oer.overviewofoer.B b = new demo.oer.overviewofoer.B();
        b.b1 = new IA5String("ABC");
        b.b2 = new IA5String("ABC");
        b.b3 = new IA5String("ABC");
        b.b4 = new OctetString(hex("01020304"));
        b.b5 = new BitString(hex("50"), 4);
        b.b6 = new BitString(hex("50"), 4);
        row("overview b", b, demo.oer.overviewofoer.B::new, hex("03414243 414243 03414243 0401020304 50 020450"));
        demo.oer.overviewofoer.C.C2 list = new demo.oer.overviewofoer.C.C2(new demo.oer.overviewofoer.C.C2.Enumerated_[] {
            demo.oer.overviewofoer.C.C2.Enumerated_.c2_b, demo.oer.overviewofoer.C.C2.Enumerated_.c2_c,
            demo.oer.overviewofoer.C.C2.Enumerated_.d, demo.oer.overviewofoer.C.C2.Enumerated_.e});
        row("overview c", demo.oer.overviewofoer.C.createCWithC2(list), demo.oer.overviewofoer.C::new, hex("81010401020304"));

        // X.696 A.3.
        demo.oer.oerpersonnel.PersonnelRecord record = new demo.oer.oerpersonnel.PersonnelRecord();
        record.name = name("John", "P", "Smith");
        record.title = new VisibleString("Director");
        record.number = new demo.oer.oerpersonnel.EmployeeNumber(51);
        record.dateOfHire = new demo.oer.oerpersonnel.Date("19710917");
        record.nameOfSpouse = name("Mary", "T", "Smith");
        record.children = new demo.oer.oerpersonnel.PersonnelRecord.Children(new demo.oer.oerpersonnel.ChildInformation[] {
            new demo.oer.oerpersonnel.ChildInformation(name("Ralph", "T", "Smith"), new demo.oer.oerpersonnel.Date("19571111")),
            new demo.oer.oerpersonnel.ChildInformation(name("Susan", "B", "Jones"), new demo.oer.oerpersonnel.Date("19590717"))});
        row("X.696 A.3 personnel record", record, demo.oer.oerpersonnel.PersonnelRecord::new,
            hex("80" + "04 4A6F686E 01 50 05 536D697468" + "01 33" + "08 4469726563746F72" + "08 3139373130393137"
                + "04 4D617279 01 54 05 536D697468" + "01 02" + "05 52616C7068 01 54 05 536D697468" + "08 3139353731313131"
                + "05 537573616E 01 42 05 4A6F6E6573" + "08 3139353930373137"));

        OerRows.finish("OerPeerTest");
    }
}
