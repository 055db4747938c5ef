// REAL contents (X.690 8.5). Encoders write the form that CER and DER require, which BER
// also accepts (11.3): a binary value in base 2 with an odd mantissa and no scale factor, a
// decimal value in the NR3 form "digits.Eexponent" without trailing zeros in the mantissa
// ("1.E+0", "125.E-1", "1.E2"), zero without contents octets and the special values in one
// octet. The decoder reads every form: bases 2, 8 and 16 with scale factors, the three
// exponent lengths and the decimal forms NR1, NR2 and NR3.
package com.vyr.coders.ber;

import com.vyr.asn1.AbstractReal;
import com.vyr.asn1.DecimalReal;
import com.vyr.asn1.MixedReal;
import com.vyr.asn1.Real;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.util.ExceptionDescriptor;
import java.math.BigDecimal;
import java.math.BigInteger;
import java.nio.charset.StandardCharsets;

public final class BerReal {
    // The special values (8.5.9).
    static final int PLUS_INFINITY = 0x40, MINUS_INFINITY = 0x41, NOT_A_NUMBER = 0x42, MINUS_ZERO = 0x43;

    private BerReal() {
    }

    /** A REAL held as a double, in binary form. */
    public static int encodeBinary_Def(BerCoder coder, Real value, VYRRevOutputStream sink) {
        return encodeDouble(value.doubleValue(), sink);
    }

    /** A REAL of both forms: its decimal text when it was given in decimal, else binary. */
    public static int encodeMixed_Def(BerCoder coder, MixedReal value, VYRRevOutputStream sink) throws EncoderException {
        String decimal = value.getDecimal();
        if (decimal == null) return encodeDouble(value.doubleValue(), sink);
        BigDecimal number;
        try {
            number = parseDecimal(decimal);
        } catch (NumberFormatException e) {
            throw new EncoderException("the decimal REAL \"" + decimal + "\" is not a number", e);
        }
        return encodeDecimal(number, decimal.trim().startsWith("-"), sink);
    }

    /** A REAL held as a decimal number, in the NR3 form. */
    public static int encodeDecimal_Def(DecimalReal value, VYRRevOutputStream sink) {
        BigDecimal number = value.decimalValue();
        if (number == null) return encodeDouble(value.doubleValue(), sink);
        return encodeDecimal(number, false, sink);
    }

    /** The contents of a double: zero, a special value or base 2 with an odd mantissa. */
    public static int encodeDouble(double value, VYRRevOutputStream sink) {
        if (Double.isNaN(value)) return sink.write(NOT_A_NUMBER);
        if (value == Double.POSITIVE_INFINITY) return sink.write(PLUS_INFINITY);
        if (value == Double.NEGATIVE_INFINITY) return sink.write(MINUS_INFINITY);
        long bits = Double.doubleToRawLongBits(value);
        if (value == 0) return (bits < 0) ? sink.write(MINUS_ZERO) : 0;
        int biased = (int) ((bits >>> 52) & 0x7FF);
        long mantissa = bits & 0xFFFFFFFFFFFFFL;
        int exponent;
        if (biased == 0) {
            exponent = -1074; // subnormal: no hidden bit
        } else {
            mantissa |= 1L << 52;
            exponent = biased - 1075;
        }
        int zeros = Long.numberOfTrailingZeros(mantissa);
        mantissa >>>= zeros;
        exponent += zeros;
        int count = 0;
        do { // the mantissa, unsigned, in the fewest octets
            sink.writeByte((int) mantissa & 0xFF);
            ++count;
            mantissa >>>= 8;
        } while (mantissa != 0);
        int exponentOctets = (exponent >= -128 && exponent <= 127) ? 1 : 2;
        if (exponentOctets == 2) sink.writeByte((exponent >> 0) & 0xFF);
        sink.writeByte((exponentOctets == 2 ? exponent >> 8 : exponent) & 0xFF);
        sink.writeByte(0x80 | (bits < 0 ? 0x40 : 0) | (exponentOctets - 1));
        return count + exponentOctets + 1;
    }

    // The NR3 contents of a decimal number; zero has none (a negative zero its special octet).
    private static int encodeDecimal(BigDecimal number, boolean negative, VYRRevOutputStream sink) {
        if (number.signum() == 0) return negative ? sink.write(MINUS_ZERO) : 0;
        byte[] text = nr3(number).getBytes(StandardCharsets.US_ASCII);
        int count = sink.write(text);
        return count + sink.write(0x03);
    }

    /** The canonical NR3 text of a non-zero number: "125.E-1" for 12.50, "1.E+0" for 1. */
    static String nr3(BigDecimal number) {
        BigDecimal stripped = number.stripTrailingZeros();
        long exponent = -(long) stripped.scale();
        return stripped.unscaledValue().toString() + ".E" + (exponent == 0 ? "+0" : Long.toString(exponent));
    }

    // An ISO 6093 number: leading spaces, a comma or full stop as decimal mark.
    private static BigDecimal parseDecimal(String text) {
        return new BigDecimal(text.trim().replace(',', '.'));
    }

