// BER and DER coding of values whose classes carry no generated coder methods: the walk
// follows the type descriptors (c_typeinfo) that every generated class holds. The tag list
// of a descriptor is the chain of identifiers of the encoding, outermost first (an IMPLICIT
// tag has already replaced the tag after it); every tag but the last is an explicit wrapper
// in constructed form, and the last one carries the value's own contents. A CHOICE and an
// open type have no contents of their own: all their tags wrap the encoding of the chosen
// alternative or the stored value. The kind of a value comes from its run-time class, the
// components, alternatives and elements from the descriptor.
//
// Encodings are written back to front into an EncoderOutput with definite lengths (X.690
// 8.1.3); decoding reads definite and indefinite lengths, narrows the input to each
// definite-length value so that no component runs past its container, skips unknown
// extension additions of extensible types and refuses everything else that the type does
// not allow. Values nest at most MAX_DEPTH levels deep.
package com.vyr.coders.walk;

import com.vyr.asn1.AbstractBinary;
import com.vyr.asn1.AbstractCollection;
import com.vyr.asn1.AbstractContainer;
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.AbstractObjectIdentifier;
import com.vyr.asn1.AbstractOpenType;
import com.vyr.asn1.AbstractReal;
import com.vyr.asn1.AbstractString;
import com.vyr.asn1.AbstractTime;
import com.vyr.asn1.BMPString;
import com.vyr.asn1.BOOLEAN;
import com.vyr.asn1.BitString;
import com.vyr.asn1.Choice;
import com.vyr.asn1.ContainingBitString;
import com.vyr.asn1.ContainingOctetString;
import com.vyr.asn1.DecimalReal;
import com.vyr.asn1.Enumerated;
import com.vyr.asn1.HugeInteger;
import com.vyr.asn1.INTEGER;
import com.vyr.asn1.MixedReal;
import com.vyr.asn1.Null;
import com.vyr.asn1.ObjectIdentifier;
import com.vyr.asn1.ObjectIdentifierIri;
import com.vyr.asn1.Real;
import com.vyr.asn1.RelativeObjectIdentifier;
import com.vyr.asn1.RelativeObjectIdentifierIri;
import com.vyr.asn1.RelaySafeEnumerated;
import com.vyr.asn1.RelaySafeSequence;
import com.vyr.asn1.RelaySafeSet;
import com.vyr.asn1.Set;
import com.vyr.asn1.SetOf;
import com.vyr.asn1.UNSIGNED;
import com.vyr.asn1.UTF8String;
import com.vyr.asn1.UTF8String16;
import com.vyr.asn1.UTF8String32;
import com.vyr.asn1.UniversalString;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.BerOpenType;
import com.vyr.coders.ber.BerReal;
import com.vyr.coders.ber.EncoderOutput;
import com.vyr.coders.der.DerCoder;
import com.vyr.coders.der.SetOfEncodings;
import com.vyr.metadata.BitStringInfo;
import com.vyr.metadata.ChoiceInfo;
import com.vyr.metadata.CollectionInfo;
import com.vyr.metadata.ContainerInfo;
import com.vyr.metadata.ContainingBitStringInfo;
import com.vyr.metadata.ContainingOctetStringInfo;
import com.vyr.metadata.ExtensibleTagDecoder;
import com.vyr.metadata.FieldInfo;
import com.vyr.metadata.SequenceFieldInfo;
import com.vyr.metadata.SequenceInfo;
import com.vyr.metadata.SetInfo;
import com.vyr.metadata.QName;
import com.vyr.metadata.TagDecoder;
import com.vyr.metadata.TagDecoderElement;
import com.vyr.metadata.Tags;
import com.vyr.metadata.TypeInfo;
import com.vyr.metadata.TypeInfoRef;
import com.vyr.util.BitTool;
import com.vyr.util.ExceptionDescriptor;
import java.lang.reflect.Constructor;
import java.util.ArrayList;
import java.util.List;

public final class BerWalk {
    /** How deeply values may nest (components, alternatives, elements and open types). */
    public static final int MAX_DEPTH = 100;

    // Field flag bits: OPTIONAL (or DEFAULT), and the two marks of an extension addition.
    private static final int OPTIONAL = 0x01;
    private static final int EXTENSION = 0x08 | 0x80;

    private final boolean mDer;
    private final BerCoder mCoder;

    private BerWalk(boolean der) {
        mDer = der;
        mCoder = der ? new DerCoder() : new BerCoder();
    }

    /** Whether the value can be coded by the walk: it has a descriptor of its own. */
    public static boolean describes(AbstractData value) {
        return value != null && value.getTypeInfo() != null;
    }

    /** The BER (der false) or DER encoding of the value, which has a descriptor. */
    public static byte[] encode(AbstractData value, boolean der) throws EncoderException {
        if (value == null) throw new EncoderException("no value to encode");
        TypeInfo info = value.getTypeInfo();
        if (info == null) throw new EncoderException(value.getClass().getName() + " has no type descriptor");
        EncoderOutput sink = new EncoderOutput();
        try {
            new BerWalk(der).encodeValue(value, info, sink, 0);
        } catch (RuntimeException e) {
            throw new EncoderException("the value cannot be encoded: " + describe(e), e);
        }
        return sink.toByteArray();
    }

    /**
     * Decodes one value of the prototype's type from the start of the octets (octets after
     * it are left alone) into a new value of the prototype's class.
     */
    public static AbstractData decode(byte[] octets, AbstractData prototype) throws DecoderException {
        if (octets == null) throw new DecoderException("no octets to decode");
        if (prototype == null) throw new DecoderException("no prototype of the value to decode");
        TypeInfo info = prototype.getTypeInfo();
        if (info == null) throw new DecoderException(prototype.getClass().getName() + " has no type descriptor");
        try {
            WindowInput in = new WindowInput(octets);
            int identifier = in.decodeTagLength();
            if (identifier == 0)
                throw new DecoderException(ExceptionDescriptor._expect_tag, null, "the encoding starts with an end-of-contents");
            return new BerWalk(false).decodeValue(fresh(prototype), info, in, identifier, 0);
        } catch (RuntimeException e) {
            throw new DecoderException("the encoding cannot be decoded: " + describe(e), e);
        }
    }

    // ---- encoding --------------------------------------------------------------------------

