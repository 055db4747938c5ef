// The TIME types: the texts their constructors make and the texts they refuse.
import com.vyr.asn1.*;
import com.vyr.util.BadTimeFormatException;

public class TimeTypesTest {
    public static void main(String[] args) {
        made();
        read();
        Check.done("TimeTypesTest");
    }

    static void made() {
        Check.equal("2024-01-02", new ISO8601Date(2024, 1, 2).stringValue(), "DATE from its parts");
        Check.equal("07:08:09", new ISO8601TimeOfDay(7, 8, 9).stringValue(), "TIME-OF-DAY from its parts");
        Check.equal("2024-01-02T03:04:05", new ISO8601DateTime(2024, 1, 2, 3, 4, 5).stringValue(), "DATE-TIME");
        Check.equal("P1Y3DT30S", new ISO8601Duration(1, 0, 3, 0, 0, 30, null).stringValue(), "DURATION leaves out zeros");
        Check.equal("P0D", new ISO8601Duration(0, 0, 0, 0, 0, 0, null).stringValue(), "the empty DURATION");
        Check.equal("PT1.05H", new ISO8601Duration(0, 0, 0, 1, 0, 0, new ISO8601Duration.Fractional_part(5, 2)).stringValue(),
                "a fraction goes to the last component given");
        Check.equal("PT0.5S", new ISO8601Duration(0, 0, 0, 0, 0, 0, new ISO8601Duration.Fractional_part(5, 1)).stringValue(),
                "a fraction alone is one of seconds");
        Check.equal("P2.5W", new ISO8601Duration(2, new ISO8601Duration.Fractional_part(5, 1)).stringValue(), "weeks");
        Check.fails(IllegalArgumentException.class, () -> new ISO8601Date(2024, 13, 1), "month 13");
    }

    static void read() {
        String[][] accepted = {{"DATE", "2024-02-29"}, {"TIME-OF-DAY", "23:59:60"}, {"DATE-TIME", "1999-12-31T24:00:00"},
            {"DURATION", "P1Y2M3DT4H5M6S"}, {"DURATION", "P1.5W"}, {"DURATION", "PT0,5S"}, {"DURATION", "P2M"}};
        for (String[] row : accepted) {
            try {
                make(row[0], row[1]);
            } catch (BadTimeFormatException e) {
                Check.fail(row[0] + " \"" + row[1] + "\" was refused: " + e.getMessage());
            }
        }
        String[][] refused = {{"DATE", "2024-13-01"}, {"DATE", "2024/01/01"}, {"DATE", "24-01-01"},
            {"TIME-OF-DAY", "25:00:00"}, {"TIME-OF-DAY", "12:60:00"}, {"DATE-TIME", "2024-01-01 10:00:00"},
            {"DURATION", "PT"}, {"DURATION", "P1DT"}, {"DURATION", "P2M1Y"}, {"DURATION", "P1.5DT2H"},
            {"DURATION", "1Y"}, {"DURATION", "P1H"}, {"DURATION", "PT1D"}, {"DURATION", "P1"}};
        for (String[] row : refused)
            Check.fails(BadTimeFormatException.class, () -> make(row[0], row[1]), row[0] + " \"" + row[1] + "\"");
    }

    static AbstractISO8601Time make(String type, String text) throws BadTimeFormatException {
        switch (type) {
            case "DATE": return new ISO8601Date(text);
            case "TIME-OF-DAY": return new ISO8601TimeOfDay(text);
            case "DATE-TIME": return new ISO8601DateTime(text);
            default: return new ISO8601Duration(text);
        }
    }
}
