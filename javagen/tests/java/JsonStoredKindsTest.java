// With a real JVM, over the JSON coders ("-toed -json") of testdata/java/storage-kinds.asn
// and testdata/java/json-stored.asn: the values of ValueInFile types, kept in outside
// storage, have the JSON of their ASN.1 types (X.697), the texts that `asncheck --encode
// -json` writes for the same values of the same types:
//   OCTET STRING 0A FF: the hexadecimal string "0AFF" (X.697 24).
//   BIT STRING '101'B without a fixed size: {"value":"A0","length":3}, the octets with the
//     unused bits zero and the number of bits (X.697 23.3); BIT STRING (SIZE(12)) 'FFF'H:
//     the hexadecimal string alone, "FFF0" (X.697 23.2).
//   IA5String hi "you": "hi \"you\"" (the quote escaped, X.697 25 with RFC 8259 7);
//     UTF8String U+00E9 t U+00E9 as those characters; GeneralString "ab": "ab".
//   SEQUENCE OF INTEGER and SET OF INTEGER {3, 1}: [3,1], in the order held (X.697 20,
//     no sorting under JSON).
//   An open type and a deferred component: the JSON text they were read with, as it
//     stands; SEQUENCE { id 9, blob 'AB'H } as {"id":9,"blob":"AB"}, blob absent as
//     {"id":9}; CHOICE text "z" as {"text":"z"} (X.697 21, 22).
// Each text reads back into storage equal to the value's; text that is not of the type is
// refused. Prints "JsonStoredKindsTest: ok" when every check holds.
import com.vyr.asn1.*;
import com.vyr.coders.json.JsonCoder;
import com.vyr.coders.json.JsonReader;
import com.vyr.coders.json.JsonWriter;
import java.nio.charset.StandardCharsets;

public class JsonStoredKindsTest {
    static int failures = 0;

    static void check(boolean condition, String text) {
        if (!condition) {
            ++failures;
            System.out.println("FAIL " + text);
        }
    }

    interface Encoder {
        void encode(JsonCoder coder, JsonWriter sink) throws Exception;
    }

    interface Decoder {
        void decode(JsonCoder coder, JsonReader source) throws Exception;
    }

    static String encode(Encoder encoder) throws Exception {
        JsonCoder coder = new JsonCoder();
        JsonWriter sink = coder.createAsideOutput();
        encoder.encode(coder, sink);
        return sink.toString();
    }

    static void decode(String text, Decoder decoder) throws Exception {
        JsonCoder coder = new JsonCoder();
        JsonReader source = coder.createAsideInput(text.getBytes(StandardCharsets.UTF_8));
        decoder.decode(coder, source);
        coder.completeAsideInput(source);
    }

    static boolean refused(String text, Decoder decoder) {
        try {
            decode(text, decoder);
            return false;
        } catch (Exception e) {
            return true;
        }
    }

    static String utf8(byte[] octets) {
        return new String(octets, StandardCharsets.UTF_8);
    }

