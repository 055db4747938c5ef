// With a real JVM, over the XER coders of testdata/java/ber-big.asn written once with
// "-limitmethodsize 100" (package demo.split, whose SEQUENCE and CHOICE coders continue in
// private encodeValue<n> and decodeValue<n> methods and whose SET decoders switch over the
// components in a private method) and once without (demo.whole): the document of X.693 for
// a value of Big reads back to that value through both trees, with absent optional
// components and layout white space as well, and is written back the same by both; a
// document that lacks a mandatory component of a later part, or repeats one, is refused by
// both; the same for BigSet with its components in reverse order; and Holder's CHOICE Many
// reads and writes an alternative of each part and refuses an unknown one.
// Prints "XerSplitDecodersTest: ok" when every check holds.
import com.vyr.asn1.*;
import com.vyr.coders.DecoderException;
import com.vyr.coders.xer.XerCoder;
import com.vyr.coders.xer.XerReader;
import com.vyr.coders.xer.XerWriter;
import java.nio.charset.StandardCharsets;

public class XerSplitDecodersTest {
    static int failures = 0;

    static void check(boolean condition, String text) {
        if (!condition) {
            ++failures;
            System.out.println("FAIL " + text);
        }
    }

    // Big's components a0 to a15 with a2 and a13 absent, a6 not its DEFAULT and a7 present.
    static final String DOCUMENT = "<Big><a0>0</a0><a1>1</a1><a3><true/></a3><a4>x</a4><a5>5</a5><a6>7</a6><a7/>"
        + "<a8>8</a8><a9>09</a9><a10>10</a10><a11><false/></a11><a12>12</a12><a14>14</a14><a15>15</a15></Big>";

    interface Decoder {
        AbstractData decode(XerCoder coder, XerReader source, String tag) throws Exception;
    }

    interface Encoder {
        void encode(XerCoder coder, XerWriter sink) throws Exception;
    }

    static AbstractData decode(String text, Decoder decoder) throws Exception {
        XerCoder coder = new XerCoder();
        XerReader source = coder.createAsideInput(text.getBytes(StandardCharsets.UTF_8));
        return decoder.decode(coder, source, coder.decodeStartTag(source));
    }

    static String encode(Encoder encoder) throws Exception {
        return encode("Big", encoder);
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

    static boolean refused(String text, Decoder decoder) {
        try {
            decode(text, decoder);
            return false;
        } catch (DecoderException expected) {
            return true;
        } catch (Exception other) {
            System.out.println("another exception: " + other);
            return false;
        }
    }

    public static void main(String[] args) throws Exception {
        String laidOut = DOCUMENT.replace("><", ">\n  <");
        String missing = DOCUMENT.replace("<a14>14</a14>", "");
        String repeated = DOCUMENT.replace("<a14>14</a14>", "<a14>14</a14><a14>14</a14>");
        for (String text : new String[] {DOCUMENT, laidOut}) {
            demo.split.berbig.Big split = (demo.split.berbig.Big) decode(text, (c, s, t) -> new demo.split.berbig.Big().decode(c, s, t));
            demo.whole.berbig.Big whole = (demo.whole.berbig.Big) decode(text, (c, s, t) -> new demo.whole.berbig.Big().decode(c, s, t));
            check(split.a2 == null && split.a13 == null && split.a7 != null, "split: absent components");
            check(split.a15.longValue() == 15 && split.a6.longValue() == 7 && !split.a11.booleanValue(), "split: values");
            String again = encode(split::encode);
            check(again.equals(DOCUMENT), "split tree written back: " + again);
            check(encode(whole::encode).equals(again), "both trees write the same document");
        }
        check(refused(missing, (c, s, t) -> new demo.split.berbig.Big().decode(c, s, t)), "split: a14 missing");
        check(refused(missing, (c, s, t) -> new demo.whole.berbig.Big().decode(c, s, t)), "whole: a14 missing");
        check(refused(repeated, (c, s, t) -> new demo.split.berbig.Big().decode(c, s, t)), "split: a14 repeated");
        check(refused(repeated, (c, s, t) -> new demo.whole.berbig.Big().decode(c, s, t)), "whole: a14 repeated");
        // The SET: its components in any order; canonical XER writes them in tag order.
        String inner = DOCUMENT.substring("<Big>".length(), DOCUMENT.length() - "</Big>".length());
        java.util.List<String> parts = new java.util.ArrayList<>();
        java.util.regex.Matcher m = java.util.regex.Pattern.compile("<(a[0-9]+)(/>|>.*?</\\1>)").matcher(inner);
        while (m.find()) parts.add(m.group());
        check(parts.size() == 14, "components of the document: " + parts.size());
        java.util.Collections.reverse(parts);
        String reversed = "<BigSet>" + String.join("\n", parts) + "</BigSet>";
        String canonicalSet = "<BigSet>" + inner + "</BigSet>";
        demo.split.berbig.BigSet set = (demo.split.berbig.BigSet) decode(reversed, (c, s, t) -> new demo.split.berbig.BigSet().decode(c, s, t));
        check(set.a2 == null && set.a15.longValue() == 15 && set.a0.longValue() == 0, "split SET: values");
        check(encode("BigSet", set::encode).equals(canonicalSet), "split SET written back: " + encode("BigSet", set::encode));
        demo.whole.berbig.BigSet wholeSet = (demo.whole.berbig.BigSet) decode(reversed, (c, s, t) -> new demo.whole.berbig.BigSet().decode(c, s, t));
        check(encode("BigSet", wholeSet::encode).equals(canonicalSet), "whole SET written back");
        String setMissing = reversed.replace("<a14>14</a14>", "");
        String setRepeated = reversed.replace("<a14>14</a14>", "<a14>14</a14><a14>14</a14>");
        check(refused(setMissing, (c, s, t) -> new demo.split.berbig.BigSet().decode(c, s, t)), "split SET: a14 missing");
        check(refused(setRepeated, (c, s, t) -> new demo.split.berbig.BigSet().decode(c, s, t)), "split SET: a14 repeated");
        check(refused(setMissing, (c, s, t) -> new demo.whole.berbig.BigSet().decode(c, s, t)), "whole SET: a14 missing");
        // The CHOICE: an alternative of the first, a middle and the last part.
        for (int c : new int[] {0, 9, 15}) {
            String holder = "<Holder><m><c" + c + ">" + c + "</c" + c + "></m><n>1</n></Holder>";
            demo.split.berbig.Holder h = (demo.split.berbig.Holder) decode(holder, (x, s, t) -> new demo.split.berbig.Holder().decode(x, s, t));
            check(h.m.getChosenFlag() == c + 1 && ((INTEGER) h.m.getChosenValue()).longValue() == c && h.n.longValue() == 1,
                "split CHOICE c" + c);
            check(encode("Holder", h::encode).equals(holder), "split CHOICE c" + c + " written back: " + encode("Holder", h::encode));
        }
        String unknown = "<Holder><m><c99>1</c99></m><n>1</n></Holder>";
        check(refused(unknown, (x, s, t) -> new demo.split.berbig.Holder().decode(x, s, t)), "split CHOICE: unknown alternative");
        check(refused(unknown, (x, s, t) -> new demo.whole.berbig.Holder().decode(x, s, t)), "whole CHOICE: unknown alternative");
        if (failures == 0) System.out.println("XerSplitDecodersTest: ok");
        System.exit(failures == 0 ? 0 : 1);
    }
}
