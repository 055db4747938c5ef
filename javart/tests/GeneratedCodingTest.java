// The project coders over classes shaped like those jalvern -toed writes: they call the
// generated PDU methods with a fresh primitive coder and stream of their rule, report a
// failure of the method with its path, and refuse values without the rule's methods. Also
// the exceptions of generated code (descriptors, wrapping, the path of the failing value)
// and the helpers BitSet, BitTool and GenericComparator.
import com.vyr.asn1.ASN1Project;
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.BitString;
import com.vyr.asn1.Coder;
import com.vyr.asn1.DecodeFailedException;
import com.vyr.asn1.DecodeNotSupportedException;
import com.vyr.asn1.EncodeFailedException;
import com.vyr.asn1.EncodeNotSupportedException;
import com.vyr.asn1.INTEGER;
import com.vyr.coders.CoderException;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.ber.BERDecodable;
import com.vyr.coders.ber.BEREncodable;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.DecoderInput;
import com.vyr.coders.ber.EncoderOutput;
import com.vyr.coders.der.DEREncodable;
import com.vyr.coders.der.DerCoder;
import com.vyr.coders.json.JSONDecodable;
import com.vyr.coders.json.JSONEncodable;
import com.vyr.coders.json.JsonCoder;
import com.vyr.coders.json.JsonReader;
import com.vyr.coders.json.JsonWriter;
import com.vyr.coders.oer.OERDecodable;
import com.vyr.coders.oer.OEREncodable;
import com.vyr.coders.oer.OerCoder;
import com.vyr.coders.per.PERDecodable;
import com.vyr.coders.per.PEREncodable;
import com.vyr.coders.per.PerCoder;
import com.vyr.coders.xer.XERDecodable;
import com.vyr.coders.xer.XEREncodable;
import com.vyr.coders.xer.XerCoder;
import com.vyr.coders.xer.XerReader;
import com.vyr.coders.xer.XerWriter;
import com.vyr.metadata.Bounds;
import com.vyr.util.BitSet;
import com.vyr.util.BitTool;
import com.vyr.util.ExceptionDescriptor;
import com.vyr.util.GenericComparator;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.lang.reflect.Field;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;
import java.util.HashSet;
import java.util.Set;

public class GeneratedCodingTest {
    /** A value class with the PDU methods of every rule, as -toed writes their signatures. */
    public static class Number extends AbstractData implements BEREncodable, BERDecodable, DEREncodable, PEREncodable,
            PERDecodable, OEREncodable, OERDecodable, JSONEncodable, JSONDecodable, XEREncodable, XERDecodable {
        public int value;
        public Object decodedWith; // the primitive coder the decoder was given
        public Object decodedFrom; // its stream
        public String startTag;
        public int tag = -1;

        public Number() {
        }

        Number(int value) {
            this.value = value;
        }

        public int encode(BerCoder coder, EncoderOutput sink) throws EncoderException {
            if (coder == null) throw new EncoderException("no coder");
            sink.writeByte(value); // backwards: contents, length, tag
            sink.writeByte(1);
            sink.writeByte(0x02);
            return 3;
        }

        public int encode(DerCoder coder, EncoderOutput sink) throws EncoderException {
            if (coder == null) throw new EncoderException("no coder");
            sink.writeByte(value);
            sink.writeByte(1);
            sink.writeByte(0x82); // marks the DER method
            return 3;
        }

        public AbstractData decode(BerCoder coder, DecoderInput source, int tag) throws DecoderException {
            Number decoded = new Number(0);
            decoded.tag = tag;
            decoded.decodedWith = coder;
            decoded.decodedFrom = source;
            return decoded;
        }

        public int encode(PerCoder coder, OutputBitStream sink) throws EncoderException {
            sink.writeBits(value, 3);
            return 3;
        }

        public AbstractData decode(PerCoder coder, InputBitStream source) throws DecoderException {
            Number decoded = new Number((int) source.readBits(3));
            decoded.decodedWith = coder;
            return decoded;
        }

        public int encode(OerCoder coder, OutputBitStream sink) throws EncoderException {
            sink.writeBits(value, 8);
            return 1;
        }

        public AbstractData decode(OerCoder coder, InputBitStream source) throws DecoderException {
            Number decoded = new Number((int) source.readBits(8));
            decoded.decodedWith = coder;
            return decoded;
        }

        public void encode(JsonCoder coder, JsonWriter sink) throws EncoderException {
            sink.write(Integer.toString(value));
        }

        public AbstractData decode(JsonCoder coder, JsonReader source) throws DecoderException {
            Number decoded = new Number(source.peek() - '0');
            decoded.decodedWith = coder;
            return decoded;
        }

        // As generated PDU methods do: the contents alone, the coder writes the PDU element.
        public void encode(XerCoder coder, XerWriter sink) throws EncoderException {
            sink.writeText(Integer.toString(value));
        }

        public AbstractData decode(XerCoder coder, XerReader source, String startTag) throws DecoderException {
            Number decoded = new Number(0);
            decoded.startTag = startTag;
            decoded.decodedWith = coder;
            return decoded;
        }
    }

