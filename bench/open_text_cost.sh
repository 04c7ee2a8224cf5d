#!/usr/bin/env bash
# What one character beyond ASCII costs, and the 200,000-atom XYZ files beside ASE.
#
# Big files are made here at run time: a CHGCAR (a 200^3 grid, about 138 MB), an OUTCAR (a
# relaxation of 64 atoms in 1,500 steps, about 122 MB), a Gaussian cube (a 200^3 grid, about
# 105 MB) and an XYZ trajectory (1,000 frames of 10,000 atoms, about 510 MB). Each is opened
# plain and in two variants that differ only in their first line: one with a no-break space
# (U+00A0) in it, one with an "Å" (U+00C5). The program opens each the way a person does (the
# whole program, a batch script that quits, under Xvfb); the time and the peak memory beyond
# start-up (a 3-atom XYZ) are printed side by side, with each variant's share of the plain
# file's figures.
#
# Then the 200,000-atom XYZ of bench/open_files.sh (random places written with 12 decimals) and a
# 200,000-atom silicon crystal written with 17 significant digits are opened by the program and
# read by ASE (ase.io.read) in the same run: time beyond start-up (the bare import for ASE) on
# the clock and in processor time, and peak memory beyond start-up.
#
# Each figure is the best of RUNS (default 3) alternating runs. The load of the machine is
# printed before and after. Not a test.
#   [RUNS=N] bash bench/open_text_cost.sh [KORVIX]
set -euo pipefail
cd "$(dirname "$0")/.."
korvix="$(realpath -m "${1:-build/korvix}")"
[ -x "$korvix" ] || { echo "$0: no program $korvix; build it first: bash scripts/build.sh" >&2; exit 1; }
runs="${RUNS:-3}"
python=/usr/bin/python3
has_ase=0
"$python" -c "import ase.io" 2> /dev/null && has_ase=1
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"

"$python" - "$work" <<'PY'
import random, sys
work = sys.argv[1]
sys.path.insert(0, "bench")
import big_vasp_files
rng = random.Random(7)
symbols = ["C", "H", "O", "N", "Si"]

def write_chunks(f, lines):
    out = []
    for line in lines:
        out.append(line)
        if len(out) >= 20000:
            f.write("".join(out))
            out = []
    f.write("".join(out))

def grid_lines(total, per_line, values):
    count = 0
    while count < total:
        k = min(per_line, total - count)
        yield "".join(values[(count + j) % len(values)] for j in range(k)) + "\n"
        count += k

# Each file's first line and the rest of its text, written three times: plain, with a no-break
# space and with an A-ring in the first line.
def variants(first):
    return (("plain", first), ("nbsp", first.replace(" ", "\u00a0", 1)), ("aring", first.rstrip("\n") + " \u00c5\n"))

def three(name, first, rest_writer):
    for tag, line in variants(first):
        with open("%s/%s-%s" % (work, tag, name), "w", encoding="utf-8") as f:
            f.write(line)
            rest_writer(f)

with open(work + "/small.xyz", "w") as f:
    f.write("3\nwater\nO 0.0 0.0 0.0\nH 0.757 0.586 0.0\nH -0.757 0.586 0.0\n")

for tag, line in variants("Si4O4 density\n"):
    big_vasp_files.write_chgcar("%s/%s-CHGCAR" % (work, tag), line)
for tag, line in variants(big_vasp_files.OUTCAR_FIRST_LINE):
    big_vasp_files.write_outcar("%s/%s-OUTCAR" % (work, tag), line)

c = 200
cube_values = [" %12.5E" % rng.uniform(0.0, 2.0) for _ in range(4096)]
def cube_rest(f):
    f.write("generated for a bench\n    2    0.000000    0.000000    0.000000\n"
            "  %d    0.100000    0.000000    0.000000\n  %d    0.000000    0.100000    0.000000\n"
            "  %d    0.000000    0.000000    0.100000\n"
            "    8    8.000000    4.000000    4.000000    4.000000\n"
            "    1    1.000000    5.000000    4.000000    4.000000\n" % (c, c, c))
    def lines():
        for ix in range(c):
            for iy in range(c):
                yield from grid_lines(c, 6, cube_values)
    write_chunks(f, lines())
three("grid.cube", "Water density\n", cube_rest)

nt = 10000
base = [(rng.uniform(0, 48), rng.uniform(0, 48), rng.uniform(0, 48)) for _ in range(nt)]
def frame(k):
    d = 0.01 * k
    return "".join("%-2s %15.8f %15.8f %15.8f\n" % (symbols[i % 5], x + d, y - d, z + 0.5 * d)
                   for i, (x, y, z) in enumerate(base))
head = "Lattice=\"48.0 0.0 0.0 0.0 48.0 0.0 0.0 0.0 48.0\" Properties=species:S:1:pos:R:3 step=%d pbc=\"T T T\"\n"
frames = [frame(k) for k in range(1000)]
# The count line holds no character: the variants put theirs in the first comment line.
for tag, first in (("plain", head % 0), ("nbsp", (head % 0).replace(" ", "\u00a0", 1)),
                   ("aring", (head % 0).rstrip("\n") + " \u00c5\n")):
    with open("%s/%s-traj.xyz" % (work, tag), "w", encoding="utf-8") as f:
        f.write("%d\n" % nt + first + frames[0])
        for k in range(1, 1000):
            f.write("%d\n" % nt + head % k + frames[k])

