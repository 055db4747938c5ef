// The contents octets of REAL values (X.690 8.5) in the form that CER and DER fix, which PER
// takes (X.691 15): base 2 with an odd mantissa and no scale factor, decimal numbers in the
// NR3 form without superfluous zeros, zero without octets, and the special values. Reading
// accepts every form of X.690 8.5.
package com.vyr.coders.per;

import com.vyr.coders.DecoderException;
import java.math.BigDecimal;
import java.math.BigInteger;
import java.nio.charset.StandardCharsets;

final class RealContents {
    private RealContents() {
    }

    static byte[] binary(double value) {
        if (Double.isNaN(value)) return new byte[] {0x42};
        if (value == Double.POSITIVE_INFINITY) return new byte[] {0x40};
        if (value == Double.NEGATIVE_INFINITY) return new byte[] {0x41};
        long bits = Double.doubleToRawLongBits(value);
        if (value == 0) return bits < 0 ? new byte[] {0x43} : new byte[0];
        int biased = (int) ((bits >>> 52) & 0x7FF);
        long mantissa = bits & ((1L << 52) - 1);
        int exponent;
        if (biased == 0) {
            exponent = -1074;
        } else {
            mantissa |= 1L << 52;
            exponent = biased - 1075;
        }
        int zeros = Long.numberOfTrailingZeros(mantissa);
        mantissa >>>= zeros;
        exponent += zeros;
        byte[] e = BigInteger.valueOf(exponent).toByteArray(); // one or two octets
        byte[] m = BigInteger.valueOf(mantissa).toByteArray();
        int skip = m[0] == 0 ? 1 : 0;
        byte[] out = new byte[1 + e.length + m.length - skip];
        out[0] = (byte) (0x80 | (bits < 0 ? 0x40 : 0) | (e.length - 1));
        System.arraycopy(e, 0, out, 1, e.length);
        System.arraycopy(m, skip, out, 1 + e.length, m.length - skip);
        return out;
    }

    static byte[] decimal(BigDecimal value) {
        if (value.signum() == 0) return new byte[0];
        BigDecimal plain = value.stripTrailingZeros();
        int exponent = -plain.scale();
        String text = plain.unscaledValue().toString() + ".E" + (exponent == 0 ? "+0" : String.valueOf(exponent));
        byte[] chars = text.getBytes(StandardCharsets.US_ASCII);
        byte[] out = new byte[chars.length + 1];
        out[0] = 0x03;
        System.arraycopy(chars, 0, out, 1, chars.length);
        return out;
    }

    /** The value of any X.690 REAL contents as a double. */
    static double toDouble(byte[] contents) throws DecoderException {
        if (contents.length == 0) return 0.0;
        int first = contents[0] & 0xFF;
        if ((first & 0x80) != 0) return binaryValue(contents, first);
        if ((first & 0x40) != 0) {
            if (contents.length != 1) throw new DecoderException("a special REAL value with more than one octet");
            switch (first) {
            case 0x40: return Double.POSITIVE_INFINITY;
            case 0x41: return Double.NEGATIVE_INFINITY;
            case 0x42: return Double.NaN;
            case 0x43: return -0.0;
            default: throw new DecoderException(String.format(java.util.Locale.ROOT, "the special REAL value 0x%02X is not defined", first));
            }
        }
        return toDecimal(contents).doubleValue();
    }

    /** The value of decimal REAL contents (NR1, NR2 or NR3). */
    static BigDecimal toDecimal(byte[] contents) throws DecoderException {
        int form = contents.length == 0 ? 0 : contents[0] & 0x3F;
        if (contents.length == 0 || (contents[0] & 0xC0) != 0 || form < 1 || form > 3)
            throw new DecoderException("the REAL contents are not in a decimal form");
        String text = new String(contents, 1, contents.length - 1, StandardCharsets.US_ASCII).trim().replace(',', '.');
        if (text.length() > 1000) throw new DecoderException("a decimal REAL of more than 1000 characters");
        try {
            String number = text.endsWith(".") ? text + "0" : text.replace(".E", ".0E").replace(".e", ".0e");
            return new BigDecimal(number.startsWith("+") ? number.substring(1) : number);
        } catch (NumberFormatException e) {
            throw new DecoderException("the decimal REAL \"" + text + "\" is not a number");
        }
    }

    private static double binaryValue(byte[] contents, int first) throws DecoderException {
        int base = (first >> 4) & 3;
        if (base == 3) throw new DecoderException("a REAL of the reserved base");
        int scale = (first >> 2) & 3;
        int at = 1;
        int length = (first & 3) + 1;
        if ((first & 3) == 3) {
            if (contents.length < 2) throw new DecoderException("a REAL cut short in its exponent");
            length = contents[1] & 0xFF;
            at = 2;
        }
        if (length == 0 || length > 4) throw new DecoderException("a REAL exponent of " + length + " octets");
        if (contents.length < at + length + 1) throw new DecoderException("a REAL cut short");
        long exponent = contents[at] < 0 ? -1 : 0;
        for (int i = 0; i < length; ++i)
            exponent = (exponent << 8) | (contents[at + i] & 0xFF);
        at += length;
        BigInteger mantissa = new BigInteger(1, java.util.Arrays.copyOfRange(contents, at, contents.length));
        long power = exponent * (base == 0 ? 1 : base == 1 ? 3 : 4) + scale;
        double magnitude = mantissa.doubleValue();
        int excess = mantissa.bitLength() - 64;
        if (excess > 0) { // keep the scaling exact for long mantissas
            magnitude = mantissa.shiftRight(excess).doubleValue();
            power += excess;
        }
        power = Math.max(-4000, Math.min(4000, power));
        double value = Math.scalb(magnitude, (int) power);
        return (first & 0x40) != 0 ? -value : value;
    }
}
