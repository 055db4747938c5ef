#!/usr/bin/env python3
"""Writes the large inputs that bench/big_inputs.sh measures asncheck on, into a folder of its
own (they are far too large to keep in the repository): the modules, and encodings made by
the rules of X.690, X.691, X.693, X.696 and X.697 directly, so that no encoder of this code
base stands between the figures and the octets.

  bench/make_big_inputs.py FOLDER [--mb MEGABYTES] [--elements N] [--cert DER-FILE]

Lists (`List ::= SEQUENCE OF INTEGER`, the elements 0 to 9 in turn):
  list-N.{ber,uper,oer,json,xer}  N elements (--elements, default 1,000,000)
  list-big.{json,oer}            about --mb megabytes (default 100) of the same list
Unknown members:
  ext-1m.oer                     `Ext ::= SEQUENCE { a INTEGER, ... }` with 1,000,000 unknown
                                 extension additions (each an empty open type)
  ext-big.oer                    the same shape, about --mb megabytes (8 additions in 9 octets)
  keys-200k.json                 `Ext` as JSON with 200,000 unknown keys
Certificates (when --cert names a DER certificate, e.g. one of /etc/ssl/certs as DER):
  cert-big.der                   the certificate with its signature BIT STRING grown to
                                 about --mb megabytes
  cert-huge.der                  the same with twice that
"""
import argparse
import os
import sys


def der_length(n):
    if n < 0x80:
        return bytes([n])
    body = n.to_bytes((n.bit_length() + 7) // 8, "big")
    return bytes([0x80 | len(body)]) + body


def tlv(tag, contents):
    return bytes([tag]) + der_length(len(contents)) + contents


MODULE = """Big DEFINITIONS AUTOMATIC TAGS ::= BEGIN
List ::= SEQUENCE OF INTEGER
Ext ::= SEQUENCE { a INTEGER OPTIONAL, ... }
END
"""


def digits(n):
    return (i % 10 for i in range(n))


def ber_list(n):
    body = b"".join(bytes([0x02, 0x01, d]) for d in digits(n))
    return tlv(0x30, body)


def per_length_pieces(n):
    """The fragments of an unconstrained count (X.691 11.9.3.8): (header octets, items)."""
    pieces = []
    left = n
    while left >= 16384:
        m = min(4, left // 16384)
        pieces.append((bytes([0xC0 | m]), m * 16384))
        left -= m * 16384
    if left < 128:
        pieces.append((bytes([left]), left))
    else:
        pieces.append((bytes([0x80 | (left >> 8), left & 0xFF]), left))
    return pieces


def uper_list(n):
    # Each INTEGER: a length octet 01 and one octet of value; everything stays octet-aligned,
    # so the ALIGNED and UNALIGNED variants give the same octets.
    out = bytearray()
    values = digits(n)
    for header, count in per_length_pieces(n):
        out += header
        for _ in range(count):
            out += bytes([0x01, next(values)])
    return bytes(out)


def oer_quantity(n):
    # X.696 20.6: the quantity as a length-prefixed unsigned integer.
    body = n.to_bytes(max(1, (n.bit_length() + 7) // 8), "big")
    return der_length(len(body)) + body


def oer_list(n):
    return oer_quantity(n) + b"".join(bytes([0x01, d]) for d in digits(n))


def json_list(n):
    return ("[" + ",".join(str(d) for d in digits(n)) + "]").encode()


def xer_list(n):
    inner = "".join("<INTEGER>%d</INTEGER>" % d for d in digits(n))
    return ("<List>" + inner + "</List>").encode()


def oer_unknown_additions(n):
    # Preamble: the extension bit set, `a` absent; then the extension-addition bitmap (X.696
    # 16.4: length, unused-bit count, the bits, all set) and one empty open type per addition.
    bitmap_octets = (n + 7) // 8
    unused = bitmap_octets * 8 - n
    bits = bytearray(b"\xff" * bitmap_octets)
    if unused:
        bits[-1] = (0xFF << unused) & 0xFF
    bitmap = bytes([unused]) + bytes(bits)
    return b"\x80" + der_length(len(bitmap)) + bitmap + b"\x00" * n


def json_unknown_keys(n):
    return ("{" + ",".join('"k%d":1' % i for i in range(n)) + "}").encode()


def read_der(data, at):
    """(tag, contents start, end) of the TLV at `at`."""
    tag = data[at]
    first = data[at + 1]
    if first < 0x80:
        return tag, at + 2, at + 2 + first
    k = first & 0x7F
    length = int.from_bytes(data[at + 2:at + 2 + k], "big")
    return tag, at + 2 + k, at + 2 + k + length


def grown_certificate(der, octets):
    _, body, end = read_der(der, 0)
    _, _, tbs_end = read_der(der, body)
    _, _, alg_end = read_der(der, tbs_end)
    signature = b"\x00" + bytes((i * 37 + 11) & 0xFF for i in range(256)) * (octets // 256)
    return tlv(0x30, der[body:alg_end] + tlv(0x03, signature))


def write(folder, name, data):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(data)
    print("%-22s %12d octets" % (name, len(data)))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder")
    parser.add_argument("--mb", type=int, default=100)
    parser.add_argument("--elements", type=int, default=1000000)
    parser.add_argument("--cert", help="a DER certificate to grow")
    args = parser.parse_args()
    os.makedirs(args.folder, exist_ok=True)
    with open(os.path.join(args.folder, "big.asn"), "w") as f:
        f.write(MODULE)
    n = args.elements
    write(args.folder, "list-%d.ber" % n, ber_list(n))
    write(args.folder, "list-%d.uper" % n, uper_list(n))
    write(args.folder, "list-%d.oer" % n, oer_list(n))
    write(args.folder, "list-%d.json" % n, json_list(n))
    write(args.folder, "list-%d.xer" % n, xer_list(n))
    big = args.mb * 1000 * 1000
    write(args.folder, "list-big.json", json_list(big // 2))
    write(args.folder, "list-big.oer", oer_list(big // 2))
    write(args.folder, "ext-1m.oer", oer_unknown_additions(1000000))
    write(args.folder, "ext-big.oer", oer_unknown_additions(big * 8 // 9))
    write(args.folder, "keys-200k.json", json_unknown_keys(200000))
    if args.cert:
        with open(args.cert, "rb") as f:
            der = f.read()
        write(args.folder, "cert-big.der", grown_certificate(der, big))
        write(args.folder, "cert-huge.der", grown_certificate(der, 2 * big))
    return 0


if __name__ == "__main__":
    sys.exit(main())
