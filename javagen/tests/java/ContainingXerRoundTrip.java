// Runs the BER and DER methods that jalvern -toed -xer -cxer writes for
// testdata/java/ber-containing-xer.asn (package demo.cx.bercontainingxer): with the coder's
// option for contained values on, the container holds the UTF-8 text of the contained value's
// XER encoding (X.693), its element named by the reference name of the contained type, as the
// carriers of every rule name it. Rec { a 5, b TRUE } in canonical
// XER (X.693 clause 9: no white space) is
//   <Rec><a>5</a><b><true/></b></Rec>
// and in basic XER the same elements laid out on lines of their own. Each decodes back;
// other white space between the elements is read as well; an element of another name and
// text after the element are refused. Prints
// "ContainingXerRoundTrip: passed" or the failures and exits 1.
import com.vyr.asn1.*;
import com.vyr.coders.Coder;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.der.DerCoder;
import com.vyr.util.ExceptionDescriptor;
import demo.cx.bercontainingxer.*;
import java.nio.charset.StandardCharsets;

public class ContainingXerRoundTrip extends BerChecks {
    static <C extends BerCoder> C withValues(C coder) {
        coder.enableOption(Coder.cENCDEC_CONTAINED_VALUE);
        return coder;
    }

    static Decoder on(Decoder decoder) {
        return (coder, source, tag) -> {
            coder.enableOption(Coder.cENCDEC_CONTAINED_VALUE);
            return decoder.decode(coder, source, tag);
        };
    }

    // The octets of a primitive container (identifier, one length octet, the initial octet
    // of a BIT STRING) around the UTF-8 text.
    static String container(int identifier, boolean bits, String xml) {
        byte[] text = xml.getBytes(StandardCharsets.UTF_8);
        int length = text.length + (bits ? 1 : 0);
        if (length > 127) throw new IllegalArgumentException("a text too long for the short form");
        return String.format("%02X %02X ", identifier, length) + (bits ? "00 " : "") + hex(text);
    }

    public static void main(String[] args) {
        Decoder viaXer = on((coder, source, tag) -> new ViaXer().decode(coder, source, tag));
        Decoder viaCxer = on((coder, source, tag) -> new ViaCxer().decode(coder, source, tag));

        ViaXer basic = new ViaXer(new Rec(5, true));
        String basicOctets = container(0x04, false, "<Rec>\n  <a>5</a>\n  <b><true/></b>\n</Rec>");
        encodes("basic XER in an OCTET STRING (BER)", sink -> basic.encode(withValues(new BerCoder()), sink), basicOctets);
        encodes("basic XER in an OCTET STRING (DER)", sink -> basic.encode(withValues(new DerCoder()), sink), basicOctets);
        same("basic XER in an OCTET STRING, decoded", decodes("basic XER", viaXer, basicOctets), basic);
        String spaced = container(0x04, false, "<Rec> <a>5</a>\t<b><true/></b> </Rec>\n");
        same("basic XER laid out otherwise, decoded", decodes("basic XER laid out otherwise", viaXer, spaced), basic);

        ViaCxer canonical = new ViaCxer(new Rec(5, true));
        String canonicalOctets = container(0x04, false, "<Rec><a>5</a><b><true/></b></Rec>");
        encodes("canonical XER (BER)", sink -> canonical.encode(withValues(new BerCoder()), sink), canonicalOctets);
        encodes("canonical XER (DER)", sink -> canonical.encode(withValues(new DerCoder()), sink), canonicalOctets);
        same("canonical XER, decoded", decodes("canonical XER", viaCxer, canonicalOctets), canonical);

        refused("an element of another name", viaCxer, container(0x04, false, "<Other><a>5</a><b><true/></b></Other>"),
                ExceptionDescriptor._xml_start_tag_expected);
        refused("text after the element", viaCxer,
                container(0x04, false, "<Rec><a>5</a><b><true/></b></Rec><x/>"),
                ExceptionDescriptor._inval_enc);
        refused("an element cut short", viaCxer, container(0x04, false, "<Rec><a>5</a>"), null);

        if (failures > 0) {
            System.out.println("ContainingXerRoundTrip: " + failures + " failures");
            System.exit(1);
        }
        System.out.println("ContainingXerRoundTrip: passed");
    }
}
