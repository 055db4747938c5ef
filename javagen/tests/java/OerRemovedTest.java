// The components and alternatives of oer-removed.asn that the Remove directive takes out,
// under basic and canonical OER: the removed OPTIONAL component's presence bit is written as
// 0 (X.696 16.2.2 counts every OPTIONAL component of the root), an input that sets it is
// refused; a removed alternative is refused by number and by tag. Prints
// "OerRemovedTest: passed" when every check holds.
import com.vyr.asn1.BOOLEAN;
import demo.oer.oerremoved.*;

public class OerRemovedTest {
    public static void main(String[] args) {
        R both = new R();
        both.a = new BOOLEAN(true);
        both.c = new BOOLEAN(true);
        OerRows.row("R a c", both, R::new, OerRows.octets(0x40, 0xFF, 0xFF));
        R first = new R();
        first.a = new BOOLEAN(false);
        OerRows.row("R a", first, R::new, OerRows.octets(0x00, 0x00));
        OerRows.decodeFails("R with the removed component's bit set", new R(), false, OerRows.octets(0x80, 0xFF, 0x01, 0x05));
        OerRows.mutations(R::new, OerRows.octets(0x40, 0xFF, 0xFF));

        // The CHOICE as the component of a SEQUENCE without OPTIONAL components: its octets alone.
        Pocket x = new Pocket();
        x.k = K.createKWithX(true);
        OerRows.row("K x", x, Pocket::new, OerRows.octets(0x80, 0xFF));
        Pocket z = new Pocket();
        z.k = K.createKWithZ(5);
        OerRows.row("K z", z, Pocket::new, OerRows.octets(0x82, 0x01, 0x05));
        OerRows.decodeFails("K with the removed alternative's tag", new Pocket(), false, OerRows.octets(0x81, 0x01, 0x05));
        Pocket removed = new Pocket();
        removed.k = new K();
        removed.k.setChosenFlag(K.y_chosen);
        OerRows.encodeFails("K with the removed alternative chosen", removed);
        OerRows.mutations(Pocket::new, OerRows.octets(0x82, 0x01, 0x05));

        OerRows.finish("OerRemovedTest");
    }
}
