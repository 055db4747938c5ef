// Thrown when a value cannot be printed.
package com.vyr.asn1printer;

public class DataPrinterException extends Exception {
    private static final long serialVersionUID = 1L;

    public DataPrinterException(String message) {
        super(message);
    }
}
