#!/usr/bin/env bash
# The real-file ledger: the files it reads, the check of each part against the committed lines,
# and their rewriting.
#
#   ledger.sh mirror WORK                      the files to read, under WORK/files (links, and the
#                                              compressed files unpacked), listed in WORK/files.list
#   ledger.sh check-files WORK PROGRAM I N     shard I of N of the opened and pages parts
#   ledger.sh check-written WORK PROGRAM I N   shard I of N of the written part (and its count
#                                              rule: every text holds the atoms the program shows)
#   ledger.sh check-counts WORK PROGRAM I N    shard I of N of the counts part: every real CIF
#                                              through every writer, each text holding the atoms
#                                              the program shows (the breaks still to be mended
#                                              are listed in tests/ledger/counts.txt)
#   ledger.sh check-variants WORK PROGRAM I N  shard I of N of the variants part (the files that
#                                              open, each damaged in four ways)
#   ledger.sh rewrite WORK PROGRAM             all parts again, into tests/ledger (the files a
#                                              person reviews in the commit that changes them)
#
# Every file of Debian's pymatgen-test-files (its test_files tree), xcrysden-data (its examples)
# and libavogadro-data (crystals and molecules), and of tests/data, up to LEDGER_MAX_BYTES; the
# CRYSTAL decks of xcrysden-data also under the name INPUT.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/../.." && pwd)"
# Files above this size are left out, so that the whole ledger runs in a few minutes on two cores
# in the sanitised build; the README names the bound and how many files it leaves out.
LEDGER_MAX_BYTES=${LEDGER_MAX_BYTES:-2000000}

roots() {
  printf '%s\t%s\n' \
    pymatgen /usr/share/doc/pymatgen-test-files/examples/test_files \
    xcrysden /usr/share/doc/xcrysden/examples \
    avogadro/crystals /usr/share/avogadro2/crystals \
    avogadro/molecules /usr/share/avogadro2/molecules \
    tests/data "$source_dir/tests/data"
}

mirror() {
  local work=$1
  local missing=0
  while IFS=$'\t' read -r name root; do
    if [ ! -d "$root" ]; then
      echo "ledger: $root is not there; scripts/install-deps.sh installs the packages of the ledger" >&2
      missing=1
    fi
  done < <(roots)
  [ "$missing" = 0 ] || exit 1
  rm -rf "$work/files" "$work/files.list" "$work/left-out.list" "$work/listed" "$work/gz.list"
  mkdir -p "$work/files"
  : > "$work/left-out.list"
  # One find a root and one ln a folder; the compressed files unpacked one by one under their
  # name without .gz, beside the other files of their folder (a KPOINTS next to its vasprun.xml),
  # as a person unpacks them before opening them.
  : > "$work/listed"
  : > "$work/gz.list"
  while IFS=$'\t' read -r name root; do
    (cd "$root" && find . -type f -printf '%s\t%P\n') | LC_ALL=C awk -f "$here/mirror.awk" -v name="$name" \
      -v root="$root" -v files="$work/files" -v max="$LEDGER_MAX_BYTES" -v listed="$work/listed" \
      -v left="$work/left-out.list" -v gz="$work/gz.list"
  done < <(roots) | bash
  while IFS=$'\t' read -r logical src; do
    mkdir -p "$work/files/${logical%/*}"
    (gzip -dc -- "$src" 2>/dev/null || true) | head -c $((LEDGER_MAX_BYTES + 1)) > "$work/files/$logical"
    if [ "$(stat -c %s -- "$work/files/$logical")" -gt "$LEDGER_MAX_BYTES" ]; then
      rm -f -- "$work/files/$logical"
      echo "$logical" >> "$work/left-out.list"
    else
      printf '%s\t%s\n' "$logical" "$work/files/$logical" >> "$work/listed"
    fi
  done < "$work/gz.list"
  # The CRYSTAL decks of xcrysden-data once more under the name users give them, INPUT (a folder
  # a deck, named after it), so that the reader is found by that name too.
  local decks=/usr/share/doc/xcrysden/examples
  while IFS= read -r rel; do
    local logical="xcrysden/as-INPUT/$rel/INPUT"
    mkdir -p "$work/files/${logical%/*}"
    ln -s -- "$decks/$rel" "$work/files/$logical"
    printf '%s\t%s\n' "$logical" "$work/files/$logical" >> "$work/listed"
  done < <(cd "$decks" && find . -type f \( -name '*.r1' -o -name '*.d12' \) -size -"$((LEDGER_MAX_BYTES + 1))"c -printf '%P\n')
  LC_ALL=C sort -t $'\t' -k1,1 "$work/listed" > "$work/files.list"
  LC_ALL=C sort -o "$work/left-out.list" "$work/left-out.list"
  echo "ledger: $(wc -l < "$work/files.list") files to read, $(wc -l < "$work/left-out.list") left out above $LEDGER_MAX_BYTES bytes"
}

