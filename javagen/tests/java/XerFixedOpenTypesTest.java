// With a real JVM, over the XER coders of testdata/java/fixed-open-types.asn ("-toed -xer
// -cxer"): an open type whose constraint names its one type is written, with the automatic
// option on, as the XML typed value of X.693 and X.680's XMLOpenTypeFieldVal (the element of
// the type's name around its value) inside the open type's element, and read back into a
// value of that type (a SEQUENCE filled in place, an IA5String made as a new object); with
// the option off the open type keeps its XML text as it stands, and that text written back
// gives the same document. Contents of another type's element give a DecoderException.
// Prints "XerFixedOpenTypesTest: ok" when every check holds.
import com.vyr.asn1.*;
import com.vyr.coders.Coder;
import com.vyr.coders.DecoderException;
import com.vyr.coders.xer.XerCoder;
import com.vyr.coders.xer.XerReader;
import com.vyr.coders.xer.XerWriter;
import fixed_open_types.fixedopentypes.*;
import java.nio.charset.StandardCharsets;

public class XerFixedOpenTypesTest {
    static int failures = 0;

    static void check(boolean condition, String text) {
        if (!condition) {
            ++failures;
            System.out.println("FAIL " + text);
        }
    }

    static XerCoder coder(boolean canonical, boolean automatic) {
        XerCoder coder = new XerCoder();
        if (canonical) coder.setVariant(XerCoder.cCANONICAL_XER);
        if (automatic)
            coder.enableOption(Coder.cAUTOMATIC_ENCDEC);
        else
            coder.disableOption(Coder.cAUTOMATIC_ENCDEC);
        return coder;
    }

    static String encode(Holder value, XerCoder coder) throws Exception {
        XerWriter sink = new XerWriter();
        sink.startTag("Holder");
        value.encode(coder, sink);
        sink.endTag("Holder");
        sink.flush();
        return new String(sink.toByteArray(), StandardCharsets.UTF_8);
    }

    static Holder decode(String text, XerCoder coder) throws Exception {
        XerReader source = coder.createAsideInput(text.getBytes(StandardCharsets.UTF_8));
        return (Holder)new Holder().decode(coder, source, coder.decodeStartTag(source));
    }

    static final String CANONICAL = "<Holder><tag>5</tag>"
        + "<body><Rec><n>7</n><ok><true/></ok></Rec></body>"
        + "<word><Word>hi</Word></word></Holder>";

    public static void main(String[] args) throws Exception {
        Holder value = new Holder(5, new OpenType(new Rec(7, true)), new OpenType(new Word("hi")));
        String canonical = encode(value, coder(true, true));
        check(canonical.equals(CANONICAL), "canonical: " + canonical);
        String basic = encode(value, coder(false, true));
        check(!basic.equals(CANONICAL) && basic.replaceAll(">\\s+<", "><").trim().equals(CANONICAL), "basic: " + basic);

        for (String text : new String[] {canonical, basic}) {
            Holder back = decode(text, coder(false, true));
            AbstractData body = back.getBody().getDecodedValue();
            check(body instanceof Rec && ((Rec)body).getN() == 7 && ((Rec)body).getOk(), "body of " + text);
            check(back.getBody().getEncodedValue() == null, "body keeps no text");
            AbstractData word = back.getWord() != null ? back.getWord().getDecodedValue() : null;
            check(word instanceof Word && ((Word)word).stringValue().equals("hi"), "word of " + text);
        }

        // The option off: the text of the open type as it stands, written back unchanged.
        Holder kept = decode(CANONICAL, coder(true, false));
        check(kept.getBody().getDecodedValue() == null, "decoded with the option off");
        byte[] stored = kept.getBody().getEncodedValue();
        check(stored != null && new String(stored, StandardCharsets.UTF_8).equals("<Rec><n>7</n><ok><true/></ok></Rec>"),
            "stored text: " + (stored == null ? null : new String(stored, StandardCharsets.UTF_8)));
        check(encode(kept, coder(true, true)).equals(CANONICAL), "stored text written back");

        // An empty open-type element keeps its (empty) contents; the element of another type
        // is refused.
        Holder empty = decode("<Holder><tag>5</tag><body/></Holder>", coder(true, true));
        check(empty.getBody().getDecodedValue() == null && empty.getBody().getEncodedValue() != null,
            "empty open type");
        try {
            decode(CANONICAL.replace("<Rec>", "<Other>").replace("</Rec>", "</Other>"), coder(true, true));
            check(false, "the element of another type was read as the open type's value");
        } catch (DecoderException expected) {
        }
        if (failures == 0) System.out.println("XerFixedOpenTypesTest: ok");
        System.exit(failures == 0 ? 0 : 1);
    }
}