    /** A value whose encoder fails inside a component, as generated code reports it. */
    public static class Broken extends AbstractData implements BEREncodable {
        public int encode(BerCoder coder, EncoderOutput sink) throws EncoderException {
            try {
                throw new EncoderException(ExceptionDescriptor._bad_choice, null, "alternative 7");
            } catch (Exception e) {
                EncoderException ee = EncoderException.wrapException(e);
                ee.appendElementContext("kind", "Kind", 0);
                ee.appendFieldContext("body", "Body");
                ee.appendFieldContext(null, "Broken");
                throw ee;
            }
        }
    }

    /** A value that carries the mark but no PDU method. */
    public static class MarkOnly extends AbstractData implements BEREncodable, BERDecodable {
    }

    public static void main(String[] args) throws Exception {
        ASN1Project project = new ASN1Project() {};
        binaryRules(project);
        textRules(project);
        unsupported(project);
        otherClassLoader(project);
        failures(project);
        exceptions();
        descriptors();
        helpers();
        Check.done("GeneratedCodingTest");
    }

    static byte[] encode(Coder coder, AbstractData value) throws Exception {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        coder.encode(value, out);
        return out.toByteArray();
    }

    static AbstractData decode(Coder coder, byte[] octets) throws Exception {
        return coder.decode(new ByteArrayInputStream(octets), new Number());
    }

    static void binaryRules(ASN1Project project) throws Exception {
        Check.equal("02 01 05", hex(encode(ASN1Project.createBERCoder(project), new Number(5))), "BER by encode(BerCoder)");
        Check.equal("82 01 05", hex(encode(ASN1Project.createDERCoder(project), new Number(5))), "DER by encode(DerCoder)");
        Check.equal("A0", hex(encode(ASN1Project.createPERAlignedCoder(project), new Number(5))), "PER bits 101");
        Check.equal("2A", hex(encode(ASN1Project.createOERCoder(project), new Number(42))), "OER octet");

        // A one-octet tag and a tag with subsequent octets ([APPLICATION 200], 5F 81 48).
        Number ber = (Number) decode(ASN1Project.createBERCoder(project), new byte[] {0x30, 0x00});
        Check.equal(0x30, ber.tag, "the BER decoder gets the identifier octets");
        Check.isTrue(ber.decodedWith instanceof BerCoder && ber.decodedFrom instanceof DecoderInput,
                "a fresh BER coder and input");
        Number high = (Number) decode(ASN1Project.createBERCoder(project), new byte[] {0x5F, (byte) 0x81, 0x48, 0x00});
        Check.equal(0x5F8148, high.tag, "subsequent identifier octets, big-endian");
        Number der = (Number) decode(ASN1Project.createDERCoder(project), new byte[] {0x02, 0x01, 0x05});
        Check.equal(0x02, der.tag, "DER values are decoded by the BER decoder method");
        Check.isTrue(der.decodedWith instanceof BerCoder, "with a BER coder");
        Number per = (Number) decode(ASN1Project.createPERAlignedCoder(project), new byte[] {(byte) 0xA0});
        Check.equal(5, per.value, "PER decoded from the bits");
        Check.isTrue(per.decodedWith instanceof PerCoder, "a fresh PER coder");
        Number oer = (Number) decode(ASN1Project.createOERCoder(project), new byte[] {0x2A});
        Check.equal(42, oer.value, "OER decoded from the octet");
        Check.fails(DecodeFailedException.class, () -> decode(ASN1Project.createBERCoder(project), new byte[0]),
                "an empty BER input");
        for (Coder coder : new Coder[] {ASN1Project.createPERUnalignedCoder(project), ASN1Project.createOERCoder(project)}) {
            try {
                decode(coder, new byte[0]);
                Check.fail(coder.getRuleName() + ": an empty input decodes");
            } catch (DecodeFailedException e) {
                Check.isTrue(e.getCause() instanceof DecoderException, coder.getRuleName() + ": the cause is the method's exception");
                Check.isTrue(e.getMessage().startsWith(coder.getRuleName() + " decoding failed: "), "the message: " + e.getMessage());
            }
        }
        Check.fails(DecodeFailedException.class,
                () -> decode(ASN1Project.createBERCoder(project), new byte[] {0x1F, (byte) 0x81}),
                "a tag number cut short");
    }

