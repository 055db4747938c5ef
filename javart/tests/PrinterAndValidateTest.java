// The run-time parts that time-optimized classes call for printing and validation: the
// value notation of the built-in types, line breaks and nesting levels, a part that
// fails to print, the descriptor and path of ValidateFailedException, the alphabet test,
// and equality of the structured base classes through abstractEqualTo.
import com.vyr.asn1.*;
import com.vyr.asn1printer.DataPrinter;
import com.vyr.asn1printer.DataPrinterException;
import com.vyr.util.ExceptionDescriptor;
import com.vyr.util.GenericComparator;
import com.vyr.util.ValidateTool;
import java.io.PrintWriter;
import java.io.StringWriter;

public class PrinterAndValidateTest {
    public static void main(String[] args) throws Exception {
        builtInNotation();
        levelsAndLineBreaks();
        failedParts();
        validateFailures();
        alphabets();
        structuredEquality();
        Check.done("PrinterAndValidateTest");
    }

    static String printed(AbstractData value) throws Exception {
        StringWriter text = new StringWriter();
        PrintWriter writer = new PrintWriter(text);
        new DataPrinter().print(value, writer);
        writer.flush();
        return text.toString();
    }

    static void builtInNotation() throws Exception {
        Check.equal("-42", printed(new INTEGER(-42)), "INTEGER");
        Check.equal("TRUE", printed(new BOOLEAN(true)), "BOOLEAN");
        Check.equal("NULL", printed(new Null()), "NULL");
        Check.equal("\"say \"\"hi\"\"\"", printed(new IA5String("say \"hi\"")), "a quote inside a string is doubled");
        Check.equal("'0A00FF'H", printed(new OctetString(new byte[] {0x0A, 0, (byte) 0xFF})), "OCTET STRING");
        Check.equal("'101'B", printed(new BitString(new byte[] {(byte) 0xA0}, 3)), "BIT STRING of 3 bits");
        Check.equal("PLUS-INFINITY", printed(new Real(Double.POSITIVE_INFINITY)), "REAL infinity");
        Check.equal("2", printed(new Real(2.0)), "a whole REAL");
        Check.equal("12.5", printed(new DecimalReal("12.5")), "a decimal REAL");
        Check.equal("18446744073709551615", UNSIGNED.toString(-1L), "the unsigned text of a long's bits");
        Check.equal("{\n    x 1\n}", new DataPrinter().print(new Numbered()), "print() of a class with its own printValue");
    }

    // A class that prints itself as a SEQUENCE of one component, as generated code does.
    static class Numbered extends Sequence {
        @Override
        public void printValue(DataPrinter printer, PrintWriter writer) throws Exception {
            writer.print('{');
            printer.indent();
            printer.newLine(writer);
            writer.print("x ");
            printer.print(new INTEGER(1), writer);
            printer.undent();
            printer.newLine(writer);
            writer.print('}');
        }
    }

    static void levelsAndLineBreaks() throws Exception {
        DataPrinter printer = new DataPrinter();
        printer.setIndentWidth(2);
        StringWriter text = new StringWriter();
        PrintWriter writer = new PrintWriter(text);
        printer.indent();
        printer.indent();
        printer.newLine(writer);
        printer.undent();
        printer.newLine(writer);
        printer.undent();
        printer.undent(); // below level 0 stays at 0
        printer.newLine(writer);
        writer.flush();
        Check.equal(System.lineSeparator() + "    " + System.lineSeparator() + "  " + System.lineSeparator(), text.toString(),
                "newLine indents to the level");
        DataPrinter deep = new DataPrinter();
        Check.fails(DataPrinterException.class, () -> {
            for (int i = 0; i < 5000; ++i)
                deep.indent();
        }, "nesting is bounded");
        Check.isTrue(!printer.isPrintingOfImpliedValuesEnabled(), "implied values are off by default");
        printer.enablePrintingOfImpliedValues(true);
        Check.isTrue(printer.isPrintingOfImpliedValuesEnabled(), "implied values on");
    }