# The names of shard I of N: every name of the files read and of the committed lines, in order.
shard_names() {
  local i=$1 n=$2; shift 2
  { cut -f1 "$@" 2>/dev/null; } | LC_ALL=C sort -u | awk -v i="$i" -v n="$n" '(NR - 1) % n == i'
}

# Compares the produced lines of the names of a shard with the committed ones (KEYS fields make
# the key; a committed line's fields after KEYS + 1 are the other readers' column, not checked,
# unless WHOLE is 1: then every field after the key is).
# Prints each changed line old and new; fails when any differs.
compare() {
  local what=$1 keys=$2 names=$3 committed=$4 produced=$5 whole=${6:-0}
  LC_ALL=C awk -F'\t' -v keys="$keys" -v what="$what" -v whole="$whole" '
    function key(   k, j) { k = $1; for (j = 2; j <= keys; ++j) k = k "\t" $j; return k }
    function value(   v, j) { v = $(keys + 1); if (whole) for (j = keys + 2; j <= NF; ++j) v = v "\t" $j; return v }
    FILENAME == ARGV[1] { want[$1] = 1; next }
    FILENAME == ARGV[2] { if ($1 in want) { old[key()] = value(); seen[key()] = 1 } next }
    { if ($1 in want) { got[key()] = value(); seen[key()] = 1 } }
    END {
      bad = 0
      for (k in seen) {
        o = (k in old) ? old[k] : "(no line)"; g = (k in got) ? got[k] : "(no line)"
        if (o != g) { printf "%s line changed: %s\n  old: %s\n  new: %s\n", what, k, o, g; ++bad }
      }
      if (bad) { printf "%d %s lines changed (scripts/rewrite-ledger.sh rewrites the ledger once each change is a mend)\n", bad, what; exit 1 }
    }' "$names" "$committed" "$produced"
}

check_files() {
  local work=$1 program=$2 i=$3 n=$4
  local dir="$work/shard-files-$i"
  rm -rf "$dir" && mkdir -p "$dir"
  shard_names "$i" "$n" "$work/files.list" "$here/opened.txt" "$here/pages.txt" > "$dir/names"
  LC_ALL=C awk -F'\t' 'FILENAME == ARGV[1] { want[$1] = 1; next } $1 in want' "$dir/names" "$work/files.list" > "$dir/list"
  "$program" files "$dir/list" "$dir/opened" "$dir/pages"
  local rc=0
  compare opened 1 "$dir/names" "$here/opened.txt" "$dir/opened" || rc=1
  compare pages 1 "$dir/names" "$here/pages.txt" "$dir/pages" || rc=1
  [ "$rc" = 0 ] && echo "ledger: $(wc -l < "$dir/list") files open and page as the ledger says"
  return $rc
}

