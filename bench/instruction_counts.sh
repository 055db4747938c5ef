#!/usr/bin/env bash
# Counts the instructions of one call of the codec entry points under valgrind's callgrind: for
# each benchmark row below, the benchmark program runs under callgrind and the inclusive
# instruction count of every call of vyrDecode / vyrEncode (the Free rows: VyrFreePDU of the
# decoded values, which the decode rows' wall time includes) made by the benchmark loop is
# summed and divided by the number of calls; the end-of-decode constraint check
# (constraint_check_pdu inside those calls, and constraint_check_proved,
# constraint_check_proved_type, constraint_check_proved_facts, constraint_check_proved_decoded or
# constraint_check_proved_encoding, which stand in for it for a value of a type that the PER or
# OER decoder proves, or before an encode that the PER encoder proves) is given as
# its share of the call. The RRC rows count OER and UNALIGNED PER over the same values
# (bench_rrc_oer_bench; skipped when it is not built); the OER/Personnel rows the personnel
# record of X.696 Annex A under the basic and canonical rules, the OER/Names-FROM rows a name of
# VisibleStrings with a permitted alphabet, the OER/NameList rows a list of VisibleStrings
# (bench_oer_bench; skipped when it is not built). The Compile rows count one whole compilation
# (compile_main) of the RRC module set made 1 and 10 times over with the component names shared
# (bench_compile_bench), and the last line gives their ratio (a specification 10 times larger
# should cost at most 11 times as much).
# Instruction counts hardly move with the machine's load, unlike wall time. Not part of CI.
#
#   [MIN_TIME=s] [ONLY=regex] bench/instruction_counts.sh [build-dir]   (default build-rel)
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-rel}
min_time=${MIN_TIME:-0.2}
only=${ONLY:-.}
per_bench=$build/bin/bench_rrc_per_bench
cert_bench=$build/bin/bench_ber_encode_bench
oer_bench=$build/bin/bench_rrc_oer_bench   # the OER rows (skipped when it is not built)
record_bench=$build/bin/bench_oer_bench    # the personnel record rows (skipped when it is not built)
text_bench=$build/bin/bench_rrc_text_bench
compile_bench=$build/bin/bench_compile_bench
command -v valgrind >/dev/null 2>&1 || { echo "instruction_counts: valgrind is not installed" >&2; exit 1; }
command -v python3 >/dev/null 2>&1 || { echo "instruction_counts: python3 is needed" >&2; exit 1; }
for program in "$per_bench" "$cert_bench"; do
  [ -x "$program" ] || { echo "instruction_counts: $program is not built" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/instruction-counts-XXXXXX")
trap 'rm -rf "$work"' EXIT

# row name, program, benchmark filter, entry function counted
rows=(
  "PER/UNALIGNED/Decode/checked|$per_bench|^Decode/UNALIGNED/checked/all\$|vyrDecode"
  "PER/UNALIGNED/Decode/unchecked|$per_bench|^Decode/UNALIGNED/unchecked/all\$|vyrDecode"
  "PER/UNALIGNED/Encode/checked|$per_bench|^Encode/UNALIGNED/checked/all\$|vyrEncode"
  "PER/ALIGNED/Decode/checked|$per_bench|^Decode/ALIGNED/checked/all\$|vyrDecode"
  "PER/ALIGNED/Encode/checked|$per_bench|^Encode/ALIGNED/checked/all\$|vyrEncode"
  "PER/UNALIGNED/Free|$per_bench|^Decode/UNALIGNED/checked/all\$|VyrFreePDU"
  "PER/ALIGNED/Free|$per_bench|^Decode/ALIGNED/checked/all\$|VyrFreePDU"
  "XER/Encode/checked|$text_bench|^Encode/XER/checked/all\$|vyrEncode"
  "XER/Decode/checked|$text_bench|^Decode/XER/checked/all\$|vyrDecode"
  "CXER/Encode/checked|$text_bench|^Encode/CXER/checked/all\$|vyrEncode"
  "CXER/Decode/checked|$text_bench|^Decode/CXER/checked/all\$|vyrDecode"
  "JSON/Encode/checked|$text_bench|^Encode/JSON/checked/all\$|vyrEncode"
  "JSON/Decode/checked|$text_bench|^Decode/JSON/checked/all\$|vyrDecode"
  "BER/Cert/Decode/checked|$cert_bench|^Store/Decode/checked\$|vyrDecode"
  "BER/Cert/Decode/unchecked|$cert_bench|^Store/Decode/unchecked\$|vyrDecode"
  "DER/Cert/Encode/checked|$cert_bench|^Store/DerEncode/checked\$|vyrEncode"
  "BER/Cert/Free|$cert_bench|^Store/Decode/checked\$|VyrFreePDU"
  "RRC/OER/Decode/checked|$oer_bench|^Decode/OER/checked/all\$|vyrDecode"
  "RRC/OER/Encode/checked|$oer_bench|^Encode/OER/checked/all\$|vyrEncode"
  "RRC/UPER/Decode/checked|$oer_bench|^Decode/UPER/checked/all\$|vyrDecode"
  "RRC/UPER/Encode/checked|$oer_bench|^Encode/UPER/checked/all\$|vyrEncode"
  "OER/Personnel/Decode/basic|$record_bench|^BM_DecodeRecordBasic\$|vyrDecode"
  "OER/Personnel/Decode/canonical|$record_bench|^BM_DecodeRecordCanonical\$|vyrDecode"
  "OER/Personnel/Encode/basic|$record_bench|^BM_EncodeRecordBasic\$|vyrEncode"
  "OER/Personnel/Encode/canonical|$record_bench|^BM_EncodeRecordCanonical\$|vyrEncode"
  "OER/Names-FROM/Decode/basic|$record_bench|^BM_DecodeNamesFrom\$|vyrDecode"
  "OER/Names-FROM/Encode/basic|$record_bench|^BM_EncodeNamesFrom\$|vyrEncode"
  "OER/NameList/Decode/basic|$record_bench|^BM_DecodeNameList\$|vyrDecode"
  "OER/NameList/Encode/basic|$record_bench|^BM_EncodeNameList\$|vyrEncode"
  "Compile/shared-names/1x|$compile_bench|^compile_shared_component_names/1\$|compile_main"
  "Compile/shared-names/10x|$compile_bench|^compile_shared_component_names/10\$|compile_main"
)

printf '%-32s %12s %8s %10s\n' "row" "instr/call" "calls" "check"
for row in "${rows[@]}"; do
  IFS='|' read -r name program filter entry <<<"$row"
  [[ $name =~ $only ]] || continue
  [ -x "$program" ] || { printf '%-32s %12s\n' "$name" "not built"; continue; }
  out=$work/$(echo "$name" | tr '/' '_').out
  valgrind --tool=callgrind --callgrind-out-file="$out" "$program" --benchmark_filter="$filter" \
    --benchmark_min_time="$min_time" >/dev/null 2>"$out.err" || { tail -5 "$out.err" >&2; continue; }
  python3 - "$root/bench/callgrind_calls.py" "$out" "$entry" "$name" <<'PY'
import importlib.util, sys
script, path, entry, name = sys.argv[1:]
spec = importlib.util.spec_from_file_location("callgrind_calls", script)
module = importlib.util.module_from_spec(spec)
spec.loader.exec_module(module)
# The entry's calls from outside it (the benchmark loop and its set-up), and the check's.
totals = module.calls_from_outside(path, [entry, "constraint_check_pdu", "constraint_check_proved",
                                           "constraint_check_proved_type", "constraint_check_proved_facts",
                                           "constraint_check_proved_decoded", "constraint_check_proved_encoding"])
count, total = totals[entry][0], totals[entry][1]
check = (totals["constraint_check_pdu"][1] + totals["constraint_check_proved"][1] +
         totals["constraint_check_proved_type"][1] + totals["constraint_check_proved_facts"][1] +
         totals["constraint_check_proved_decoded"][1] + totals["constraint_check_proved_encoding"][1])
if not count:
    print("%-32s %12s" % (name, "no calls"))
else:
    share = "%5.1f%%" % (100.0 * check / total) if check and entry != "VyrFreePDU" else "-"
    print("%-32s %12.0f %8d %10s" % (name, total / count, count, share))
PY
done | tee "$work/results"
awk '$1 == "Compile/shared-names/1x" { one = $2 } $1 == "Compile/shared-names/10x" { ten = $2 }
     END { if (one > 0 && ten > 0) printf "%-32s %11.2fx\n", "Compile/shared-names 10x/1x", ten / one }' "$work/results"