    // Writes the whole encoding of the value (identifiers, lengths, contents) in front of the
    // sink and returns its number of octets.
    private int encodeValue(AbstractData value, TypeInfo info, EncoderOutput sink, int depth) throws EncoderException {
        if (value == null) throw new EncoderException("a value to encode is missing");
        if (info == null) info = universalInfo(value);
        if (depth > MAX_DEPTH) throw new EncoderException("the value nests more than " + MAX_DEPTH + " levels deep");
        short[] tags = tagsOf(info);
        int count;
        int wrappers;
        if (value instanceof Choice) {
            count = encodeChoice((Choice) value, info, sink, depth);
            wrappers = tags.length;
        } else if (isOpenType(value)) {
            count = encodeOpenType((AbstractOpenType) value, sink, depth);
            wrappers = tags.length;
        } else {
            if (info == null) throw new EncoderException("no type descriptor for a value of " + value.getClass().getName());
            if (tags.length == 0) throw new EncoderException("the descriptor of " + nameOf(info) + " has no tag");
            count = encodeContents(value, info, sink, depth);
            wrappers = tags.length - 1;
            count = sink.encodeLengthTag(count, identifier(tags[wrappers], constructed(value)));
        }
        for (int i = wrappers - 1; i >= 0; --i)
            count = sink.encodeLengthTag(count, identifier(tags[i], true));
        return count;
    }

    private int encodeContents(AbstractData value, TypeInfo info, EncoderOutput sink, int depth) throws EncoderException {
        if (value instanceof BOOLEAN) return sink.write(((BOOLEAN) value).booleanValue() ? 0xFF : 0);
        if (value instanceof UNSIGNED) return mCoder.encodeUnsignedLong(((UNSIGNED) value).longValue(), sink);
        if (value instanceof INTEGER) return mCoder.encodeInteger(((INTEGER) value).longValue(), sink);
        if (value instanceof HugeInteger) return sink.write(((HugeInteger) value).bigIntegerValue().toByteArray());
        if (value instanceof Enumerated) {
            Enumerated e = (Enumerated) value;
            // a relay-safe unknown enumerator keeps its number, which BER and DER write alike
            if (e.isUnknownEnumerator() && !(e instanceof RelaySafeEnumerated))
                throw new EncoderException(ExceptionDescriptor._not_enumerated, null, "the unknown enumerator");
            return mCoder.encodeInteger(e.longValue(), sink);
        }
        if (value instanceof MixedReal) return BerReal.encodeMixed_Def(mCoder, (MixedReal) value, sink);
        if (value instanceof Real) return BerReal.encodeBinary_Def(mCoder, (Real) value, sink);
        if (value instanceof DecimalReal) return BerReal.encodeDecimal_Def((DecimalReal) value, sink);
        if (value instanceof BitString) {
            BitString bits = (BitString) value;
            // DER leaves out the trailing zero bits of a value of a type with named bits (X.690 11.2.2).
            if (mDer && hasNamedBits(info))
                return mCoder.encodeBitString(bits, sink, bits.getLastBit());
            return mCoder.encodeBitString(bits, sink);
        }
        if (value instanceof AbstractBinary) return sink.write(((AbstractBinary) value).byteArrayValue());
        if (value instanceof Null) return 0;
        if (value instanceof AbstractObjectIdentifier)
            return mCoder.encodeObjectIdentifier((AbstractObjectIdentifier) value, sink);
        if (value instanceof UTF8String || value instanceof UTF8String16 || value instanceof UTF8String32
                || value instanceof ObjectIdentifierIri || value instanceof RelativeObjectIdentifierIri)
            return mCoder.encodeUTF8String((AbstractString) value, sink);
        if (value instanceof BMPString) return mCoder.encodeString2((AbstractString) value, sink);
        if (value instanceof UniversalString) return mCoder.encodeString4((AbstractString) value, sink);
        if (value instanceof AbstractTime) return mCoder.encodeTime_Def((AbstractString) value, sink);
        if (value instanceof AbstractString) return mCoder.encodeString1((AbstractString) value, sink);
        if (value instanceof ContainingOctetString) return sink.write(containedOctets((AbstractOpenType) value, depth));
        if (value instanceof ContainingBitString) {
            int count = sink.write(containedOctets((AbstractOpenType) value, depth));
            return count + sink.write(0); // no unused bits
        }
        if (value instanceof Set) return encodeSet((AbstractContainer) value, info, sink, depth);
        if (value instanceof AbstractContainer) return encodeSequence((AbstractContainer) value, info, sink, depth);
        if (value instanceof AbstractCollection) return encodeList((AbstractCollection) value, info, sink, depth);
        throw new EncoderException("values of " + value.getClass().getName() + " have no BER encoding");
    }

    // The components in the order of their definition, written last to first.
    private int encodeSequence(AbstractContainer value, TypeInfo info, EncoderOutput sink, int depth)
            throws EncoderException {
        FieldInfo[] fields = fieldsOf(info);
        int count = 0;
        if (value instanceof RelaySafeSequence) {
            RelaySafeSequence relay = (RelaySafeSequence) value;
            checkRelay(relay.numberOfUnknownExtensions(), relay.getRelayID());
            for (int i = relay.numberOfUnknownExtensions() - 1; i >= 0; --i)
                count += writeExtension(relay.getUnknownExtension(i), sink);
        }
        for (int i = fields.length - 1; i >= 0; --i)
            count += encodeComponent(value, info, fields[i], sink, depth);
        return count;
    }

    // Unknown extensions are relayed only by the coder of the rule that read them.
    private void checkRelay(int count, String relayID) throws EncoderException {
        if (count > 0 && !mCoder.toString().equals(relayID))
            throw new EncoderException(ExceptionDescriptor._relay_error, null,
                    "extensions were decoded by the " + relayID + " but are relayed by the " + mCoder);
    }

    private int writeExtension(byte[] encoding, EncoderOutput sink) throws EncoderException {
        if (encoding == null) return 0;
        return BerOpenType.encode(mCoder, new com.vyr.asn1.OpenType(encoding), sink);
    }

