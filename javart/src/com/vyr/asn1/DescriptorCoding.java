// How the BER and DER project coders code the values of generated classes that carry no
// coder methods of the rule (classes written without -toed): by the walk of their type
// descriptors (com.vyr.coders.walk.BerWalk). A value whose class has the rule's generated
// methods keeps going through GeneratedCoding; a value without a descriptor, or of a tree
// written without any of the BER rules, is not supported. Every failure of the walk becomes EncodeFailedException or
// DecodeFailedException with the walk's exception as cause.
package com.vyr.asn1;

import com.vyr.coders.CoderException;
import com.vyr.coders.walk.BerWalk;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

final class DescriptorCoding {
    private DescriptorCoding() {
    }

    /**
     * Whether the value is coded from its descriptor: it has one, written for a tree that
     * uses BER or DER (its flags do not say NO_BER), and not the rule's generated methods.
     */
    static boolean walks(AbstractData value, Class<?> mark) {
        return value != null && !mark.isInstance(value) && BerWalk.describes(value)
                && !value.getTypeInfo().hasFlag(com.vyr.metadata.TypeInfo.NO_BER);
    }

    static void encode(String rule, AbstractData value, boolean der, OutputStream sink)
            throws EncodeFailedException, EncodeNotSupportedException {
        if (sink == null) throw new EncodeNotSupportedException("no stream to write the encoding to");
        byte[] octets;
        try {
            octets = BerWalk.encode(value, der);
        } catch (CoderException e) {
            throw new EncodeFailedException(rule + " encoding failed: " + e.getMessage(), e);
        }
        try {
            sink.write(octets);
        } catch (IOException e) {
            throw new EncodeFailedException("the encoding cannot be written: " + e.getMessage(), e);
        }
    }

    static AbstractData decode(String rule, InputStream source, AbstractData prototype) throws DecodeFailedException {
        byte[] octets = GeneratedCoding.readAll(source);
        try {
            return BerWalk.decode(octets, prototype);
        } catch (CoderException e) {
            throw new DecodeFailedException(rule + " decoding failed: " + e.getMessage(), e);
        }
    }
}
