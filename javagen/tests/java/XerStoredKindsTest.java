// With a real JVM, over the XER coders of testdata/java/storage-kinds.asn ("-toed -xer
// -cxer"): the values of ValueInFile types, kept in outside storage, have the XER of their
// ASN.1 types (X.693): an OCTET STRING as hexadecimal digits, a BIT STRING as the characters
// 0 and 1, a character string as its characters, a SEQUENCE OF INTEGER as INTEGER elements
// in order, a SET OF INTEGER under canonical XER in the order of the elements' encodings;
// an open type and a deferred component kept as the XML text they were read with. Each
// document reads back into storage equal to the value's.
// Prints "XerStoredKindsTest: ok" when every check holds.
import com.vyr.asn1.*;
import com.vyr.coders.xer.XerCoder;
import com.vyr.coders.xer.XerReader;
import com.vyr.coders.xer.XerWriter;
import java.nio.charset.StandardCharsets;
import storage_kinds.storage_kinds.*;

public class XerStoredKindsTest {
    static int failures = 0;

    static void check(boolean condition, String text) {
        if (!condition) {
            ++failures;
            System.out.println("FAIL " + text);
        }
    }

    interface Encoder {
        void encode(XerCoder coder, XerWriter sink) throws Exception;
    }

    interface Decoder {
        void decode(XerCoder coder, XerReader source, String tag) throws Exception;
    }

    static String encode(String element, boolean canonical, Encoder encoder) throws Exception {
        XerCoder coder = new XerCoder();
        if (canonical) coder.setVariant(XerCoder.cCANONICAL_XER);
        XerWriter sink = new XerWriter();
        sink.startTag(element);
        encoder.encode(coder, sink);
        sink.endTag(element);
        sink.flush();
        return new String(sink.toByteArray(), StandardCharsets.UTF_8);
    }

    static void decode(String text, Decoder decoder) throws Exception {
        XerCoder coder = new XerCoder();
        XerReader source = coder.createAsideInput(text.getBytes(StandardCharsets.UTF_8));
        decoder.decode(coder, source, coder.decodeStartTag(source));
    }

    static String text(byte[] octets) {
        return new String(octets, StandardCharsets.UTF_8);
    }

    public static void main(String[] args) throws Exception {
        Octets octets = new Octets(new ByteStorage(new byte[] {0x0A, (byte) 0xFF}));
        String doc = encode("Octets", true, octets::encode);
        check(doc.equals("<Octets>0AFF</Octets>"), "octets: " + doc);
        Octets octetsBack = new Octets();
        decode("<Octets>0a ff</Octets>", (c, s, t) -> octetsBack.decode(c, s, t));
        check(octetsBack.equals(octets), "octets read back");

        Bits bits = new Bits(new ByteStorage(new byte[] {(byte) 0xA0}), 3);
        doc = encode("Bits", true, bits::encode);
        check(doc.equals("<Bits>101</Bits>"), "bits: " + doc);
        Bits bitsBack = new Bits();
        decode(doc, (c, s, t) -> bitsBack.decode(c, s, t));
        check(bitsBack.getSize() == 3 && bitsBack.equals(bits), "bits read back: " + bitsBack.getSize());

        Text text = new Text(new CharStorage("hi & <you>"));
        doc = encode("Text", true, text::encode);
        check(doc.equals("<Text>hi &amp; &lt;you&gt;</Text>"), "text: " + doc);
        Text textBack = new Text();
        decode(doc, (c, s, t) -> textBack.decode(c, s, t));
        check(textBack.getStorage().toString().equals("hi & <you>"), "text read back: " + textBack.getStorage());
        Utf utf = new Utf(new CharStorage("\u00e9t\u00e9"));
        doc = encode("Utf", true, utf::encode);
        check(doc.equals("<Utf>\u00e9t\u00e9</Utf>"), "utf: " + doc);
        Wide wideBack = new Wide();
        decode("<Wide>ok</Wide>", (c, s, t) -> wideBack.decode(c, s, t));
        check(wideBack.getStorage().toString().equals("ok"), "wide read back");

        ObjectStorage three = new ObjectStorage();
        three.add(new INTEGER(3));
        three.add(new INTEGER(1));
        Texts sequence = new Texts(three);
        doc = encode("Texts", true, sequence::encode);
        check(doc.equals("<Texts><INTEGER>3</INTEGER><INTEGER>1</INTEGER></Texts>"), "sequence of: " + doc);
        Numbers set = new Numbers(three);
        doc = encode("Numbers", true, set::encode);
        check(doc.equals("<Numbers><INTEGER>1</INTEGER><INTEGER>3</INTEGER></Numbers>"), "canonical set of: " + doc);
        String basic = encode("Numbers", false, set::encode);
        check(basic.replaceAll(">\\s+<", "><").equals("<Numbers><INTEGER>3</INTEGER><INTEGER>1</INTEGER></Numbers>"),
            "basic set of: " + basic);
        Numbers setBack = new Numbers();
        decode(basic, (c, s, t) -> setBack.decode(c, s, t));
        check(setBack.getStorage() != null && setBack.getStorage().size() == 2
            && ((INTEGER) setBack.getStorage().get(0)).longValue() == 3
            && ((INTEGER) setBack.getStorage().get(1)).longValue() == 1, "set of read back");

        Holder holder = new Holder();
        holder.open = new HugeOpenType(new ByteStorage("<INTEGER>7</INTEGER>".getBytes(StandardCharsets.UTF_8)));
        holder.later = new HugeDeferredComponent(new ByteStorage("<a>5</a>".getBytes(StandardCharsets.UTF_8)));
        holder.data = new HugeOctetString(new ByteStorage(new byte[] {1}));
        doc = encode("Holder", true, holder::encode);
        String expected = "<Holder><open><INTEGER>7</INTEGER></open><later><a>5</a></later><data>01</data></Holder>";
        check(doc.equals(expected), "holder: " + doc);
        Holder back = new Holder();
        decode(doc, (c, s, t) -> back.decode(c, s, t));
        check(text(back.open.getStorage().toByteArray()).equals("<INTEGER>7</INTEGER>"), "open type kept");
        check(text(back.getEncodedLater().toByteArray()).equals("<a>5</a>"), "deferred component kept");
        check(back.data.getStorage().toByteArray().length == 1 && back.data.getStorage().toByteArray()[0] == 1,
            "data read back");
        check(encode("Holder", true, back::encode).equals(expected), "holder written back");

        if (failures == 0) System.out.println("XerStoredKindsTest: ok");
        System.exit(failures == 0 ? 0 : 1);
    }
}
