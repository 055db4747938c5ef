// Prints values in ASN.1 value notation. A generated class writes its own structure
// through printValue, calling back here for the values of the built-in types and for
// line breaks and indentation: indent() and undent() open and close a nesting level,
// newLine() ends a line and indents the next one to the current level.
package com.vyr.asn1printer;

import com.vyr.asn1.AbstractBinary;
import com.vyr.asn1.AbstractCollection;
import com.vyr.asn1.AbstractContainer;
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.AbstractObjectIdentifier;
import com.vyr.asn1.AbstractOpenType;
import com.vyr.asn1.AbstractString;
import com.vyr.asn1.BOOLEAN;
import com.vyr.asn1.BitString;
import com.vyr.asn1.Choice;
import com.vyr.asn1.DecimalReal;
import com.vyr.asn1.Enumerated;
import com.vyr.asn1.INTEGER;
import com.vyr.asn1.Null;
import com.vyr.asn1.Real;
import com.vyr.metadata.CollectionInfo;
import com.vyr.metadata.EnumeratedInfo;
import com.vyr.metadata.FieldInfo;
import com.vyr.metadata.SequenceFieldInfo;
import com.vyr.metadata.TypeInfo;
import java.io.PrintStream;
import java.io.PrintWriter;
import java.io.StringWriter;

public class DataPrinter {
    // Deep values are refused rather than overflowing the stack of the printing thread.
    private static final int MAX_LEVEL = 1000;

    private int mIndent = 4;
    private int mLevel = 0;
    private boolean mImpliedValues = false;

    public DataPrinter() {
    }

    /** The number of blanks per nesting level (4 by default). */
    public void setIndentWidth(int width) {
        if (width < 0) throw new IllegalArgumentException("a negative indentation");
        mIndent = width;
    }

    public int getIndentWidth() {
        return mIndent;
    }

    /** Whether absent DEFAULT components are printed with their default values. */
    public void enablePrintingOfImpliedValues(boolean on) {
        mImpliedValues = on;
    }

    public boolean isPrintingOfImpliedValuesEnabled() {
        return mImpliedValues;
    }

    /** Opens a nesting level. */
    public void indent() throws DataPrinterException {
        if (mLevel >= MAX_LEVEL) throw new DataPrinterException("the value is nested more than " + MAX_LEVEL + " levels deep");
        ++mLevel;
    }

    /** Closes a nesting level. */
    public void undent() {
        if (mLevel > 0) --mLevel;
    }

    /** Ends the line and indents the next one to the current level. */
    public void newLine(PrintWriter writer) {
        writer.println();
        writer.print(" ".repeat(mIndent * mLevel));
    }

    /** The value in value notation; a failure to print any part of it is a DataPrinterException. */
    public String print(AbstractData value) throws DataPrinterException {
        if (value == null) throw new DataPrinterException("no value to print");
        StringWriter text = new StringWriter();
        PrintWriter writer = new PrintWriter(text);
        mLevel = 0;
        mFailure = null;
        try {
            value.printValue(this, writer);
        } catch (DataPrinterException e) {
            throw e;
        } catch (Exception e) {
            throw new DataPrinterException(describe(e));
        }
        writer.flush();
        if (mFailure != null) throw new DataPrinterException(mFailure);
        return text.toString();
    }

    /** Prints the value's text at the level, as one line. */
    public void print(Object value, PrintStream out, int level) throws DataPrinterException {
        if (value == null) throw new DataPrinterException("no value to print");
        out.print(" ".repeat(mIndent * level));
        out.println(value);
    }

    /**
     * Prints a value of a built-in type in its notation (a generated class's printValue
     * calls this for the values it does not print itself); structured values and open
     * types print through their printValue.
     */
    public void print(AbstractData value, PrintWriter writer) throws DataPrinterException {
        if (value == null) throw new DataPrinterException("a value to print is missing");
        printBuiltIn(value, writer);
    }