    // BER: the components in the order of their descriptor; DER: in the canonical order of
    // their tags (X.690 10.3), where an untagged CHOICE sorts by the tag of the alternative
    // it holds.
    private int encodeSet(AbstractContainer value, TypeInfo info, EncoderOutput sink, int depth) throws EncoderException {
        FieldInfo[] fields = fieldsOf(info).clone();
        if (value instanceof RelaySafeSet && ((RelaySafeSet) value).numberOfUnknownExtensions() > 0)
            return encodeRelaySet((RelaySafeSet) value, info, fields, sink, depth);
        if (mDer) {
            long[] keys = new long[fields.length];
            Integer[] order = new Integer[fields.length];
            for (int i = 0; i < fields.length; ++i) {
                FieldInfo field = fields[i];
                boolean present = field != null && field.index >= 0 && field.index < value.getComponentCount()
                        && value.getComponent(field.index) != null;
                keys[i] = present ? sortKey(value.getComponent(field.index), typeInfoOf(field, info), depth) : Long.MAX_VALUE;
                order[i] = i;
            }
            java.util.Arrays.sort(order, (a, b) -> Long.compare(keys[a], keys[b]));
            FieldInfo[] sorted = new FieldInfo[fields.length];
            for (int i = 0; i < fields.length; ++i)
                sorted[i] = fields[order[i]];
            fields = sorted;
        }
        int count = 0;
        for (int i = fields.length - 1; i >= 0; --i)
            count += encodeComponent(value, info, fields[i], sink, depth);
        return count;
    }

    // A SET that relays unknown extensions: BER writes them after the components, DER sorts
    // them among the components by their tags.
    private int encodeRelaySet(RelaySafeSet value, TypeInfo info, FieldInfo[] fields, EncoderOutput sink, int depth)
            throws EncoderException {
        int extensions = value.numberOfUnknownExtensions();
        checkRelay(extensions, value.getRelayID());
        int items = fields.length + extensions;
        long[] keys = new long[items];
        Integer[] order = new Integer[items];
        for (int i = 0; i < items; ++i) {
            order[i] = i;
            if (!mDer) continue;
            if (i < fields.length) {
                FieldInfo field = fields[i];
                boolean present = field != null && field.index >= 0 && field.index < value.getComponentCount()
                        && value.getComponent(field.index) != null;
                keys[i] = present ? sortKey(value.getComponent(field.index), typeInfoOf(field, info), depth) : Long.MAX_VALUE;
            } else {
                keys[i] = sortKey(new com.vyr.asn1.OpenType(value.getUnknownExtension(i - fields.length)), null, depth);
            }
        }
        if (mDer) java.util.Arrays.sort(order, (a, b) -> Long.compare(keys[a], keys[b]));
        int count = 0;
        for (int i = items - 1; i >= 0; --i)
            count += order[i] < fields.length ? encodeComponent(value, info, fields[order[i]], sink, depth)
                                              : writeExtension(value.getUnknownExtension(order[i] - fields.length), sink);
        return count;
    }

    // One component of a SET or SEQUENCE: nothing when it is absent (which only an OPTIONAL,
    // DEFAULT or extension component may be) or, under DER, when it equals its DEFAULT value.
    private int encodeComponent(AbstractContainer value, TypeInfo info, FieldInfo field, EncoderOutput sink, int depth)
            throws EncoderException {
        if (field == null || field.index < 0) return 0;
        if (field.index >= value.getComponentCount())
            throw new EncoderException("the value has no component " + field.index + " (" + field.name + ")");
        AbstractData component = value.getComponent(field.index);
        if (component == null) {
            if ((field.flags & (OPTIONAL | EXTENSION)) != 0) return 0;
            throw new EncoderException(ExceptionDescriptor._field_omit, null, componentName(field));
        }
        if (mDer && field instanceof SequenceFieldInfo) {
            Object byDefault = ((SequenceFieldInfo) field).defaultValue;
            if (byDefault instanceof AbstractData && ((AbstractData) byDefault).abstractEqualTo(component)) return 0;
        }
        try {
            return encodeValue(component, typeInfoOf(field, info), sink, depth + 1);
        } catch (EncoderException e) {
            e.appendFieldContext(field.name, null);
            throw e;
        }
    }

    // SEQUENCE OF in the order of its elements; SET OF the same under BER and sorted as octet
    // strings under DER (X.690 11.6).
    private int encodeList(AbstractCollection value, TypeInfo info, EncoderOutput sink, int depth)
            throws EncoderException {
        TypeInfo element = elementOf(info);
        int size = value.getSize();
        if (mDer && value instanceof SetOf) {
            SetOfEncodings elements = new SetOfEncodings(sink, size);
            for (int i = 0; i < size; ++i) {
                encodeElement(value, i, element, elements, depth);
                elements.markElement();
            }
            return elements.flush();
        }
        int count = 0;
        for (int i = size - 1; i >= 0; --i)
            count += encodeElement(value, i, element, sink, depth);
        return count;
    }

    private int encodeElement(AbstractCollection value, int index, TypeInfo element, EncoderOutput sink, int depth)
            throws EncoderException {
        try {
            return encodeValue(value.getElement(index), element, sink, depth + 1);
        } catch (EncoderException e) {
            e.appendElementContext(null, null, index);
            throw e;
        }
    }

    private int encodeChoice(Choice value, TypeInfo info, EncoderOutput sink, int depth) throws EncoderException {
        int chosen = value.getChosenFlag();
        FieldInfo field = alternative(fieldsOf(info), chosen);
        if (field == null) {
            if (value instanceof com.vyr.asn1.RelaySafeChoice) {
                byte[] unknown = ((com.vyr.asn1.RelaySafeChoice) value).getUnknownAlternative();
                if (unknown != null) {
                    checkRelay(1, ((com.vyr.asn1.RelaySafeChoice) value).getRelayID());
                    return writeExtension(unknown, sink);
                }
            }
            throw new EncoderException(ExceptionDescriptor._bad_choice, null,
                    chosen <= 0 ? "no alternative is chosen" : "the alternative " + chosen + " is not known");
        }
        try {
            return encodeValue(value.getChosenValue(), typeInfoOf(field, info), sink, depth + 1);
        } catch (EncoderException e) {
            e.appendFieldContext(field.name, null);
            throw e;
        }
    }

