!Put Keywords Here, check Charge and Multiplicity.
#

 ethanol

0  1
C
C  1  r2
O  2  r3  1  a3
H  3  r4  2  a4  1  d4
H  2  r5  1  a5  3  d5
H  2  r6  1  a6  3  d6
H  1  r7  2  a7  3  d7
H  1  r8  2  a8  3  d8
H  1  r9  2  a9  3  d9
Variables:
r2= 1.5119
r3= 1.4268
a3= 107.11
r4= 0.9713
a4= 107.68
d4= 180.00
r5= 1.0993
a5= 110.14
d5= 120.75
r6= 1.0993
a6= 110.14
d6= 239.25
r7= 1.0933
a7= 110.68
d7= 180.00
r8= 1.0918
a8= 110.02
d8= 300.28
r9= 1.0918
a9= 110.02
d9=  59.72

