// Runs the BER and DER methods that jalvern -toed writes for testdata/java/ber-wide-enums.asn
// (package demo.we.berwideenums): ENUMERATED values outside the int range encode to the
// octets of X.690 8.4 (the two's complement of the value in the fewest octets) and decode
// back to the same enumerator, and an unknown value of an extensible type that does not fit
// an int decodes to the unknown enumerator. Prints "WideEnumRoundTrip: passed" or the
// failures and exits 1.
import com.vyr.asn1.AbstractData;
import com.vyr.coders.der.DerCoder;
import com.vyr.coders.ber.BerCoder;
import demo.we.berwideenums.*;

public class WideEnumRoundTrip extends BerChecks {
    static final Decoder HOLDER = (coder, source, tag) -> new Holder().decode(coder, source, tag);
    static final Decoder HUGE = (coder, source, tag) -> Huge.Huge_small.decode(coder, source, tag);

    static void holderRoundTrip(String what, Holder value, String expected) {
        encodes(what + " (BER)", sink -> value.encode(new BerCoder(), sink), expected);
        encodes(what + " (DER)", sink -> value.encode(new DerCoder(), sink), expected);
        same(what + ", decoded", decodes(what, HOLDER, expected), value);
    }

    public static void main(String[] args) {
        // 3000000000 is B2 D0 5E 00, with 00 ahead for its sign; 4294967296 is 01 00 00 00 00;
        // -3000000000 is FF 4D 2F A2 00.
        holderRoundTrip("above 2^31 - 1", new Holder(Wide.Wide_high, Ext.Ext_b),
                        "30 0E 80 05 00 B2 D0 5E 00 81 05 01 00 00 00 00");
        holderRoundTrip("below -2^31", new Holder(Wide.Wide_low, Ext.Ext_a), "30 0A 80 05 FF 4D 2F A2 00 81 01 00");
        // 2^63 - 1 in eight octets, as a PDU (UNIVERSAL 10).
        Huge enormous = Huge.enormous;
        encodes("2^63 - 1 (BER)", sink -> enormous.encode(new BerCoder(), sink), "0A 08 7F FF FF FF FF FF FF FF");
        same("2^63 - 1, decoded", decodes("2^63 - 1", HUGE, "0A 08 7F FF FF FF FF FF FF FF"), enormous);
        // 2^40, unknown to this version of the extensible type.
        AbstractData unknown = decodes("an unknown value past the int range", HOLDER,
                                       "30 0B 80 01 00 81 06 01 00 00 00 00 00");
        if (unknown != null) {
            Holder holder = (Holder) unknown;
            same("the known component", holder.getW(), Wide.Wide_zero);
            same("the unknown enumerator", holder.getE().isUnknownEnumerator(), true);
        }
        // A value that is no enumerator of a type without extension marker is refused.
        refused("not an enumerator", HOLDER, "30 0B 80 05 00 B2 D0 5E 01 81 02 00 00",
                com.vyr.util.ExceptionDescriptor._not_enumerated);

        if (failures > 0) {
            System.out.println("WideEnumRoundTrip: " + failures + " failures");
            System.exit(1);
        }
        System.out.println("WideEnumRoundTrip: passed");
    }
}