    // An open type: its stored encoding, or the encoding of the value it holds.
    private int encodeOpenType(AbstractOpenType value, EncoderOutput sink, int depth) throws EncoderException {
        if (value.getEncodedValue() != null) return BerOpenType.encode(mCoder, value, sink);
        AbstractData decoded = value.getDecodedValue();
        if (decoded == null) throw new EncoderException("the open type value holds neither an encoding nor a value");
        return encodeValue(decoded, decoded.getTypeInfo(), sink, depth + 1);
    }

    // The contents of a CONTAINING string: the encoding of the value it holds (under the
    // rule of the whole), or the octets it holds without a value.
    private byte[] containedOctets(AbstractOpenType value, int depth) throws EncoderException {
        AbstractData decoded = value.getDecodedValue();
        if (decoded == null) {
            if (value.getEncodedValue() != null) return value.getEncodedValue();
            throw new EncoderException("the CONTAINING value holds neither octets nor a value");
        }
        EncoderOutput aside = new EncoderOutput();
        encodeValue(decoded, decoded.getTypeInfo(), aside, depth + 1);
        return aside.toByteArray();
    }

    // The canonical sort key of a SET component's value (X.680 8.6): the class and number
    // of its outermost tag; for an untagged CHOICE that of the alternative it holds, for an
    // untagged open type that of the encoding it holds.
    private long sortKey(AbstractData value, TypeInfo info, int depth) throws EncoderException {
        short[] tags = tagsOf(info);
        if (tags.length > 0) return ((long) ((tags[0] & 0xFFFF) >> 14) << 32) | (tags[0] & 0x3FFF);
        if (depth > MAX_DEPTH) throw new EncoderException("the value nests more than " + MAX_DEPTH + " levels deep");
        if (value instanceof Choice) {
            Choice choice = (Choice) value;
            FieldInfo field = alternative(fieldsOf(info), choice.getChosenFlag());
            if (field == null || choice.getChosenValue() == null)
                throw new EncoderException(ExceptionDescriptor._bad_choice, null, "no known alternative is chosen");
            return sortKey(choice.getChosenValue(), typeInfoOf(field, info), depth + 1);
        }
        if (value instanceof AbstractOpenType) {
            byte[] encoding = ((AbstractOpenType) value).getEncodedValue();
            if (encoding != null && encoding.length > 0) {
                int first = encoding[0] & 0xFF;
                int identifier = first;
                for (int i = 1; (first & 0x1F) == 0x1F && i < encoding.length && i < 4; ++i) {
                    identifier = (identifier << 8) | (encoding[i] & 0xFF);
                    if ((encoding[i] & 0x80) == 0) break;
                }
                return tagWord(identifier);
            }
            AbstractData decoded = ((AbstractOpenType) value).getDecodedValue();
            if (decoded != null) return sortKey(decoded, decoded.getTypeInfo(), depth + 1);
        }
        return Long.MAX_VALUE - 1;
    }

    // ---- decoding --------------------------------------------------------------------------

    // Decodes the value whose identifier and length were read last (identifier) into target,
    // or into the value that stands for it (an enumerator); returns that value.
    private AbstractData decodeValue(AbstractData target, TypeInfo info, WindowInput in, int identifier, int depth)
            throws DecoderException {
        if (depth > MAX_DEPTH) throw new DecoderException("the value nests more than " + MAX_DEPTH + " levels deep");
        short[] tags = tagsOf(info);
        boolean wrapsAll = target instanceof Choice || isOpenType(target);
        if (!wrapsAll && (info == null || tags.length == 0))
            throw new DecoderException("no tag is known for a value of " + target.getClass().getName());
        int wrappers = wrapsAll ? tags.length : tags.length - 1;
        int[] ends = new int[wrappers];
        boolean[] definite = new boolean[wrappers];
        int id = identifier;
        for (int i = 0; i < wrappers; ++i) {
            expectTag(id, tags[i], depth == 0 && i == 0);
            if ((in.mTagFirstOctet & 0x20) == 0)
                throw new DecoderException(ExceptionDescriptor._inval_enc, null,
                        "the explicit tag " + in.formatTag(id) + " is in primitive form");
            definite[i] = in.mLength >= 0;
            ends[i] = open(in);
            id = in.decodeTagLength();
            if (id == 0)
                throw new DecoderException(ExceptionDescriptor._expect_tag, null,
                        "an end-of-contents where a value was expected (position " + in.position() + ")");
        }
        AbstractData result;
        if (target instanceof Choice) {
            result = decodeChoice((Choice) target, info, in, id, depth);
        } else if (isOpenType(target)) {
            ((AbstractOpenType) target).setEncodedValue(in.decodeUnknownExtension(id));
            result = target;
        } else {
            expectTag(id, tags[wrappers], depth == 0 && wrappers == 0);
            result = decodeContents(target, info, in, id, depth);
        }
        for (int i = wrappers - 1; i >= 0; --i)
            close(in, definite[i], ends[i]);
        return result;
    }

    private AbstractData decodeContents(AbstractData target, TypeInfo info, WindowInput in, int identifier, int depth)
            throws DecoderException {
        boolean constructedForm = (in.mTagFirstOctet & 0x20) != 0;
        if (constructed(target)) {
            if (!constructedForm)
                throw new DecoderException(ExceptionDescriptor._inval_enc, null,
                        "the value of " + nameOf(info) + " is in primitive form");
            if (target instanceof Set) return decodeSet((AbstractContainer) target, info, in, depth);
            if (target instanceof AbstractContainer) return decodeSequence((AbstractContainer) target, info, in, depth);
            return decodeList((AbstractCollection) target, info, in, depth);
        }
        boolean stringKind = target instanceof AbstractBinary || target instanceof AbstractString
                || target instanceof ContainingOctetString || target instanceof ContainingBitString;
        if (constructedForm && !stringKind)
            throw new DecoderException(ExceptionDescriptor._expec_prim_fnd_constr, null, nameOf(info));
        try {
            return decodeSimple(target, info, in, depth);
        } catch (IllegalArgumentException e) {
            // a value class refuses what it cannot hold (a character outside its alphabet ...)
            throw new DecoderException(describe(e), e);
        }
    }

