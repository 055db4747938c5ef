// The classes written for param-through-param.asn (R ::= Q { INTEGER }, Q { A } ::= P { A },
// P { A } ::= SEQUENCE { a A }): a value of R encodes under basic and canonical OER and
// JSON to the octets and the text worked out by hand and decodes back. Prints
// "ParamThroughParamRoundTrip: passed" when every check holds (OerRows keeps the count).
import com.vyr.asn1.AbstractData;
import com.vyr.coders.json.JsonCoder;
import com.vyr.coders.json.JsonReader;
import com.vyr.coders.json.JsonWriter;
import java.nio.charset.StandardCharsets;

public class ParamThroughParamRoundTrip {
    static void fail(String what) {
        OerRows.fail(what);
    }

    static void json(String label, AbstractData value, AbstractData fresh, String expected) throws Exception {
        JsonWriter sink = new JsonWriter();
        value.getClass().getMethod("encode", JsonCoder.class, JsonWriter.class).invoke(value, new JsonCoder(), sink);
        String got = new String(sink.toByteArray(), StandardCharsets.UTF_8);
        if (!got.replace(" ", "").equals(expected)) fail(label + " JSON: encoded " + got + ", expected " + expected);
        AbstractData back = (AbstractData) fresh.getClass().getMethod("decode", JsonCoder.class, JsonReader.class)
                                                .invoke(fresh, new JsonCoder(), new JsonReader(expected));
        if (!back.equals(value)) fail(label + " JSON: decoded " + back + ", expected " + value);
    }

    public static void main(String[] args) throws Exception {
        try {
            // { a 5 } is, in OER, the length octet 01 and 05 (no preamble: no optional
            // component, no extension marker).
            demo.param.paramthroughparam.R r = new demo.param.paramthroughparam.R(5);
            OerRows.row("R", r, demo.param.paramthroughparam.R::new, OerRows.octets(0x01, 0x05));
            json("R", r, new demo.param.paramthroughparam.R(), "{\"a\":5}");
        } catch (java.lang.reflect.InvocationTargetException e) {
            fail("R: " + e.getCause());
        }
        OerRows.finish("ParamThroughParamRoundTrip");
    }
}
