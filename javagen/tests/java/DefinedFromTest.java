// Reads the descriptors that jalvern writes for testdata/java/defined-from.asn (into the
// package demo.d) and checks that the types made from a defining type find its components
// and tag decoders through their references, and that the others hold their own.
import com.vyr.metadata.*;
import demo.d.definedfrom.*;
import java.util.Arrays;
import java.util.Objects;

public class DefinedFromTest {
    private static int failures;

    static void equal(Object expected, Object actual, String what) {
        if (!Objects.equals(expected, actual)) {
            ++failures;
            System.out.println("FAILED: " + what + ": expected <" + expected + "> but got <" + actual + ">");
        }
    }

    static String names(TypeInfo info) {
        StringBuilder text = new StringBuilder();
        for (FieldInfo field : ((CollectionInfo) info).fields.getFields())
            text.append(text.length() > 0 ? "," : "").append(field.name).append(':').append(field.index);
        return text.toString();
    }

    static void shares(TypeInfo info, String defining, String what) {
        Fields fields = ((CollectionInfo) info).fields;
        equal(true, fields instanceof FieldsRef, what + " refers to the fields of " + defining);
        if (fields instanceof FieldsRef) equal(defining, ((FieldsRef) fields).name.getLocalName(), what + ": the name");
    }

    public static void main(String[] args) {
        TypeInfo base = Base.getStaticTypeInfo();
        equal("x:0,y:1,z:2", names(base), "the fields of Base");
        equal(false, ((CollectionInfo) base).fields instanceof FieldsRef, "Base holds its own fields");
        for (TypeInfo info : new TypeInfo[] {Same.getStaticTypeInfo(), Tagged.getStaticTypeInfo(),
                                             Narrow.getStaticTypeInfo()}) {
            shares(info, "Base", info.getJavaName().getLocalName());
            equal(names(base), names(info), "the fields of " + info.getJavaName().getLocalName());
            TagDecoders decoders = ((SequenceInfo) info).tagDecoders;
            equal(true, decoders instanceof TagDecodersRef, info.getJavaName().getLocalName() + " refers to the decoders");
            equal(true, Arrays.equals(((SequenceInfo) base).tagDecoders.getDecoders(), decoders.getDecoders()),
                  "the tag decoders of " + info.getJavaName().getLocalName() + " are those of Base");
        }
        // A reference to a reference names the first type of the chain; the fields come through both.
        shares(Again.getStaticTypeInfo(), "Same", "Again");
        equal(names(base), names(Again.getStaticTypeInfo()), "the fields of Again");
        shares(SameAlt.getStaticTypeInfo(), "Alt", "SameAlt");
        equal("i:0,b:1", names(SameAlt.getStaticTypeInfo()), "the alternatives of SameAlt");
        // A component with a constraint of its own: the fields are written out.
        equal(false, ((CollectionInfo) SameRanged.getStaticTypeInfo()).fields instanceof FieldsRef,
              "SameRanged holds its own fields");
        equal("x:0,y:1,z:2", names(SameRanged.getStaticTypeInfo()), "the fields of SameRanged");
        System.out.println(failures == 0 ? "DefinedFromTest: passed" : "DefinedFromTest: " + failures + " failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
