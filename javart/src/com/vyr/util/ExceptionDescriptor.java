// The descriptors of the failures that generated coder and validator methods report: each
// is a numbered text, and an exception carries one of them with its details. The names
// are the ones generated code refers to (ExceptionDescriptor._field_omit ...).
package com.vyr.util;

public final class ExceptionDescriptor {
    /** The number of the failure (unique among the descriptors). */
    public final int code;
    /** What failed, in words. */
    public final String text;

    private ExceptionDescriptor(int code, String text) {
        this.code = code;
        this.text = text;
    }

    /** The descriptor's number. */
    public int getCode() {
        return code;
    }

    /** The descriptor's text. */
    public String getText() {
        return text;
    }

    // Decoding: the structure of the encoding.
    public static final ExceptionDescriptor _inval_enc = new ExceptionDescriptor(1, "invalid encoding");
    public static final ExceptionDescriptor _inconsis_len =
        new ExceptionDescriptor(2, "the length is inconsistent with the enclosing length");
    public static final ExceptionDescriptor _non_std_eoc =
        new ExceptionDescriptor(3, "the end-of-contents octets are not 00 00");
    public static final ExceptionDescriptor _expect_tag = new ExceptionDescriptor(4, "a tag was expected");
    public static final ExceptionDescriptor _expec_prim_fnd_constr =
        new ExceptionDescriptor(5, "a primitive encoding was expected but a constructed one was found");
    public static final ExceptionDescriptor _pdu_mismatch =
        new ExceptionDescriptor(6, "the tag of the encoding does not match the PDU");
    public static final ExceptionDescriptor _bit_str_comp =
        new ExceptionDescriptor(7, "a segment of a constructed BIT STRING has unused bits");
    public static final ExceptionDescriptor _unknown_type = new ExceptionDescriptor(8, "the type is unknown");

    // Decoding: components, alternatives and enumerations.
    public static final ExceptionDescriptor _field_omit =
        new ExceptionDescriptor(20, "a mandatory component is missing");
    public static final ExceptionDescriptor _field_repeat =
        new ExceptionDescriptor(21, "a component is present more than once");
    public static final ExceptionDescriptor _unknown_field = new ExceptionDescriptor(22, "the component is unknown");
    public static final ExceptionDescriptor _ber_field_removed =
        new ExceptionDescriptor(23, "the encoding holds a component that was removed from the type");
    public static final ExceptionDescriptor _per_field_removed =
        new ExceptionDescriptor(24, "the encoding holds a component that was removed from the type");
    public static final ExceptionDescriptor _bad_choice = new ExceptionDescriptor(25, "the alternative is not valid");
    public static final ExceptionDescriptor _not_enumerated =
        new ExceptionDescriptor(26, "the value is not one of the enumerations");
    public static final ExceptionDescriptor _too_many_ext_additions =
        new ExceptionDescriptor(27, "the encoding holds more extension additions than supported");
    public static final ExceptionDescriptor _too_many_optional_fields =
        new ExceptionDescriptor(28, "the encoding holds more optional components than supported");
    public static final ExceptionDescriptor _too_many_optional_in_group =
        new ExceptionDescriptor(29, "an extension addition group holds more optional components than supported");

    // Coding of relayed and contained values.
    public static final ExceptionDescriptor _relay_error =
        new ExceptionDescriptor(40, "unknown extensions cannot be relayed");
    public static final ExceptionDescriptor _contconstr_coder_error =
        new ExceptionDescriptor(41, "the contained value cannot be coded");
    public static final ExceptionDescriptor _rules_not_supp_err =
        new ExceptionDescriptor(42, "the encoding rules are not supported");

    // XML and JSON texts.
    public static final ExceptionDescriptor _xml_start_tag_expected =
        new ExceptionDescriptor(60, "a start tag was expected");
    public static final ExceptionDescriptor _xml_empty_tag_expected =
        new ExceptionDescriptor(61, "an empty-element tag was expected");
    public static final ExceptionDescriptor _xml_start_tag_or_empty_tag_expected =
        new ExceptionDescriptor(62, "a start tag or an empty-element tag was expected");
    public static final ExceptionDescriptor _xml_unknown_field =
        new ExceptionDescriptor(63, "the element is not a component of the type");
    public static final ExceptionDescriptor _xml_invalid_num = new ExceptionDescriptor(64, "the number is not valid");
    public static final ExceptionDescriptor _json_unexpected_token =
        new ExceptionDescriptor(65, "an unexpected token was found");

    // Constraints.
    public static final ExceptionDescriptor _singleValue =
        new ExceptionDescriptor(80, "the value is not one of the permitted values");
    public static final ExceptionDescriptor _valueRange =
        new ExceptionDescriptor(81, "the value is out of the permitted range");
    public static final ExceptionDescriptor _sizeConstraint =
        new ExceptionDescriptor(82, "the size is out of the permitted range");
    public static final ExceptionDescriptor _absence_constraint =
        new ExceptionDescriptor(83, "a component that must be absent is present");
    public static final ExceptionDescriptor _presence_constraint =
        new ExceptionDescriptor(84, "a component that must be present is absent");
    public static final ExceptionDescriptor _permittedAlphabet =
        new ExceptionDescriptor(85, "the value holds a character that the permitted alphabet excludes");

    /** Every descriptor, in the order of their codes. */
    public static ExceptionDescriptor[] all() {
        return new ExceptionDescriptor[] {_inval_enc, _inconsis_len, _non_std_eoc, _expect_tag,
            _expec_prim_fnd_constr, _pdu_mismatch, _bit_str_comp, _unknown_type, _field_omit, _field_repeat,
            _unknown_field, _ber_field_removed, _per_field_removed, _bad_choice, _not_enumerated,
            _too_many_ext_additions, _too_many_optional_fields, _too_many_optional_in_group, _relay_error,
            _contconstr_coder_error, _rules_not_supp_err, _xml_start_tag_expected, _xml_empty_tag_expected,
            _xml_start_tag_or_empty_tag_expected, _xml_unknown_field, _xml_invalid_num, _json_unexpected_token,
            _singleValue, _valueRange, _sizeConstraint, _absence_constraint, _presence_constraint,
            _permittedAlphabet};
    }

    /** "E<code>: <text>", with the code in four digits. */
    @Override
    public String toString() {
        return String.format(java.util.Locale.ROOT, "E%04d: %s", code, text);
    }
}