    /**
     * Reads REAL contents into the value: a double for Real and the binary values of MixedReal,
     * the decimal text for the decimal values of MixedReal; a DecimalReal takes a decimal
     * value's exact number and a binary value's exact decimal expansion.
     */
    public static void decode(BerCoder coder, AbstractReal value, DecoderInput source) throws DecoderException {
        int length = source.definiteLength();
        if (length == 0) {
            store(value, 0.0, null);
            return;
        }
        byte[] contents = source.readOctets(length);
        int first = contents[0] & 0xFF;
        if ((first & 0x80) != 0) {
            store(value, binary(contents), null);
        } else if ((first & 0x40) != 0) {
            if (length != 1) throw new DecoderException("a special REAL value has one contents octet, not " + length);
            switch (first) {
            case PLUS_INFINITY: store(value, Double.POSITIVE_INFINITY, null); break;
            case MINUS_INFINITY: store(value, Double.NEGATIVE_INFINITY, null); break;
            case NOT_A_NUMBER: store(value, Double.NaN, null); break;
            case MINUS_ZERO: store(value, -0.0, null); break;
            default: throw new DecoderException(String.format("the REAL octet 0x%02X is reserved", first));
            }
        } else {
            String text = new String(contents, 1, length - 1, StandardCharsets.ISO_8859_1);
            BigDecimal number = decimal(first, text);
            if (value instanceof DecimalReal) { // the exact number, whatever a double could hold
                if (!DecimalReal.withinExponents(number))
                    throw new DecoderException("the REAL " + text.trim() + " is beyond the exponents held");
                ((DecimalReal) value).setValue(number);
                return;
            }
            store(value, toDouble(number), text.trim().replace(',', '.'));
        }
    }

    private static void store(AbstractReal value, double number, String decimal) throws DecoderException {
        if (value instanceof MixedReal && decimal != null) {
            try {
                ((MixedReal) value).setDecimal(decimal);
            } catch (NumberFormatException e) {
                throw new DecoderException("the REAL text \"" + decimal + "\" is not a number", e);
            }
        } else if (value instanceof Real) {
            ((Real) value).setValue(number);
        } else if (value instanceof DecimalReal) {
            ((DecimalReal) value).setValue(number);
        } else {
            throw new DecoderException("no REAL object to fill");
        }
    }

    // The binary form (8.5.7): sign, base 2, 8 or 16, scale factor F, exponent E, mantissa N.
    private static double binary(byte[] contents) throws DecoderException {
        int first = contents[0] & 0xFF;
        int base = (first >> 4) & 3;
        if (base == 3) throw new DecoderException("the REAL base bits 11 are reserved");
        int scale = (first >> 2) & 3;
        int at = 1;
        int exponentOctets = (first & 3) + 1;
        if (exponentOctets == 4) {
            if (contents.length < 2) throw new DecoderException("the REAL ends before its exponent length");
            exponentOctets = contents[at++] & 0xFF;
            if (exponentOctets == 0) throw new DecoderException("the REAL has an exponent of no octets");
        }
        if (contents.length - at < exponentOctets + 1)
            throw new DecoderException("the REAL ends inside its exponent or before its mantissa");
        // The exponent in the fewest octets: a first octet that only repeats the sign (its 9
        // bits all 0 or all 1) is refused, as for an INTEGER.
        if (exponentOctets > 1 && (contents[at] == 0 || contents[at] == -1)
                && (contents[at] & 0x80) == (contents[at + 1] & 0x80))
            throw new DecoderException(ExceptionDescriptor._inval_enc, null, "the REAL exponent is needlessly long (its first 9 bits are all "
                    + (contents[at] == 0 ? "0" : "1") + ")");
        BigInteger exponent = new BigInteger(java.util.Arrays.copyOfRange(contents, at, at + exponentOctets));
        at += exponentOctets;
        BigInteger mantissa = new BigInteger(1, java.util.Arrays.copyOfRange(contents, at, contents.length));
        if (mantissa.signum() == 0) return (first & 0x40) != 0 ? -0.0 : 0.0;
        if (exponent.bitLength() > 31) throw new DecoderException("the REAL exponent is too large for a double");
        // N * 2^F * B^E = N * 2^(F + E * log2 B)
        long shift = scale + exponent.longValue() * (base == 0 ? 1 : base == 1 ? 3 : 4);
        int excess = mantissa.bitLength() - 64;
        if (excess > 0) { // keep 64 bits: more than a double holds
            mantissa = mantissa.shiftRight(excess);
            shift += excess;
        }
        double magnitude = mantissa.doubleValue();
        if (shift > 2200) throw new DecoderException("the REAL is too large for a double");
        double result = Math.scalb(magnitude, (int) Math.max(shift, -2200));
        if (Double.isInfinite(result)) throw new DecoderException("the REAL is too large for a double");
        return (first & 0x40) != 0 ? -result : result;
    }

    // The decimal forms (8.5.8): 1 NR1 (digits), 2 NR2 (with a decimal mark), 3 NR3 (with an exponent).
    private static BigDecimal decimal(int form, String text) throws DecoderException {
        if (form < 1 || form > 3) throw new DecoderException(String.format("the REAL octet 0x%02X is reserved", form));
        String number = text.trim();
        boolean mark = number.indexOf('.') >= 0 || number.indexOf(',') >= 0;
        boolean exponent = number.indexOf('E') >= 0 || number.indexOf('e') >= 0;
        if ((form == 1 && (mark || exponent)) || (form == 2 && (!mark || exponent)) || (form == 3 && !exponent))
            throw new DecoderException("the REAL text \"" + text + "\" is not of the form NR" + form);
        try {
            return parseDecimal(number);
        } catch (NumberFormatException e) {
            throw new DecoderException("the REAL text \"" + text + "\" is not a number", e);
        }
    }

    private static double toDouble(BigDecimal number) throws DecoderException {
        if (number.signum() == 0) return 0.0;
        long magnitude = (long) number.precision() - number.scale(); // digits before the decimal mark
        if (magnitude > 310) throw new DecoderException("the REAL " + number + " is too large for a double");
        if (magnitude < -330) return number.signum() < 0 ? -0.0 : 0.0;
        return number.doubleValue();
    }
}
