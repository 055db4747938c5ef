// REAL values in XER. The number is written in the form that canonical XER demands, which
// basic XER accepts as well: "0" for zero, "-0" for minus zero, otherwise a mantissa with
// one non-zero digit before the point and no trailing zeros after it (the point left out
// when nothing follows), then "E" and the exponent without "+" or leading zeros: 1E0,
// -2.5E-3, 1.2345E2. The special values are the empty elements <PLUS-INFINITY/>,
// <MINUS-INFINITY/> and <NOT-A-NUMBER/>. The decoder also reads the other number forms of
// XER (123.45, .5, 1.5e+3, 0.31E0) and the texts INF, -INF and NaN.
package com.vyr.coders.xer;

import com.vyr.asn1.DecimalReal;
import com.vyr.asn1.MixedReal;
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
        return format(new BigDecimal(Double.toString(value)));
    }

    /** The text of a decimal number, exactly as it is (no rounding to a double). */
    public static String format(BigDecimal value) {
        if (value.signum() == 0) return "0";
        BigDecimal exact = value.stripTrailingZeros();
        String digits = exact.unscaledValue().abs().toString();
        long exponent = digits.length() - 1L - exact.scale();
        StringBuilder text = new StringBuilder();
        if (value.signum() < 0) text.append('-');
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

    /** A decimal REAL: its exact decimal value in the canonical form. */
    public static void encodeDecimal_Def(XerCoder coder, DecimalReal value, XerWriter sink) throws EncoderException {
        if (value == null) throw new EncoderException("a REAL without a value");
        BigDecimal decimal = value.decimalValue();
        if (decimal == null) encode(coder, value.doubleValue(), sink);
        else sink.write(format(decimal));
    }

    /** A REAL that may keep the decimal text it was given: that text's exact value, else the double. */
    public static void encodeMixed_Def(XerCoder coder, MixedReal value, XerWriter sink) throws EncoderException {
        if (value == null) throw new EncoderException("a REAL without a value");
        String decimal = value.getDecimal();
        double d = value.doubleValue();
        if (decimal == null || isSpecial(d) || d == 0 || !NUMBER.matcher(decimal.trim()).matches()) {
            encode(coder, d, sink);
            return;
        }
        BigDecimal exact = new BigDecimal(decimal.trim());
        sink.write(exact.signum() == 0 ? format(d) : format(exact));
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
        double value = Double.parseDouble(t);
        if (Double.isInfinite(value)) throw new DecoderException("the REAL " + t + " is beyond the range of a double");
        return value;
    }

    /** The content of the current element: a number or the empty element of a special value. */
    public static double decode(XerCoder coder, XerReader source) throws DecoderException {
        return decode(coder, source, null);
    }

    /** As decode(coder, source); text[0] gets the number's text, or null for a special value. */
    static double decode(XerCoder coder, XerReader source, String[] text) throws DecoderException {
        if (text != null) text[0] = null;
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
        StringBuilder number = new StringBuilder(token.value);
        for (;;) {
            XerReader.Token next = source.next();
            if (next.kind == XerReader.TEXT) {
                number.append(next.value);
                continue;
            }
            source.pushBack(next);
            break;
        }
        double value = parse(number.toString());
        String t = number.toString().trim();
        if (text != null && NUMBER.matcher(t).matches()) text[0] = t;
        return value;
    }

    public static void decode(XerCoder coder, Real value, XerReader source) throws DecoderException {
        if (value == null) throw new DecoderException("no REAL object to fill");
        value.setValue(decode(coder, source));
    }

    /** A REAL that keeps its decimal text: a number's text is kept beside its value. */
    public static void decode(XerCoder coder, MixedReal value, XerReader source) throws DecoderException {
        if (value == null) throw new DecoderException("no REAL object to fill");
        String[] text = new String[1];
        double d = decode(coder, source, text);
        if (text[0] != null) value.setDecimal(text[0]);
        else value.setValue(d);
    }

    /** A decimal REAL filled with the exact value of the number's text. */
    public static void decode(XerCoder coder, DecimalReal value, XerReader source) throws DecoderException {
        if (value == null) throw new DecoderException("no REAL object to fill");
        String[] text = new String[1];
        double d = decode(coder, source, text);
        BigDecimal exact = text[0] != null ? new BigDecimal(text[0]) : null;
        if (exact != null && exact.signum() == 0) exact = null; // zero and minus zero from the double
        if (exact != null && !DecimalReal.withinExponents(exact))
            throw new DecoderException("the REAL " + text[0] + " is beyond the exponents held");
        if (exact != null) value.setValue(exact);
        else value.setValue(d);
    }
}
