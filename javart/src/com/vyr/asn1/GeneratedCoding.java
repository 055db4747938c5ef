// How the project coders run the coder methods that jalvern -toed writes into the value
// classes: a value whose class carries the rule's Encodable or Decodable mark is coded by
// its generated PDU method ("encode" or "decode" with the parameters of the rule's shape),
// called with a fresh primitive coder and stream of the rule. The methods of a class are
// looked up once, the first time a value of the class is coded under a shape, and kept with
// the class (ClassValue), each as an object of a small call interface made for it once (see
// Bound); so is the constructor that makes the object a decoder fills. A value without the mark, or without
// the method, is not supported by the rule; a failure of the method becomes
// EncodeFailedException or DecodeFailedException with the method's exception as cause.
package com.vyr.asn1;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.lang.invoke.MethodHandle;
import java.lang.invoke.MethodHandles;
import java.lang.invoke.MethodType;
import java.util.function.Function;

final class GeneratedCoding {
    private GeneratedCoding() {
    }

    /** The PDU methods that the project coders call: name and parameter classes by rule. */
    enum Shape {
        BER_ENCODER("encode", com.vyr.coders.ber.BerCoder.class, com.vyr.coders.ber.EncoderOutput.class),
        DER_ENCODER("encode", com.vyr.coders.der.DerCoder.class, com.vyr.coders.ber.EncoderOutput.class),
        BER_DECODER("decode", com.vyr.coders.ber.BerCoder.class, com.vyr.coders.ber.DecoderInput.class, int.class),
        PER_ENCODER("encode", com.vyr.coders.per.PerCoder.class, com.vyr.coders.OutputBitStream.class),
        PER_DECODER("decode", com.vyr.coders.per.PerCoder.class, com.vyr.coders.InputBitStream.class),
        OER_ENCODER("encode", com.vyr.coders.oer.OerCoder.class, com.vyr.coders.OutputBitStream.class),
        OER_DECODER("decode", com.vyr.coders.oer.OerCoder.class, com.vyr.coders.InputBitStream.class),
        XER_ENCODER("encode", com.vyr.coders.xer.XerCoder.class, com.vyr.coders.xer.XerWriter.class),
        XER_DECODER("decode", com.vyr.coders.xer.XerCoder.class, com.vyr.coders.xer.XerReader.class, String.class),
        JSON_ENCODER("encode", com.vyr.coders.json.JsonCoder.class, com.vyr.coders.json.JsonWriter.class),
        JSON_DECODER("decode", com.vyr.coders.json.JsonCoder.class, com.vyr.coders.json.JsonReader.class);

        final String name;
        final Class<?>[] parameters;
        // The erased type the handles are called with: the value, the coder and the stream
        // as Object, a BER tag as int; encoders return nothing, decoders an Object.
        final MethodType erased;

        Shape(String name, Class<?>... parameters) {
            this.name = name;
            this.parameters = parameters;
            Class<?>[] types = new Class<?>[1 + parameters.length];
            types[0] = Object.class;
            for (int i = 0; i < parameters.length; ++i)
                types[1 + i] = parameters[i] == int.class ? int.class : Object.class;
            erased = MethodType.methodType(name.equals("encode") ? void.class : Object.class, types);
        }
    }

    // What is kept of one value class: a handle per shape (NONE where the class has no such
    // method), found on first use, the call object made of it (see Bound), the constructor of
    // a fresh object (a Maker, or NONE) and the XER element name. Written without a lock: two
    // threads that race compute equal handles and call objects, each usable alone.
    private static final class Methods {
        final MethodHandle[] byShape = new MethodHandle[Shape.values().length];
        final Object[] calls = new Object[Shape.values().length];
        Object constructor;
        String typeName;
    }

    private static final MethodHandle NONE = MethodHandles.constant(Object.class, null);

    private static final ClassValue<Methods> METHODS = new ClassValue<>() {
        @Override
        protected Methods computeValue(Class<?> type) {
            return new Methods();
        }
    };

    /** The class's public method of the shape as an erased handle, or null. */
    static MethodHandle method(Class<?> owner, Shape shape) {
        Methods methods = METHODS.get(owner);
        MethodHandle handle = methods.byShape[shape.ordinal()];
        if (handle == null) {
            handle = NONE;
            try {
                java.lang.reflect.Method found = owner.getMethod(shape.name, shape.parameters);
                if (!java.lang.reflect.Modifier.isStatic(found.getModifiers()))
                    handle = MethodHandles.publicLookup().unreflect(found).asType(shape.erased);
            } catch (NoSuchMethodException | IllegalAccessException | SecurityException e) {
                // the class has no such PDU method
            }
            methods.byShape[shape.ordinal()] = handle;
        }
        return handle == NONE ? null : handle;
    }

