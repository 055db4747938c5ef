// How the project coders run the coder methods that jalvern -toed writes into the value
// classes: a value whose class carries the rule's Encodable or Decodable mark is coded by
// its generated PDU method ("encode" or "decode"), called with a fresh primitive coder
// and stream of the rule; the methods are found by name and parameter types, so that each
// rule's primitive classes only need to match the generated signatures. A value without
// the mark, or without the method, is not supported by the rule; a failure of the method
// becomes EncodeFailedException or DecodeFailedException with the method's exception as
// cause.
package com.vyr.asn1;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.util.function.Function;

final class GeneratedCoding {
    private GeneratedCoding() {
    }

    /** Encodes the value by its generated "encode" method and writes the octets to the sink. */
    static void encode(String rule, AbstractData value, Class<?> encodable, Object coder, Object output,
                       Function<Object, byte[]> octets, OutputStream sink)
            throws EncodeFailedException, EncodeNotSupportedException {
        checkEncodable(rule, value, encodable);
        if (sink == null) throw new EncodeNotSupportedException("no stream to write the encoding to");
        Method method = find(value.getClass(), "encode", coder, output);
        if (method == null)
            throw new EncodeNotSupportedException(value.getClass().getName() + " has no " + rule + " PDU encoder method");
        try {
            method.invoke(value, coder, output);
        } catch (InvocationTargetException e) {
            Throwable cause = e.getCause() != null ? e.getCause() : e;
            throw new EncodeFailedException(rule + " encoding failed: " + cause.getMessage(), cause);
        } catch (IllegalAccessException e) {
            throw new EncodeNotSupportedException("the " + rule + " PDU encoder method cannot be called", e);
        }
        try {
            sink.write(octets.apply(output));
        } catch (IOException e) {
            throw new EncodeFailedException("the encoding cannot be written: " + e.getMessage(), e);
        }
    }

    /** Fails unless the value's class carries the rule's mark. */
    static void checkEncodable(String rule, AbstractData value, Class<?> encodable) throws EncodeNotSupportedException {
        if (value == null) throw new EncodeNotSupportedException("no value to encode");
        if (!encodable.isInstance(value))
            throw new EncodeNotSupportedException(value.getClass().getName() + " has no " + rule + " encoder methods");
    }

    /**
     * The name of the first start tag of an XML text and the text after that tag: {name,
     * rest}. Comments, processing instructions (the XML declaration) and white space before
     * it are skipped; a text without a start tag fails.
     */
    static String[] xmlStartTag(String text) throws DecodeFailedException {
        int at = 0;
        while (at < text.length()) {
            char c = text.charAt(at);
            if (Character.isWhitespace(c) || c == '\uFEFF') {
                ++at;
            } else if (text.startsWith("<?", at) || text.startsWith("<!--", at)) {
                int end = text.indexOf(text.startsWith("<?", at) ? "?>" : "-->", at);
                if (end < 0) break;
                at = end + (text.startsWith("?>", end) ? 2 : 3);
            } else {
                break;
            }
        }
        if (at >= text.length() || text.charAt(at) != '<')
            throw new DecodeFailedException("the XML text holds no start tag");
        int end = text.indexOf('>', at);
        if (end < 0) throw new DecodeFailedException("the start tag of the XML text is not closed");
        int nameEnd = at + 1;
        while (nameEnd < end && !Character.isWhitespace(text.charAt(nameEnd)) && text.charAt(nameEnd) != '/')
            ++nameEnd;
        if (nameEnd == at + 1) throw new DecodeFailedException("the start tag of the XML text has no name");
        return new String[] {text.substring(at + 1, nameEnd), text.substring(end + 1)};
    }

    /** Decodes one value of the prototype's class by its generated "decode" method. */
    static AbstractData decode(String rule, AbstractData prototype, Class<?> decodable, Object coder, Object input,
                               Object... more) throws DecodeFailedException, DecodeNotSupportedException {
        Object[] arguments = new Object[2 + more.length];
        arguments[0] = coder;
        arguments[1] = input;
        System.arraycopy(more, 0, arguments, 2, more.length);
        Method method = decoderOf(rule, prototype, decodable, arguments);
        AbstractData target = fresh(prototype);
        try {
            Object decoded = method.invoke(target, arguments);
            return decoded instanceof AbstractData ? (AbstractData) decoded : target;
        } catch (InvocationTargetException e) {
            Throwable cause = e.getCause() != null ? e.getCause() : e;
            throw new DecodeFailedException(rule + " decoding failed: " + cause.getMessage(), cause);
        } catch (IllegalAccessException e) {
            throw new DecodeNotSupportedException("the " + rule + " PDU decoder method cannot be called", e);
        }
    }

