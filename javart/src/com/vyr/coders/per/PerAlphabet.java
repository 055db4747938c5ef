// The characters of known-multiplier strings against their effective permitted alphabet: the
// bits per character of each variant, the choice between codes and indexes, the mapping both
// ways, and the sized field that holds the characters.
package com.vyr.coders.per;

import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.metadata.MPAInfo;
import com.vyr.metadata.PAInfo;
import com.vyr.metadata.PANode;
import com.vyr.metadata.PointPANode;
import com.vyr.metadata.RangePANode;

final class PerAlphabet {
    private PerAlphabet() {
    }

    /** The bits per character: UNALIGNED as the alphabet says, ALIGNED rounded up to a power of two. */
    static int bits(PerCoder coder, PAInfo alphabet) {
        int b = alphabet.bitsPerChar;
        if (!coder.isAligned() || b <= 2) return b;
        if (b <= 4) return 4;
        if (b <= 8) return 8;
        if (b <= 16) return 16;
        return 32;
    }

    /** Characters go out as their own codes when the largest permitted one fits b bits. */
    static boolean byCode(PAInfo alphabet, int b) {
        return b >= 32 || (alphabet.last & 0xFFFFFFFFL) <= (1L << b) - 1;
    }

    static int indexOf(PAInfo alphabet, int c) {
        if (!alphabet.permits(c)) return -1;
        if (alphabet instanceof MPAInfo) return ((MPAInfo) alphabet).tree.indexOf(c);
        if (alphabet.indexes != null) return alphabet.indexes[c - alphabet.first] & 0xFF;
        if (alphabet.chars != null) return alphabet.chars.indexOf(c);
        return c - alphabet.first;
    }

    static int charAt(PAInfo alphabet, long index) {
        if (index < 0) return -1;
        if (alphabet instanceof MPAInfo) {
            return charOfIndex((MPAInfo) alphabet, index);
        }
        if (alphabet.indexes != null) {
            for (int i = 0; i < alphabet.indexes.length; ++i)
                if ((alphabet.indexes[i] & 0xFF) == index) return alphabet.first + i;
            return -1;
        }
        if (alphabet.chars != null) return index < alphabet.chars.length() ? alphabet.chars.charAt((int) index) : -1;
        long c = alphabet.first + index;
        return c <= alphabet.last ? (int) c : -1;
    }

    private static final java.util.Map<MPAInfo, long[]> RUNS = java.util.Collections.synchronizedMap(new java.util.WeakHashMap<>());

    /** The runs of a multi-row alphabet's search tree in index order, each as its first index
     *  (high half) and its first character (low half), found once per alphabet. */
    static long[] runs(MPAInfo alphabet) {
        long[] runs = RUNS.get(alphabet);
        if (runs != null) return runs;
        java.util.List<long[]> found = new java.util.ArrayList<>();
        java.util.ArrayDeque<PANode> pending = new java.util.ArrayDeque<>();
        if (alphabet.tree != null) pending.push(alphabet.tree);
        while (!pending.isEmpty()) {
            PANode node = pending.pop();
            if (node.left != null) pending.push(node.left);
            if (node.right != null) pending.push(node.right);
            int low = node instanceof RangePANode ? ((RangePANode) node).first : ((PointPANode) node).character;
            found.add(new long[] {node.index, low});
        }
        found.sort((x, y) -> Long.compare(x[0], y[0]));
        runs = new long[found.size()];
        for (int i = 0; i < runs.length; ++i)
            runs[i] = (found.get(i)[0] << 32) | (found.get(i)[1] & 0xFFFFFFFFL);
        RUNS.put(alphabet, runs);
        return runs;
    }

    /** The character of an index in a multi-row alphabet (-1: none). */
    static int charOfIndex(MPAInfo alphabet, long index) {
        long[] runs = runs(alphabet);
        int lo = 0, hi = runs.length - 1, at = -1;
        while (lo <= hi) { // the last run whose first index is at most the index
            int mid = (lo + hi) >>> 1;
            if ((runs[mid] >>> 32) <= index) {
                at = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        if (at < 0) return -1;
        long c = (int) runs[at] + (index - (runs[at] >>> 32));
        if (c > Integer.MAX_VALUE || alphabet.tree.indexOf((int) c) != index) return -1;
        return (int) c;
    }

    static int[] units(String value) {
        int[] units = new int[value.length()];
        for (int i = 0; i < units.length; ++i)
            units[i] = value.charAt(i);
        return units;
    }

    static String text(int[] units) {
        StringBuilder text = new StringBuilder(units.length);
        for (int u : units)
            text.append((char) u);
        return text.toString();
    }

    private static boolean padAfterLength(long ub, int b) {
        return ub < 0 || ub * b >= 16;
    }

    static int encode(PerCoder coder, int[] value, long lb, long ub, PAInfo alphabet, OutputBitStream sink) throws EncoderException {
        if (alphabet == null) throw new EncoderException("no permitted alphabet for the string");
        int b = bits(coder, alphabet);
        boolean code = byCode(alphabet, b);
        for (int c : value)
            if (!alphabet.permits(c)) throw new EncoderException(String.format(java.util.Locale.ROOT, "the character U+%04X is not permitted", c));
        return coder.encodeSized(value.length, lb, ub, ub * b > 16, padAfterLength(ub, b), (from, count, out) -> {
            for (int i = from; i < from + count; ++i)
                out.writeBits(code ? value[i] & 0xFFFFFFFFL : indexOf(alphabet, value[i]), b);
        }, sink);
    }

    static int[] decode(PerCoder coder, InputBitStream source, long lb, long ub, PAInfo alphabet, int largest) throws DecoderException {
        if (alphabet == null) throw new DecoderException("no permitted alphabet for the string");
        int b = bits(coder, alphabet);
        boolean code = byCode(alphabet, b);
        IntList chars = new IntList();
        coder.decodeSized(source, lb, ub, ub * b > 16, padAfterLength(ub, b), (count, in) -> {
            for (int i = 0; i < count; ++i) {
                long unit = in.readBits(b);
                int c = code ? (unit <= largest ? (int) unit : -1) : charAt(alphabet, unit);
                if (c < 0 || !alphabet.permits(c))
                    throw new DecoderException((code ? "the character code " : "the character index ") + unit + " is not permitted");
                chars.add(c);
            }
        });
        return chars.toArray();
    }

    /** A growing array of ints. */
    static final class IntList {
        private int[] mItems = new int[16];
        private int mSize;

        void add(int item) {
            if (mSize == mItems.length) mItems = java.util.Arrays.copyOf(mItems, mSize * 2);
            mItems[mSize++] = item;
        }

        int[] toArray() {
            return java.util.Arrays.copyOf(mItems, mSize);
        }
    }
}