    // The coder method of one class and shape as an object of one of these interfaces: a
    // class of its own made for the method (LambdaMetafactory), so that the call site in
    // encode and decode sees the method's class and the compiler can inline the generated
    // method into the coder's call as it does a direct call; a method handle called through
    // the interface where no such class can be made (the value class loaded by a class
    // loader below the run-time's, or in a module that the run-time cannot read).
    interface Encoding {
        void run(Object value, Object coder, Object output) throws Throwable;
    }

    interface Decoding {
        Object run(Object target, Object coder, Object input) throws Throwable;
    }

    interface TaggedDecoding {
        Object run(Object target, Object coder, Object input, int tag) throws Throwable;
    }

    interface NamedDecoding {
        Object run(Object target, Object coder, Object input, Object start) throws Throwable;
    }

    interface Maker {
        Object make() throws Throwable;
    }

    /** The interface of the calls of a shape. */
    private static Class<?> callInterface(Shape shape) {
        if (shape.name.equals("encode")) return Encoding.class;
        if (shape.parameters.length == 2) return Decoding.class;
        return shape.parameters[2] == int.class ? TaggedDecoding.class : NamedDecoding.class;
    }

    /**
     * The call object of the method (erased: `handle`, exact: `exact`) of the owner class:
     * a class of its own made beside the run-time's, where the run-time reaches the owner
     * class by name and may call the method, else the handle behind the interface.
     */
    private static Object call(Class<?> owner, Class<?> face, MethodHandle handle,
                               java.util.function.Function<MethodHandles.Lookup, MethodHandle> exact) {
        try {
            MethodHandles.Lookup lookup = MethodHandles.lookup();
            MethodHandle target = exact.apply(lookup);
            if (!visible(owner) || !visible(lookup.revealDirect(target).getDeclaringClass()))
                throw new IllegalAccessException(owner.getName() + " is not reached by name from the run-time");
            MethodType instantiated = handle.type().returnType() == void.class
                    ? target.type().changeReturnType(void.class) : target.type();
            if (instantiated.returnType().isPrimitive() && instantiated.returnType() != void.class)
                instantiated = instantiated.changeReturnType(Object.class);
            java.lang.invoke.CallSite site = java.lang.invoke.LambdaMetafactory.metafactory(
                    lookup, face == Maker.class ? "make" : "run", MethodType.methodType(face), handle.type(),
                    target, instantiated);
            return site.getTarget().invoke();
        } catch (Throwable e) {
            // no class can be made for it here: the handle serves
        }
        if (face == Encoding.class)
            return (Encoding) (value, coder, output) -> {
                handle.invokeExact(value, coder, output);
            };
        if (face == Decoding.class)
            return (Decoding) (value, coder, input) -> (Object) handle.invokeExact(value, coder, input);
        if (face == TaggedDecoding.class)
            return (TaggedDecoding) (value, coder, input, tag) -> (Object) handle.invokeExact(value, coder, input, tag);
        if (face == NamedDecoding.class)
            return (NamedDecoding) (value, coder, input, start) -> (Object) handle.invokeExact(value, coder, input, start);
        return (Maker) () -> (Object) handle.invokeExact();
    }

    /** A static method of the run-time's package that is not private, as a handle. */
    static MethodHandle staticMethod(Class<?> owner, String name, MethodType type) {
        try {
            return MethodHandles.lookup().findStatic(owner, name, type);
        } catch (NoSuchMethodException | IllegalAccessException e) {
            throw new IllegalStateException("the run-time has no method " + owner.getName() + "." + name, e);
        }
    }

    /** Whether the run-time's class loader finds the class by its name, as the made class's code does. */
    private static boolean visible(Class<?> type) {
        try {
            return Class.forName(type.getName(), false, GeneratedCoding.class.getClassLoader()) == type;
        } catch (ClassNotFoundException | LinkageError | SecurityException e) {
            return false;
        }
    }

    /**
     * The coder method of one class and shape, with the constructor of that class's objects
     * (null where it has no public one without parameters). Immutable, so that a project
     * coder may keep the last one it used for the next call whatever thread makes it.
     * Exactly one of the calls is set, the one of the shape.
     */
    static final class Bound {
        final Class<?> type;
        final Encoding encoding;
        final Decoding decoding;
        final TaggedDecoding taggedDecoding;
        final NamedDecoding namedDecoding;
        final Maker constructor;

