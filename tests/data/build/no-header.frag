Fragments for the builder
Frag 1: methyl
C1
H1 C1 1.09
END
