# Reads "size<TAB>path below root" lines of one root and writes the shell commands that link its
# files into the ledger's folder, one ln a folder (a fork a file is minutes on a loaded machine).
# Lists the files linked, those above the size bound, and the compressed ones to unpack.
# Variables: name (the ledger's name of the root), root, files (the ledger's folder), max (bytes),
# listed, left, gz (the three lists, appended to).
function q(s) { gsub(/'/, "'\\''", s); return "'" s "'" }
{ tab = index($0, "\t"); rel = substr($0, tab + 1); size[rel] = substr($0, 1, tab - 1) + 0; order[++n] = rel }
END {
  for (k = 1; k <= n; ++k) {
    rel = order[k]
    if (rel ~ /\.gz$/) {
      plain = substr(rel, 1, length(rel) - 3)
      if (!(plain in size)) print name "/" plain "\t" root "/" rel >> gz
      continue
    }
    if (size[rel] > max) { print name "/" rel >> left; continue }
    dir = rel
    if (!sub(/\/[^\/]*$/, "", dir)) dir = ""
    target = files "/" name (dir == "" ? "" : "/" dir)
    links[target] = links[target] " " q(root "/" rel)
    print name "/" rel "\t" files "/" name "/" rel >> listed
  }
  for (t in links) print "mkdir -p " q(t) " && ln -s -t " q(t) links[t]
}