        Bound(Class<?> type, Object call, Maker constructor) {
            this.type = type;
            this.encoding = call instanceof Encoding ? (Encoding) call : null;
            this.decoding = call instanceof Decoding ? (Decoding) call : null;
            this.taggedDecoding = call instanceof TaggedDecoding ? (TaggedDecoding) call : null;
            this.namedDecoding = call instanceof NamedDecoding ? (NamedDecoding) call : null;
            this.constructor = constructor;
        }
    }

    /** The bound method of the class and shape, or null when the class has no such method. */
    private static Bound bind(Class<?> owner, Shape shape) {
        MethodHandle method = method(owner, shape);
        if (method == null) return null;
        Methods methods = METHODS.get(owner);
        Object call = methods.calls[shape.ordinal()];
        if (call == null) {
            call = call(owner, callInterface(shape), method, lookup -> {
                try {
                    return lookup.unreflect(owner.getMethod(shape.name, shape.parameters));
                } catch (ReflectiveOperationException e) {
                    throw new IllegalStateException(e);
                }
            });
            methods.calls[shape.ordinal()] = call;
        }
        Object constructor = methods.constructor;
        if (constructor == null) {
            constructor = NONE;
            try {
                MethodHandle made = MethodHandles.publicLookup()
                        .findConstructor(owner, MethodType.methodType(void.class))
                        .asType(MethodType.methodType(Object.class));
                constructor = call(owner, Maker.class, made, lookup -> {
                    try {
                        return lookup.findConstructor(owner, MethodType.methodType(void.class));
                    } catch (ReflectiveOperationException e) {
                        throw new IllegalStateException(e);
                    }
                });
            } catch (NoSuchMethodException | IllegalAccessException | SecurityException e) {
                // copies of the prototype are decoded into instead
            }
            methods.constructor = constructor;
        }
        return new Bound(owner, call, constructor == NONE ? null : (Maker) constructor);
    }

    /** A new object of the prototype's class for a decoder to fill (a copy where it has no public constructor). */
    private static AbstractData fresh(Bound decoder, AbstractData prototype) throws DecodeFailedException {
        if (decoder.constructor == null) return prototype.clone();
        try {
            return (AbstractData) decoder.constructor.make();
        } catch (Throwable e) {
            throw new DecodeFailedException("a value of " + prototype.getClass().getName() + " cannot be made: " + e, e);
        }
    }

    /**
     * The element name of a PDU under XER: the ASN.1 name of its type (the generated classes
     * answer getTypeName), else the name of its class; found once per class.
     */
    static String typeName(AbstractData value) {
        Methods methods = METHODS.get(value.getClass());
        String name = methods.typeName;
        if (name == null) {
            name = value.getClass().getSimpleName();
            try {
                Object own = value.getClass().getMethod("getTypeName").invoke(value);
                if (own instanceof String && !((String) own).isEmpty()) name = (String) own;
            } catch (ReflectiveOperationException | RuntimeException e) {
                // no name of its own: the class's
            }
            methods.typeName = name;
        }
        return name;
    }

    /**
     * The PDU encoder of the value's class (`last` when it is that class's, as the coder
     * kept it from its call before); fails unless the class carries the rule's mark and the
     * method.
     */
    static Bound encoderOf(String rule, AbstractData value, Class<?> encodable, Shape shape, Bound last)
            throws EncodeNotSupportedException {
        if (value == null) throw new EncodeNotSupportedException("no value to encode");
        if (last != null && last.type == value.getClass()) return last;
        if (!encodable.isInstance(value))
            throw new EncodeNotSupportedException(value.getClass().getName() + " has no " + rule + " encoder methods");
        Bound method = bind(value.getClass(), shape);
        if (method == null)
            throw new EncodeNotSupportedException(value.getClass().getName() + " has no " + rule + " PDU encoder method");
        return method;
    }

    /** The PDU decoder of the prototype's class, as encoderOf finds encoders. */
    static Bound decoderOf(String rule, AbstractData prototype, Class<?> decodable, Shape shape, Bound last)
            throws DecodeNotSupportedException {
        if (prototype == null) throw new DecodeNotSupportedException("no prototype of the value to decode");
        if (last != null && last.type == prototype.getClass()) return last;
        if (!decodable.isInstance(prototype))
            throw new DecodeNotSupportedException(prototype.getClass().getName() + " has no " + rule + " decoder methods");
        Bound method = bind(prototype.getClass(), shape);
        if (method == null)
            throw new DecodeNotSupportedException(prototype.getClass().getName() + " has no " + rule + " PDU decoder method");
        return method;
    }

