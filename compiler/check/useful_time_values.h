// The checks of UTCTime and GeneralizedTime values: the text of a value read field by
// field against the syntax of its type (two- or four-digit year, month, day, hour,
// minutes and seconds, fractions, and the time zone). They look at the characters only:
// there is no calendar (a day is valid from 01 to 31 in every month), and nothing of the
// value is changed.
#pragma once

struct value_node;

// Checks the text of a UTCTime value (YYMMDDhhmm[ss] followed by "Z" or a time
// differential). Messages go to the checker's current line; none for a value without a
// character-string payload.
void check_utctime_value(value_node* value);

// Checks the text of a GeneralizedTime value (YYYYMMDDhh[mm[ss]] with optional fractions
// of the last field, then optionally "Z" or a differential).
void check_generalizedtime_value(value_node* value);
