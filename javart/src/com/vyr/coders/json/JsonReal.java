// REAL values in JSON: a finite number as a JSON number, the special values as the JSON
// strings "INF", "-INF", "NaN" and "-0" (minus zero), as X.697 writes them.
package com.vyr.coders.json;

import com.vyr.asn1.DecimalReal;
import com.vyr.asn1.MixedReal;
import com.vyr.asn1.Real;
import java.math.BigDecimal;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;

public final class JsonReal {
    private JsonReal() {
    }

    public static void encode(JsonCoder coder, double value, JsonWriter sink) {
        if (Double.isNaN(value)) sink.writeString("NaN");
        else if (value == Double.POSITIVE_INFINITY) sink.writeString("INF");
        else if (value == Double.NEGATIVE_INFINITY) sink.writeString("-INF");
        else if (value == 0) {
            if (Double.doubleToRawLongBits(value) < 0) sink.writeString("-0");
            else sink.write("0");
        } else {
            sink.write(Double.toString(value));
        }
    }

    public static void encode(JsonCoder coder, Real value, JsonWriter sink) throws EncoderException {
        if (value == null) throw new EncoderException("a REAL without a value");
        encode(coder, value.doubleValue(), sink);
    }

    /** The REAL form codes that generated calls pass; they do not change the JSON form. */
    static boolean isForm(int form) {
        return form == 0 || form == 1 || form == 2 || form == 5 || form == 6;
    }

    public static void encodeBinaryReal(JsonCoder coder, Real value, int form, JsonWriter sink) throws EncoderException {
        if (!isForm(form)) throw new EncoderException("unknown REAL form " + form);
        encode(coder, value, sink);
    }

    /** A decimal REAL: its decimal digits as they stand, the special values as for any REAL. */
    public static void encodeDecimalReal(JsonCoder coder, DecimalReal value, int form, JsonWriter sink) throws EncoderException {
        if (!isForm(form)) throw new EncoderException("unknown REAL form " + form);
        if (value == null) throw new EncoderException("a REAL without a value");
        BigDecimal decimal = value.decimalValue();
        if (decimal == null) encode(coder, value.doubleValue(), sink);
        else sink.write(decimal.signum() == 0 ? "0" : decimal.toString());
    }

    /** A REAL that keeps the decimal text it was given: that text when it is a JSON number. */
    public static void encodeMixedReal(JsonCoder coder, MixedReal value, int form, JsonWriter sink) throws EncoderException {
        if (!isForm(form)) throw new EncoderException("unknown REAL form " + form);
        if (value == null) throw new EncoderException("a REAL without a value");
        String decimal = value.getDecimal();
        if (decimal != null && decimal.matches("-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?") && !decimal.matches("-0*(\\.0*)?([eE].*)?"))
            sink.write(decimal);
        else
            encode(coder, value.doubleValue(), sink);
    }

    public static double decodeBinaryReal(JsonCoder coder, int form, JsonReader source) throws DecoderException {
        if (!isForm(form)) throw new DecoderException("unknown REAL form " + form);
        return decode(coder, source);
    }

    public static double decodeDecimalReal(JsonCoder coder, int form, JsonReader source) throws DecoderException {
        return decodeBinaryReal(coder, form, source);
    }

    /**
     * A decimal REAL filled with the exact number of the JSON number (no double between), the
     * special values from their strings.
     */
    public static void decodeDecimalReal(JsonCoder coder, int form, JsonReader source, DecimalReal value) throws DecoderException {
        if (!isForm(form)) throw new DecoderException("unknown REAL form " + form);
        if (value == null) throw new DecoderException("no REAL object to fill");
        if (source == null) throw new DecoderException("no JSON input to read");
        if (source.peek() == '"') {
            value.setValue(decode(coder, source));
            return;
        }
        String number = source.readNumber();
        BigDecimal exact;
        try {
            exact = new BigDecimal(number);
        } catch (NumberFormatException e) {
            throw new DecoderException("the REAL " + number + " is not a number");
        }
        if (!DecimalReal.withinExponents(exact))
            throw new DecoderException("the REAL " + number + " is beyond the exponents held");
        if (exact.signum() == 0 && number.startsWith("-")) value.setValue(-0.0);
        else value.setValue(exact);
    }

    /** A REAL that keeps its decimal text: the number's text is kept beside its value. */
    public static void decodeReal(JsonCoder coder, JsonReader source, int form, MixedReal value) throws DecoderException {
        if (!isForm(form)) throw new DecoderException("unknown REAL form " + form);
        if (value == null) throw new DecoderException("no REAL object to fill");
        if (source.peek() == '"') {
            value.setValue(decode(coder, source));
            return;
        }
        value.setDecimal(source.readNumber());
    }

    public static double decode(JsonCoder coder, JsonReader source) throws DecoderException {
        if (source == null) throw new DecoderException("no JSON input to read");
        if (source.peek() == '"') {
            String text = source.readString();
            switch (text) {
                case "INF": return Double.POSITIVE_INFINITY;
                case "-INF": return Double.NEGATIVE_INFINITY;
                case "NaN": return Double.NaN;
                case "-0": return -0.0;
                default: throw new DecoderException("\"" + text + "\" is no REAL value");
            }
        }
        String number = source.readNumber();
        double value = Double.parseDouble(number);
        if (Double.isInfinite(value)) throw new DecoderException("the REAL " + number + " is beyond the range of a double");
        return value;
    }

    public static void decode(JsonCoder coder, JsonReader source, Real value) throws DecoderException {
        if (value == null) throw new DecoderException("no REAL object to fill");
        value.setValue(decode(coder, source));
    }
}
