// REAL values in XER. The number is written in the form that canonical XER demands, which
// basic XER accepts as well: "0" for zero, "-0" for minus zero, otherwise a mantissa with
// one non-zero digit before the point and no trailing zeros after it (the point left out
// when nothing follows), then "E" and the exponent without "+" or leading zeros: 1E0,
// -2.5E-3, 1.2345E2. The special values are the empty elements <PLUS-INFINITY/>,
// <MINUS-INFINITY/> and <NOT-A-NUMBER/>. The decoder also reads the other number forms of
// XER (123.45, .5, 1.5e+3, 0.31E0) and the texts INF, -INF and NaN.
package com.vyr.coders.xer;

import com.vyr.asn1.Real;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import java.math.BigDecimal;
import java.util.regex.Pattern;

public final class XerReal {
    private static final Pattern NUMBER = Pattern.compile("[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?");

    private XerReal() {
    }

    /** The text of a finite number, or the name of the empty element of a special value. */
    public static String format(double value) {
        if (Double.isNaN(value)) return "NOT-A-NUMBER";
        if (value == Double.POSITIVE_INFINITY) return "PLUS-INFINITY";
        if (value == Double.NEGATIVE_INFINITY) return "MINUS-INFINITY";
        if (value == 0) return (Double.doubleToRawLongBits(value) < 0) ? "-0" : "0";
        BigDecimal exact = new BigDecimal(Double.toString(value)).stripTrailingZeros();
        String digits = exact.unscaledValue().abs().toString();
        int exponent = digits.length() - 1 - exact.scale();
        StringBuilder text = new StringBuilder();
        if (value < 0) text.append('-');
        text.append(digits.charAt(0));
        if (digits.length() > 1) text.append('.').append(digits, 1, digits.length());
        return text.append('E').append(exponent).toString();
    }

    public static boolean isSpecial(double value) {
        return Double.isNaN(value) || Double.isInfinite(value);
    }

    public static void encode(XerCoder coder, double value, XerWriter sink) throws EncoderException {
        if (isSpecial(value)) sink.emptyElement(format(value));
        else sink.write(format(value));
    }

    public static void encodeBinary_Def(XerCoder coder, Real value, XerWriter sink) throws EncoderException {
        if (value == null) throw new EncoderException("a REAL without a value");
        encode(coder, value.doubleValue(), sink);
    }

    public static void encodeDecimal_Def(XerCoder coder, Real value, XerWriter sink) throws EncoderException {
        encodeBinary_Def(coder, value, sink);
    }

    public static void encodeMixed_Def(XerCoder coder, Real value, XerWriter sink) throws EncoderException {
        encodeBinary_Def(coder, value, sink);
    }

    /** The number of a REAL text (its special values included). */
    public static double parse(String text) throws DecoderException {
        String t = text.trim();
        switch (t) {
            case "INF": return Double.POSITIVE_INFINITY;
            case "-INF": return Double.NEGATIVE_INFINITY;
            case "NaN": return Double.NaN;
            default: break;
        }
        if (!NUMBER.matcher(t).matches()) throw new DecoderException("'" + text + "' is no REAL value");
        return Double.parseDouble(t);
    }

    /** The content of the current element: a number or the empty element of a special value. */
    public static double decode(XerCoder coder, XerReader source) throws DecoderException {
        if (coder.isEmptyElement()) throw new DecoderException("a REAL element without content");
        XerReader.Token token = source.next();
        while (token.kind == XerReader.TEXT && token.value.trim().isEmpty()) {
            XerReader.Token after = source.next();
            if (after.kind == XerReader.END_TAG) {
                source.pushBack(after);
                break;
            }
            token = after;
        }
        if (token.kind == XerReader.EMPTY_ELEMENT) {
            switch (token.value) {
                case "PLUS-INFINITY": return Double.POSITIVE_INFINITY;
                case "MINUS-INFINITY": return Double.NEGATIVE_INFINITY;
                case "NOT-A-NUMBER": return Double.NaN;
                default: throw new DecoderException("<" + token.value + "/> is no REAL value");
            }
        }
        if (token.kind != XerReader.TEXT) throw new DecoderException("got " + token.format() + " where a REAL value was due");
        StringBuilder text = new StringBuilder(token.value);
        for (;;) {
            XerReader.Token next = source.next();
            if (next.kind == XerReader.TEXT) {
                text.append(next.value);
                continue;
            }
            source.pushBack(next);
            break;
        }
        return parse(text.toString());
    }

    public static void decode(XerCoder coder, Real value, XerReader source) throws DecoderException {
        if (value == null) throw new DecoderException("no REAL object to fill");
        value.setValue(decode(coder, source));
    }
}