    static void textRules(ASN1Project project) throws Exception {
        Check.equal("7", new String(encode(ASN1Project.createJSONCoder(project), new Number(7)), StandardCharsets.UTF_8),
                "JSON by encode(JsonCoder, JsonWriter)");
        Number json = (Number) decode(ASN1Project.createJSONCoder(project), " 4".getBytes(StandardCharsets.UTF_8));
        Check.equal(4, json.value, "JSON decoded through the reader");
        // The document is the PDU element (named by the type; this class has no getTypeName,
        // so by its class) around what encode(XerCoder, XerWriter) wrote.
        String xml = new String(encode(ASN1Project.createXERCoder(project), new Number(3)), StandardCharsets.UTF_8);
        Check.equal("<Number>3</Number>", xml, "XER by encode(XerCoder, XerWriter) inside the PDU element");
        String cxml = new String(encode(ASN1Project.createCXERCoder(project), new Number(3)), StandardCharsets.UTF_8);
        Check.equal("<Number>3</Number>", cxml, "CXER by encode(XerCoder, XerWriter) inside the PDU element");
        Number xer = (Number) decode(ASN1Project.createXERCoder(project),
                "<?xml version=\"1.0\"?>\n<!-- a value -->\n<Number>3</Number>".getBytes(StandardCharsets.UTF_8));
        Check.equal("Number", xer.startTag, "the XER decoder gets the name of the first start tag");
        Check.fails(DecodeFailedException.class,
                () -> decode(ASN1Project.createXERCoder(project), "  just text".getBytes(StandardCharsets.UTF_8)),
                "an XML text without a start tag");
    }

    static void unsupported(ASN1Project project) throws Exception {
        Coder[] coders = {ASN1Project.createBERCoder(project), ASN1Project.createDERCoder(project),
            ASN1Project.createPERAlignedCoder(project), ASN1Project.createOERCoder(project),
            ASN1Project.createJSONCoder(project), ASN1Project.createXERCoder(project)};
        for (Coder coder : coders) {
            Check.fails(EncodeNotSupportedException.class, () -> encode(coder, new INTEGER(1)),
                    coder.getRuleName() + ": a value without generated methods");
            Check.fails(DecodeNotSupportedException.class,
                    () -> coder.decode(new ByteArrayInputStream(new byte[] {2, 1, 1}), new INTEGER(0)),
                    coder.getRuleName() + ": a prototype without generated methods");
        }
        Coder ber = ASN1Project.createBERCoder(project);
        Check.fails(EncodeNotSupportedException.class, () -> encode(ber, new MarkOnly()), "the mark without the method");
        Check.fails(DecodeNotSupportedException.class,
                () -> ber.decode(new ByteArrayInputStream(new byte[] {0x30, 0}), new MarkOnly()),
                "the decoder mark without the method");
        Check.fails(EncodeNotSupportedException.class, () -> encode(ASN1Project.createCERCoder(project), new Number(1)),
                "CER has no generated methods");
        Check.fails(EncodeNotSupportedException.class, () -> encode(ASN1Project.createEXERCoder(project), new Number(1)),
                "E-XER has no generated methods");
    }

    /** Loads Number itself from the test's class files, beside (not through) the loader of the run-time. */
    static final class OwnLoader extends ClassLoader {
        OwnLoader() {
            super(GeneratedCodingTest.class.getClassLoader());
        }

        @Override
        protected Class<?> loadClass(String name, boolean resolve) throws ClassNotFoundException {
            if (!name.equals(Number.class.getName())) return super.loadClass(name, resolve);
            synchronized (getClassLoadingLock(name)) {
                Class<?> loaded = findLoadedClass(name);
                if (loaded != null) return loaded;
                try (java.io.InputStream in = getParent().getResourceAsStream(name + ".class")) {
                    byte[] code = in.readAllBytes();
                    return defineClass(name, code, 0, code.length);
                } catch (java.io.IOException e) {
                    throw new ClassNotFoundException(name, e);
                }
            }
        }
    }

