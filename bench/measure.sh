# Shared by the bench scripts that open files with the whole program and read them with ASE:
# sourced after `work` (a scratch folder holding home/ and a script `quit`) and `python` are set.

# "wall cpu max_rss_kB" from the report of /usr/bin/time -v in $work/time.log.
figures() {
    awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i]; w = s }
        /User time/ { u = $2 } /System time/ { y = $2 } /Maximum resident set size/ { r = $2 }
        END { print w, u + y, r }' "$work/time.log"
}
best() {  # the lowest wall time, processor time and peak of the runs
    awk 'NR == 1 || $1 < w { w = $1 } NR == 1 || $2 < c { c = $2 } NR == 1 || $3 < m { m = $3 } END { print w, c, m }'
}
# run_korvix KORVIX FILE: "wall cpu max_rss_kB" of the program opening FILE to its first picture.
run_korvix() {
    HOME="$work/home" xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/time -v "$1" -s "$work/quit" "$2" \
        > /dev/null 2> "$work/time.log" || true
    figures
}
# run_ase FILE: the same for ASE reading every frame of FILE; `none` measures the bare import.
run_ase() {
    local code="import ase.io"
    [ "$1" = none ] || code="import ase.io; ase.io.read('$1', index=':')"
    /usr/bin/time -v "$python" -c "$code" > /dev/null 2> "$work/time.log" || true
    figures
}
