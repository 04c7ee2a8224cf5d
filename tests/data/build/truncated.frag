Korvix Fragmentfile 1.
Frag 1: cut
C1
H1 C1 1.0