    private AbstractData decodeSimple(AbstractData target, TypeInfo info, WindowInput in, int depth)
            throws DecoderException {
        if (target instanceof BOOLEAN) {
            ((BOOLEAN) target).setValue(in.decodeBoolean());
        } else if (target instanceof UNSIGNED) {
            ((UNSIGNED) target).setValue(in.decodeUnsignedLong());
        } else if (target instanceof INTEGER) {
            ((INTEGER) target).setValue(in.decodeLong());
        } else if (target instanceof HugeInteger) {
            ((HugeInteger) target).setValue(in.decodeHugeInteger());
        } else if (target instanceof Enumerated) {
            return enumerator((Enumerated) target, info, in.decodeLong(), mCoder.toString());
        } else if (target instanceof AbstractReal) {
            BerReal.decode(mCoder, (AbstractReal) target, in);
        } else if (target instanceof BitString) {
            byte[] octets = mCoder.decodeBitString(in);
            int bits = octets.length * 8 - mCoder.getUnused();
            // A value with named bits gets back, up to the lower bound of its size, the
            // trailing zero bits that DER leaves out.
            if (hasNamedBits(info) && ((BitStringInfo) info).sizeBounds != null) {
                int minimal = BitTool.computeMinimalLength(octets, bits, ((BitStringInfo) info).sizeBounds);
                if (minimal > bits) {
                    bits = minimal;
                    if (octets.length * 8 < bits) octets = java.util.Arrays.copyOf(octets, (bits + 7) / 8);
                }
            }
            ((BitString) target).setValue(octets, bits);
        } else if (target instanceof AbstractBinary) {
            ((AbstractBinary) target).setValue(mCoder.decodeOctetString(in));
        } else if (target instanceof Null) {
            in.checkNull();
        } else if (target instanceof ObjectIdentifier) {
            ((ObjectIdentifier) target).setValue(mCoder.decodeObjectIdentifier(in));
        } else if (target instanceof RelativeObjectIdentifier) {
            ((RelativeObjectIdentifier) target).setValue(mCoder.decodeObjectIdentifier(in));
        } else if (target instanceof UTF8String16) {
            ((AbstractString) target).setValue(mCoder.decodeUTF8String16(in));
        } else if (target instanceof UTF8String || target instanceof UTF8String32 || target instanceof ObjectIdentifierIri
                || target instanceof RelativeObjectIdentifierIri) {
            ((AbstractString) target).setValue(mCoder.decodeUTF8Text(in));
        } else if (target instanceof BMPString) {
            ((AbstractString) target).setValue(mCoder.decode2ByteChars(in));
        } else if (target instanceof UniversalString) {
            ((AbstractString) target).setValue(mCoder.decode4ByteCharsText(in));
        } else if (target instanceof AbstractTime) {
            mCoder.decodeTime((AbstractString) target, in);
        } else if (target instanceof AbstractString) {
            ((AbstractString) target).setValue(mCoder.decodeChars(in));
        } else if (target instanceof ContainingOctetString) {
            decodeContained((AbstractOpenType) target, info, mCoder.decodeOctetString(in), depth);
        } else if (target instanceof ContainingBitString) {
            byte[] octets = mCoder.decodeBitString(in);
            if (mCoder.getUnused() != 0)
                throw new DecoderException(ExceptionDescriptor._inval_enc, null, "a BIT STRING CONTAINING a value has unused bits");
            decodeContained((AbstractOpenType) target, info, octets, depth);
        } else {
            throw new DecoderException("values of " + target.getClass().getName() + " have no BER decoding");
        }
        return target;
    }

    // A CONTAINING string keeps its octets and, when they are an encoding of the same rule
    // (no ENCODED BY) of a contained type with a class of its own, the value they hold,
    // which must fill them.
    private void decodeContained(AbstractOpenType target, TypeInfo info, byte[] octets, int depth) throws DecoderException {
        target.setEncodedValue(octets);
        TypeInfoRef ref = null;
        if (info instanceof ContainingOctetStringInfo && ((ContainingOctetStringInfo) info).encodedBy == null)
            ref = ((ContainingOctetStringInfo) info).containedType;
        if (info instanceof ContainingBitStringInfo && ((ContainingBitStringInfo) info).encodedBy == null)
            ref = ((ContainingBitStringInfo) info).containedType;
        TypeInfo contained = resolve(ref);
        AbstractData value = contained == null ? null : instanceOf(contained);
        if (value == null) return;
        WindowInput inner = new WindowInput(octets);
        int id = inner.decodeTagLength();
        if (id == 0)
            throw new DecoderException(ExceptionDescriptor._expect_tag, null, "the contained value starts with an end-of-contents");
        AbstractData decoded = decodeValue(value, contained, inner, id, depth + 1);
        if (inner.position() != octets.length)
            throw new DecoderException(ExceptionDescriptor._inconsis_len, null,
                    (octets.length - inner.position()) + " octets follow the contained value");
        target.setDecodedValue(decoded);
    }

    // A new value of the generated class that a descriptor names (the outer classes of a
    // nested class joined by '$'); null when no such class can be made.
    private static AbstractData instanceOf(TypeInfo info) {
        if (info.name == null || info.name.getLocalName() == null) return null;
        String base = info.name.getNamespace() == null || info.name.getNamespace().isEmpty() ? ""
                                                                                              : info.name.getNamespace() + ".";
        String candidate = info.name.getLocalName();
        ClassLoader loader = Thread.currentThread().getContextClassLoader();
        if (loader == null) loader = BerWalk.class.getClassLoader();
        while (true) {
            try {
                Class<?> type = Class.forName(base + candidate, true, loader);
                if (!AbstractData.class.isAssignableFrom(type)) return null;
                return (AbstractData) type.getConstructor().newInstance();
            } catch (ClassNotFoundException e) {
                int dot = candidate.lastIndexOf('.');
                if (dot < 0) return null;
                candidate = candidate.substring(0, dot) + "$" + candidate.substring(dot + 1);
            } catch (ReflectiveOperationException | LinkageError e) {
                return null;
            }
        }
    }

