// The value classes: equality, the alphabets of the string types, the rules of object
// identifiers and the copies of structured values.
import com.vyr.asn1.*;
import java.math.BigInteger;

public class ValueClassesTest {
    public static void main(String[] args) {
        bitStrings();
        objectIdentifiers();
        stringAlphabets();
        numbers();
        collectionsAndCopies();
        Check.done("ValueClassesTest");
    }

    static void bitStrings() {
        BitString a = new BitString(new byte[] {(byte) 0xA0}, 3);
        BitString b = new BitString(new byte[] {(byte) 0xBF}, 3); // same first 3 bits, other unused bits
        Check.equal(a, b, "unused bits of the last octet do not count");
        Check.equal(a.hashCode(), b.hashCode(), "equal bit strings hash alike");
        Check.equal("'101'B", a.toString(), "value notation of 3 bits");
        Check.isTrue(!a.equals(new BitString(new byte[] {(byte) 0xA0}, 4)), "the size counts");
        Check.fails(IllegalArgumentException.class, () -> new BitString(new byte[1], 9), "9 bits in 1 octet");
        Check.fails(IndexOutOfBoundsException.class, () -> a.getBit(3), "a bit beyond the size");
        BitString c = new BitString(new byte[2], 12);
        c.setBit(11, true);
        Check.equal("'000000000001'B", c.toString(), "setBit reaches the second octet");
        // In-place stores of a decoder: the octets with their number of significant bits.
        BitString d = new BitString(new byte[] {(byte) 0xFF}, 8);
        d.setValue(new byte[] {(byte) 0xB0, 0x00}, 4);
        Check.equal("'1011'B", d.toString(), "setValue with a size");
        d.setValue(new byte[] {0x01});
        Check.equal("'00000001'B", d.toString(), "setValue of octets alone makes all their bits significant");
        Check.fails(IllegalArgumentException.class, () -> d.setValue(new byte[1], 9), "setValue of 9 bits in 1 octet");
        Check.equal("'00000001'B", d.toString(), "a refused setValue leaves the value");
        Check.equal("'0010'H", new OctetString(new byte[] {0x00, 0x10}).toString(), "octets in hexadecimal");
    }

    static void objectIdentifiers() {
        try {
            ObjectIdentifier dotted = new ObjectIdentifier("1.2.840.113549");
            ObjectIdentifier braced = new ObjectIdentifier("{1 2 840 113549}");
            Check.equal(dotted, braced, "dotted and braced forms");
            Check.equal("{ 1 2 840 113549 }", dotted.toString(), "value notation");
            Check.equal(1, new RelativeObjectIdentifier("7").getArcs().length, "a RELATIVE-OID of one arc");
        } catch (BadObjectIdentifierException e) {
            Check.fail("a valid object identifier was refused: " + e.getMessage());
        }
        Object[][] refused = {
            {"3.1", IllegalArgumentException.class}, // the first arc is 0, 1 or 2
            {"1.40", IllegalArgumentException.class}, // below 40 under the roots 0 and 1
            {"2", IllegalArgumentException.class}, // two arcs at least
            {"1..2", BadObjectIdentifierException.class},
            {"1.a", BadObjectIdentifierException.class},
            {"1.99999999999999999999", BadObjectIdentifierException.class},
        };
        for (Object[] row : refused) {
            @SuppressWarnings("unchecked")
            Class<? extends Throwable> expected = (Class<? extends Throwable>) row[1];
            Check.fails(expected, () -> new ObjectIdentifier((String) row[0]), "object identifier " + row[0]);
        }
        // Contents octets of X.690 8.19 and 8.20: 2A joins the arcs 1 and 2; 88 37 is 2 * 40 + 999.
        ObjectIdentifier stored = new ObjectIdentifier(new long[] {0, 0});
        stored.setValue(new byte[] {0x2A, (byte) 0x86, 0x48});
        Check.equal("[1, 2, 840]", java.util.Arrays.toString(stored.getArcs()), "setValue of OID contents");
        stored.setValue(new byte[] {(byte) 0x88, 0x37, 0x03});
        Check.equal("[2, 999, 3]", java.util.Arrays.toString(stored.getArcs()), "setValue under the root 2");
        Check.fails(IllegalArgumentException.class, () -> stored.setValue(new byte[] {0x2A, (byte) 0x86}),
                "contents that end inside a subidentifier");
        RelativeObjectIdentifier relative = new RelativeObjectIdentifier(new long[] {1});
        relative.setValue(new byte[] {(byte) 0x86, 0x48, 0x05});
        Check.equal("[840, 5]", java.util.Arrays.toString(relative.getArcs()), "setValue of RELATIVE-OID contents");
        Check.isTrue(!new ObjectIdentifier(new long[] {2, 999}).equals(new RelativeObjectIdentifier(new long[] {2, 999})),
                "an OBJECT IDENTIFIER is no RELATIVE-OID");
    }