    // A value class that the run-time's class loader does not find by its name (an
    // application's own loader) is coded by the same methods under every call shape: the
    // coders then call them through their handles.
    static void otherClassLoader(ASN1Project project) throws Exception {
        Class<?> own = new OwnLoader().loadClass(Number.class.getName());
        Check.isTrue(own != Number.class, "the test's loader defines its own Number");
        Field value = own.getField("value");
        AbstractData five = (AbstractData) own.getConstructor().newInstance();
        value.setInt(five, 5);
        Check.equal("02 01 05", hex(encode(ASN1Project.createBERCoder(project), five)), "BER of the other loader's class");
        Check.equal("A0", hex(encode(ASN1Project.createPERUnalignedCoder(project), five)), "PER of it");
        AbstractData prototype = (AbstractData) own.getConstructor().newInstance();
        AbstractData per = ASN1Project.createPERUnalignedCoder(project)
                .decode(new ByteArrayInputStream(new byte[] {(byte) 0xA0}), prototype);
        Check.isTrue(per.getClass() == own, "PER decodes a value of the other loader's class");
        Check.equal(5, value.getInt(per), "from the bits");
        AbstractData ber = ASN1Project.createBERCoder(project).decode(new ByteArrayInputStream(new byte[] {0x30, 0}), prototype);
        Check.equal(0x30, own.getField("tag").getInt(ber), "the BER decoder gets the tag");
        AbstractData xer = ASN1Project.createXERCoder(project)
                .decode(new ByteArrayInputStream("<Number>5</Number>".getBytes(StandardCharsets.UTF_8)), prototype);
        Check.equal("Number", own.getField("startTag").get(xer), "the XER decoder gets the start tag");
    }

    static void failures(ASN1Project project) {
        try {
            encode(ASN1Project.createBERCoder(project), new Broken());
            Check.fail("a failing encoder method");
        } catch (EncodeFailedException e) {
            Check.isTrue(e.getCause() instanceof EncoderException, "the cause is the method's exception");
            EncoderException cause = (EncoderException) e.getCause();
            Check.isTrue(cause.getDescriptor() == ExceptionDescriptor._bad_choice, "its descriptor");
            Check.equal("Broken.body.kind", cause.getPath(), "the path of the failing value");
            Check.isTrue(e.getMessage().contains("E0025: the alternative is not valid: alternative 7 (in Broken.body.kind, "
                    + "type Kind)"), "the message: " + e.getMessage());
        } catch (Exception e) {
            Check.fail("a failing encoder method: " + e);
        }
    }

    static void exceptions() {
        EncoderException own = new EncoderException(ExceptionDescriptor._relay_error, null, "relay-safe encoding has not been enabled");
        Check.isTrue(EncoderException.wrapException(own) == own, "an EncoderException is not wrapped again");
        DecoderException fromEncoder = DecoderException.wrapException(own);
        Check.isTrue(fromEncoder.getCause() == own, "another coder exception is wrapped");
        Check.isTrue(fromEncoder.getMessage().contains("relay-safe encoding has not been enabled"), "keeping its message");
        DecoderException fromRuntime = DecoderException.wrapException(new ArrayIndexOutOfBoundsException("Index 9"));
        Check.isTrue(fromRuntime.getCause() instanceof ArrayIndexOutOfBoundsException, "a run-time failure is wrapped");
        Check.isTrue(fromRuntime instanceof CoderException && fromRuntime.getDescriptor() == null, "without descriptor");

        DecoderException path = new DecoderException(ExceptionDescriptor._field_omit, "field 'givenName'");
        path.appendFieldContext("givenName", "NameString");
        path.appendFieldContext("name", "Name");
        path.appendElementContext(null, "ChildInformation", 1);
        path.appendFieldContext("children", "SEQUENCE OF");
        path.appendFieldContext(null, "PersonnelRecord");
        Check.equal("PersonnelRecord.children[1].name.givenName", path.getPath(), "components, elements, the type");
        Check.equal("E0020: a mandatory component is missing field 'givenName' (in PersonnelRecord.children[1].name."
                + "givenName, type NameString)", path.getMessage(), "the message");

        DecoderException other = new DecoderException(ExceptionDescriptor._not_enumerated, null, "value = 9");
        other.appendElementContext(null, "Color", -2);
        other.appendExtensionContext("Ext", 2);
        other.appendExtensionContext("Outer", -1);
        Check.equal("<unknown extension>.<extension 2>[]", other.getPath(), "extensions and an element without index");
        Check.equal("E0026: the value is not one of the enumerations: value = 9", new DecoderException(
                ExceptionDescriptor._not_enumerated, null, "value = 9").getMessage(), "a message without path");
        Check.equal("E0001: invalid encoding", new DecoderException(ExceptionDescriptor._inval_enc, null, null).getMessage(),
                "the descriptor alone");
        Check.isTrue(!RuntimeException.class.isAssignableFrom(DecoderException.class)
                && !RuntimeException.class.isAssignableFrom(EncoderException.class), "the exceptions are checked");
    }

