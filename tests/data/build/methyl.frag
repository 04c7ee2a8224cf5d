Korvix Fragmentfile 1.
Frag 1: methyl
C1
H1 C1 1.09
H2 C1 1.09 H1 109.47
H3 C1 1.09 H1 109.47 H2 120.0
END
