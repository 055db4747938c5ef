// Type objects: a type named by its package and class resolves to its value class (nested
// classes through '$', the run-time classes by their ASN.1 names) and makes new values of
// it; names that hold no value class fail with a message; equality follows the name.
import com.vyr.asn1.*;

public class TypeObjectsTest {
    /** A value class nested in another class, as generated inner types are. */
    public static class Inner extends Sequence {
        public Inner() {
        }
    }

    public static void main(String[] args) {
        resolution();
        failures();
        equality();
        Check.done("TypeObjectsTest");
    }

    static void resolution() {
        String[][] rows = {
            {"com.vyr.asn1", "INTEGER", "com.vyr.asn1.INTEGER"},
            {"com.vyr.asn1", "BIT STRING", "com.vyr.asn1.BitString"},
            {"com.vyr.asn1", "OCTET STRING", "com.vyr.asn1.OctetString"},
            {"com.vyr.asn1", "OBJECT IDENTIFIER", "com.vyr.asn1.ObjectIdentifier"},
            {"com.vyr.asn1", "NULL", "com.vyr.asn1.Null"},
            {"com.vyr.asn1", "IA5String", "com.vyr.asn1.IA5String"},
            {"com.vyr.asn1", "GeneralizedTime", "com.vyr.asn1.GeneralizedTime"},
            {"", "TypeObjectsTest.Inner", "TypeObjectsTest$Inner"},
        };
        for (String[] row : rows) {
            ASN1Type type = new ASN1Type(row[0], row[1]);
            Check.equal(row[2], type.getValueClass().getName(), "the class of " + row[1]);
            Check.equal(row[2], type.newInstance().getClass().getName(), "a new value of " + row[1]);
        }
        ASN1Type made = new ASN1Type() {
            @Override
            public AbstractData newInstance() {
                return new INTEGER(7);
            }
        };
        Check.equal(new INTEGER(7), made.newInstance(), "a type object that makes its values itself");
    }

    static void failures() {
        Check.fails(IllegalStateException.class, () -> new ASN1Type().newInstance(), "a type object naming no type");
        Check.fails(IllegalStateException.class, () -> new ASN1Type("com.vyr.asn1", "NO SUCH").getValueClass(),
                    "an unknown run-time name");
        Check.fails(IllegalStateException.class, () -> new ASN1Type("java.lang", "String").getValueClass(),
                    "a class that holds no ASN.1 values");
        Check.fails(NullPointerException.class, () -> new ASN1Type(null, "INTEGER"), "a null package");
    }

    static void equality() {
        ASN1Type a = new ASN1Type("p", "Rec");
        Check.equal(new ASN1Type("p", "Rec"), a, "the same name");
        Check.equal(new ASN1Type("p", "Rec").hashCode(), a.hashCode(), "and the same hash");
        Check.isTrue(!a.equals(new ASN1Type("q", "Rec")), "another package");
        Check.isTrue(!a.equals(new ASN1Type("p", "Other")), "another class");
        Check.isTrue(!a.equals(new ASN1Type()), "a named type is not the unnamed one");
        Check.equal(new ASN1Type(), new ASN1Type(), "two type objects naming no type");
        ASN1Type made = new ASN1Type() {
            @Override
            public AbstractData newInstance() {
                return new Null();
            }
        };
        Check.isTrue(!made.equals(new ASN1Type()), "a type object that makes its values is equal only to itself");
        Check.equal("p.Rec", a.toString(), "the text of a named type");
        AbstractData copy = a.clone();
        Check.equal(a, copy, "a copy names the same type");
    }
}