    static void storageKinds() throws Exception {
        storage_kinds.storage_kinds.Octets octets =
            new storage_kinds.storage_kinds.Octets(new ByteStorage(new byte[] {0x0A, (byte) 0xFF}));
        String doc = encode(octets::encode);
        check(doc.equals("\"0AFF\""), "octets: " + doc);
        storage_kinds.storage_kinds.Octets octetsBack = new storage_kinds.storage_kinds.Octets();
        decode("\"0aff\"", (c, s) -> octetsBack.decode(c, s));
        check(octetsBack.equals(octets), "octets read back");
        check(refused("\"0AF\"", (c, s) -> octetsBack.decode(c, s)), "odd number of digits refused");

        storage_kinds.storage_kinds.Bits bits =
            new storage_kinds.storage_kinds.Bits(new ByteStorage(new byte[] {(byte) 0xA0}), 3);
        doc = encode(bits::encode);
        check(doc.equals("{\"value\":\"A0\",\"length\":3}"), "bits: " + doc);
        storage_kinds.storage_kinds.Bits bitsBack = new storage_kinds.storage_kinds.Bits();
        decode("{\"length\":3,\"value\":\"A0\"}", (c, s) -> bitsBack.decode(c, s));
        check(bitsBack.getSize() == 3 && bitsBack.equals(bits), "bits read back: " + bitsBack.getSize());
        check(refused("\"A0\"", (c, s) -> bitsBack.decode(c, s)), "bits without their length refused");

        storage_kinds.storage_kinds.Text text = new storage_kinds.storage_kinds.Text(new CharStorage("hi \"you\""));
        doc = encode(text::encode);
        check(doc.equals("\"hi \\\"you\\\"\""), "text: " + doc);
        storage_kinds.storage_kinds.Text textBack = new storage_kinds.storage_kinds.Text();
        decode(doc, (c, s) -> textBack.decode(c, s));
        check(textBack.getStorage().toString().equals("hi \"you\""), "text read back: " + textBack.getStorage());

        storage_kinds.storage_kinds.Utf utf = new storage_kinds.storage_kinds.Utf(new CharStorage("\u00e9t\u00e9"));
        doc = encode(utf::encode);
        check(doc.equals("\"\u00e9t\u00e9\""), "utf: " + doc);
        storage_kinds.storage_kinds.Wide wideBack = new storage_kinds.storage_kinds.Wide();
        decode("\"ok\"", (c, s) -> wideBack.decode(c, s));
        check(wideBack.getStorage().toString().equals("ok"), "wide read back");

        ObjectStorage three = new ObjectStorage();
        three.add(new INTEGER(3));
        three.add(new INTEGER(1));
        storage_kinds.storage_kinds.Texts sequence = new storage_kinds.storage_kinds.Texts(three);
        doc = encode(sequence::encode);
        check(doc.equals("[3,1]"), "sequence of: " + doc);
        storage_kinds.storage_kinds.Numbers set = new storage_kinds.storage_kinds.Numbers(three);
        doc = encode(set::encode);
        check(doc.equals("[3,1]"), "set of: " + doc);
        check(encode(new storage_kinds.storage_kinds.Numbers(new ObjectStorage())::encode).equals("[]"), "empty set of");
        storage_kinds.storage_kinds.Numbers setBack = new storage_kinds.storage_kinds.Numbers();
        decode("[ 3 , 1 ]", (c, s) -> setBack.decode(c, s));
        check(setBack.getStorage() != null && setBack.getStorage().size() == 2
            && ((INTEGER) setBack.getStorage().get(0)).longValue() == 3
            && ((INTEGER) setBack.getStorage().get(1)).longValue() == 1, "set of read back");
        // Read again, the storage holds the new elements alone.
        decode("[5]", (c, s) -> setBack.decode(c, s));
        check(setBack.getStorage().size() == 1 && ((INTEGER) setBack.getStorage().get(0)).longValue() == 5,
            "set of read again");
        check(refused("[1,\"x\"]", (c, s) -> setBack.decode(c, s)), "a string element refused");

        storage_kinds.storage_kinds.Holder holder = new storage_kinds.storage_kinds.Holder();
        holder.open = new HugeOpenType(new ByteStorage("7".getBytes(StandardCharsets.UTF_8)));
        holder.later = new HugeDeferredComponent(new ByteStorage("{\"a\":5}".getBytes(StandardCharsets.UTF_8)));
        holder.data = new HugeOctetString(new ByteStorage(new byte[] {1}));
        doc = encode(holder::encode);
        String expected = "{\"open\":7,\"later\":{\"a\":5},\"data\":\"01\"}";
        check(doc.equals(expected), "holder: " + doc);
        storage_kinds.storage_kinds.Holder back = new storage_kinds.storage_kinds.Holder();
        decode(doc, (c, s) -> back.decode(c, s));
        check(utf8(back.open.getStorage().toByteArray()).equals("7"), "open type kept");
        check(utf8(back.getEncodedLater().toByteArray()).equals("{\"a\":5}"), "deferred component kept");
        check(back.data.getStorage().toByteArray().length == 1 && back.data.getStorage().toByteArray()[0] == 1,
            "data read back");
        check(encode(back::encode).equals(expected), "holder written back");
        // An open type with no text to write is refused, not written as nothing.
        storage_kinds.storage_kinds.Holder empty = new storage_kinds.storage_kinds.Holder();
        empty.open = new HugeOpenType(new ByteStorage());
        empty.later = holder.later;
        empty.data = holder.data;
        boolean thrown = false;
        try {
            encode(empty::encode);
        } catch (Exception e) {
            thrown = true;
        }
        check(thrown, "an open type without text refused");
    }

