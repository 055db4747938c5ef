// OCTET STRING contents to and from the text forms telecommunication records show them in:
// packed decimal digits (BCD), telephony BCD (TBCD: digits, "*", "#", a, b, c, low half first),
// printable characters, IPv4 and IPv6 addresses, and the 9-octet time stamp (BCD year, month,
// day, hour, minute, second, an ASCII sign and a BCD offset). Also the date arithmetic over
// seconds since 1970 and the GeneralizedTime text reader that the time stamps use.
//
// Every function takes the world first and returns a run-time return code: 0 success, 5 a text
// or octets not in the expected form, 6 a missing argument, 8 no memory, 12 a time value out of
// range or a time text in none of the forms. Results go into the caller's area when the out
// pointer already points at one (large enough), else into a block of the world's allocator.
#pragma once

#include <cstdint>

#include "runtime/core/value_layout.h"
#include "runtime/core/world.h"

// Time-stamp text forms (bits 13-14 of extendedFlags).
enum : int32_t { TS_FORM_COMPACT = 0, TS_FORM_DASHED = 1, TS_FORM_SLASHED = 2 };
constexpr uint32_t XF_TIME_STAMP_SHIFT = 13;
constexpr uint32_t XF_TIME_STAMP_MASK = 0x6000;

int32_t vyrDigitsToBCD(VyrGlobal* world, const char* text, uint32_t length, unsigned char** out,
                       uint32_t* out_length);
int32_t vyrDigitsToTBCD(VyrGlobal* world, const char* text, uint32_t length, unsigned char** out,
                        uint32_t* out_length);
int32_t vyrTextToOctets(VyrGlobal* world, const char* text, uint32_t length, unsigned char** out,
                        uint32_t* out_length);
int32_t vyrIPAddressToOctets(VyrGlobal* world, const char* text, uint32_t length, unsigned char** out,
                             uint32_t* out_length);
int32_t vyrTimeStampToOctets(VyrGlobal* world, const char* text, uint32_t length, unsigned char** out);

int32_t vyrBCDToDigits(VyrGlobal* world, const unsigned char* octets, uint32_t length, char** out);
int32_t vyrTBCDToDigits(VyrGlobal* world, const unsigned char* octets, uint32_t length, char** out);
int32_t vyrOctetsToText(VyrGlobal* world, const unsigned char* octets, uint32_t length, char** out);
int32_t vyrOctetsToIPAddress(VyrGlobal* world, const unsigned char* octets, uint32_t length, char** out);
int32_t vyrOctetsToTimeStamp(VyrGlobal* world, const unsigned char* stamp, char** out);

// Seconds since 1970-01-01 00:00 UTC (the full 64-bit value) to a UTCTime record with a
// two-digit year (years 1950-2049) at the given offset in minutes, and a record with a
// four-digit year back to seconds.
int32_t vyrSecondsToUTCTime(VyrGlobal* world, int64_t seconds, int32_t offset_minutes, VyrTimeRecord** out);
int32_t vyrUTCTimeToSeconds(VyrGlobal* world, const VyrTimeRecord* record, int64_t* seconds);

// The 0-15 value of a hexadecimal digit of either case, or -1.
int hex_digit_value(char c);

// The parts of a GeneralizedTime text.
struct gtime_fields {
    int32_t year, month, day, hour, minute, second;
    uint32_t fraction;              // fraction value left after filling minutes and seconds
    uint32_t precision;             // its number of digits
    int32_t offset;                 // 0 no zone, 1 "Z", else the signed offset in minutes
};
// Reads a GeneralizedTime text ("YYYYMMDDhh[mm[ss]][.f][Z|+-hh[mm]]"); `year_digits` 2 reads a
// UTCTime-style two-digit year. `strict` (DER, CER, canonical OER) requires minutes, seconds
// and "Z", a full stop as mark and no trailing zero in the fraction. 0, or 12.
int32_t gtime_text_parse(const char* text, int32_t year_digits, bool strict, gtime_fields* out);
// Reads a UTCTime (`utc_time`: a two-digit year) or GeneralizedTime text of *remaining
// characters into a time record (cleared first), advancing *text and decreasing *remaining
// over what it read: the year, then two digits per field while digits follow (month, day,
// hour, minute, second), a fraction after '.' or ',' (GeneralizedTime only) of the last field
// read, which fills the smaller fields down to milliseconds, then the zone: 'Z' (UTC), a sign
// with hhmm (an offset in minutes), or nothing (local; a UTCTime needs a zone). Fields not
// read are 0. Returns 0, or the 1-based number of the field that failed: 1 the year; a field
// with a bad digit; the count of fields read plus one when a UTCTime stops before the hour or
// a GeneralizedTime before the day, or a UTCTime has a fraction; the field carrying a fraction
// that has no digits or stands after the day; 8 a missing or bad zone. Characters after the
// zone are left for the caller.
int32_t useful_time_parse(const char** text, uint32_t* remaining, VyrTimeRecord* record, bool utc_time);
// The same for a NUL-terminated text, which must end with its zone: TIME_PARSE_TRAILING when
// characters follow it.
constexpr int32_t TIME_PARSE_TRAILING = 9;
int32_t useful_time_parse(const char* text, bool utc_time, VyrTimeRecord* record);

// Date arithmetic (Gregorian calendar, 64-bit seconds since 1970).
int64_t leap_days_before(int64_t year);
int32_t date_time_to_seconds(int64_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                             int32_t offset_minutes, int64_t* seconds);
struct date_time {
    int64_t year;
    int32_t month, day, hour, minute, second;
};
int32_t seconds_to_date_time(int64_t seconds, int32_t offset_minutes, date_time* out);
