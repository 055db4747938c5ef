#!/usr/bin/env bash
# Times tolvik on a large encoding beside dumpasn1 (the Debian package, installed by
# scripts/install-deps), output discarded. The encoding is one SEQUENCE whose elements are the
# certificates of the system's store (/etc/ssl/certs, PEM), repeated until the data reaches
# SIZE_MB megabytes (default 100). Prints the size and the wall-clock time of each run.
#
#   bench/tolvik_vs_dumpasn1.sh [path/to/tolvik]      (default build/bin/tolvik)
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
tolvik=${1:-$root/build/bin/tolvik}
size_mb=${SIZE_MB:-100}
certs=${CERT_DIR:-/etc/ssl/certs}

if [ ! -x "$tolvik" ]; then
  echo "tolvik_vs_dumpasn1: $tolvik is not built (make)" >&2
  exit 1
fi
if ! command -v python3 >/dev/null 2>&1; then
  echo "tolvik_vs_dumpasn1: python3 is needed to build the encoding; skipped"
  exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tolvik-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
data="$work/certificates.ber"

python3 - "$certs" "$size_mb" "$data" <<'PY'
import base64, glob, os, re, sys
folder, size_mb, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
ders = []
for path in sorted(glob.glob(os.path.join(folder, "*.pem"))):
    try:
        text = open(path, encoding="ascii", errors="ignore").read()
    except OSError:
        continue
    for block in re.findall(r"-----BEGIN CERTIFICATE-----(.*?)-----END CERTIFICATE-----", text, re.S):
        ders.append(base64.b64decode("".join(block.split())))
if not ders:
    sys.exit("no certificates found in " + folder)
one = b"".join(ders)
repeat = max(1, (size_mb * 1000 * 1000) // len(one))
body = one * repeat
# SEQUENCE with a four-octet long-form length (X.690 8.1.3.5): 30 84 and the length.
with open(out, "wb") as f:
    f.write(b"\x30\x84" + len(body).to_bytes(4, "big"))
    f.write(body)
print(f"encoding: {len(ders)} certificates x {repeat} = {len(body) + 6} octets")
PY
[ -s "$data" ] || exit 1

TIMEFORMAT='%R s'
run() {
  local label=$1; shift
  local seconds
  seconds=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
  echo "$label: $seconds"
}
run "tolvik hexadecimal form" "$tolvik" "$data"
run "tolvik syntax form     " "$tolvik" -syntax "$data"
if command -v dumpasn1 >/dev/null 2>&1; then
  run "dumpasn1               " dumpasn1 "$data"
else
  echo "dumpasn1 is not installed (scripts/install-deps installs it); its run is skipped"
fi
