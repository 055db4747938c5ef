#!/usr/bin/env bash
# Time and peak memory (maximum resident set) of quillet opening large encoding files in its
# window (bench_open_encoding_bench: the program's own start, the project compiled, the file
# decoded and shown in the value editor, offscreen), beside asncheck --decode of the same file
# (/usr/bin/time): a BER SEQUENCE OF INTEGER of 1,750,000 elements (5 MB) and one of about
# 50 MB, a certificate whose signature is grown to 50 MB, and captures of 1,000, 10,000 and
# 100,000 copies of the bench's 71-octet SystemInformation message (UNALIGNED PER), which
# asncheck does not decode as one file. The last column is quillet's peak over asncheck's.
# The inputs are made in a temporary folder (about 160 MB) and removed at the end. Not part
# of CI.
#
#   bench/ide/large_encodings.sh [build-dir]
#   CERT=file.der  the DER certificate to grow (default: the first of /etc/ssl/certs)
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
for program in asncheck bench_open_encoding_bench; do
  [ -x "$build/bin/$program" ] || { echo "large_encodings: $build/bin/$program is not built" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "large_encodings: /usr/bin/time is not installed" >&2; exit 1; }
folder=$(mktemp -d "${TMPDIR:-/tmp}/large-encodings-XXXXXX")
trap 'rm -rf "$folder"' EXIT
cp "$root/testdata/samples/x509-serial.asn" "$folder/"

python3 - "$root" "$build" "$folder" "${CERT:-}" <<'EOF'
import glob, json, os, ssl, subprocess, sys
root, build, folder, cert = sys.argv[1:5]
sys.path.insert(0, os.path.join(root, "bench"))
import make_big_inputs as big  # the encodings by the rules directly
shared = os.path.join(root, "..", "shared")

def write(name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())

def project(name, asn1, settings, rule, pdu, files):
    listed = "".join('<File name="%s" rule="%s" pdu="%s" contentFlags="0"/>' % (f, rule, pdu) for f in files)
    write(name + ".qlproj", '<?xml version="1.0" encoding="UTF-8"?>\n<VyrGuiProject ProductType="0">'
          "<Asn1Files>%s</Asn1Files><EncodingFiles>%s</EncodingFiles><Settings>%s</Settings></VyrGuiProject>\n"
          % ("".join('<File name="%s"/>' % a for a in asn1), listed,
             "".join('<Setting name="%s"/>' % s for s in settings)))

rows = []  # (label, project, file, asncheck arguments or None)
write("big.asn", big.MODULE)
write("list-1750000.ber", big.ber_list(1750000))
write("list-50mb.ber", big.ber_list(50 * 1024 * 1024 // 3))
project("big", ["big.asn"], ["-ber"], "ber", "Big.List", ["list-1750000.ber", "list-50mb.ber"])
rows.append(("list 1,750,000 (5 MB)", "big", "list-1750000.ber", ["--pdu", "List", "big.asn"]))
rows.append(("list 50 MB", "big", "list-50mb.ber", ["--pdu", "List", "big.asn"]))

pems = sorted(glob.glob("/etc/ssl/certs/*.pem"))
der = open(cert, "rb").read() if cert else (ssl.PEM_cert_to_DER_cert(open(pems[0]).read()) if pems else None)
x509 = os.path.join(shared, "corpus/asn1/rfc5280.asn")
if der and os.path.exists(x509):
    write("cert-50mb.der", big.grown_certificate(der, 50 * 1024 * 1024))
    # The explicit module last: the last module is the root module, whose types are PDUs.
    text = open(x509).read()
    at = text.index("\nPKIX1Implicit88")
    write("x509.asn", text[at + 1:] + "\n" + text[:at + 1])
    project("x509", ["x509-serial.asn", "x509.asn"], ["-ber", "-der"], "der", "PKIX1Explicit88.Certificate",
            ["cert-50mb.der"])
    rows.append(("certificate, 50 MB signature", "x509", "cert-50mb.der",
                 ["--pdu", "Certificate", "x509-serial.asn", "x509.asn"]))

rrc = os.path.join(shared, "bench/rrc_8_6_0.asn")
messages = os.path.join(shared, "bench/rrc_8_6_0.uper.msgs")
if os.path.exists(rrc) and os.path.exists(messages):
    # The first module, which holds the message types, alone: the root module.
    text = open(rrc).read()
    write("rrc.asn", text[:text.index("\nEND\n") + 5])
    sib = bytes.fromhex([l.split()[1] for l in open(messages) if l.startswith("BCCH-DL-SCH-Message ")][0])
    captures = ["sib-%d.uper" % n for n in (1000, 10000, 100000)]
    for name, n in zip(captures, (1000, 10000, 100000)):
        write(name, sib * n)
    project("rrc", ["rrc.asn"], ["-uper"], "uper", "EUTRA-RRC-Definitions.BCCH-DL-SCH-Message", captures)
    for name in captures:
        rows.append(("SIB capture x " + name[4:-5], "rrc", name, None))

json.dump(rows, open(os.path.join(folder, "rows.json"), "w"))
EOF

# The runs from a process of their own: a child's peak counts from the process it was forked
# from, and the writer above has held the inputs.
python3 - "$build" "$folder" <<'EOF'
import json, os, subprocess, sys
build, folder = sys.argv[1:3]
rows = json.load(open(os.path.join(folder, "rows.json")))

def quillet(proj, name):
    env = dict(os.environ, QUILLET_OPEN_PROJECT=os.path.join(folder, proj + ".qlproj"),
               QUILLET_OPEN_ENCODING=os.path.join(folder, name))
    out = subprocess.run([os.path.join(build, "bin/bench_open_encoding_bench"), "--benchmark_format=json"],
                         env=env, cwd=folder, capture_output=True, text=True).stdout
    run = json.loads(out)["benchmarks"][0]
    if not run.get("editor_shown"):
        return None
    return run["real_time"] / 1000, run["peak_rss_mb"]

def asncheck(name, arguments):
    times = os.path.join(folder, "time.txt")
    subprocess.run(["/usr/bin/time", "-f", "%e %M", "-o", times, os.path.join(build, "bin/asncheck"),
                    "--decode", name] + arguments, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds, kilobytes = open(times).read().split()[-2:]
    return float(seconds), int(kilobytes) / 1024

print("%-30s %10s %11s %11s %12s %6s" % ("input", "quillet s", "quillet MB", "asncheck s", "asncheck MB", "ratio"))
for label, proj, name, arguments in rows:
    shown = quillet(proj, name)
    if shown is None:
        print("%-30s the window showed no editor" % label)
        continue
    if arguments is None:
        print("%-30s %10.2f %11.1f %11s %12s %6s" % (label, shown[0], shown[1], "-", "-", "-"))
        continue
    checked = asncheck(name, arguments)
    print("%-30s %10.2f %11.1f %11.2f %12.1f %6.2f" % (label, shown[0], shown[1], checked[0], checked[1],
                                                          shown[1] / checked[1]))
EOF
