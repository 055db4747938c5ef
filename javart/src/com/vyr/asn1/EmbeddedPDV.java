// EMBEDDED PDV values, and the identification CHOICE that EMBEDDED PDV and CHARACTER
// STRING share (its alternatives in the order of their definition, numbered from 1).
package com.vyr.asn1;

public class EmbeddedPDV extends AbstractContainer {
    public EmbeddedPDV() {
    }

    /** The identification of the abstract and transfer syntaxes. */
    public static class Identification extends Choice {
        public static final int syntaxes_chosen = 1;
        public static final int syntax_chosen = 2;
        public static final int presentation_context_id_chosen = 3;
        public static final int context_negotiation_chosen = 4;
        public static final int transfer_syntax_chosen = 5;
        public static final int fixed_chosen = 6;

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

        /** The abstract and the transfer syntax. */
        public static class Syntaxes extends Sequence {
            public Syntaxes() {
                mComponents = new AbstractData[2];
            }

            public Syntaxes(ObjectIdentifier abstractSyntax, ObjectIdentifier transferSyntax) {
                this();
                mComponents[0] = abstractSyntax;
                mComponents[1] = transferSyntax;
            }

            public ObjectIdentifier getAbstract() {
                return (ObjectIdentifier) mComponents[0];
            }

            public ObjectIdentifier getTransfer() {
                return (ObjectIdentifier) mComponents[1];
            }
        }

        /** A presentation context and the transfer syntax negotiated for it. */
        public static class Context_negotiation extends Sequence {
            public Context_negotiation() {
                mComponents = new AbstractData[2];
            }

            public Context_negotiation(INTEGER presentationContextId, ObjectIdentifier transferSyntax) {
                this();
                mComponents[0] = presentationContextId;
                mComponents[1] = transferSyntax;
            }

            public INTEGER getPresentation_context_id() {
                return (INTEGER) mComponents[0];
            }

            public ObjectIdentifier getTransfer_syntax() {
                return (ObjectIdentifier) mComponents[1];
            }
        }
    }
}
