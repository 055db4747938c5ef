// Runs the BER and DER methods that jalvern -toed writes for
// testdata/java/ber-containing-nopdu.asn (package demo.cn.bercontainingnopdu): containers of
// types that are no PDU, whose contents the static CONTAINING methods of Kept code. With the
// coder's option for contained values on,
//   Kept { n 7, c 5, d { x 1, y TRUE }, e { x 2, y FALSE }, k b, p s:"hi", m "abc" }
// is, by X.690 (automatic tags [0] to [6], 8.7 and 8.6 around each contained encoding):
//   30 2F  80 01 07                       n
//          81 03 02 01 05                 c: INTEGER 5
//          82 08 30 06 80 01 01 81 01 FF  d: SEQUENCE { [0] 1, [1] TRUE }
//          83 08 30 06 80 01 02 81 01 00  e: the same under DER
//          84 03 0A 01 01                 k: ENUMERATED 1
//          85 05 00 81 02 68 69           p: BIT STRING, initial octet 0, CHOICE [1] "hi"
//          86 05 16 03 61 62 63           m: IA5String "abc"
// under BER and DER alike, and decodes back, also from a constructed container. Contents
// of another type than the container's are refused with the mismatch of the contained
// type's tag. Prints "ContainingHelperRoundTrip: passed" or the failures and exits 1.
import com.vyr.asn1.*;
import com.vyr.coders.Coder;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.der.DerCoder;
import com.vyr.util.ExceptionDescriptor;
import demo.cn.bercontainingnopdu.*;

public class ContainingHelperRoundTrip extends BerChecks {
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

    static final String N = "80 01 07";
    static final String C = "81 03 02 01 05";
    static final String D = "82 08 30 06 80 01 01 81 01 FF";
    static final String E = "83 08 30 06 80 01 02 81 01 00";
    static final String K = "84 03 0A 01 01";
    static final String P = "85 05 00 81 02 68 69";
    static final String M = "86 05 16 03 61 62 63";

    public static void main(String[] args) {
        Kept kept = new Kept(7, new Kept.C(new Small(5)), new Kept.D(new Inner(1, true)),
                             new Kept.E(new Inner(2, false)), new Kept.K(Kind.Kind_b),
                             new Kept.P(Pick.createPickWithS(new IA5String("hi"))),
                             new Kept.M(new Name("abc")));
        String octets = "30 2F " + N + " " + C + " " + D + " " + E + " " + K + " " + P + " " + M;
        encodes("contained types that are no PDU (BER)", sink -> kept.encode(withValues(new BerCoder()), sink), octets);
        encodes("contained types that are no PDU (DER)", sink -> kept.encode(withValues(new DerCoder()), sink), octets);
        Decoder decoder = on((coder, source, tag) -> new Kept().decode(coder, source, tag));
        AbstractData decoded = decodes("contained types that are no PDU", decoder, octets);
        same("contained types that are no PDU, decoded", decoded, kept);
        if (decoded != null) {
            Kept back = (Kept) decoded;
            same("the ENUMERATED value handed back", back.getK().getContainedValue(), Kind.Kind_b);
            same("the chosen alternative", back.getP().getContainedValue().getChosenFlag(), Pick.s_chosen);
        }

        // c as a constructed OCTET STRING of two segments (BER only): read whole, then decoded.
        String constructed = "30 33 " + N + " A1 07 04 01 02 04 02 01 05 " + D + " " + E + " " + K + " " + P + " " + M;
        same("a constructed container", decodes("a constructed container", decoder, constructed), kept);

        // c holding a BOOLEAN, and k an enumeration value Kind does not have.
        refused("contents of another type", decoder, "30 2F " + N + " 81 03 01 01 FF " + D + " " + E + " " + K + " " + P + " " + M,
                ExceptionDescriptor._pdu_mismatch);
        refused("an unknown enumerator", decoder, "30 2F " + N + " " + C + " " + D + " " + E + " 84 03 0A 01 05 " + P + " " + M,
                ExceptionDescriptor._not_enumerated);

        if (failures > 0) {
            System.out.println("ContainingHelperRoundTrip: " + failures + " failures");
            System.exit(1);
        }
        System.out.println("ContainingHelperRoundTrip: passed");
    }
}
