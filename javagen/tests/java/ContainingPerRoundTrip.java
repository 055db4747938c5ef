// Runs the BER and DER methods that jalvern -toed -per writes for
// testdata/java/ber-containing-per.asn (package demo.cp.bercontainingper): with the coder's
// option for contained values on, Rec { b TRUE, a 5 } goes into its container as a complete
// PER encoding (X.691: b in one bit; a, 0..255, in eight bits, octet-aligned in aligned PER;
// padded to the octet): aligned 80 05 in an OCTET STRING, 04 02 80 05; unaligned 82 80 in a
// BIT STRING after the initial octet 0, 03 03 00 82 80; and decodes back. Contents that do
// not fill the container, that end before their value does, or a container with unused bits
// are refused. Kept { n 7, c Small 5 } holds Small (no PDU) by the static PER CONTAINING methods
// of Kept: 0..65535 in two octets, 00 05, so 30 07 80 01 07 81 02 00 05. Mode holds the
// ENUMERATED { x, y, z } value y, index 1 of 0..2 in two bits padded to the octet: 04 01 40.
// Prints "ContainingPerRoundTrip: passed" or the failures and exits 1.
import com.vyr.coders.Coder;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.der.DerCoder;
import com.vyr.util.ExceptionDescriptor;
import demo.cp.bercontainingper.*;

public class ContainingPerRoundTrip extends BerChecks {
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
        ViaPer viaPer = new ViaPer(new Rec(true, 5));
        encodes("aligned PER in an OCTET STRING (BER)", sink -> viaPer.encode(withValues(new BerCoder()), sink), "04 02 80 05");
        encodes("aligned PER in an OCTET STRING (DER)", sink -> viaPer.encode(withValues(new DerCoder()), sink), "04 02 80 05");
        Decoder viaPerDecoder = on((coder, source, tag) -> new ViaPer().decode(coder, source, tag));
        same("aligned PER in an OCTET STRING, decoded", decodes("aligned PER", viaPerDecoder, "04 02 80 05"), viaPer);

        ViaUper bits = new ViaUper(new Rec(true, 5));
        encodes("unaligned PER in a BIT STRING (BER)", sink -> bits.encode(withValues(new BerCoder()), sink), "03 03 00 82 80");
        encodes("unaligned PER in a BIT STRING (DER)", sink -> bits.encode(withValues(new DerCoder()), sink), "03 03 00 82 80");
        Decoder bitsDecoder = on((coder, source, tag) -> new ViaUper().decode(coder, source, tag));
        same("unaligned PER in a BIT STRING, decoded", decodes("unaligned PER", bitsDecoder, "03 03 00 82 80"), bits);

        Kept kept = new Kept(7, new Kept.C(new Small(5)));
        encodes("a contained type that is no PDU (BER)", sink -> kept.encode(withValues(new BerCoder()), sink), "30 07 80 01 07 81 02 00 05");
        encodes("a contained type that is no PDU (DER)", sink -> kept.encode(withValues(new DerCoder()), sink), "30 07 80 01 07 81 02 00 05");
        Decoder keptDecoder = on((coder, source, tag) -> new Kept().decode(coder, source, tag));
        same("a contained type that is no PDU, decoded", decodes("Kept", keptDecoder, "30 07 80 01 07 81 02 00 05"), kept);
        refused("a contained type that is no PDU, contents too long", keptDecoder, "30 08 80 01 07 81 03 00 05 00",
                ExceptionDescriptor._inval_enc);

        Mode mode = new Mode(TypeForValue4.y);
        encodes("an ENUMERATED value (BER)", sink -> mode.encode(withValues(new BerCoder()), sink), "04 01 40");
        encodes("an ENUMERATED value (DER)", sink -> mode.encode(withValues(new DerCoder()), sink), "04 01 40");
        Decoder modeDecoder = on((coder, source, tag) -> new Mode().decode(coder, source, tag));
        same("an ENUMERATED value, decoded", decodes("Mode", modeDecoder, "04 01 40"), mode);
        refused("an ENUMERATED index outside the root", modeDecoder, "04 01 C0", null);

        refused("PER contents ending before the container", viaPerDecoder, "04 03 80 05 00", ExceptionDescriptor._inval_enc);
        refused("PER contents cut inside the value", viaPerDecoder, "04 01 80", null);
        refused("unused bits in the container", bitsDecoder, "03 03 01 82 80", ExceptionDescriptor._bit_str_comp);

        if (failures > 0) {
            System.out.println("ContainingPerRoundTrip: " + failures + " failures");
            System.exit(1);
        }
        System.out.println("ContainingPerRoundTrip: passed");
    }
}
