// Runs the BER and DER methods that jalvern -toed -oer -coer writes for
// testdata/java/ber-containing-oer.asn (package demo.co.bercontainingoer): with the coder's
// option for contained values on, Rec { a 5, b TRUE } goes into its container as its OER
// encoding (X.696: the length 01 and the octet 05 of a, FF for b), by basic OER in an OCTET
// STRING and by canonical OER in a BIT STRING (after the initial octet 0), and decodes back;
// contents that do not fill the container or carry unused bits are refused. Prints
// "ContainingOerRoundTrip: passed" or the failures and exits 1.
import com.vyr.coders.Coder;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.der.DerCoder;
import com.vyr.util.ExceptionDescriptor;
import demo.co.bercontainingoer.*;

public class ContainingOerRoundTrip extends BerChecks {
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

    public static void main(String[] args) {
        ViaOer viaOer = new ViaOer(new Rec(5, true));
        encodes("basic OER in an OCTET STRING (BER)", sink -> viaOer.encode(withValues(new BerCoder()), sink), "04 03 01 05 FF");
        encodes("basic OER in an OCTET STRING (DER)", sink -> viaOer.encode(withValues(new DerCoder()), sink), "04 03 01 05 FF");
        Decoder viaOerDecoder = on((coder, source, tag) -> new ViaOer().decode(coder, source, tag));
        same("basic OER in an OCTET STRING, decoded", decodes("basic OER", viaOerDecoder, "04 03 01 05 FF"), viaOer);

        BitsCoer bits = new BitsCoer(new Rec(5, true));
        encodes("canonical OER in a BIT STRING (BER)", sink -> bits.encode(withValues(new BerCoder()), sink), "03 04 00 01 05 FF");
        encodes("canonical OER in a BIT STRING (DER)", sink -> bits.encode(withValues(new DerCoder()), sink), "03 04 00 01 05 FF");
        Decoder bitsDecoder = on((coder, source, tag) -> new BitsCoer().decode(coder, source, tag));
        same("canonical OER in a BIT STRING, decoded", decodes("canonical OER", bitsDecoder, "03 04 00 01 05 FF"), bits);

        refused("OER contents ending before the container", viaOerDecoder, "04 04 01 05 FF 00", ExceptionDescriptor._inval_enc);
        refused("unused bits in the container", bitsDecoder, "03 04 03 01 05 F8", ExceptionDescriptor._bit_str_comp);

        if (failures > 0) {
            System.out.println("ContainingOerRoundTrip: " + failures + " failures");
            System.exit(1);
        }
        System.out.println("ContainingOerRoundTrip: passed");
    }
}