# The 200,000-atom XYZ of bench/open_files.sh.
rng2 = random.Random(11)
nb = 200000
with open(work + "/big.xyz", "w") as f:
    f.write("%d\nbig box\n" % nb)
    write_chunks(f, ("%-2s %21.12f %21.12f %21.12f\n" % (symbols[i % 5], rng2.uniform(0, 130), rng2.uniform(0, 130), rng2.uniform(0, 130))
                     for i in range(nb)))

# A silicon crystal of 200,000 atoms (25,000 cells of 8), its places with 17 significant digits.
a = 5.431
basis = [(0, 0, 0), (0, .5, .5), (.5, 0, .5), (.5, .5, 0), (.25, .25, .25), (.25, .75, .75), (.75, .25, .75), (.75, .75, .25)]
def crystal_lines():
    for i in range(50):
        for j in range(50):
            for k in range(10):
                for (u, v, w) in basis:
                    x, y, z = (i + u) * a * 1.0000000000000002, (j + v) * a * 0.9999999999999998, (k + w) * a + 1e-13 * (i + j)
                    yield "Si %.16e %.16e %.16e\n" % (x, y, z)
with open(work + "/si17.xyz", "w") as f:
    f.write("%d\nsilicon, 17 significant digits\n" % (50 * 50 * 10 * 8))
    write_chunks(f, crystal_lines())
PY
printf 'quit\n' > "$work/quit"

source bench/measure.sh

echo "Load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
declare -A kt kc km at ac am
files=(small.xyz)
for name in CHGCAR OUTCAR grid.cube traj.xyz; do files+=("plain-$name" "nbsp-$name" "aring-$name"); done
files+=(big.xyz si17.xyz)
for f in "${files[@]}"; do
    cat "$work/$f" > /dev/null  # from the page cache, for every run alike
    : > "$work/k.txt"; : > "$work/a.txt"
    for ((r = 0; r < runs; ++r)); do
        run_korvix "$korvix" "$work/$f" >> "$work/k.txt"
        if ((has_ase)); then
            case "$f" in
            small.xyz) run_ase none >> "$work/a.txt" ;;
            big.xyz | si17.xyz) run_ase "$work/$f" >> "$work/a.txt" ;;
            esac
        fi
    done
    read -r kt[$f] kc[$f] km[$f] < <(best < "$work/k.txt")
    [ -s "$work/a.txt" ] && read -r at[$f] ac[$f] am[$f] < <(best < "$work/a.txt")
done
echo "Load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
echo "$korvix"
echo "Start-up (3-atom XYZ) ${kt[small.xyz]} s, $((km[small.xyz] / 1024)) MB; best of $runs runs"
echo
echo "One character in the first line, beyond start-up (wall s, processor s, MB; share of the plain file's):"
printf '%-10s %5s  %-22s %-36s %-36s\n' file MB plain "no-break space" "A-ring"
for name in CHGCAR OUTCAR grid.cube traj.xyz; do
    line=$(printf '%-10s %5d ' "$name" $(( $(stat -c %s "$work/plain-$name") / 1000000 )))
    for tag in plain nbsp aring; do
        f="$tag-$name"
        line+=$(awk -v t="${kt[$f]}" -v t0="${kt[small.xyz]}" -v c="${kc[$f]}" -v c0="${kc[small.xyz]}" -v m="${km[$f]}" \
            -v m0="${km[small.xyz]}" -v pt="${kt[plain-$name]}" -v pc="${kc[plain-$name]}" -v pm="${km[plain-$name]}" -v tag="$tag" 'BEGIN {
            w = t - t0; cpu = c - c0; mem = (m - m0) / 1024
            if (tag == "plain") { printf " %6.2f %6.2f %6.0f   ", w, cpu, mem; exit }
            pw = pt - t0; pcpu = pc - c0; pmem = (pm - m0) / 1024
            # On a busy machine the plain file can measure at or below start-up: no share then.
            if (pw <= 0 || pcpu <= 0 || pmem <= 0) { printf " %6.2f %6.2f %6.0f (  -    -    - )", w, cpu, mem; exit }
            printf " %6.2f %6.2f %6.0f (%4.2f %4.2f %4.2f)", w, cpu, mem, w / pw, cpu / pcpu, mem / pmem }')
    done
    echo "$line"
done
if ((has_ase)); then
    echo
    echo "200,000 atoms beside ASE, beyond start-up (ASE: beyond its import, ${at[small.xyz]} s, $((am[small.xyz] / 1024)) MB):"
    printf '%-9s %4s  %15s %8s  %15s %8s  %7s %7s %8s\n' file MB korvix_s korvix_MB ase_s ase_MB clock_x cpu_x memory_x
    for f in big.xyz si17.xyz; do
        awk -v f="$f" -v size=$(( $(stat -c %s "$work/$f") / 1000000 )) -v kt="${kt[$f]}" -v kt0="${kt[small.xyz]}" \
            -v kc="${kc[$f]}" -v kc0="${kc[small.xyz]}" -v km="${km[$f]}" -v km0="${km[small.xyz]}" -v at="${at[$f]}" \
            -v at0="${at[small.xyz]}" -v ac="${ac[$f]}" -v ac0="${ac[small.xyz]}" -v am="${am[$f]}" -v am0="${am[small.xyz]}" 'BEGIN {
            ks = kt - kt0; kcs = kc - kc0; as = at - at0; acs = ac - ac0; kmem = (km - km0) / 1024; amem = (am - am0) / 1024
            printf "%-9s %4d  %6.2f (%5.2f) %8.0f  %6.2f (%5.2f) %8.0f  %7.1f %7.1f %8.2f\n", f, size, ks, kcs, kmem, as, acs, amem,
                as / ks, acs / kcs, kmem / amem }'
    done
fi