    /** Prints an INTEGER with named numbers or an ENUMERATED value: the name of its number when it has one. */
    public void print(AbstractData value, PrintWriter writer, String[] names) throws DataPrinterException {
        if (value == null) throw new DataPrinterException("a value to print is missing");
        if (value instanceof Enumerated) {
            Enumerated e = (Enumerated) value;
            String name = e.name();
            int index = e.indexOf();
            if (name == null && names != null && index >= 0 && index < names.length) name = names[index];
            if (name == null && !e.isUnknownEnumerator() && e.getTypeInfo() instanceof EnumeratedInfo
                    && ((EnumeratedInfo) e.getTypeInfo()).members != null)
                name = ((EnumeratedInfo) e.getTypeInfo()).members.nameOf(e.longValue());
            if (name == null) throw new DataPrinterException("the number " + e.longValue() + " names no enumerator");
            writer.print(name);
            return;
        }
        print(value, writer);
    }

    /** The notation of a value of a built-in type (what a class without a printValue of its own prints). */
    public void printBuiltIn(AbstractData value, PrintWriter writer) throws DataPrinterException {
        if (value instanceof INTEGER) {
            writer.print(((INTEGER) value).longValue());
        } else if (value instanceof BOOLEAN) {
            writer.print(((BOOLEAN) value).booleanValue() ? "TRUE" : "FALSE");
        } else if (value instanceof Null) {
            writer.print("NULL");
        } else if (value instanceof AbstractString) {
            String text = ((AbstractString) value).stringValue();
            writer.print('"');
            writer.print(text == null ? "" : text.replace("\"", "\"\""));
            writer.print('"');
        } else if (value instanceof BitString) {
            BitString bits = (BitString) value;
            StringBuilder text = new StringBuilder("'");
            for (int i = 0; i < bits.getSize(); ++i)
                text.append(bits.getBit(i) ? '1' : '0');
            writer.print(text.append("'B"));
        } else if (value instanceof AbstractBinary) {
            byte[] bytes = ((AbstractBinary) value).byteArrayValue();
            StringBuilder text = new StringBuilder("'");
            for (byte b : bytes == null ? new byte[0] : bytes)
                text.append(String.format("%02X", b & 0xFF));
            writer.print(text.append("'H"));
        } else if (value instanceof AbstractObjectIdentifier) {
            StringBuilder text = new StringBuilder("{");
            for (long arc : ((AbstractObjectIdentifier) value).getArcs())
                text.append(' ').append(arc);
            writer.print(text.append(" }"));
        } else if (value instanceof Real) {
            double d = ((Real) value).doubleValue();
            if (Double.isNaN(d))
                writer.print("NOT-A-NUMBER");
            else if (Double.isInfinite(d))
                writer.print(d > 0 ? "PLUS-INFINITY" : "MINUS-INFINITY");
            else
                writer.print(d == Math.rint(d) && Math.abs(d) < 1e15 ? Long.toString((long) d) : Double.toString(d));
        } else if (value instanceof Enumerated) {
            print(value, writer, (String[]) null);
        } else if (value instanceof AbstractContainer || value instanceof Choice || value instanceof AbstractCollection) {
            printStructured(value, value.getTypeInfo(), writer);
        } else if (value instanceof AbstractOpenType) {
            AbstractData decoded = ((AbstractOpenType) value).getDecodedValue();
            byte[] encoded = ((AbstractOpenType) value).getEncodedValue();
            if (decoded == null && encoded != null) {
                // an open type kept as the octets of its encoding
                StringBuilder text = new StringBuilder("'");
                for (byte b : encoded)
                    text.append(String.format("%02X", b & 0xFF));
                writer.print(text.append("'H"));
                return;
            }
            if (decoded == null) throw new DataPrinterException("an open type value that is not decoded");
            try {
                decoded.printValue(this, writer);
            } catch (DataPrinterException e) {
                throw e;
            } catch (Exception e) {
                throw new DataPrinterException(describe(e));
            }
        } else if (value instanceof DecimalReal) {
            // (never toString(): a generated PDU class prints itself through this printer there)
            DecimalReal real = (DecimalReal) value;
            double d = real.doubleValue();
            if (Double.isNaN(d) || Double.isInfinite(d))
                writer.print(Double.isNaN(d) ? "NOT-A-NUMBER" : d > 0 ? "PLUS-INFINITY" : "MINUS-INFINITY");
            else // minus zero has no digits and prints as zero, as for Real
                writer.print(real.decimalValue() != null ? real.decimalValue().toPlainString() : "0");
        } else {
            throw new DataPrinterException("no notation for values of " + value.getClass().getName());
        }
    }