    // A part that fails is reported in its place, and print() then fails as a whole.
    static class Broken extends Sequence {
        @Override
        public void printValue(DataPrinter printer, PrintWriter writer) throws Exception {
            writer.print('{');
            try {
                printer.print((AbstractData) null, writer);
            } catch (Exception e) {
                printer.reportError(e, null, writer);
            }
            writer.print('}');
        }
    }

    static void failedParts() {
        Check.fails(DataPrinterException.class, () -> new DataPrinter().print(new Broken()), "a part that failed");
        Check.fails(DataPrinterException.class, () -> new DataPrinter().print((AbstractData) null), "no value");
        Check.fails(DataPrinterException.class, () -> printed(new Sequence()),
                "a structured value without a printer of its own");
    }

    static void validateFailures() {
        ValidateFailedException e = new ValidateFailedException(ExceptionDescriptor._sizeConstraint, null,
                "Size of 9 is out of range");
        e.appendElementContext(null, "Child", 1);
        e.appendFieldContext("'children'", "Record");
        Check.equal("'children' (Record), [1] (Child)", e.getPath(), "the path, outermost first");
        Check.isTrue(e.getDescriptor() == ExceptionDescriptor._sizeConstraint, "the descriptor");
        Check.isTrue(e.getMessage().contains("Size of 9 is out of range") && e.getMessage().contains("'children' (Record)"),
                "the message holds the text and the path: " + e.getMessage());
        Check.isTrue(!RuntimeException.class.isAssignableFrom(ValidateFailedException.class), "a checked exception");
        Check.isTrue(ExceptionDescriptor._singleValue.getCode() != ExceptionDescriptor._valueRange.getCode(),
                "descriptors have codes of their own");
    }

    static void alphabets() {
        int[] letters = {'a', 'z', 'A', 'Z', '-', '.'};
        Check.isTrue(ValidateTool.inAlphabet("Jean-Luc.", letters), "letters, '-' and '.'");
        Check.isTrue(!ValidateTool.inAlphabet("Sm1th", letters), "a digit");
        Check.isTrue(ValidateTool.inAlphabet("", letters), "the empty string");
        Check.isTrue(!ValidateTool.inAlphabet(null, letters), "no string");
        int[] wide = {0x1F600, 0x1F64F};
        Check.isTrue(ValidateTool.inAlphabet("\uD83D\uDE00", wide), "a character outside the basic plane is one code point");
        Check.isTrue(!ValidateTool.inAlphabet("\uD83D", wide), "a lone surrogate");
        Check.equal(1, ValidateTool.charCount("\uD83D\uDE00"), "characters are counted as code points");
    }

    static void structuredEquality() {
        SetOf a = new SetOf(new AbstractData[] {new INTEGER(1), new INTEGER(1), new INTEGER(2)});
        SetOf b = new SetOf(new AbstractData[] {new INTEGER(1), new INTEGER(2), new INTEGER(2)});
        SetOf c = new SetOf(new AbstractData[] {new INTEGER(2), new INTEGER(1), new INTEGER(1)});
        Check.isTrue(!a.equals(b) && !a.equalTo(b), "SET OF compares multisets");
        Check.isTrue(a.equals(c) && a.equalTo(c) && a.hashCode() == c.hashCode(), "SET OF in another order");
        Check.isTrue(new INTEGER(3).equalTo(new INTEGER(3)) && !new INTEGER(3).equalTo(new INTEGER(4)),
                "equalTo of a built-in type is its equals");
        Check.isTrue(new Numbered().equals(new Numbered()), "containers of one class without slots are equal");

        // The comparison that generated validate() code makes against a value constant.
        GenericComparator comparator = GenericComparator.instance;
        Check.isTrue(new INTEGER(5).equals(comparator, new INTEGER(5)), "a value equals its constant");
        Check.isTrue(!new INTEGER(5).equals(comparator, new INTEGER(6)), "another number is not the constant");
        Check.isTrue(!new INTEGER(5).equals(comparator, new IA5String("5")), "a value of another type is not");
        Check.isTrue(!new INTEGER(5).equals(comparator, null), "no constant");
        Check.isTrue(a.equals(comparator, c) && !a.equals(comparator, b), "SET OF constants compare as multisets");
        Check.isTrue(a.equals(null, c), "without a comparator the default one is meant");
    }
}
