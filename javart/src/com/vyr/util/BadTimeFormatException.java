// Thrown when the text of a time value does not have the form of its type.
package com.vyr.util;

public class BadTimeFormatException extends Exception {
    private static final long serialVersionUID = 1L;

    public BadTimeFormatException(String message) {
        super(message);
    }
}