    // A SET, SEQUENCE, CHOICE, SET OF or SEQUENCE OF whose class does not print itself (a
    // class written without -toed): its structure comes from the type descriptor, the
    // components, alternative and elements print through their own printValue. SET and
    // SEQUENCE print as "{" and one "name value" line per present component, CHOICE as
    // "name : value", the lists as "{" and one line per element.
    private void printStructured(AbstractData value, TypeInfo info, PrintWriter writer) throws DataPrinterException {
        if (info == null)
            throw new DataPrinterException("no notation for values of " + value.getClass().getName()
                    + ", which has neither a printer nor a type descriptor");
        FieldInfo[] fields = new FieldInfo[0];
        if (info instanceof CollectionInfo && ((CollectionInfo) info).fields != null
                && ((CollectionInfo) info).fields.getFields() != null)
            fields = ((CollectionInfo) info).fields.getFields();
        if (value instanceof Choice) {
            Choice choice = (Choice) value;
            FieldInfo chosen = null;
            for (FieldInfo field : fields)
                if (field != null && field.index == choice.getChosenFlag() - 1) chosen = field;
            if (chosen == null || choice.getChosenValue() == null) {
                writer.print(choice.getChosenFlag() > fields.length ? "-- an unknown extension --" : "-- no alternative --");
                return;
            }
            if (chosen.name != null) writer.print(chosen.name + " : ");
            printPart(choice.getChosenValue(), writer);
            return;
        }
        writer.print('{');
        indent();
        boolean any = false;
        if (value instanceof AbstractCollection) {
            AbstractCollection list = (AbstractCollection) value;
            for (int i = 0; i < list.getSize(); ++i) {
                if (any) writer.print(',');
                any = true;
                newLine(writer);
                printPart(list.getElement(i), writer);
            }
        } else {
            AbstractContainer container = (AbstractContainer) value;
            for (FieldInfo field : fields) {
                if (field == null || field.index < 0 || field.index >= container.getComponentCount()) continue;
                AbstractData component = container.getComponent(field.index);
                if (component == null && mImpliedValues && field instanceof SequenceFieldInfo
                        && ((SequenceFieldInfo) field).defaultValue instanceof AbstractData)
                    component = (AbstractData) ((SequenceFieldInfo) field).defaultValue;
                if (component == null) continue;
                if (any) writer.print(',');
                any = true;
                newLine(writer);
                if (field.name != null) writer.print(field.name + " ");
                printPart(component, writer);
            }
        }
        undent();
        if (any) newLine(writer);
        writer.print('}');
    }

    private void printPart(AbstractData value, PrintWriter writer) throws DataPrinterException {
        try {
            value.printValue(this, writer);
        } catch (DataPrinterException e) {
            throw e;
        } catch (Exception e) {
            reportError(e, null, writer);
        }
    }

    /** Notes a part that could not be printed and writes a comment in its place; print() then fails. */
    public void reportError(Exception e, String where, PrintWriter writer) {
        String text = describe(e);
        if (mFailure == null) mFailure = where != null ? where + ": " + text : text;
        writer.print("-- " + text.replace("--", "- -") + " --");
    }

    private String mFailure;

    private static String describe(Exception e) {
        return e.getMessage() != null ? e.getMessage() : e.getClass().getSimpleName();
    }
}
