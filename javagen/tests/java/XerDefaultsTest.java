// With a real JVM, over the classes that jalvern writes with "-toed -xer -cxer" for
// xer-defaults.asn (package demo.xd): canonical XER leaves out every component whose value
// equals its DEFAULT value (X.693 9, as DER does), basic XER writes the components it is
// given. Documents worked out from X.693 (components in their own elements, BOOLEAN and
// ENUMERATED values as empty elements, an element without content as <name/> in canonical
// XER); canonical ones are compared byte for byte, basic ones after removing white space
// between tags. Prints "all passed" or the failures and exits 1.
import com.vyr.coders.xer.XerCoder;
import com.vyr.coders.xer.XerWriter;
import java.io.ByteArrayInputStream;
import java.nio.charset.StandardCharsets;

public class XerDefaultsTest {
    static int failures = 0;

    static void fail(String what) {
        ++failures;
        System.out.println("FAILED: " + what);
    }

    static String encode(demo.xd.xer_defaults.Opts value, boolean canonical) throws Exception {
        XerCoder coder = new XerCoder();
        if (canonical) coder.setVariant(XerCoder.cCANONICAL_XER);
        XerWriter sink = new XerWriter();
        sink.startTag("Opts");
        value.encode(coder, sink);
        sink.endTag("Opts");
        return new String(sink.toByteArray(), StandardCharsets.UTF_8);
    }

    static demo.xd.xer_defaults.Opts decode(String what, String document) {
        try {
            return (demo.xd.xer_defaults.Opts) demo.xd.Xd.getXERCoder().decode(
                new ByteArrayInputStream(document.getBytes(StandardCharsets.UTF_8)), new demo.xd.xer_defaults.Opts());
        } catch (Exception e) {
            fail(what + ": " + e);
            return null;
        }
    }

    // The document decodes; its value encodes to `basic` and canonically to `canonical`, and
    // the canonical document decodes to a value that encodes canonically to it again.
    static void row(String what, String document, String basic, String canonical) {
        demo.xd.xer_defaults.Opts value = decode(what, document);
        if (value == null) return;
        try {
            String b = encode(value, false).replaceAll(">\\s+<", "><").trim();
            if (!b.equals(basic)) fail(what + ": basic XER " + b + " instead of " + basic);
            String c = encode(value, true);
            if (!c.equals(canonical)) fail(what + ": canonical XER " + c + " instead of " + canonical);
            demo.xd.xer_defaults.Opts again = decode(what + " (canonical)", canonical);
            if (again != null && !encode(again, true).equals(canonical))
                fail(what + ": the canonical document does not encode to itself again: " + encode(again, true));
        } catch (Exception e) {
            fail(what + ": " + e);
        }
    }

    public static void main(String[] args) {
        // Every component given its DEFAULT value.
        row("defaults", "<Opts><level>3</level><on><true/></on><tone><low/></tone><name>x</name><inner><v>0</v></inner></Opts>",
            "<Opts><level>3</level><on><true/></on><tone><low/></tone><name>x</name><inner><v>0</v></inner></Opts>",
            "<Opts><inner/></Opts>");
        // Other values are written.
        row("others", "<Opts><level>4</level><on><false/></on><tone><high/></tone><name>y</name><inner><v>5</v></inner><n/></Opts>",
            "<Opts><level>4</level><on><false/></on><tone><high/></tone><name>y</name><inner><v>5</v></inner><n/></Opts>",
            "<Opts><level>4</level><on><false/></on><tone><high/></tone><name>y</name><inner><v>5</v></inner><n/></Opts>");
        // A mix; absent components stay absent in both variants.
        row("mixed", "<Opts><level>3</level><name>z</name></Opts>", "<Opts><level>3</level><name>z</name></Opts>",
            "<Opts><name>z</name></Opts>");
        row("nothing", "<Opts/>", "<Opts/>", "<Opts/>");
        if (failures > 0) {
            System.out.println(failures + " failure(s)");
            System.exit(1);
        }
        System.out.println("all passed");
    }
}