    /** The generated PDU decoder of the prototype's class for arguments of these classes. */
    static Method decoderOf(String rule, AbstractData prototype, Class<?> decodable, Object... arguments)
            throws DecodeNotSupportedException {
        if (prototype == null) throw new DecodeNotSupportedException("no prototype of the value to decode");
        if (!decodable.isInstance(prototype))
            throw new DecodeNotSupportedException(prototype.getClass().getName() + " has no " + rule + " decoder methods");
        Method method = find(prototype.getClass(), "decode", arguments);
        if (method == null)
            throw new DecodeNotSupportedException(prototype.getClass().getName() + " has no " + rule + " PDU decoder method");
        return method;
    }

    /** All octets of the stream. */
    static byte[] readAll(InputStream source) throws DecodeFailedException {
        if (source == null) throw new DecodeFailedException("no stream to read the encoding from");
        try {
            return source.readAllBytes();
        } catch (IOException e) {
            throw new DecodeFailedException("the encoding cannot be read: " + e.getMessage(), e);
        }
    }

    /**
     * A primitive coder of the class: made with its constructor without parameters for the
     * rule's default variant, with its (boolean) constructor for the other one; null when
     * the class offers no such constructor.
     */
    static Object primitive(Class<?> coderClass, boolean variant, boolean defaultVariant) {
        try {
            if (variant == defaultVariant) return coderClass.getConstructor().newInstance();
            return coderClass.getConstructor(boolean.class).newInstance(variant);
        } catch (ReflectiveOperationException e) {
            return null;
        }
    }

    /**
     * Reads the identifier octets of a BER encoding and gives them as one big-endian int:
     * through the input's own decodeTagLength where it has one (which also reads the
     * length), else by X.690 8.1.2 from the identifier octets alone.
     */
    static int berTag(com.vyr.coders.ber.DecoderInput input) throws DecodeFailedException {
        try {
            try {
                Method own = input.getClass().getMethod("decodeTagLength");
                if (own.getReturnType() == int.class) return (Integer) own.invoke(input);
            } catch (NoSuchMethodException e) {
                // the identifier octets are read below
            }
            int first = input.readByte();
            int tag = first;
            if ((first & 0x1F) == 0x1F) {
                int octet;
                int count = 0;
                do {
                    octet = input.readByte();
                    if (++count > 3) throw new DecodeFailedException("the tag number does not fit in 32 bits");
                    tag = (tag << 8) | octet;
                } while ((octet & 0x80) != 0);
            }
            return tag;
        } catch (InvocationTargetException e) {
            Throwable cause = e.getCause() != null ? e.getCause() : e;
            throw new DecodeFailedException("the tag cannot be read: " + cause.getMessage(), cause);
        } catch (IllegalAccessException e) {
            throw new DecodeFailedException("the tag cannot be read", e);
        } catch (com.vyr.coders.DecoderException e) {
            throw new DecodeFailedException("the tag cannot be read: " + e.getMessage(), e);
        }
    }

    // The public method of the name whose parameters take the arguments; where several do
    // (a coder class derived from another), the one whose parameter classes are the
    // arguments' own classes most often.
    private static Method find(Class<?> owner, String name, Object... arguments) {
        Method best = null;
        int bestScore = -1;
        for (Method method : owner.getMethods()) {
            if (!method.getName().equals(name)) continue;
            Class<?>[] parameters = method.getParameterTypes();
            if (parameters.length != arguments.length) continue;
            boolean fits = true;
            int score = 0;
            for (int i = 0; i < parameters.length && fits; ++i) {
                fits = parameters[i] == int.class ? arguments[i] instanceof Integer
                                                  : arguments[i] == null || parameters[i].isInstance(arguments[i]);
                if (arguments[i] != null && parameters[i] == arguments[i].getClass()) ++score;
            }
            if (fits && score > bestScore) {
                best = method;
                bestScore = score;
            }
        }
        return best;
    }

    private static AbstractData fresh(AbstractData prototype) {
        try {
            return prototype.getClass().getConstructor().newInstance();
        } catch (ReflectiveOperationException e) {
            return prototype.clone();
        }
    }
}
