// With a real JVM, over the XER coders of testdata/java/xer-split-relay.asn written under
// -relaySafe once with "-limitmethodsize 100" (package demo.split, whose coders continue in
// private encodeValue<n> and decodeValue<n> methods) and once without (demo.whole): the
// canonical X.693 documents of Wide, WideSet and WideChoice with an unknown extension
// element read back through both trees and are written back the same, the unknown element
// where it stood (after the extension additions of Wide, before its root component z); the
// SET's components in reverse order come back in canonical order; and Keyed's inner open
// type is decoded through the key of the outer value (the coder's scope) while the
// split-off methods run, to the value the whole tree decodes.
// Prints "XerSplitRelayTest: ok" when every check holds.
import com.vyr.asn1.*;
import com.vyr.coders.xer.XerCoder;
import com.vyr.coders.xer.XerReader;
import com.vyr.coders.xer.XerWriter;
import java.nio.charset.StandardCharsets;

public class XerSplitRelayTest {
    static int failures = 0;

    static void check(boolean condition, String text) {
        if (!condition) {
            ++failures;
            System.out.println("FAIL " + text);
        }
    }

    interface Decoder {
        AbstractData decode(XerCoder coder, XerReader source, String tag) throws Exception;
    }

    interface Encoder {
        void encode(XerCoder coder, XerWriter sink) throws Exception;
    }

    static AbstractData decode(String text, Decoder decoder) throws Exception {
        XerCoder coder = new XerCoder();
        coder.enableOption(com.vyr.coders.Coder.cAUTOMATIC_ENCDEC);
        XerReader source = coder.createAsideInput(text.getBytes(StandardCharsets.UTF_8));
        return decoder.decode(coder, source, coder.decodeStartTag(source));
    }

    static String encode(String element, Encoder encoder) throws Exception {
        XerCoder coder = new XerCoder();
        coder.setVariant(XerCoder.cCANONICAL_XER);
        XerWriter sink = new XerWriter();
        sink.startTag(element);
        encoder.encode(coder, sink);
        sink.endTag(element);
        sink.flush();
        return new String(sink.toByteArray(), StandardCharsets.UTF_8);
    }

    static final String ROOT = "<a0>0</a0><a1>1</a1><a3><true/></a3><a4>x</a4><a5>5</a5><a6>6</a6><a7>7</a7>"
        + "<a8>8</a8><a9>9</a9><a10>10</a10><a11>11</a11>";

