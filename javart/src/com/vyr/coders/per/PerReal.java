// The PER encoder and decoder of REAL values (X.691 15): a general length determinant and the
// X.690 REAL contents octets in their CER and DER form. Values held as doubles go out in base
// 2, decimal ones (DecimalReal, a MixedReal given in decimal) in the NR3 form.
package com.vyr.coders.per;

import com.vyr.asn1.AbstractReal;
import com.vyr.asn1.DecimalReal;
import com.vyr.asn1.MixedReal;
import com.vyr.asn1.Real;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import java.math.BigDecimal;

public final class PerReal {
    private PerReal() {
    }

    public static int encode(PerCoder coder, AbstractReal value, OutputBitStream sink) throws EncoderException {
        return coder.encodeOctetsFragmented(contents(value), sink);
    }

    static byte[] contents(AbstractReal value) throws EncoderException {
        if (value instanceof DecimalReal) {
            BigDecimal decimal = ((DecimalReal) value).decimalValue();
            return decimal != null ? RealContents.decimal(decimal) : RealContents.binary(((DecimalReal) value).doubleValue());
        }
        if (value instanceof MixedReal && ((MixedReal) value).getDecimal() != null) {
            try {
                return RealContents.decimal(new BigDecimal(((MixedReal) value).getDecimal().trim()));
            } catch (NumberFormatException e) {
                throw new EncoderException("the decimal REAL \"" + ((MixedReal) value).getDecimal() + "\" is not a number");
            }
        }
        if (value instanceof Real) return RealContents.binary(((Real) value).doubleValue());
        throw new EncoderException("no REAL value to encode");
    }

    public static void decode(PerCoder coder, InputBitStream source, AbstractReal value) throws DecoderException {
        byte[] contents = coder.decodeOctetsFragmented(source);
        if (value instanceof MixedReal && contents.length > 0 && (contents[0] & 0xC0) == 0) {
            ((MixedReal) value).setDecimal(RealContents.toDecimal(contents).toString());
        } else if (value instanceof Real) {
            ((Real) value).setValue(RealContents.toDouble(contents));
        } else if (value instanceof DecimalReal) {
            // A decimal value's exact number; a binary or special one through its double.
            if (contents.length > 0 && (contents[0] & 0xC0) == 0) {
                BigDecimal number = RealContents.toDecimal(contents);
                if (!DecimalReal.withinExponents(number))
                    throw new DecoderException("the REAL " + number + " is beyond the exponents held");
                ((DecimalReal) value).setValue(number);
            } else {
                ((DecimalReal) value).setValue(RealContents.toDouble(contents));
            }
        } else {
            throw new DecoderException("no REAL object to fill");
        }
    }
}
