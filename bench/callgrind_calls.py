#!/usr/bin/env python3
"""Reads a callgrind output and prints, for each function named, one line
   <function> <calls> <inclusive instructions> <inclusive I1 misses>
summed over the calls made from outside the function (recursive calls are inside the first
one's cost). The I1 misses are 0 unless callgrind ran with --cache-sim=yes.

    callgrind_calls.py <callgrind output> <function> [<function> ...]
"""
import re
import sys


def calls_from_outside(path, wanted):
    names = {}      # compressed id -> function name
    current = None  # function whose cost lines follow
    pending = None  # callee of the next calls= line
    take = None     # (caller, callee) whose cost line comes next
    calls = {}      # (caller, callee) -> [count, instructions, I1 misses]
    for line in open(path, errors="replace"):
        if take is not None:
            parts = line.split()
            calls[take][1] += int(parts[1]) if len(parts) > 1 else 0
            calls[take][2] += int(parts[4]) if len(parts) > 4 else 0
            take = None
            continue
        m = re.match(r"(c?fn)=\((\d+)\)(?: (.*))?", line)
        if m:
            kind, ident, text = m.groups()
            if text:
                names[ident] = text.strip()
            if kind == "fn":
                current = ident
            else:
                pending = ident
            continue
        m = re.match(r"calls=(\d+)", line)
        if m and pending is not None:
            take = (current, pending)
            calls.setdefault(take, [0, 0, 0])[0] += int(m.group(1))
            pending = None
    result = {}
    for fn in wanted:
        ids = {i for i, n in names.items() if n.split("(")[0] == fn}
        total = [0, 0, 0]
        for (caller, callee), v in calls.items():
            if callee in ids and caller not in ids:
                total = [x + y for x, y in zip(total, v)]
        result[fn] = total
    return result


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    for fn, (count, instructions, misses) in calls_from_outside(sys.argv[1], sys.argv[2:]).items():
        print(fn, count, instructions, misses)
