Korvix Fragmentfile 1.
Frag 1: ethyl group
C1
C2 C1 1.54

H1 C2 1.09 C1 109.47
END
Frag 2: hydroxyl
O1
H1 O1 0,96
END