    // The enumerator of the number: the type's own, the unknown enumerator of an extensible
    // enumeration (a relay-safe class makes one that keeps the number), or a failure.
    private static Enumerated enumerator(Enumerated prototype, TypeInfo info, long number, String relayID)
            throws DecoderException {
        Enumerated known = prototype.lookupValue(number);
        if (known != null) return known;
        if (prototype instanceof RelaySafeEnumerated) {
            try {
                Object kept = prototype.getClass().getMethod("getUnknownEnumerator", long.class, String.class)
                        .invoke(prototype, number, relayID);
                if (kept instanceof Enumerated) return (Enumerated) kept;
            } catch (ReflectiveOperationException e) {
                // a class without the method has no unknown enumerators of its own
            }
        }
        Enumerated unknown = prototype.getUnknownEnumerator();
        if (unknown != null) return unknown;
        throw new DecoderException(ExceptionDescriptor._not_enumerated, null,
                number + " in " + nameOf(info));
    }

    // The components in the order of their definition; an absent one must be OPTIONAL,
    // DEFAULT or an extension addition; unknown components after them only in an
    // extensible type.
    private AbstractData decodeSequence(AbstractContainer target, TypeInfo info, WindowInput in, int depth)
            throws DecoderException {
        boolean definite = in.mLength >= 0;
        int end = open(in);
        clear(target);
        FieldInfo[] fields = fieldsOf(info);
        int id = next(in, definite);
        for (FieldInfo field : fields) {
            if (field == null || field.index < 0) continue;
            TypeInfo type = typeInfoOf(field, info);
            if (id != -1 && starts(type, id, 0)) {
                decodeComponent(target, field, type, in, id, depth);
                id = next(in, definite);
            } else if ((field.flags & (OPTIONAL | EXTENSION)) == 0) {
                throw new DecoderException(ExceptionDescriptor._field_omit, null, componentName(field));
            }
        }
        while (id != -1) {
            if (!extensible(info, fields))
                throw new DecoderException(ExceptionDescriptor._unknown_field, null,
                        in.formatTag(id) + " after the last component of " + nameOf(info));
            keepOrSkip(target, in, id);
            id = next(in, definite);
        }
        closed(in, definite, end);
        return target;
    }

    // The components in any order, each at most once.
    private AbstractData decodeSet(AbstractContainer target, TypeInfo info, WindowInput in, int depth)
            throws DecoderException {
        boolean definite = in.mLength >= 0;
        int end = open(in);
        clear(target);
        FieldInfo[] fields = fieldsOf(info);
        TypeInfo[] types = new TypeInfo[fields.length];
        for (int i = 0; i < fields.length; ++i)
            types[i] = fields[i] == null ? null : typeInfoOf(fields[i], info);
        boolean[] seen = new boolean[fields.length];
        for (int id = next(in, definite); id != -1; id = next(in, definite)) {
            int k = 0;
            while (k < fields.length && (fields[k] == null || fields[k].index < 0 || !starts(types[k], id, 0)))
                ++k;
            if (k == fields.length) {
                if (!extensible(info, fields))
                    throw new DecoderException(ExceptionDescriptor._unknown_field, null,
                            in.formatTag(id) + " in " + nameOf(info));
                keepOrSkip(target, in, id);
                continue;
            }
            if (seen[k]) throw new DecoderException(ExceptionDescriptor._field_repeat, null, componentName(fields[k]));
            seen[k] = true;
            decodeComponent(target, fields[k], types[k], in, id, depth);
        }
        for (int k = 0; k < fields.length; ++k)
            if (fields[k] != null && fields[k].index >= 0 && !seen[k] && (fields[k].flags & (OPTIONAL | EXTENSION)) == 0)
                throw new DecoderException(ExceptionDescriptor._field_omit, null, componentName(fields[k]));
        closed(in, definite, end);
        return target;
    }

    // An unknown extension addition: a relay-safe value keeps its encoding and the coder that
    // read it, any other value skips it.
    private void keepOrSkip(AbstractContainer target, WindowInput in, int id) throws DecoderException {
        if (target instanceof RelaySafeSequence) {
            ((RelaySafeSequence) target).setRelayID(mCoder.toString());
            ((RelaySafeSequence) target).addUnknownExtension(in.decodeUnknownExtension(id));
        } else if (target instanceof RelaySafeSet) {
            ((RelaySafeSet) target).setRelayID(mCoder.toString());
            ((RelaySafeSet) target).addUnknownExtension(in.decodeUnknownExtension(id));
        } else {
            in.skipContents();
        }
    }

    private void decodeComponent(AbstractContainer target, FieldInfo field, TypeInfo type, WindowInput in, int id,
                                 int depth) throws DecoderException {
        if (field.index >= target.getComponentCount())
            throw new DecoderException("the value has no component " + field.index + " (" + field.name + ")");
        try {
            AbstractData component = target.createInstance(field.index);
            target.setComponent(field.index, decodeValue(component, type, in, id, depth + 1));
        } catch (DecoderException e) {
            e.appendFieldContext(field.name, null);
            throw e;
        }
    }

    private AbstractData decodeList(AbstractCollection target, TypeInfo info, WindowInput in, int depth)
            throws DecoderException {
        boolean definite = in.mLength >= 0;
        int end = open(in);
        target.removeAllElements();
        TypeInfo element = elementOf(info);
        for (int id = next(in, definite); id != -1; id = next(in, definite)) {
            try {
                target.addElement(decodeValue(target.createInstance(), element, in, id, depth + 1));
            } catch (DecoderException e) {
                e.appendElementContext(null, null, target.getSize());
                throw e;
            }
        }
        closed(in, definite, end);
        return target;
    }

    // The alternative whose tag was read; an unknown one only in an extensible CHOICE, where
    // it is skipped and leaves the value with an unknown extension (a chosen number past the
    // known alternatives; a relay-safe value keeps its encoding).
    private AbstractData decodeChoice(Choice target, TypeInfo info, WindowInput in, int id, int depth)
            throws DecoderException {
        target.delete();
        FieldInfo[] fields = fieldsOf(info);
        for (FieldInfo field : fields) {
            if (field == null || field.index < 0) continue;
            TypeInfo type = typeInfoOf(field, info);
            if (!starts(type, id, 0)) continue;
            try {
                AbstractData value = decodeValue(target.createInstance(field.index + 1), type, in, id, depth + 1);
                target.setChosenValue(field.index + 1, value);
            } catch (DecoderException e) {
                e.appendFieldContext(field.name, null);
                throw e;
            }
            return target;
        }
        TagDecoder decoder = info instanceof ChoiceInfo ? ((ChoiceInfo) info).tagDecoder : null;
        if (!(decoder instanceof ExtensibleTagDecoder))
            throw new DecoderException(ExceptionDescriptor._unknown_field, null,
                    "no alternative of " + nameOf(info) + " has the tag " + in.formatTag(id));
        byte[] encoding = in.decodeUnknownExtension(id);
        if (target instanceof com.vyr.asn1.RelaySafeChoice)
            ((com.vyr.asn1.RelaySafeChoice) target).setUnknownExtension(fields.length + 1, encoding, mCoder.toString());
        else
            target.setChosenFlag(fields.length + 1);
        return target;
    }

