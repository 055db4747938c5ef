// Reads the E-XER data of the descriptors that jalvern writes with -exer for
// exer-descriptors.asn (into the package demo.x) and checks it against the module's
// encoding instructions: the NAME and NAMESPACE of Rec, the ATTRIBUTE flag of Rec.id, the
// component decoders that find a to f by element name (none for the attribute), the
// comment before Note's tag, the TEXT name of Color's red, the USE-ORDER enumerators of
// Ordered and the namespace table.
import com.vyr.metadata.*;
import demo.x.X;
import demo.x.exerdescriptors.*;
import java.util.Objects;

public class ExerDescriptorTest {
    private static int failures;

    static void equal(Object expected, Object actual, String what) {
        if (!Objects.equals(expected, actual)) {
            ++failures;
            System.out.println("FAILED: " + what + ": expected <" + expected + "> but got <" + actual + ">");
        }
    }

    public static void main(String[] args) {
        SequenceInfo rec = (SequenceInfo) new Rec().getTypeInfo();
        XTags tags = rec.tags.xtags;
        equal("record", tags.name, "NAME Rec AS \"record\"");
        equal("urn:example:rec", tags.namespace.uri, "NAMESPACE of Rec");
        equal(X.c_ns0, tags.namespace, "the namespace is the project's constant");
        equal(true, tags.has(XTags.cMODIFIED_ENCODING), "MODIFIED-ENCODINGS");
        FieldInfo id = rec.fields.fields[0];
        equal(true, id.type.getTypeInfo().tags.xtags.has(XTags.cATTRIBUTE), "ATTRIBUTE Rec.id");
        XTagDecoder[] decoders = rec.xTagDecoders.decoders;
        equal(7, decoders.length, "one decoder per component");
        equal(null, decoders[0], "no decoder for the attribute");
        equal(1, decoders[1].decode(null, "a"), "a after id");
        equal(6, decoders[1].decode(null, "f"), "f after id");
        equal(3, decoders[3].decode(null, "c"), "c after b");
        equal(-1, decoders[3].decode(null, "b"), "b is behind when c may come");
        equal(-1, decoders[1].decode(null, "zz"), "a name of no component");
        XTagsProperties note = Note.getStaticTypeInfo().tags.xtags.properties;
        equal("<!-- say \"hi\" \\ -->", note.piOrComment.beforeTag, "PI-OR-COMMENT BEFORE-TAG");
        equal(null, note.piOrComment.afterTag, "nothing after the tag");
        XTags color = Color.getStaticTypeInfo().tags.xtags;
        equal(true, color.has(XTags.cTEXT_NAMES), "TEXT names differ");
        equal("Rouge", color.properties.textNames.members[0].name, "TEXT Color:red AS \"Rouge\"");
        equal(0L, color.properties.textNames.members[0].value, "red is 0");
        XUseOrder order = Ordered.getStaticTypeInfo().tags.xtags.properties.useOrder;
        equal(0, order.index, "the order component");
        equal(null, order.order[0], "the attribute a is not ordered");
        equal(Ordered.Order.Enumerated_.b, order.order[1], "b");
        if (failures == 0) System.out.println("ExerDescriptorTest: passed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