    static void jsonStored() throws Exception {
        json_stored.json_stored.Fixed fixed = new json_stored.json_stored.Fixed(new ByteStorage(new byte[] {(byte) 0xFF, (byte) 0xF0}), 12);
        String doc = encode(fixed::encode);
        check(doc.equals("\"FFF0\""), "fixed bits: " + doc);
        json_stored.json_stored.Fixed fixedBack = new json_stored.json_stored.Fixed();
        decode(doc, (c, s) -> fixedBack.decode(c, s));
        check(fixedBack.getSize() == 12 && fixedBack.equals(fixed), "fixed bits read back");
        json_stored.json_stored.Fixed wrong = new json_stored.json_stored.Fixed(new ByteStorage(new byte[] {(byte) 0xFF}), 8);
        boolean thrown = false;
        try {
            encode(wrong::encode);
        } catch (Exception e) {
            thrown = true;
        }
        check(thrown, "8 bits for a size of 12 refused");

        json_stored.json_stored.Digits digits = new json_stored.json_stored.Digits(new CharStorage("ab"));
        doc = encode(digits::encode);
        check(doc.equals("\"ab\""), "digits: " + doc);
        json_stored.json_stored.Digits digitsBack = new json_stored.json_stored.Digits();
        check(refused("\"\u0100\"", (c, s) -> digitsBack.decode(c, s)), "a character beyond U+00FF refused");

        ObjectStorage names = new ObjectStorage();
        names.add(new IA5String("x"));
        names.add(new IA5String("yz"));
        json_stored.json_stored.Names list = new json_stored.json_stored.Names(names);
        doc = encode(list::encode);
        check(doc.equals("[\"x\",\"yz\"]"), "names: " + doc);
        json_stored.json_stored.Names listBack = new json_stored.json_stored.Names();
        decode(doc, (c, s) -> listBack.decode(c, s));
        check(listBack.getStorage().size() == 2
            && ((IA5String) listBack.getStorage().get(1)).stringValue().equals("yz"), "names read back");

        json_stored.json_stored.Record record = new json_stored.json_stored.Record();
        record.id = new INTEGER(9);
        record.blob = new HugeOctetString(new ByteStorage(new byte[] {(byte) 0xAB}));
        doc = encode(record::encode);
        check(doc.equals("{\"id\":9,\"blob\":\"AB\"}"), "record: " + doc);
        json_stored.json_stored.Record recordBack = new json_stored.json_stored.Record();
        decode(doc, (c, s) -> recordBack.decode(c, s));
        check(recordBack.equals(record), "record read back");
        record.blob = null;
        doc = encode(record::encode);
        check(doc.equals("{\"id\":9}"), "record without blob: " + doc);

        json_stored.json_stored.Pick pick = json_stored.json_stored.Pick.createPickWithText(new HugeUTF8String(new CharStorage("z")));
        doc = encode(pick::encode);
        check(doc.equals("{\"text\":\"z\"}"), "pick: " + doc);
        json_stored.json_stored.Pick pickBack = new json_stored.json_stored.Pick();
        decode(doc, (c, s) -> pickBack.decode(c, s));
        check(pickBack.getText() != null && pickBack.getText().getStorage().toString().equals("z"), "pick read back");
    }

    public static void main(String[] args) throws Exception {
        storageKinds();
        jsonStored();
        if (failures == 0) System.out.println("JsonStoredKindsTest: ok");
        System.exit(failures == 0 ? 0 : 1);
    }
}
