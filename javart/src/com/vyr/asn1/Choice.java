// CHOICE values: the number of the chosen alternative (a generated class names them with
// its "_chosen" constants) and the chosen value.
package com.vyr.asn1;

import java.util.Objects;

public class Choice extends AbstractData {
    protected int mChosenFlag;
    protected AbstractData mChosenValue;

    public Choice() {
    }

    protected Choice(int chosenFlag, AbstractData value) {
        setChosenValue(chosenFlag, value);
    }

    /** The number of the chosen alternative, 0 while none is chosen. */
    public int getChosenFlag() {
        return mChosenFlag;
    }

    public void setChosenFlag(int chosenFlag) {
        if (chosenFlag < 0) throw new IllegalArgumentException("no alternative has the number " + chosenFlag);
        mChosenFlag = chosenFlag;
    }

    public AbstractData getChosenValue() {
        return mChosenValue;
    }

    public void setChosenValue(AbstractData value) {
        mChosenValue = value;
    }

    /** Chooses the alternative with the number and its value. */
    public void setChosenValue(int chosenFlag, AbstractData value) {
        if (chosenFlag <= 0 || value == null) throw new IllegalArgumentException("a CHOICE needs an alternative and its value");
        mChosenFlag = chosenFlag;
        mChosenValue = value;
    }

    public boolean hasChosenValue() {
        return mChosenFlag != 0;
    }

    /** Chooses nothing. */
    public void delete() {
        mChosenFlag = 0;
        mChosenValue = null;
    }

    /** A new value of the class of the alternative with the number; generated classes answer. */
    public AbstractData createInstance(int chosen) {
        throw new UnsupportedOperationException(getClass().getName() + " does not name its alternative classes");
    }

    /** The identifier octets of the chosen alternative's tag (a generated untagged CHOICE answers). */
    public int getTag() {
        throw new UnsupportedOperationException(getClass().getName() + " does not know the tags of its alternatives");
    }

    @Override
    public Choice clone() {
        Choice copy = (Choice) super.clone();
        if (mChosenValue != null) copy.mChosenValue = mChosenValue.clone();
        return copy;
    }

    @Override
    public boolean abstractEqualTo(AbstractData other) {
        if (!(other instanceof Choice) || other.getClass() != getClass()) return false;
        Choice that = (Choice) other;
        return that.mChosenFlag == mChosenFlag && Objects.equals(that.mChosenValue, mChosenValue);
    }

    @Override
    public boolean equals(Object other) {
        return other instanceof Choice && other.getClass() == getClass() && abstractEqualTo((AbstractData) other);
    }

    @Override
    public int hashCode() {
        return mChosenFlag * 31 + Objects.hashCode(mChosenValue);
    }

    /**
     * The value in value notation, as the DataPrinter prints it (a class without a printer
     * of its own prints from its type descriptor); a value that cannot be printed gives the
     * reason in a comment.
     */
    @Override
    public String toString() {
        try {
            return new com.vyr.asn1printer.DataPrinter().print(this);
        } catch (com.vyr.asn1printer.DataPrinterException e) {
            return "-- " + e.getMessage() + " --";
        }
    }
}
