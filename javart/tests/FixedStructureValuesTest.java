// The values of EMBEDDED PDV, CHARACTER STRING and EXTERNAL: their components as fields,
// equality and hashing over every component (the descriptor and the chosen alternative
// included), deep copies, value notation from toString, and identification and encoding
// alternatives that refuse a value of the wrong class.
import com.vyr.asn1.*;
import com.vyr.asn1.EmbeddedPDV.Identification;

public class FixedStructureValuesTest {
    public static void main(String[] args) {
        embeddedPdv();
        characterString();
        external();
        Check.done("FixedStructureValuesTest");
    }

    static ObjectIdentifier oid(long... arcs) {
        return new ObjectIdentifier(arcs);
    }

    static void embeddedPdv() {
        Identification syntax = Identification.createIdentificationWithSyntax(oid(1, 2, 3));
        EmbeddedPDV a = new EmbeddedPDV(syntax, new OctetString(new byte[] {0x0A, (byte) 0xFF}));
        EmbeddedPDV b = new EmbeddedPDV(Identification.createIdentificationWithSyntax(oid(1, 2, 3)),
                                        new OctetString(new byte[] {0x0A, (byte) 0xFF}));
        Check.equal(a, b, "equal components, equal values");
        Check.equal(a.hashCode(), b.hashCode(), "and equal hashes");
        Check.isTrue(a.equalTo(b), "equalTo agrees");
        Check.equal("{ identification syntax : { 1 2 3 }, data-value '0AFF'H }", a.toString(), "value notation");

        EmbeddedPDV other = new EmbeddedPDV(Identification.createIdentificationWithTransfer_syntax(oid(1, 2, 3)),
                                            new OctetString(new byte[] {0x0A, (byte) 0xFF}));
        Check.isTrue(!a.equals(other), "syntax and transfer-syntax with the same OID differ");
        b.data_value_descriptor = new ObjectDescriptor("d");
        Check.isTrue(!a.equals(b), "a descriptor on one side only makes them differ");
        Check.equal("{ identification syntax : { 1 2 3 }, data-value-descriptor \"d\", data-value '0AFF'H }",
                    b.toString(), "the descriptor in the notation");

        EmbeddedPDV copy = a.clone();
        Check.equal(a, copy, "a clone is equal");
        ((ObjectIdentifier) copy.identification.getChosenValue()).setArcs(new long[] {2, 5});
        copy.data_value.byteArrayValue()[0] = 1;
        Check.equal("{ identification syntax : { 1 2 3 }, data-value '0AFF'H }", a.toString(),
                    "changing the clone's parts leaves the original");

        Identification.Syntaxes pair = new Identification.Syntaxes(oid(1, 2), oid(2, 1, 1));
        EmbeddedPDV syntaxes = new EmbeddedPDV(Identification.createIdentificationWithSyntaxes(pair), new OctetString(new byte[0]));
        Check.equal("{ identification syntaxes : { abstract { 1 2 }, transfer { 2 1 1 } }, data-value ''H }",
                    syntaxes.toString(), "syntaxes in the notation");
        EmbeddedPDV syntaxesCopy = syntaxes.clone();
        pair._abstract = oid(1, 3);
        Check.isTrue(!syntaxes.equals(syntaxesCopy), "the clone holds its own syntaxes");
        Identification negotiation = Identification.createIdentificationWithContext_negotiation(
            new Identification.Context_negotiation(new INTEGER(7), oid(2, 1, 1)));
        Check.equal("context-negotiation : { presentation-context-id 7, transfer-syntax { 2 1 1 } }",
                    negotiation.toString(), "context-negotiation in the notation");
        Check.equal("fixed : NULL", Identification.createIdentificationWithFixed(Null.VALUE).toString(), "fixed");
        Check.equal("-- unknown selection --", new Identification().toString(), "nothing chosen");

        Identification id = new Identification();
        Check.fails(IllegalArgumentException.class, () -> id.setChosenValue(Identification.syntax_chosen, new INTEGER(1)),
                    "syntax takes an OBJECT IDENTIFIER only");
        Check.fails(IllegalArgumentException.class, () -> id.setChosenValue(7, Null.VALUE), "there is no seventh alternative");
        id.setChosenValue(Identification.presentation_context_id_chosen, new INTEGER(1));
        Check.equal("presentation-context-id : 1", id.toString(), "presentation-context-id");
        Check.isTrue(id.createInstance(Identification.context_negotiation_chosen) instanceof Identification.Context_negotiation,
                     "createInstance gives the alternative's class");
    }

    static void characterString() {
        UnrestrCharacterString a = new UnrestrCharacterString(
            Identification.createIdentificationWithFixed(Null.VALUE), new OctetString(new byte[] {0x41}));
        UnrestrCharacterString b = a.clone();
        Check.equal(a, b, "a clone is equal");
        Check.equal(a.hashCode(), b.hashCode(), "and hashes alike");
        Check.equal("{ identification fixed : NULL, string-value '41'H }", a.toString(), "value notation");
        b.string_value = new OctetString(new byte[] {0x42});
        Check.isTrue(!a.equals(b), "another string value differs");
        Check.isTrue(!a.equals(new EmbeddedPDV(a.identification, a.string_value)),
                     "an EMBEDDED PDV with the same parts is another value");
    }

    static void external() {
        External a = new External(oid(2, 1, 1), null, null,
                                  External.Encoding.createEncodingWithOctet_aligned(new OctetString(new byte[] {0x01})));
        External b = new External(oid(2, 1, 1), null, null,
                                  External.Encoding.createEncodingWithOctet_aligned(new OctetString(new byte[] {0x01})));
        Check.equal(a, b, "equal components, equal values");
        Check.equal(a.hashCode(), b.hashCode(), "and equal hashes");
        Check.equal("{ direct-reference { 2 1 1 }, encoding octet-aligned : '01'H }", a.toString(), "value notation");
        b.indirect_reference = new INTEGER(3);
        Check.isTrue(!a.equals(b), "an indirect reference on one side only");
        Check.equal("{ direct-reference { 2 1 1 }, indirect-reference 3, encoding octet-aligned : '01'H }", b.toString(),
                    "both references");
        External copy = b.clone();
        Check.equal(b, copy, "a clone is equal");
        ((OctetString) copy.encoding.getChosenValue()).byteArrayValue()[0] = 9;
        Check.isTrue(!b.equals(copy), "the clone holds its own octets");
        Check.fails(IllegalArgumentException.class,
                    () -> new External.Encoding().setChosenValue(External.Encoding.arbitrary_chosen, new OctetString()),
                    "arbitrary takes a BIT STRING only");
    }
}
