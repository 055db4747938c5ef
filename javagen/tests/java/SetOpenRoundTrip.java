// Runs the BER and DER methods that jalvern -toed -relaySafe writes for
// testdata/java/ber-set-open.asn (package demo.so.bersetopen): a SET whose only root
// component is an untagged open type. Alone it is written as held under both rules; beside
// relayed unknown extensions DER puts them all in the canonical order of their tags (X.690
// 10.3: universal class before context-specific, then by number), taking the open type's
// tag from the value it holds, while BER keeps the extensions after it in their order.
// Prints "SetOpenRoundTrip: passed" or the failures and exits 1.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.OpenType;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.der.DerCoder;
import demo.so.bersetopen.*;

public class SetOpenRoundTrip extends BerChecks {
    static Relayed relayed(String open, String... extensions) {
        Relayed value = new Relayed();
        if (open != null) value.setB(new OpenType(octets(open)));
        for (String extension : extensions)
            value.addUnknownExtension(octets(extension));
        return value;
    }

    public static void main(String[] args) {
        // The open type alone: 31 03 around INTEGER 5 (02 01 05).
        Lone lone = new Lone(new OpenType(octets("02 01 05")));
        encodes("alone (BER)", sink -> lone.encode(new BerCoder(), sink), "31 03 02 01 05");
        encodes("alone (DER)", sink -> lone.encode(new DerCoder(), sink), "31 03 02 01 05");
        AbstractData back = decodes("alone", (coder, source, tag) -> new Lone().decode(coder, source, tag), "31 03 02 01 05");
        if (back != null) same("alone, decoded", hex(((Lone) back).getB().getEncodedValue()), "02 01 05");

        // With the extensions [0] (80 01 FF) and OCTET STRING (04 01 AA) kept from a newer
        // version: DER orders 02, 04, 80; with the open value [1] (81 01 07): 04, 80, 81.
        Relayed first = relayed("02 01 05", "80 01 FF", "04 01 AA");
        encodes("relayed, universal open value (DER)", sink -> first.encode(new DerCoder(), sink),
                "31 09 02 01 05 04 01 AA 80 01 FF");
        // BER relays what a BER decoder kept (the relay id names the rule).
        first.setRelayID(BerCoder.BER_CODER);
        encodes("relayed, universal open value (BER)", sink -> first.encode(new BerCoder(), sink),
                "31 09 02 01 05 80 01 FF 04 01 AA");
        Relayed second = relayed("81 01 07", "80 01 FF", "04 01 AA");
        encodes("relayed, context-specific open value (DER)", sink -> second.encode(new DerCoder(), sink),
                "31 09 04 01 AA 80 01 FF 81 01 07");
        // The optional open type absent: the extensions alone, in order.
        Relayed none = relayed(null, "80 01 FF", "04 01 AA");
        encodes("relayed, no open value (DER)", sink -> none.encode(new DerCoder(), sink), "31 06 04 01 AA 80 01 FF");

        if (failures > 0) {
            System.out.println("SetOpenRoundTrip: " + failures + " failures");
            System.exit(1);
        }
        System.out.println("SetOpenRoundTrip: passed");
    }
}
