// Reads the information objects that jalvern writes for testdata/java/type-fields.asn (into
// the package demo.t) and checks that the setting of each type field names the type of the
// module text: its value class, and a new value of it made through the type object.
import com.vyr.asn1.*;
import demo.t.typefields.*;
import java.util.Objects;

public class TypeFieldsTest {
    private static int failures;

    static void equal(Object expected, Object actual, String what) {
        if (!Objects.equals(expected, actual)) {
            ++failures;
            System.out.println("FAILED: " + what + ": expected <" + expected + "> but got <" + actual + ">");
        }
    }

    static void names(KIND object, Class<?> expected, String what) {
        ASN1Type type = object.getType();
        equal(expected, type.getValueClass(), what + ": the value class");
        AbstractData value = type.newInstance();
        equal(expected, value.getClass(), what + ": a new value");
    }

    public static void main(String[] args) {
        names(TypeFields.kindRec, Rec.class, "kindRec");
        // The types written in place get classes of their own.
        names(TypeFields.kindFlag, KindFlag_boolean.class, "kindFlag");
        equal(true, BOOLEAN.class.isAssignableFrom(KindFlag_boolean.class), "kindFlag names a BOOLEAN class");
        names(TypeFields.kindInner, TypeFields.kindInner.getType().getValueClass(), "kindInner");
        equal(true, Sequence.class.isAssignableFrom(TypeFields.kindInner.getType().getValueClass()),
              "kindInner names a SEQUENCE class");
        equal(true, BitString.class.isAssignableFrom(TypeFields.kindBits.getType().getValueClass()),
              "kindBits names a BIT STRING class");
        // The set holds the same objects, in the order of the module text.
        equal(4, TypeFields.kinds.getSize(), "the size of Kinds");
        for (int i = 0; i < TypeFields.kinds.getSize(); ++i)
            equal((long) (i + 1), ((KIND) TypeFields.kinds.getElement(i)).getId(), "the id of element " + i);
        equal(TypeFields.kindRec.getType(), ((KIND) TypeFields.kinds.getElement(0)).getType(),
              "the set's first object names Rec as kindRec does");
        equal(false, TypeFields.kindRec.getType().equals(TypeFields.kindFlag.getType()), "Rec is not BOOLEAN");
        System.out.println(failures == 0 ? "TypeFieldsTest: passed" : "TypeFieldsTest: " + failures + " failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
