// With a real JVM, over the classes that jalvern writes with "-toed -xer -ber -der -per
// -uper -oer" for xer-binary-contents.asn (package demo.xb): a value CONTAINED in an OCTET
// STRING ENCODED BY a binary rule is written inside the XER document as the hexadecimal
// text (X.693: an OCTET STRING's value as hex digits) of that rule's encoding, and read back
// from it. Inner { v 5, ok TRUE } is, worked out from the standards:
//   BER and DER (X.690): 30 06 80 01 05 81 01 FF;
//   ALIGNED and UNALIGNED PER (X.691 12, 13, 11.9): length 01, 05, the bit 1, padding: 01 05 80;
//   OER (X.696): length 01, 05, FF: 01 05 FF.
// Prints "all passed" or the failures and exits 1.
import com.vyr.coders.xer.XerCoder;
import com.vyr.coders.xer.XerReader;
import com.vyr.coders.xer.XerWriter;
import demo.xb.xer_binary.*;
import java.nio.charset.StandardCharsets;

public class XerBinaryContentsTest {
    static int failures = 0;

    static void fail(String what) {
        ++failures;
        System.out.println("FAILED: " + what);
    }

    static final String DOCUMENT = "<Wrapped><asBer>30068001058101FF</asBer><asDer>30068001058101FF</asDer>"
            + "<asPer>010580</asPer><asUper>010580</asUper><asOer>0105FF</asOer></Wrapped>";

    static XerCoder coder(boolean canonical) {
        XerCoder coder = new XerCoder();
        if (canonical) coder.setVariant(XerCoder.cCANONICAL_XER);
        coder.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);
        return coder;
    }

    static String encode(Wrapped w) throws Exception {
        XerWriter sink = new XerWriter();
        sink.startTag("Wrapped");
        w.encode(coder(true), sink);
        sink.endTag("Wrapped");
        return new String(sink.toByteArray(), StandardCharsets.UTF_8);
    }

    static Wrapped decode(String document) throws Exception {
        XerCoder coder = coder(false);
        XerReader source = new XerReader(document);
        String tag = coder.decodeStartTag(source);
        return (Wrapped) new Wrapped().decode(coder, source, tag);
    }

    static void holds(String what, Inner value) {
        if (value == null) fail(what + ": no contained value");
        else if (value.v.longValue() != 5 || !value.ok.booleanValue()) fail(what + ": holds " + value);
    }

    public static void main(String[] args) throws Exception {
        Wrapped w = new Wrapped();
        w.asBer = new Wrapped.AsBer(new Inner(5, true));
        w.asDer = new Wrapped.AsDer(new Inner(5, true));
        w.asPer = new Wrapped.AsPer(new Inner(5, true));
        w.asUper = new Wrapped.AsUper(new Inner(5, true));
        w.asOer = new Wrapped.AsOer(new Inner(5, true));
        String got = encode(w);
        if (!got.equals(DOCUMENT)) fail("encodes as " + got + " instead of " + DOCUMENT);

        Wrapped back = decode(DOCUMENT);
        holds("BER", back.asBer.getContainedValue());
        holds("DER", back.asDer.getContainedValue());
        holds("PER", back.asPer.getContainedValue());
        holds("UNALIGNED PER", back.asUper.getContainedValue());
        holds("OER", back.asOer.getContainedValue());
        if (back.asBer.byteArrayValue() != null) fail("the octets stay beside the contained value");
        String again = encode(back);
        if (!again.equals(DOCUMENT)) fail("decoded, encodes as " + again);

        // Octets after the contained value, or octets that are no such value, are refused.
        String[] broken = {DOCUMENT.replace("30068001058101FF</asBer>", "30068001058101FF00</asBer>"),
                           DOCUMENT.replace("30068001058101FF</asBer>", "3006800105</asBer>"),
                           DOCUMENT.replace("<asOer>0105FF</asOer>", "<asOer>0105FF01</asOer>")};
        for (String text : broken) {
            try {
                decode(text);
                fail("decoded " + text);
            } catch (com.vyr.coders.DecoderException e) {
                // refused
            } catch (Exception e) {
                fail(text + ": refused with " + e);
            }
        }
        if (failures > 0) {
            System.out.println(failures + " failure(s)");
            System.exit(1);
        }
        System.out.println("all passed");
    }
}
