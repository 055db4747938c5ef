// Print functions that show an OCTET STRING value in the form that suits its contents:
// printable characters, BCD digits, TBCD digits, an IP address or a 9-octet time stamp. A type
// names one of them as its print function; the value printing calls it with the world and the
// value's hexadecimal notation ("'" two upper-case digits per octet "'H") and takes what it
// prints as the value's text. Unlike the conversions of octet_text.h they never fail: a digit
// that does not fit the form prints as a question mark.
#pragma once

#include "runtime/core/world.h"

void vyrPrintOctetAsASCII(VyrGlobal* world, const char* text);
void vyrPrintOctetAsBCDString(VyrGlobal* world, const char* text);
void vyrPrintOctetAsTBCDString(VyrGlobal* world, const char* text);
void vyrPrintOctetAsIPAddress(VyrGlobal* world, const char* text);
void vyrPrintOctetAsTimeStamp(VyrGlobal* world, const char* text);