    // Whether a value of the descriptor can start with the identifier: its first tag, any
    // tag of an alternative of an untagged CHOICE, any tag at all for an untagged open type.
    private boolean starts(TypeInfo info, int identifier, int depth) throws DecoderException {
        short[] tags = tagsOf(info);
        if (tags.length > 0) return sameTag(identifier, tags[0]);
        if (!(info instanceof ChoiceInfo)) return true;
        if (depth >= MAX_DEPTH) throw new DecoderException("untagged CHOICE types nest more than " + MAX_DEPTH + " levels deep");
        for (FieldInfo field : fieldsOf(info))
            if (field != null && starts(typeInfoOf(field, info), identifier, depth + 1)) return true;
        return false;
    }

    // Narrows the input to the contents of the constructed value whose identifier and length
    // were read last; returns the end to restore when its contents are read.
    private static int open(WindowInput in) {
        int saved = in.end();
        if (in.mLength >= 0) in.setEnd(in.position() + in.mLength);
        return saved;
    }

    // Ends the contents of an explicit tag: a definite length must be used up, an indefinite
    // one is followed by an end-of-contents.
    private static void close(WindowInput in, boolean definite, int saved) throws DecoderException {
        if (!definite) in.consumeEOC();
        closed(in, definite, saved);
    }

    // Ends constructed contents read up to their end by next(): a definite length must be
    // used up (an indefinite one has had its end-of-contents read).
    private static void closed(WindowInput in, boolean definite, int saved) throws DecoderException {
        if (definite && in.position() != in.end())
            throw new DecoderException(ExceptionDescriptor._inconsis_len, null,
                    (in.end() - in.position()) + " octets are left at the end of a value (position " + in.position() + ")");
        in.setEnd(saved);
    }

    // The identifier of the next value inside constructed contents, -1 at their end (the end
    // of a definite length, or an end-of-contents, which is read).
    private static int next(WindowInput in, boolean definite) throws DecoderException {
        if (definite && in.position() >= in.end()) return -1;
        int id = in.decodeTagLength();
        if (id != 0) return id;
        if (definite)
            throw new DecoderException(ExceptionDescriptor._non_std_eoc, null,
                    "an end-of-contents inside a definite length (position " + (in.position() - 2) + ")");
        return -1;
    }

    private static void expectTag(int identifier, short tag, boolean outermost) throws DecoderException {
        if (!sameTag(identifier, tag))
            throw new DecoderException(outermost ? ExceptionDescriptor._pdu_mismatch : ExceptionDescriptor._inval_enc, null,
                    "the tag " + tagText(identifier) + " where " + tagText(identifier(tag, false) ) + " was expected");
    }

    private static String tagText(int identifier) {
        String[] classes = {"UNIVERSAL ", "APPLICATION ", "", "PRIVATE "};
        long word = tagWord(identifier);
        return "[" + classes[(int) (word >> 32)] + (word & 0xFFFFFFFFL) + "]";
    }

    // The class (bits 32 and up) and number of identifier octets read as one number.
    private static long tagWord(int identifier) {
        int octets = (identifier & 0xFF000000) != 0 ? 4 : (identifier & 0xFF0000) != 0 ? 3 : (identifier & 0xFF00) != 0 ? 2 : 1;
        int first = (identifier >>> (8 * (octets - 1))) & 0xFF;
        long number = first & 0x1F;
        if (number == 0x1F && octets > 1) {
            number = 0;
            for (int i = octets - 2; i >= 0; --i)
                number = (number << 7) | ((identifier >>> (8 * i)) & 0x7F);
        }
        return ((long) (first >> 6) << 32) | number;
    }

    private static boolean sameTag(int identifier, short tag) {
        int word = tag & 0xFFFF;
        return tagWord(identifier) == (((long) (word >> 14) << 32) | (word & 0x3FFF));
    }

    /**
     * The identifier octets, as one big-endian number, of a descriptor tag word (class in
     * bits 14-15, number in bits 0-13) in primitive or constructed form (X.690 8.1.2).
     */
    static int identifier(short tag, boolean constructed) {
        int word = tag & 0xFFFF;
        int first = ((word >> 14) << 6) | (constructed ? 0x20 : 0);
        int number = word & 0x3FFF;
        if (number < 31) return first | number;
        if (number < 128) return ((first | 0x1F) << 8) | number;
        return ((first | 0x1F) << 16) | ((0x80 | (number >> 7)) << 8) | (number & 0x7F);
    }

    // ---- the descriptors -------------------------------------------------------------------

    // The descriptor of a value of a built-in run-time class (the contents of an open type or
    // a container need not have a generated class): its universal tag alone; null for the
    // classes that need a descriptor of their own.
    private static TypeInfo universalInfo(AbstractData value) {
        int number;
        if (value instanceof com.vyr.asn1.BOOLEAN) number = 1;
        else if (value instanceof com.vyr.asn1.INTEGER || value instanceof com.vyr.asn1.UNSIGNED
                || value instanceof com.vyr.asn1.HugeInteger) number = 2;
        else if (value instanceof com.vyr.asn1.BitString) number = 3;
        else if (value instanceof com.vyr.asn1.OctetString) number = 4;
        else if (value instanceof com.vyr.asn1.Null) number = 5;
        else if (value instanceof com.vyr.asn1.ObjectIdentifier) number = 6;
        else if (value instanceof com.vyr.asn1.ObjectDescriptor) number = 7;
        else if (value instanceof com.vyr.asn1.Real || value instanceof com.vyr.asn1.MixedReal
                || value instanceof com.vyr.asn1.DecimalReal) number = 9;
        else if (value instanceof com.vyr.asn1.UTF8String) number = 12;
        else if (value instanceof com.vyr.asn1.RelativeObjectIdentifier) number = 13;
        else if (value instanceof com.vyr.asn1.NumericString) number = 18;
        else if (value instanceof com.vyr.asn1.PrintableString) number = 19;
        else if (value instanceof com.vyr.asn1.TeletexString) number = 20;
        else if (value instanceof com.vyr.asn1.VideotexString) number = 21;
        else if (value instanceof com.vyr.asn1.IA5String) number = 22;
        else if (value instanceof com.vyr.asn1.UTCTime) number = 23;
        else if (value instanceof com.vyr.asn1.GeneralizedTime) number = 24;
        else if (value instanceof com.vyr.asn1.GraphicString) number = 25;
        else if (value instanceof com.vyr.asn1.VisibleString) number = 26;
        else if (value instanceof com.vyr.asn1.GeneralString) number = 27;
        else if (value instanceof com.vyr.asn1.UniversalString) number = 28;
        else if (value instanceof com.vyr.asn1.BMPString) number = 30;
        else return null;
        return new TypeInfo(new com.vyr.metadata.Tags(new short[] {(short) number}), null, null, 0, null);
    }