    /** Runs the PDU encoder on the value and writes the octets of the output to the sink. */
    static <O> void encode(String rule, Bound encoder, AbstractData value, Object coder, O output,
                           Function<? super O, byte[]> octets, OutputStream sink) throws EncodeFailedException {
        if (sink == null) throw new EncodeFailedException("no stream to write the encoding to");
        try {
            encoder.encoding.run(value, coder, output);
        } catch (Throwable e) {
            throw new EncodeFailedException(rule + " encoding failed: " + e.getMessage(), e);
        }
        try {
            sink.write(octets.apply(output));
        } catch (IOException e) {
            throw new EncodeFailedException("the encoding cannot be written: " + e.getMessage(), e);
        }
    }

    /** Runs the PDU decoder (coder, input) on a fresh object of the prototype's class. */
    static AbstractData decode(String rule, Bound decoder, AbstractData prototype, com.vyr.coders.Coder coder,
                               Object input) throws DecodeFailedException {
        AbstractData target = fresh(decoder, prototype);
        ContainedDecoding.Call call = containedValues(coder) ? ContainedDecoding.begin() : null;
        boolean done = false;
        try {
            Object decoded = decoder.decoding.run(target, coder, input);
            done = true;
            return decoded instanceof AbstractData ? (AbstractData) decoded : target;
        } catch (Throwable e) {
            throw failed(rule, e);
        } finally {
            if (call != null) ContainedDecoding.end(call, done);
        }
    }

    /** Runs a BER PDU decoder (coder, input, tag) on a fresh object. */
    static AbstractData decode(String rule, Bound decoder, AbstractData prototype, com.vyr.coders.Coder coder,
                               Object input, int tag) throws DecodeFailedException {
        AbstractData target = fresh(decoder, prototype);
        ContainedDecoding.Call call = containedValues(coder) ? ContainedDecoding.begin() : null;
        boolean done = false;
        try {
            Object decoded = decoder.taggedDecoding.run(target, coder, input, tag);
            done = true;
            return decoded instanceof AbstractData ? (AbstractData) decoded : target;
        } catch (Throwable e) {
            throw failed(rule, e);
        } finally {
            if (call != null) ContainedDecoding.end(call, done);
        }
    }

    /** Runs an XER PDU decoder (coder, input, start tag) on a fresh object. */
    static AbstractData decode(String rule, Bound decoder, AbstractData prototype, com.vyr.coders.Coder coder,
                               Object input, String start) throws DecodeFailedException {
        AbstractData target = fresh(decoder, prototype);
        ContainedDecoding.Call call = containedValues(coder) ? ContainedDecoding.begin() : null;
        boolean done = false;
        try {
            Object decoded = decoder.namedDecoding.run(target, coder, input, start);
            done = true;
            return decoded instanceof AbstractData ? (AbstractData) decoded : target;
        } catch (Throwable e) {
            throw failed(rule, e);
        } finally {
            if (call != null) ContainedDecoding.end(call, done);
        }
    }

    private static boolean containedValues(com.vyr.coders.Coder coder) {
        return coder.getOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);
    }

    private static DecodeFailedException failed(String rule, Throwable e) {
        return new DecodeFailedException(rule + " decoding failed: " + e.getMessage(), e);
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

    /**
     * All octets of the stream. An array's stream copies what it has left in one call (and
     * one hold of its lock, so another thread that reads from it cannot split them).
     */
    static byte[] readAll(InputStream source) throws DecodeFailedException {
        if (source == null) throw new DecodeFailedException("no stream to read the encoding from");
        try {
            return source.readAllBytes();
        } catch (IOException e) {
            throw new DecodeFailedException("the encoding cannot be read: " + e.getMessage(), e);
        }
    }

    /** Reads the identifier and length octets of a BER encoding; gives the identifier as one big-endian int. */
    static int berTag(com.vyr.coders.ber.DecoderInput input) throws DecodeFailedException {
        try {
            return input.decodeTagLength();
        } catch (com.vyr.coders.DecoderException e) {
            throw new DecodeFailedException("the tag cannot be read: " + e.getMessage(), e);
        }
    }
}