# The variants part: six damaged copies of every file of the shard that opens by the committed
# opened part. A variant that breaks its rule fails the test unless the committed line says the
# same (the breaks still to be mended are listed there, under "BREAKS").
check_variants() {
  local work=$1 program=$2 i=$3 n=$4
  local dir="$work/shard-variants-$i"
  rm -rf "$dir" && mkdir -p "$dir/scratch"
  shard_names "$i" "$n" "$work/files.list" "$here/variants.txt" > "$dir/names"
  LC_ALL=C awk -F'\t' 'FILENAME == ARGV[1] { want[$1] = 1; next } $1 in want' "$dir/names" "$work/files.list" > "$dir/list"
  "$program" variants "$dir/list" "$here/opened.txt" "$here/pages.txt" "$dir/scratch" "$dir/variants"
  rm -rf "$dir/scratch"
  compare variants 2 "$dir/names" "$here/variants.txt" "$dir/variants" 1 || return 1
  echo "ledger: $(wc -l < "$dir/variants") variants of $(cut -f1 "$dir/variants" | LC_ALL=C sort -u | wc -l) files give what the ledger says;" \
    "$(grep -c $'\tBREAKS' "$dir/variants" || true) of them still break their rule, as listed"
}

# The written part's inputs: the names of tests/ledger/written-inputs.txt, found among the files read.
written_list() {
  local work=$1
  LC_ALL=C awk -F'\t' 'FILENAME == ARGV[1] { if ($0 !~ /^#/ && NF) want[$1] = 1; next } $1 in want' \
    "$here/written-inputs.txt" "$work/files.list"
}

check_written() {
  local work=$1 program=$2 i=$3 n=$4
  local dir="$work/shard-written-$i"
  rm -rf "$dir" && mkdir -p "$dir"
  grep -v '^#' "$here/written-inputs.txt" | cut -f1 | awk NF | LC_ALL=C sort -u |
    awk -v i="$i" -v n="$n" '(NR - 1) % n == i' > "$dir/names"
  written_list "$work" | LC_ALL=C awk -F'\t' 'FILENAME == ARGV[1] { want[$1] = 1; next } $1 in want' "$dir/names" - > "$dir/list"
  "$program" written "$dir/list" "$dir/written"
  local rc=0
  compare written 2 "$dir/names" "$here/written.txt" "$dir/written" || rc=1
  # A text that holds another number of atoms than the program shows, without its line naming
  # why, fails whatever the committed line says.
  if grep -F 'BREAKS the count rule' "$dir/written"; then
    echo "ledger: $(grep -cF 'BREAKS the count rule' "$dir/written") written texts hold another number of atoms than the program shows"
    rc=1
  fi
  [ "$rc" = 0 ] || return 1
  echo "ledger: $(wc -l < "$dir/list") structures write as the ledger says, each text with the atoms the program shows"
}

# The counts part's inputs: every CIF of the packages (not tests/data), by its name without case.
counts_list() {
  local work=$1
  LC_ALL=C awk -F'\t' 'tolower($1) ~ /\.cif$/ && $1 !~ /^tests\/data\//' "$work/files.list"
}

# Only the texts that break the count rule are printed; a break not listed in counts.txt, and a
# listed one that no longer breaks, fail the shard.
check_counts() {
  local work=$1 program=$2 i=$3 n=$4
  local dir="$work/shard-counts-$i"
  rm -rf "$dir" && mkdir -p "$dir"
  counts_list "$work" > "$dir/all"
  shard_names "$i" "$n" "$dir/all" "$here/counts.txt" > "$dir/names"
  LC_ALL=C awk -F'\t' 'FILENAME == ARGV[1] { want[$1] = 1; next } $1 in want' "$dir/names" "$dir/all" > "$dir/list"
  "$program" counts "$dir/list" "$dir/counts"
  cat "$dir/counts"
  compare counts 2 "$dir/names" "$here/counts.txt" "$dir/counts" 1 || return 1
  echo "ledger: $(wc -l < "$dir/list") CIFs through every writer, each text with the atoms the program shows;" \
    "$(wc -l < "$dir/counts") texts still break the rule, as counts.txt lists"
}