    private static short[] tagsOf(TypeInfo info) {
        if (info == null || info.tags == null || info.tags.tags == null) return new short[0];
        return info.tags.tags;
    }

    private static FieldInfo[] fieldsOf(TypeInfo info) {
        if (!(info instanceof CollectionInfo) || ((CollectionInfo) info).fields == null) return new FieldInfo[0];
        FieldInfo[] fields = ((CollectionInfo) info).fields.getFields();
        return fields == null ? new FieldInfo[0] : fields;
    }

    private static TypeInfo elementOf(TypeInfo info) {
        if (!(info instanceof ContainerInfo)) return null;
        return resolve(((ContainerInfo) info).elementType);
    }

    // The descriptor of a component or alternative of the type `owner`. A component without
    // one (ANY) gets the tag that a tag decoder of the owner gives it, as an open type: every
    // component of a SET and CHOICE has one, a SEQUENCE has them only for the runs of its
    // OPTIONAL components; a component that none names counts as untagged.
    private static TypeInfo typeInfoOf(FieldInfo field, TypeInfo owner) {
        if (field == null) return null;
        if (field.type != null) return resolve(field.type);
        List<TagDecoder> decoders = new ArrayList<>();
        if (owner instanceof SetInfo) decoders.add(((SetInfo) owner).tagDecoder);
        if (owner instanceof ChoiceInfo) decoders.add(((ChoiceInfo) owner).tagDecoder);
        if (owner instanceof SequenceInfo && ((SequenceInfo) owner).tagDecoders != null
                && ((SequenceInfo) owner).tagDecoders.getDecoders() != null)
            decoders.addAll(java.util.Arrays.asList(((SequenceInfo) owner).tagDecoders.getDecoders()));
        for (TagDecoder decoder : decoders) {
            if (decoder == null || decoder.elements == null) continue;
            for (TagDecoderElement element : decoder.elements)
                if (element != null && element.index == field.index && element.tag != 0)
                    return new TypeInfo(new Tags(new short[] {element.tag}), new QName("com.vyr.asn1", "OpenType"), null,
                                        TypeInfo.DESCRIPTOR, null);
        }
        return null;
    }

    // A descriptor that cannot be found is a MetadataException, which encode and decode
    // report as the failure of the whole value.
    private static TypeInfo resolve(TypeInfoRef ref) {
        return ref == null ? null : ref.getTypeInfo();
    }

    private static FieldInfo alternative(FieldInfo[] fields, int chosen) {
        for (FieldInfo field : fields)
            if (field != null && field.index == chosen - 1) return field;
        return null;
    }

    // Whether unknown components may follow: the type has extension additions, or a tag
    // decoder that marks its extension point.
    private static boolean extensible(TypeInfo info, FieldInfo[] fields) {
        for (FieldInfo field : fields)
            if (field != null && (field.flags & EXTENSION) != 0) return true;
        if (info instanceof SequenceInfo) {
            SequenceInfo sequence = (SequenceInfo) info;
            if (sequence.extensionCount > 0) return true;
            if (sequence.tagDecoders != null && sequence.tagDecoders.getDecoders() != null)
                for (TagDecoder decoder : sequence.tagDecoders.getDecoders())
                    if (decoder instanceof ExtensibleTagDecoder) return true;
        }
        if (info instanceof SetInfo)
            return ((SetInfo) info).extensionCount > 0 || ((SetInfo) info).tagDecoder instanceof ExtensibleTagDecoder;
        return false;
    }

    private static boolean hasNamedBits(TypeInfo info) {
        return info instanceof BitStringInfo && ((BitStringInfo) info).namedBits != null
                && ((BitStringInfo) info).namedBits.members != null && ((BitStringInfo) info).namedBits.members.length > 0;
    }

    private static boolean constructed(AbstractData value) {
        return value instanceof AbstractContainer || value instanceof AbstractCollection;
    }

    // Open types hold whole encodings; CONTAINING strings hold contents of their own.
    private static boolean isOpenType(AbstractData value) {
        return value instanceof AbstractOpenType && !(value instanceof ContainingOctetString)
                && !(value instanceof ContainingBitString);
    }

    private static void clear(AbstractContainer value) {
        for (int i = 0; i < value.getComponentCount(); ++i)
            value.setComponentAbsent(i);
    }

    // A new value of the prototype's class: made by its public constructor without
    // parameters, else a copy of the prototype (an enumerator, whose class has none).
    private static AbstractData fresh(AbstractData prototype) {
        try {
            Constructor<? extends AbstractData> constructor = prototype.getClass().getConstructor();
            return constructor.newInstance();
        } catch (ReflectiveOperationException e) {
            return prototype.clone();
        }
    }

    private static String nameOf(TypeInfo info) {
        if (info == null) return "a type without descriptor";
        if (info.asn1Name != null) return info.asn1Name.getLocalName();
        return info.name != null ? info.name.getLocalName() : "the type";
    }

    private static String componentName(FieldInfo field) {
        return field.name != null ? field.name : "component " + field.index;
    }

    private static String describe(Throwable e) {
        return e.getMessage() != null ? e.getMessage() : e.getClass().getSimpleName();
    }
}
