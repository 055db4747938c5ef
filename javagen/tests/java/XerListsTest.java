// With a real JVM, over the classes that jalvern writes for testdata/java/xer-lists.asn
// with "-toed -xer -cxer" (package demo.xl): one tree serves both variants. Under basic
// XER list elements keep their order; under canonical XER the elements of a SET OF are
// sorted by their encodings compared as octet strings (the shorter one taken as padded
// with zero octets), while a SEQUENCE OF keeps its order.
import com.vyr.asn1.*;
import com.vyr.coders.xer.XerCoder;
import com.vyr.coders.xer.XerWriter;
import demo.xl.xer_lists.*;
import java.nio.charset.StandardCharsets;

public class XerListsTest {
    private static int failures;

    static void check(String what, String got, String expected) {
        if (!got.equals(expected)) {
            ++failures;
            System.out.println("FAILED: " + what + ":\n" + got + "\nexpected\n" + expected);
        }
    }

    interface Pdu {
        void encode(XerCoder coder, XerWriter sink) throws Exception;
    }

    static String encode(String name, Pdu pdu, boolean canonical) throws Exception {
        XerCoder coder = new XerCoder();
        if (canonical) coder.setVariant(XerCoder.cCANONICAL_XER);
        XerWriter sink = new XerWriter();
        sink.startTag(name);
        pdu.encode(coder, sink);
        sink.endTag(name);
        return new String(sink.toByteArray(), StandardCharsets.UTF_8);
    }

    public static void main(String[] args) throws Exception {
        Names names = new Names(new UTF8String[] {new UTF8String("b"), new UTF8String("a"), new UTF8String("ab")});
        check("canonical SET OF UTF8String", encode("Names", names::encode, true),
              "<Names><UTF8String>a</UTF8String><UTF8String>ab</UTF8String><UTF8String>b</UTF8String></Names>");
        check("basic SET OF UTF8String", encode("Names", names::encode, false),
              "<Names>\n  <UTF8String>b</UTF8String>\n  <UTF8String>a</UTF8String>\n  <UTF8String>ab</UTF8String>\n</Names>");

        Flags flags = new Flags(new BOOLEAN[] {new BOOLEAN(true), new BOOLEAN(false), new BOOLEAN(true)});
        check("canonical SET OF BOOLEAN", encode("Flags", flags::encode, true), "<Flags><false/><true/><true/></Flags>");
        check("basic SET OF BOOLEAN", encode("Flags", flags::encode, false).replaceAll(">\\s+<", "><"),
              "<Flags><true/><false/><true/></Flags>");

        Ordered ordered = new Ordered(new UTF8String[] {new UTF8String("b"), new UTF8String("a")});
        check("canonical SEQUENCE OF", encode("Ordered", ordered::encode, true),
              "<Ordered><UTF8String>b</UTF8String><UTF8String>a</UTF8String></Ordered>");

        if (failures > 0) System.exit(1);
        System.out.println("all checks passed");
    }
}