    static void descriptors() throws Exception {
        // Every descriptor that generated code names.
        String[] named = {"_absence_constraint", "_bad_choice", "_ber_field_removed", "_bit_str_comp",
            "_contconstr_coder_error", "_expec_prim_fnd_constr", "_expect_tag", "_field_omit", "_field_repeat",
            "_inconsis_len", "_inval_enc", "_json_unexpected_token", "_non_std_eoc", "_not_enumerated", "_pdu_mismatch",
            "_per_field_removed", "_presence_constraint", "_relay_error", "_rules_not_supp_err", "_singleValue",
            "_sizeConstraint", "_too_many_ext_additions", "_too_many_optional_fields", "_too_many_optional_in_group",
            "_unknown_field", "_unknown_type", "_valueRange", "_xml_empty_tag_expected", "_xml_invalid_num",
            "_xml_start_tag_expected", "_xml_start_tag_or_empty_tag_expected", "_xml_unknown_field"};
        for (String name : named) {
            Field field = ExceptionDescriptor.class.getField(name);
            Check.isTrue(Modifier.isStatic(field.getModifiers()) && Modifier.isFinal(field.getModifiers()),
                    name + " is a constant");
            Check.isTrue(field.get(null) instanceof ExceptionDescriptor, name + " is a descriptor");
        }
        Set<Integer> codes = new HashSet<>();
        Set<Object> listed = new HashSet<>();
        for (ExceptionDescriptor d : ExceptionDescriptor.all()) {
            Check.isTrue(codes.add(d.code), "code " + d.code + " is given once");
            Check.isTrue(d.text != null && !d.text.isEmpty(), "descriptor " + d.code + " has a text");
            listed.add(d);
        }
        for (String name : named)
            Check.isTrue(listed.contains(ExceptionDescriptor.class.getField(name).get(null)), name + " is listed by all()");
    }

    static void helpers() {
        BitSet present = new BitSet(10);
        present.set(0);
        present.set(9);
        Check.equal("80 40", hex(present.mValue), "the first bit is the first byte's highest");
        Check.isTrue(present.get(9) && !present.get(8), "get");
        Check.equal(2, present.cardinality(), "cardinality");
        present.clear(0);
        Check.isTrue(!present.get(0), "clear");
        Check.fails(IndexOutOfBoundsException.class, () -> present.set(10), "a bit past the size");
        // The generated check that every component is present or optional: (set | mask) == -1.
        byte[] mask = {(byte) 0x7F, (byte) 0xBF};
        present.set(0);
        boolean complete = true;
        for (int i = 0; i < present.mValue.length; i++)
            if ((present.mValue[i] | mask[i]) != -1) complete = false;
        Check.isTrue(complete, "the mandatory bits 0 and 9 are present");
        present.clear(9);
        Check.isTrue((present.mValue[1] | mask[1]) != -1, "bit 9 missing is seen");
        Check.equal(1, new BitSet(0).mValue.length, "an empty set still has a byte");

        BitString named = new BitString(new byte[] {0x40, 0x00}, 16); // bit 1 set
        Check.equal(2, BitTool.truncateTrailingZeroes(named), "trailing zero bits are left out");
        Check.equal(5, BitTool.computeMinimalLength(named, new Bounds(5L, 10L)), "raised to the lower bound");
        Check.equal(2, BitTool.computeMinimalLength(named, new Bounds(1L, 10L)), "a lower bound below the bits");
        Check.equal(2, BitTool.computeMinimalLength(named, new Bounds(null, 10L)), "no lower bound");
        Check.equal(0, BitTool.truncateTrailingZeroes(new BitString(new byte[] {0}, 3)), "no bit set");
        Check.equal(3, BitTool.lastBit(new byte[] {(byte) 0xFF}, 3), "only the significant bits count");

        GenericComparator c = GenericComparator.instance;
        Check.isTrue(c.equals(new byte[] {1, 2}, new byte[] {1, 2}), "arrays by their contents");
        Check.isTrue(!c.equals(new byte[] {1, 2}, new byte[] {1, 3}), "different contents");
        Check.equal(c.hashCode(new byte[] {1, 2}), c.hashCode(new byte[] {1, 2}), "hash codes agree with equality");
        Check.isTrue(c.equals(null, null) && !c.equals(null, 1L), "null");
        Check.equal(-1, GenericComparator.compare(1L, 2L), "numbers by value");
    }

    static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes)
            text.append(text.length() > 0 ? " " : "").append(String.format("%02X", b & 0xFF));
        return text.toString();
    }
}
