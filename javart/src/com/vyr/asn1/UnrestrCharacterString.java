// CHARACTER STRING values: the components of the associated SEQUENCE type
// (identification, data-value-descriptor, string-value). The identification is the
// CHOICE that EMBEDDED PDV defines; a component is null while it is absent.
package com.vyr.asn1;

import java.util.Objects;

public class UnrestrCharacterString extends AbstractContainer {
    public EmbeddedPDV.Identification identification;
    public ObjectDescriptor data_value_descriptor;
    public OctetString string_value;

    public UnrestrCharacterString() {
    }

    public UnrestrCharacterString(EmbeddedPDV.Identification identification, OctetString stringValue) {
        this.identification = identification;
        this.string_value = stringValue;
    }

    public UnrestrCharacterString(EmbeddedPDV.Identification identification, ObjectDescriptor dataValueDescriptor,
                                  OctetString stringValue) {
        this.identification = identification;
        this.data_value_descriptor = dataValueDescriptor;
        this.string_value = stringValue;
    }

    public EmbeddedPDV.Identification getIdentification() {
        return identification;
    }

    public void setIdentification(EmbeddedPDV.Identification identification) {
        this.identification = identification;
    }

    public ObjectDescriptor getData_value_descriptor() {
        return data_value_descriptor;
    }

    public void setData_value_descriptor(ObjectDescriptor descriptor) {
        this.data_value_descriptor = descriptor;
    }

    public boolean hasData_value_descriptor() {
        return data_value_descriptor != null;
    }

    public void deleteData_value_descriptor() {
        data_value_descriptor = null;
    }

    public OctetString getString_value() {
        return string_value;
    }

    public void setString_value(OctetString stringValue) {
        this.string_value = stringValue;
    }

    @Override
    public UnrestrCharacterString clone() {
        UnrestrCharacterString copy = (UnrestrCharacterString) super.clone();
        if (identification != null) copy.identification = identification.clone();
        if (data_value_descriptor != null) copy.data_value_descriptor = (ObjectDescriptor) data_value_descriptor.clone();
        if (string_value != null) copy.string_value = (OctetString) string_value.clone();
        return copy;
    }

    @Override
    public boolean abstractEqualTo(AbstractData other) {
        if (!(other instanceof UnrestrCharacterString) || other.getClass() != getClass()) return false;
        UnrestrCharacterString that = (UnrestrCharacterString) other;
        return Objects.equals(identification, that.identification)
                && Objects.equals(data_value_descriptor, that.data_value_descriptor)
                && Objects.equals(string_value, that.string_value);
    }

    @Override
    public int hashCode() {
        return Objects.hash(identification, data_value_descriptor, string_value);
    }

    /** The value in ASN.1 value notation. */
    @Override
    public String toString() {
        return EmbeddedPDV.notation(identification, data_value_descriptor, "string-value", string_value);
    }
}
