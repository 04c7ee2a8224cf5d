Korvix Fragmentfile 1.
Frag 1: amino
N1
H1 N1 1.01
H2 Q7 1.01 H1 107
END