rewrite() {
  local work=$1 program=$2
  local jobs=${KORVIX_JOBS:-$(nproc 2>/dev/null || echo 2)}
  local dir="$work/rewrite"
  rm -rf "$dir" && mkdir -p "$dir/dumps"
  # Spread over the cores: file k to process k mod jobs.
  for ((i = 0; i < jobs; ++i)); do
    awk -v i="$i" -v n="$jobs" '(NR - 1) % n == i' "$work/files.list" > "$dir/list-$i"
    "$program" files "$dir/list-$i" "$dir/opened-$i" "$dir/pages-$i" "$dir/dumps" &
  done
  written_list "$work" > "$dir/inputs"
  for ((i = 0; i < 2; ++i)); do
    awk -v i="$i" '(NR - 1) % 2 == i' "$dir/inputs" > "$dir/wlist-$i"
    "$program" written "$dir/wlist-$i" "$dir/written-$i" &
  done
  wait
  LC_ALL=C sort -t $'\t' -k1,1 "$dir"/opened-* > "$dir/opened"
  # The variants, against the opened lines just made.
  for ((i = 0; i < jobs; ++i)); do
    mkdir -p "$dir/scratch-$i"
    "$program" variants "$dir/list-$i" "$dir/opened" "$dir/pages-$i" "$dir/scratch-$i" "$dir/variants-$i" &
  done
  wait
  rm -rf "$dir"/scratch-*
  LC_ALL=C sort -t $'\t' -k1,2 "$dir"/variants-* > "$here/variants.txt"
  LC_ALL=C sort -t $'\t' -k1,1 "$dir"/pages-* > "$here/pages.txt"
  LC_ALL=C sort -t $'\t' -k1,2 "$dir"/written-* > "$here/written.txt"
  # The counts part: only the texts that still break its rule.
  counts_list "$work" > "$dir/clist"
  for ((i = 0; i < jobs; ++i)); do
    awk -v i="$i" -v n="$jobs" '(NR - 1) % n == i' "$dir/clist" > "$dir/clist-$i"
    "$program" counts "$dir/clist-$i" "$dir/counts-$i" &
  done
  wait
  LC_ALL=C sort -t $'\t' -k1,2 "$dir"/counts-* > "$here/counts.txt"
  # The column of what ASE and pymatgen read from the same files (not checked by the test).
  if /usr/bin/python3 -c 'import ase, pymatgen' 2>/dev/null; then
    /usr/bin/python3 "$here/others.py" "$work/files.list" "$dir/dumps" "$dir/opened" > "$here/opened.txt"
  else
    echo "ledger: python3-ase and python3-pymatgen are not installed: the other readers' column is left empty" >&2
    cp "$dir/opened" "$here/opened.txt"
  fi
  echo "ledger: $(wc -l < "$here/opened.txt") opened, $(wc -l < "$here/pages.txt") pages, $(wc -l < "$here/written.txt") written," \
    "$(wc -l < "$here/variants.txt") variants lines ($(grep -c $'\tBREAKS' "$here/variants.txt" || true) break their rule) in $here"
}

cmd=${1:-}
case "$cmd" in
  mirror) mirror "$2" ;;
  check-files) check_files "$2" "$3" "$4" "$5" ;;
  check-written) check_written "$2" "$3" "$4" "$5" ;;
  check-variants) check_variants "$2" "$3" "$4" "$5" ;;
  check-counts) check_counts "$2" "$3" "$4" "$5" ;;
  rewrite) mirror "$2" && rewrite "$2" "$3" ;;
  *) echo "usage: ledger.sh mirror WORK | check-files WORK PROGRAM I N | check-written WORK PROGRAM I N | check-variants WORK PROGRAM I N | check-counts WORK PROGRAM I N | rewrite WORK PROGRAM" >&2; exit 2 ;;
esac
