// With a real JVM, over the time-optimized classes of testdata/java/toed-pdv.asn (package
// demo.pdv): printValue writes EMBEDDED PDV and CHARACTER STRING components in the value
// notation of their associated SEQUENCE types, every identification alternative
// included. The printed value goes to the file named by the argument, for asncheck.
import com.vyr.asn1.*;
import com.vyr.asn1.EmbeddedPDV.Identification;
import demo.pdv.toedpdv.*;
import java.io.FileWriter;
import java.io.IOException;

public class ToedPdvPrintTest {
    static ObjectIdentifier oid(long... arcs) {
        return new ObjectIdentifier(arcs);
    }

    static OctetString octets(int... values) {
        byte[] bytes = new byte[values.length];
        for (int i = 0; i < values.length; ++i)
            bytes[i] = (byte) values[i];
        return new OctetString(bytes);
    }

    public static void main(String[] args) throws IOException {
        Identification[] identifications = {
            Identification.createIdentificationWithSyntaxes(new Identification.Syntaxes(oid(1, 2, 3), oid(2, 1, 1))),
            Identification.createIdentificationWithSyntax(oid(1, 2, 4)),
            Identification.createIdentificationWithPresentation_context_id(new INTEGER(5)),
            Identification.createIdentificationWithContext_negotiation(
                new Identification.Context_negotiation(new INTEGER(6), oid(2, 1, 1))),
            Identification.createIdentificationWithTransfer_syntax(oid(2, 1, 2)),
            Identification.createIdentificationWithFixed(Null.VALUE)};
        StringBuilder all = new StringBuilder();
        for (int i = 0; i < identifications.length; ++i) {
            Wrapped w = new Wrapped();
            w.pdv = new EmbeddedPDV(identifications[i], octets(0x0A, 0xFF));
            if (i == 0) w.other = new EmbeddedPDV(identifications[5], octets());
            w.cs = new UnrestrCharacterString(identifications[(i + 1) % 6], octets(0x41));
            w.ext = new Wrapped.Ext(oid(2, 1, 1), null, null,
                                    Wrapped.Ext.Encoding.createEncodingWithOctet_aligned(
                                        new Wrapped.Ext.Encoding.External_octet_aligned(new byte[] {0x01})));
            String text = w.toString();
            if (text == null) {
                System.out.println("FAILED: value " + i + " does not print");
                System.exit(1);
            }
            all.append("v").append(i).append(" Wrapped ::= ").append(text).append("\n\n");
        }
        try (FileWriter out = new FileWriter(args[0])) {
            out.write(all.toString());
        }
        System.out.println("ToedPdvPrintTest: passed");
    }
}
