// The identification CHOICE of EMBEDDED PDV and CHARACTER STRING: each creator chooses its
// alternative (numbered in the order of definition) and holds the value it was given.
import com.vyr.asn1.*;
import com.vyr.asn1.EmbeddedPDV.Identification;

public class PdvIdentificationTest {
    public static void main(String[] args) {
        Identification fixed = Identification.createIdentificationWithFixed(Null.VALUE);
        Check.equal(Identification.fixed_chosen, fixed.getChosenFlag(), "fixed is the sixth alternative");
        Check.equal(6, fixed.getChosenFlag(), "its number");
        Check.equal(new Null(), fixed.getChosenValue(), "fixed holds NULL");
        ObjectIdentifier a = new ObjectIdentifier(new byte[] {0x2a, 0x03});
        ObjectIdentifier t = new ObjectIdentifier(new byte[] {0x2a, 0x04});
        Identification syntaxes = Identification.createIdentificationWithSyntaxes(new Identification.Syntaxes(a, t));
        Check.equal(1, syntaxes.getChosenFlag(), "syntaxes is the first alternative");
        Identification.Syntaxes pair = (Identification.Syntaxes) syntaxes.getChosenValue();
        Check.equal(a, pair.getAbstract(), "the abstract syntax");
        Check.equal(t, pair.getTransfer(), "the transfer syntax");
        Check.equal(Identification.createIdentificationWithSyntaxes(new Identification.Syntaxes(a, t)), syntaxes,
                    "equal alternatives with equal values are equal");
        Check.isTrue(!syntaxes.equals(fixed), "different alternatives differ");
        Check.equal(2, Identification.createIdentificationWithSyntax(a).getChosenFlag(), "syntax");
        Check.equal(3, Identification.createIdentificationWithPresentation_context_id(new INTEGER(1)).getChosenFlag(),
                    "presentation-context-id");
        Check.equal(4, Identification.createIdentificationWithContext_negotiation(
                               new Identification.Context_negotiation(new INTEGER(1), t)).getChosenFlag(),
                    "context-negotiation");
        Check.equal(5, Identification.createIdentificationWithTransfer_syntax(t).getChosenFlag(), "transfer-syntax");
        Check.fails(IllegalArgumentException.class, () -> Identification.createIdentificationWithFixed(null),
                    "an alternative needs its value");
        Check.done("PdvIdentificationTest");
    }
}
