// REAL under OER (X.696 clause 12): a type whose values are IEEE 754 binary32 or binary64
// numbers takes their 4 or 8 octets, most significant first, without a length; any other REAL
// takes a length determinant and the contents octets of X.690 8.5 in the form that CER and DER
// fix (base 2 with an odd mantissa, decimal as NR3, zero without contents), which is also the
// canonical OER form.
package com.vyr.coders.oer;

import com.vyr.asn1.AbstractReal;
import com.vyr.asn1.DecimalReal;
import com.vyr.asn1.MixedReal;
import com.vyr.asn1.Real;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.ber.BerReal;
import com.vyr.coders.ber.DecoderInputByteBuffer;
import com.vyr.coders.ber.EncoderOutput;

public final class OerReal {
    private OerReal() {
    }

    /** A REAL of binary64 values: its 8 octets. */
    public static int encodeDoubleReal(OerCoder coder, Real value, OutputBitStream sink) {
        return coder.writeInt(sink, 8, Double.doubleToRawLongBits(value.doubleValue()));
    }

    /** A REAL of binary32 values: its 4 octets. */
    public static int encodeSingleReal(OerCoder coder, Real value, OutputBitStream sink) {
        return coder.writeInt(sink, 4, Float.floatToRawIntBits((float) value.doubleValue()));
    }

    public static void decodeDoubleReal(OerCoder coder, InputBitStream source, Real value) throws DecoderException {
        value.setValue(Double.longBitsToDouble(coder.decodeNonNegativeBinaryInteger(source, 8, false)));
    }

    public static void decodeSingleReal(OerCoder coder, InputBitStream source, Real value) throws DecoderException {
        value.setValue(Float.intBitsToFloat((int) coder.decodeNonNegativeBinaryInteger(source, 4, false)));
    }

    /** A REAL held as a double (a MixedReal given in decimal keeps its decimal form). */
    public static int encodeBinaryReal(OerCoder coder, Real value, OutputBitStream sink) throws EncoderException {
        EncoderOutput contents = new EncoderOutput();
        if (value instanceof MixedReal)
            BerReal.encodeMixed_Def(null, (MixedReal) value, contents);
        else
            BerReal.encodeDouble(value.doubleValue(), contents);
        return coder.encodeOctets(contents.toByteArray(), -1, sink);
    }

    /** A REAL held as a decimal number. */
    public static int encodeDecimalReal(OerCoder coder, DecimalReal value, OutputBitStream sink) throws EncoderException {
        EncoderOutput contents = new EncoderOutput();
        BerReal.encodeDecimal_Def(value, contents);
        return coder.encodeOctets(contents.toByteArray(), -1, sink);
    }

    /** A length determinant and X.690 REAL contents, read into the value. */
    public static void decodeReal(OerCoder coder, InputBitStream source, AbstractReal value) throws DecoderException {
        byte[] contents = coder.decodeOctets(source, -1);
        DecoderInputByteBuffer input = new DecoderInputByteBuffer(contents);
        input.mLength = contents.length;
        BerReal.decode(null, value, input);
    }
}