    public static void main(String[] args) throws Exception {
        // Wide: a2 absent, the addition x0, an unknown element, then the root component z.
        String wide = "<Wide>" + ROOT + "<x0>70</x0><u9>unknown</u9><z>26</z></Wide>";
        demo.split.xersplitrelay.Wide w = (demo.split.xersplitrelay.Wide) decode(wide,
            (c, s, t) -> new demo.split.xersplitrelay.Wide().decode(c, s, t));
        check(w.a2 == null && w.x0.longValue() == 70 && w.z.longValue() == 26 && w.numberOfUnknownExtensions() == 1,
              "split Wide: values and one unknown extension");
        check(encode("Wide", w::encode).equals(wide), "split Wide written back: " + encode("Wide", w::encode));
        demo.whole.xersplitrelay.Wide whole = (demo.whole.xersplitrelay.Wide) decode(wide,
            (c, s, t) -> new demo.whole.xersplitrelay.Wide().decode(c, s, t));
        check(encode("Wide", whole::encode).equals(wide), "whole Wide written back");

        // WideSet: the components in reverse order, an unknown element among them.
        java.util.List<String> parts = new java.util.ArrayList<>();
        java.util.regex.Matcher m = java.util.regex.Pattern.compile("<(a[0-9]+)>.*?</\\1>").matcher(ROOT);
        while (m.find()) parts.add(m.group());
        java.util.Collections.reverse(parts);
        String reversed = "<WideSet>" + String.join("", parts.subList(0, 5)) + "<u9>unknown</u9>"
            + String.join("", parts.subList(5, parts.size())) + "</WideSet>";
        String canonicalSet = "<WideSet>" + ROOT + "<u9>unknown</u9></WideSet>";
        demo.split.xersplitrelay.WideSet set = (demo.split.xersplitrelay.WideSet) decode(reversed,
            (c, s, t) -> new demo.split.xersplitrelay.WideSet().decode(c, s, t));
        check(set.a0.longValue() == 0 && set.a11.longValue() == 11 && set.numberOfUnknownExtensions() == 1,
              "split WideSet: values and one unknown extension");
        check(encode("WideSet", set::encode).equals(canonicalSet), "split WideSet written back: "
              + encode("WideSet", set::encode));
        demo.whole.xersplitrelay.WideSet wholeSet = (demo.whole.xersplitrelay.WideSet) decode(reversed,
            (c, s, t) -> new demo.whole.xersplitrelay.WideSet().decode(c, s, t));
        check(encode("WideSet", wholeSet::encode).equals(canonicalSet), "whole WideSet written back");

        // WideChoice: an alternative of the last part, and an unknown one kept as it was read.
        for (String choice : new String[] {"<WideChoice><c11>11</c11></WideChoice>",
                                           "<WideChoice><u9>unknown</u9></WideChoice>"}) {
            demo.split.xersplitrelay.WideChoice sc = (demo.split.xersplitrelay.WideChoice) decode(choice,
                (c, s, t) -> new demo.split.xersplitrelay.WideChoice().decode(c, s, t));
            check(encode("WideChoice", sc::encode).equals(choice), "split WideChoice written back: "
                  + encode("WideChoice", sc::encode));
            demo.whole.xersplitrelay.WideChoice wc = (demo.whole.xersplitrelay.WideChoice) decode(choice,
                (c, s, t) -> new demo.whole.xersplitrelay.WideChoice().decode(c, s, t));
            check(encode("WideChoice", wc::encode).equals(choice), "whole WideChoice written back");
        }

        // Keyed: the open type's type is found through the key of the outer value.
        String keys = "<a0>0</a0><a1>1</a1><a2>2</a2><a3>3</a3><a4>4</a4><a5>5</a5><a6>6</a6><a7>7</a7><a8>8</a8>"
            + "<a9>9</a9><a10>10</a10><a11>11</a11>";
        // The open type's value is the typed value of X.693: the element of the type it holds.
        String[][] keyed = {{"1", "<Flag><true/></Flag>"}, {"2", "<Text>text</Text>"}};
        for (String[] row : keyed) {
            String text = "<Keyed><code>" + row[0] + "</code>" + keys + "<inner><val>" + row[1] + "</val></inner></Keyed>";
            demo.split.xersplitrelay.Keyed k = (demo.split.xersplitrelay.Keyed) decode(text,
                (c, s, t) -> new demo.split.xersplitrelay.Keyed().decode(c, s, t));
            AbstractData val = k._inner.val.getDecodedValue();
            if (row[0].equals("1"))
                check(val instanceof demo.split.xersplitrelay.Flag && ((BOOLEAN) val).booleanValue(), "split Keyed 1: " + val);
            else
                check(val instanceof demo.split.xersplitrelay.Text && ((IA5String) val).stringValue().equals("text"),
                      "split Keyed 2: " + val);
            check(k.code.longValue() == Long.parseLong(row[0]) && k.a11.longValue() == 11, "split Keyed: the keys");
            demo.whole.xersplitrelay.Keyed wk = (demo.whole.xersplitrelay.Keyed) decode(text,
                (c, s, t) -> new demo.whole.xersplitrelay.Keyed().decode(c, s, t));
            check(val.toString().equals(wk._inner.val.getDecodedValue().toString()), "both trees decode the same open type");
        }
        if (failures == 0) System.out.println("XerSplitRelayTest: ok");
        System.exit(failures == 0 ? 0 : 1);
    }
}
