// Reads the type descriptors that jalvern writes for the personnel record of X.691 A.2
// (compiled with -per into the package demo.a2) through getTypeInfo() and
// getStaticTypeInfo(), and checks them against the module text: the tags, the names of
// the components and their OPTIONAL/DEFAULT flags (the module tags explicitly by default), references followed by name to the
// classes of other types, and the SIZE bounds of NameString and Date.
import com.vyr.metadata.*;
import demo.a2.x691_a2.*;
import java.util.HashMap;
import java.util.Map;
import java.util.Objects;

public class DescriptorTest {
    private static int failures;

    static void equal(Object expected, Object actual, String what) {
        if (!Objects.equals(expected, actual)) {
            ++failures;
            System.out.println("FAILED: " + what + ": expected <" + expected + "> but got <" + actual + ">");
        }
    }

    static short[] tagsOf(TypeInfo info) {
        return info.tags == null ? null : info.tags.tags;
    }

    static String tagText(TypeInfo info) {
        short[] tags = tagsOf(info);
        if (tags == null) return "none";
        StringBuilder text = new StringBuilder();
        for (short tag : tags)
            text.append(text.length() > 0 ? " " : "").append(String.format("%04x", tag & 0xffff));
        return text.toString();
    }

    public static void main(String[] args) {
        TypeInfo record = new PersonnelRecord().getTypeInfo();
        equal(true, record instanceof SetInfo, "PersonnelRecord is described as a SET");
        equal(record, PersonnelRecord.getStaticTypeInfo(), "both accessors give the one descriptor");
        equal("4000", tagText(record), "[APPLICATION 0] IMPLICIT");
        equal("X691-A2", record.getName().getNamespace(), "the module of the ASN.1 name");
        equal("PersonnelRecord", record.getName().getLocalName(), "the ASN.1 name");
        equal("demo.a2.x691_a2", record.getJavaName().getNamespace(), "the package");

        Map<String, FieldInfo> fields = new HashMap<>();
        for (FieldInfo field : ((SetInfo) record).fields.fields)
            fields.put(field.name, field);
        equal(6, fields.size(), "six components");
        String[] names = {"name", "title", "number", "dateOfHire", "nameOfSpouse", "children"};
        for (String name : names) {
            FieldInfo field = fields.get(name);
            equal(true, field != null, "component " + name);
            if (field == null) continue;
            boolean optional = (field.flags & 1) != 0;
            equal(name.equals("children"), optional, name + " is OPTIONAL or DEFAULT");
            // The constant of children's DEFAULT {} is written with the initialised values.
            if (!name.equals("children"))
                equal(null, ((SequenceFieldInfo) field).defaultValue, name + " has no DEFAULT value");
        }
        equal(0, ((SetInfo) record).extensionCount, "no extension additions");

        // References by name are followed to the descriptors of the classes.
        TypeInfo name = fields.get("name").type.getTypeInfo();
        equal(Name.getStaticTypeInfo(), name, "the name component refers to Name's descriptor");
        equal("4001", tagText(name), "Name ::= [APPLICATION 1] IMPLICIT SEQUENCE");
        equal(false, fields.get("name").type.inline, "Name is referred to by name");
        TypeInfo number = fields.get("number").type.getTypeInfo();
        equal("4002", tagText(number), "EmployeeNumber ::= [APPLICATION 2] IMPLICIT INTEGER");
        equal(true, number instanceof IntegerInfo, "EmployeeNumber is an INTEGER");
        TypeInfo title = fields.get("title").type.getTypeInfo();
        equal(true, fields.get("title").type.inline, "the inner VisibleString is written inline");
        equal("8000 001a", tagText(title), "title [0] VisibleString, explicitly tagged (the module's default)");

        Map<String, FieldInfo> nameFields = new HashMap<>();
        for (FieldInfo field : ((SequenceInfo) name).fields.fields)
            nameFields.put(field.name, field);
        equal(3, nameFields.size(), "givenName, initial, familyName");

        KMCStringInfo nameString = (KMCStringInfo) NameString.getStaticTypeInfo();
        equal(1L, nameString.sizeBounds.lowerBound, "NameString SIZE(1..64) lower");
        equal(64L, nameString.sizeBounds.upperBound, "NameString SIZE(1..64) upper");
        equal("001a", tagText(nameString), "VisibleString");
        TypeInfo initial = nameFields.get("initial").type.getTypeInfo();
        equal(true, initial instanceof KMCStringInfo, "initial is a VisibleString");
        if (initial instanceof KMCStringInfo) {
            equal(1L, ((KMCStringInfo) initial).sizeBounds.lowerBound, "initial NameString (SIZE(1))");
            equal(1L, ((KMCStringInfo) initial).sizeBounds.upperBound, "initial NameString (SIZE(1))");
        }
        TypeInfo date = fields.get("dateOfHire").type.getTypeInfo();
        equal(true, date instanceof KMCStringInfo, "Date is a VisibleString");
        if (date instanceof KMCStringInfo) {
            equal(8L, ((KMCStringInfo) date).sizeBounds.lowerBound, "Date SIZE(8)");
            equal(8L, ((KMCStringInfo) date).sizeBounds.upperBound, "Date SIZE(8)");
        }

        ContainerInfo children = (ContainerInfo) fields.get("children").type.getTypeInfo();
        equal("8003", tagText(children), "[3] IMPLICIT SEQUENCE OF");
        equal(ChildInformation.getStaticTypeInfo(), children.elementType.getTypeInfo(), "the element's descriptor");

        System.out.println(failures == 0 ? "DescriptorTest: passed" : "DescriptorTest: " + failures + " failures");
        System.exit(failures == 0 ? 0 : 1);
    }
}