    static void stringAlphabets() {
        Object[][] cases = { // class, text, allowed
            {PrintableString.class, "Call me (now)?", true},
            {PrintableString.class, "a@b", false},
            {IA5String.class, "tab\tnew\n", true},
            {IA5String.class, "caf\u00e9", false},
            {NumericString.class, "12 34", true},
            {NumericString.class, "12-34", false},
            {VisibleString.class, "~", true},
            {VisibleString.class, "\t", false},
            {BMPString.class, "\u4e2d", true},
            {BMPString.class, new String(Character.toChars(0x1F600)), false},
            {UniversalString.class, new String(Character.toChars(0x1F600)), true},
        };
        for (Object[] row : cases) {
            String text = (String) row[1];
            boolean allowed = (Boolean) row[2];
            String what = ((Class<?>) row[0]).getSimpleName() + " \"" + text + "\"";
            try {
                AbstractString value = (AbstractString) ((Class<?>) row[0]).getConstructor(String.class).newInstance(text);
                Check.isTrue(allowed, what + " should be refused");
                Check.equal(text, value.stringValue(), what);
            } catch (java.lang.reflect.InvocationTargetException e) {
                Check.isTrue(!allowed && e.getCause() instanceof IllegalArgumentException, what + " was refused: " + e.getCause());
            } catch (ReflectiveOperationException e) {
                Check.fail(what + ": " + e);
            }
        }
        Check.equal(1, new UniversalString(new String(Character.toChars(0x1F600))).getSize(), "the size counts characters");
        Check.equal("\"say \"\"hi\"\"\"", new IA5String("say \"hi\"").toString(), "quotes are doubled in value notation");
    }

    static void numbers() {
        Check.equal(new Real(Double.NaN), new Real(Double.NaN), "NaN equals NaN");
        Check.isTrue(!new Real(0.0).equals(new Real(-0.0)), "0 and -0 differ");
        Check.equal(new DecimalReal("1.0"), new DecimalReal("1.00"), "the scale does not count");
        Check.equal(new DecimalReal("1.0").hashCode(), new DecimalReal("1.00").hashCode(), "nor in the hash");
        Check.fails(ArithmeticException.class, () -> new INTEGER(1L << 40).intValue(), "a long beyond int");
        Check.equal("18446744073709551615", new UNSIGNED(-1L).toString(), "UNSIGNED shows the unsigned value");
        Check.equal(new HugeInteger(new BigInteger("123456789012345678901234567890")),
                new HugeInteger(new BigInteger("123456789012345678901234567890")), "huge values");
        Check.isTrue(!new INTEGER(5).equals(new UNSIGNED(5)), "values of different classes differ");
    }

    static void collectionsAndCopies() {
        SetOf set1 = new SetOf(new AbstractData[] {new INTEGER(1), new INTEGER(2), new INTEGER(2)});
        SetOf set2 = new SetOf(new AbstractData[] {new INTEGER(2), new INTEGER(1), new INTEGER(2)});
        SetOf set3 = new SetOf(new AbstractData[] {new INTEGER(1), new INTEGER(1), new INTEGER(2)});
        Check.equal(set1, set2, "SET OF ignores the order");
        Check.equal(set1.hashCode(), set2.hashCode(), "and so does its hash");
        Check.isTrue(!set1.equals(set3), "SET OF counts repeats");
        SequenceOf seq1 = new SequenceOf(new AbstractData[] {new INTEGER(1), new INTEGER(2)});
        SequenceOf seq2 = new SequenceOf(new AbstractData[] {new INTEGER(2), new INTEGER(1)});
        Check.isTrue(!seq1.equals(seq2), "SEQUENCE OF keeps the order");
        SequenceOf copy = (SequenceOf) seq1.clone();
        ((INTEGER) copy.getElement(0)).setValue(9);
        Check.equal(1L, ((INTEGER) seq1.getElement(0)).longValue(), "a clone copies its elements");
        OctetString octets = new OctetString(new byte[] {1, 2});
        OctetString octetsCopy = (OctetString) octets.clone();
        octetsCopy.byteArrayValue()[0] = 7;
        Check.equal(1, (int) octets.byteArrayValue()[0], "a clone copies its octets");
        Check.fails(IllegalArgumentException.class, () -> seq1.addElement(null), "a null element");
    }
}
