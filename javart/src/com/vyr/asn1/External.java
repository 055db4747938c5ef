// EXTERNAL values: the components of its SEQUENCE type (direct-reference,
// indirect-reference, data-value-descriptor, encoding), the encoding a CHOICE of a single
// ASN.1 value (held as its encoding), octet-aligned octets or an arbitrary bit string.
// A component is null while it is absent.
package com.vyr.asn1;

import java.util.Objects;

public class External extends AbstractContainer {
    public ObjectIdentifier direct_reference;
    public INTEGER indirect_reference;
    public ObjectDescriptor data_value_descriptor;
    public Encoding encoding;

    public External() {
    }

    public External(ObjectIdentifier directReference, INTEGER indirectReference, ObjectDescriptor dataValueDescriptor,
                    Encoding encoding) {
        this.direct_reference = directReference;
        this.indirect_reference = indirectReference;
        this.data_value_descriptor = dataValueDescriptor;
        this.encoding = encoding;
    }

    public ObjectIdentifier getDirect_reference() {
        return direct_reference;
    }

    public void setDirect_reference(ObjectIdentifier reference) {
        direct_reference = reference;
    }

    public boolean hasDirect_reference() {
        return direct_reference != null;
    }

    public INTEGER getIndirect_reference() {
        return indirect_reference;
    }

    public void setIndirect_reference(INTEGER reference) {
        indirect_reference = reference;
    }

    public boolean hasIndirect_reference() {
        return indirect_reference != null;
    }

    public ObjectDescriptor getData_value_descriptor() {
        return data_value_descriptor;
    }

    public void setData_value_descriptor(ObjectDescriptor descriptor) {
        data_value_descriptor = descriptor;
    }

    public boolean hasData_value_descriptor() {
        return data_value_descriptor != null;
    }

    public Encoding getEncoding() {
        return encoding;
    }

    public void setEncoding(Encoding encoding) {
        this.encoding = encoding;
    }

    @Override
    public External clone() {
        External copy = (External) super.clone();
        if (direct_reference != null) copy.direct_reference = (ObjectIdentifier) direct_reference.clone();
        if (indirect_reference != null) copy.indirect_reference = (INTEGER) indirect_reference.clone();
        if (data_value_descriptor != null) copy.data_value_descriptor = (ObjectDescriptor) data_value_descriptor.clone();
        if (encoding != null) copy.encoding = encoding.clone();
        return copy;
    }

    @Override
    public boolean abstractEqualTo(AbstractData other) {
        if (!(other instanceof External) || other.getClass() != getClass()) return false;
        External that = (External) other;
        return Objects.equals(direct_reference, that.direct_reference)
                && Objects.equals(indirect_reference, that.indirect_reference)
                && Objects.equals(data_value_descriptor, that.data_value_descriptor)
                && Objects.equals(encoding, that.encoding);
    }

    @Override
    public int hashCode() {
        return Objects.hash(direct_reference, indirect_reference, data_value_descriptor, encoding);
    }

    /** The value in ASN.1 value notation. */
    @Override
    public String toString() {
        StringBuilder text = new StringBuilder("{");
        String separator = " ";
        Object[] values = {direct_reference, indirect_reference, data_value_descriptor, encoding};
        String[] names = {"direct-reference", "indirect-reference", "data-value-descriptor", "encoding"};
        for (int i = 0; i < values.length; ++i) {
            if (values[i] == null) continue;
            text.append(separator).append(names[i]).append(' ').append(values[i]);
            separator = ", ";
        }
        return text.append(" }").toString();
    }

    /** How the data value is carried. */
    public static class Encoding extends Choice {
        public static final int single_ASN1_type_chosen = 1;
        public static final int octet_aligned_chosen = 2;
        public static final int arbitrary_chosen = 3;

        private static final String[] IDENTIFIERS = {null, "single-ASN1-type", "octet-aligned", "arbitrary"};

        public Encoding() {
        }

        protected Encoding(int chosenFlag, AbstractData value) {
            super(chosenFlag, value);
        }

        /** The encoding of a single ASN.1 value, held as an open type. */
        public static Encoding createEncodingWithSingle_ASN1_type(OpenType value) {
            return new Encoding(single_ASN1_type_chosen, value);
        }

        public static Encoding createEncodingWithOctet_aligned(OctetString octets) {
            return new Encoding(octet_aligned_chosen, octets);
        }

        public static Encoding createEncodingWithArbitrary(BitString bits) {
            return new Encoding(arbitrary_chosen, bits);
        }

        @Override
        public AbstractData createInstance(int chosen) {
            switch (chosen) {
            case single_ASN1_type_chosen:
                return new OpenType();
            case octet_aligned_chosen:
                return new OctetString();
            case arbitrary_chosen:
                return new BitString();
            default:
                throw new IllegalArgumentException("the encoding has no alternative " + chosen);
            }
        }

        @Override
        public void setChosenValue(int chosenFlag, AbstractData value) {
            if (chosenFlag < single_ASN1_type_chosen || chosenFlag > arbitrary_chosen)
                throw new IllegalArgumentException("the encoding has no alternative " + chosenFlag);
            if (value != null && !createInstance(chosenFlag).getClass().isInstance(value))
                throw new IllegalArgumentException("the encoding alternative " + IDENTIFIERS[chosenFlag]
                                                   + " does not take a " + value.getClass().getSimpleName());
            super.setChosenValue(chosenFlag, value);
        }

        @Override
        public Encoding clone() {
            return (Encoding) super.clone();
        }

        @Override
        public String toString() {
            if (mChosenFlag < single_ASN1_type_chosen || mChosenFlag > arbitrary_chosen || mChosenValue == null)
                return "-- unknown selection --";
            return IDENTIFIERS[mChosenFlag] + " : " + mChosenValue;
        }
    }
}
