// EMBEDDED PDV values: the components of the associated SEQUENCE type (identification,
// data-value-descriptor, data-value), and the identification CHOICE that EMBEDDED PDV and
// CHARACTER STRING share (its alternatives in the order of their definition, numbered
// from 1). A component is null while it is absent; the descriptor is absent in every
// value that the notation can write.
package com.vyr.asn1;

import java.util.Objects;

public class EmbeddedPDV extends AbstractContainer {
    public Identification identification;
    public ObjectDescriptor data_value_descriptor;
    public OctetString data_value;

    public EmbeddedPDV() {
    }

    public EmbeddedPDV(Identification identification, OctetString dataValue) {
        this.identification = identification;
        this.data_value = dataValue;
    }

    public EmbeddedPDV(Identification identification, ObjectDescriptor dataValueDescriptor, OctetString dataValue) {
        this.identification = identification;
        this.data_value_descriptor = dataValueDescriptor;
        this.data_value = dataValue;
    }

    public Identification getIdentification() {
        return identification;
    }

    public void setIdentification(Identification identification) {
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

    public OctetString getData_value() {
        return data_value;
    }

    public void setData_value(OctetString dataValue) {
        this.data_value = dataValue;
    }

    @Override
    public EmbeddedPDV clone() {
        EmbeddedPDV copy = (EmbeddedPDV) super.clone();
        if (identification != null) copy.identification = identification.clone();
        if (data_value_descriptor != null) copy.data_value_descriptor = (ObjectDescriptor) data_value_descriptor.clone();
        if (data_value != null) copy.data_value = (OctetString) data_value.clone();
        return copy;
    }

    @Override
    public boolean abstractEqualTo(AbstractData other) {
        if (!(other instanceof EmbeddedPDV) || other.getClass() != getClass()) return false;
        EmbeddedPDV that = (EmbeddedPDV) other;
        return Objects.equals(identification, that.identification)
                && Objects.equals(data_value_descriptor, that.data_value_descriptor)
                && Objects.equals(data_value, that.data_value);
    }

    @Override
    public int hashCode() {
        return Objects.hash(identification, data_value_descriptor, data_value);
    }

    /** The value in ASN.1 value notation. */
    @Override
    public String toString() {
        return notation(identification, data_value_descriptor, "data-value", data_value);
    }

    // "{ identification ..., data-value-descriptor ..., <name> ... }" with the absent
    // components left out.
    static String notation(Identification identification, ObjectDescriptor descriptor, String valueName,
                           OctetString value) {
        StringBuilder text = new StringBuilder("{");
        String separator = " ";
        if (identification != null) {
            text.append(separator).append("identification ").append(identification);
            separator = ", ";
        }
        if (descriptor != null) {
            text.append(separator).append("data-value-descriptor ").append(descriptor);
            separator = ", ";
        }
        if (value != null) text.append(separator).append(valueName).append(' ').append(value);
        return text.append(" }").toString();
    }

    /** The identification of the abstract and transfer syntaxes. */
    public static class Identification extends Choice {
        public static final int syntaxes_chosen = 1;
        public static final int syntax_chosen = 2;
        public static final int presentation_context_id_chosen = 3;
        public static final int context_negotiation_chosen = 4;
        public static final int transfer_syntax_chosen = 5;
        public static final int fixed_chosen = 6;

        // The identifiers of the alternatives, by number.
        private static final String[] IDENTIFIERS = {null, "syntaxes", "syntax", "presentation-context-id",
                                                     "context-negotiation", "transfer-syntax", "fixed"};

        public Identification() {
        }

        protected Identification(int chosenFlag, AbstractData value) {
            super(chosenFlag, value);
        }

        public static Identification createIdentificationWithSyntaxes(Syntaxes syntaxes) {
            return new Identification(syntaxes_chosen, syntaxes);
        }

        public static Identification createIdentificationWithSyntax(ObjectIdentifier syntax) {
            return new Identification(syntax_chosen, syntax);
        }

        public static Identification createIdentificationWithPresentation_context_id(INTEGER id) {
            return new Identification(presentation_context_id_chosen, id);
        }

        public static Identification createIdentificationWithContext_negotiation(Context_negotiation negotiation) {
            return new Identification(context_negotiation_chosen, negotiation);
        }

        public static Identification createIdentificationWithTransfer_syntax(ObjectIdentifier syntax) {
            return new Identification(transfer_syntax_chosen, syntax);
        }

        public static Identification createIdentificationWithFixed(Null fixed) {
            return new Identification(fixed_chosen, fixed);
        }

        // The alternatives as generated CHOICE classes give them: has, and get (null
        // unless chosen).
        public boolean hasSyntaxes() {
            return getChosenFlag() == syntaxes_chosen;
        }

        public Syntaxes getSyntaxes() {
            return hasSyntaxes() ? (Syntaxes) getChosenValue() : null;
        }

        public boolean hasSyntax() {
            return getChosenFlag() == syntax_chosen;
        }

        public ObjectIdentifier getSyntax() {
            return hasSyntax() ? (ObjectIdentifier) getChosenValue() : null;
        }

        public boolean hasPresentation_context_id() {
            return getChosenFlag() == presentation_context_id_chosen;
        }

        public INTEGER getPresentation_context_id() {
            return hasPresentation_context_id() ? (INTEGER) getChosenValue() : null;
        }

        public boolean hasContext_negotiation() {
            return getChosenFlag() == context_negotiation_chosen;
        }

        public Context_negotiation getContext_negotiation() {
            return hasContext_negotiation() ? (Context_negotiation) getChosenValue() : null;
        }

        public boolean hasTransfer_syntax() {
            return getChosenFlag() == transfer_syntax_chosen;
        }

        public ObjectIdentifier getTransfer_syntax() {
            return hasTransfer_syntax() ? (ObjectIdentifier) getChosenValue() : null;
        }

        public boolean hasFixed() {
            return getChosenFlag() == fixed_chosen;
        }

        public Null getFixed() {
            return hasFixed() ? (Null) getChosenValue() : null;
        }

        /** A new value of the class of the alternative with the number. */
        @Override
        public AbstractData createInstance(int chosen) {
            switch (chosen) {
            case syntaxes_chosen:
                return new Syntaxes();
            case syntax_chosen:
            case transfer_syntax_chosen:
                return new ObjectIdentifier();
            case presentation_context_id_chosen:
                return new INTEGER();
            case context_negotiation_chosen:
                return new Context_negotiation();
            case fixed_chosen:
                return new Null();
            default:
                throw new IllegalArgumentException("the identification has no alternative " + chosen);
            }
        }

        /** Chooses the alternative with the number; its value must be of the alternative's class. */
        @Override
        public void setChosenValue(int chosenFlag, AbstractData value) {
            if (chosenFlag < syntaxes_chosen || chosenFlag > fixed_chosen)
                throw new IllegalArgumentException("the identification has no alternative " + chosenFlag);
            if (value != null && !createInstance(chosenFlag).getClass().isInstance(value))
                throw new IllegalArgumentException("the identification alternative " + IDENTIFIERS[chosenFlag]
                                                   + " does not take a " + value.getClass().getSimpleName());
            super.setChosenValue(chosenFlag, value);
        }

        @Override
        public Identification clone() {
            return (Identification) super.clone();
        }

        /** The value in ASN.1 value notation ("syntax : { 1 2 3 }"). */
        @Override
        public String toString() {
            if (mChosenFlag < syntaxes_chosen || mChosenFlag > fixed_chosen || mChosenValue == null)
                return "-- unknown selection --";
            return IDENTIFIERS[mChosenFlag] + " : " + mChosenValue;
        }

        /** The abstract and the transfer syntax. */
        public static class Syntaxes extends Sequence {
            public ObjectIdentifier _abstract;
            public ObjectIdentifier transfer;

            public Syntaxes() {
            }

            public Syntaxes(ObjectIdentifier abstractSyntax, ObjectIdentifier transferSyntax) {
                _abstract = abstractSyntax;
                transfer = transferSyntax;
            }

            public ObjectIdentifier getAbstract() {
                return _abstract;
            }

            public void setAbstract(ObjectIdentifier abstractSyntax) {
                _abstract = abstractSyntax;
            }

            // The accessors under the name of the field, which generated code calls for the
            // component "abstract" (a Java keyword, so the member is "_abstract").
            public ObjectIdentifier get_abstract() {
                return _abstract;
            }

            public void set_abstract(ObjectIdentifier abstractSyntax) {
                _abstract = abstractSyntax;
            }

            public ObjectIdentifier getTransfer() {
                return transfer;
            }

            public void setTransfer(ObjectIdentifier transferSyntax) {
                transfer = transferSyntax;
            }

            @Override
            public Syntaxes clone() {
                Syntaxes copy = (Syntaxes) super.clone();
                if (_abstract != null) copy._abstract = (ObjectIdentifier) _abstract.clone();
                if (transfer != null) copy.transfer = (ObjectIdentifier) transfer.clone();
                return copy;
            }

            @Override
            public boolean abstractEqualTo(AbstractData other) {
                if (!(other instanceof Syntaxes) || other.getClass() != getClass()) return false;
                Syntaxes that = (Syntaxes) other;
                return Objects.equals(_abstract, that._abstract) && Objects.equals(transfer, that.transfer);
            }

            @Override
            public int hashCode() {
                return Objects.hash(_abstract, transfer);
            }

            @Override
            public String toString() {
                return "{ abstract " + _abstract + ", transfer " + transfer + " }";
            }
        }

        /** A presentation context and the transfer syntax negotiated for it. */
        public static class Context_negotiation extends Sequence {
            public INTEGER presentation_context_id;
            public ObjectIdentifier transfer_syntax;

            public Context_negotiation() {
            }

            public Context_negotiation(INTEGER presentationContextId, ObjectIdentifier transferSyntax) {
                presentation_context_id = presentationContextId;
                transfer_syntax = transferSyntax;
            }

            public INTEGER getPresentation_context_id() {
                return presentation_context_id;
            }

            public void setPresentation_context_id(INTEGER id) {
                presentation_context_id = id;
            }

            public ObjectIdentifier getTransfer_syntax() {
                return transfer_syntax;
            }

            public void setTransfer_syntax(ObjectIdentifier syntax) {
                transfer_syntax = syntax;
            }

            @Override
            public Context_negotiation clone() {
                Context_negotiation copy = (Context_negotiation) super.clone();
                if (presentation_context_id != null)
                    copy.presentation_context_id = (INTEGER) presentation_context_id.clone();
                if (transfer_syntax != null) copy.transfer_syntax = (ObjectIdentifier) transfer_syntax.clone();
                return copy;
            }

            @Override
            public boolean abstractEqualTo(AbstractData other) {
                if (!(other instanceof Context_negotiation) || other.getClass() != getClass()) return false;
                Context_negotiation that = (Context_negotiation) other;
                return Objects.equals(presentation_context_id, that.presentation_context_id)
                        && Objects.equals(transfer_syntax, that.transfer_syntax);
            }

            @Override
            public int hashCode() {
                return Objects.hash(presentation_context_id, transfer_syntax);
            }

            @Override
            public String toString() {
                return "{ presentation-context-id " + presentation_context_id + ", transfer-syntax " + transfer_syntax
                        + " }";
            }
        }
    }
}
