// The helpers of the sample programs: HexTool's dump (digits, separators, line breaks at
// 16 octets, bounds of a slice) and SampleUtil's indented line break.
import java.io.ByteArrayOutputStream;
import java.io.PrintStream;

import com.vyr.util.HexTool;
import com.vyr.util.SampleUtil;

public class SampleToolsTest {
    public static void main(String[] args) throws Exception {
        Check.equal("", HexTool.toHex(new byte[0]), "no octets");
        Check.equal("", HexTool.toHex(null), "no array");
        Check.equal("00 7F 80 FF\n", HexTool.toHex(new byte[] {0, 0x7F, (byte)0x80, (byte)0xFF}), "the four edge octets");
        byte[] seventeen = new byte[17];
        for (int i = 0; i < seventeen.length; ++i)
            seventeen[i] = (byte)(i * 0x11);
        Check.equal("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF\n10\n", HexTool.toHex(seventeen),
                    "a line of 16 octets, then the 17th on a line of its own");
        byte[] sixteen = java.util.Arrays.copyOf(seventeen, 16);
        Check.equal("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF\n", HexTool.toHex(sixteen),
                    "exactly 16 octets end with one line break");
        Check.equal("22 33\n", HexTool.toHex(seventeen, 2, 2), "a slice");
        Check.fails(IndexOutOfBoundsException.class, () -> HexTool.toHex(seventeen, 16, 2), "a slice past the end");
        Check.fails(IndexOutOfBoundsException.class, () -> HexTool.toHex(seventeen, -1, 1), "a negative offset");
        Check.fails(IndexOutOfBoundsException.class, () -> HexTool.toHex(seventeen, 1, Integer.MAX_VALUE),
                    "a length whose end overflows");

        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        PrintStream s = new PrintStream(bytes, true, "US-ASCII");
        HexTool.printHex(new byte[] {0x30, 0x03}, s);
        SampleUtil.newline(s, 2);
        s.print("x");
        SampleUtil.newline(s, 0);
        SampleUtil.newline(s, -1);
        s.flush();
        String nl = System.lineSeparator();
        Check.equal("30 03\n" + nl + "    x" + nl + nl, bytes.toString("US-ASCII"), "printHex, then lines indented by level");
        Check.done("SampleToolsTest");
    }
}
