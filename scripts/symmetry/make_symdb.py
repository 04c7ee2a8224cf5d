#!/usr/bin/python3
"""Writes src/symmetry/SymetryData.cpp: the space-group table `symdb` and the symbol table `spacedb`.

symdb: the Hermann-Mauguin and Schoenflies symbols of the 230 space groups come from python3-spglib
(standard settings), with the pre-e-glide spellings of groups 39, 41, 64, 67 and 68; the other
columns follow from the group number by the crystal-system rules below, and the reciprocal-lattice
group is derived from the symbol.

spacedb: every spelling the program recognises, in the order in which the symbol search tries them
(the first match wins, so the order and the duplicates are part of the data).

Run from the repository root:  /usr/bin/python3 scripts/symmetry/make_symdb.py
"""
import re
import spglib

SPACEDB = """
1 P1, 2 P-1, 2 C-1, 3 P2 [1 0 0], 3 P121 [1 0 1], 3 P112 [2 0 2], 4 P2_1 [1 0 0], 4 P12_11 [1 0 1],
4 P1211 [1 0 1], 4 P112_1 [2 0 2], 4 P1121 [2 0 2], 4 P21 [1 0 0], 5 C2 [1 0 0], 5 C121 [1 1 1], 5
A121 [1 2 11], 5 I121 [1 3 21], 5 I2 [2 0 21], 5 A112 [2 1 2], 5 B112 [2 2 12], 5 I112 [2 3 22], 6
Pm [0 0 0], 6 P1m1 [1 0 1], 6 P11m [2 0 2], 7 Pc [1 1 0], 7 P1c1 [1 1 1], 7 P1n1 [1 2 11], 7 P1a1 [1
3 21], 7 P11a [2 1 2], 7 P11n [2 2 12], 7 P11b [2 3 22], 8 Cm [0 0 0], 8 C1m1 [1 1 1], 8 A1m1 [1 2
11], 8 I1m1 [1 3 21], 8 A11m [2 1 2], 8 B11m [2 2 12], 8 I11m [2 3 22], 9 Cc [0 0 0], 9 C1c1 [1 1
1], 9 A1n1 [1 2 11], 9 I1a1 [1 3 21], 9 A11a [2 1 2], 9 B11n [2 2 12], 9 I11b [2 3 22], 10 P2/m [1 0
0], 10 P12/m1 [1 0 0 anc], 10 P112/m [2 0 0 abo], 10 P2/m11 [1 0 0 mbc], 10 P12/m1 [2 0 1], 10
P112/m [2 0 2], 11 P2_1/m [1 0 0], 11 P21/m [1 0 0], 11 P121/m1 [1 0 0 anc], 11 P1121/m [1 0 0 abo],
11 P21/m11 [1 0 0 mbc], 11 P12_1/m1 [1 0 0 anc], 11 P112_1/m [2 0 0 abo], 11 P2_1/m11 [2 0 0 mbc],
11 P12_1/m1 [2 0 1], 11 P121/m1 [2 0 1], 11 P112_1/m [2 0 2], 11 P1121/m [2 0 2], 12 C2/m [0 0 0],
12 C12/m1 [1 1 1], 12 A12/m1 [1 2 11], 12 I12/m1 [1 3 21], 12 A112/m [2 1 2], 12 B112/m [2 2 12], 12
I112/m [2 3 22], 13 P2/c [1 0 0], 13 P12/c1 [1 1 1], 13 P12/n1 [1 2 11], 13 P12/a1 [1 3 21], 13
P112/a [2 1 2], 13 P112/n [2 2 12], 13 P112/b [2 3 22], 14 P2_1/c [0 0 0], 14 P21/c [0 0 0], 14
P12_1/c1 [1 1 1], 14 P121/c1 [1 1 1], 14 P12_1/n1 [1 2 11], 14 P121/n1 [1 2 11], 14 P12_1/a1 [1 3
21], 14 P121/a1 [1 3 21], 14 P112_1/a [2 1 2], 14 P1121/a [2 1 2], 14 P112_1/n [2 2 12], 14 P1121/n
[2 2 12], 14 P112_1/b [2 3 22], 14 P1121/b [2 3 22], 15 C2/c [1 0 0], 15 C12/c1 [1 1 1], 15 A12/n1
[1 2 11], 15 I12/a1 [1 3 21], 15 A112/a [2 1 2], 15 B112/n [2 2 12], 15 I112/b [2 3 22], 16 P222, 17
P2221, 17 P2122 [cab], 17 P2212 [bca], 17 P222_1, 17 P2_122 [cab], 17 P22_12 [bca], 18 P21212, 18
P22121 [cab], 18 P21221 [bca], 18 P2_12_12, 18 P22_12_1 [cab], 18 P2_122_1 [bca], 19 P2_12_12_1, 19
P212121, 20 C2221, 20 A2122 [cab], 20 B2212 [bca], 20 C222_1, 20 A2_122 [cab], 20 B22_12 [bca], 21
C222, 21 A222 [cab], 21 B222 [bca], 22 F222, 23 I222, 24 I2_12_12_1, 24 I212121, 25 Pmm2, 25 P2mm
[cab], 25 Pm2m [bca], 26 Pmc2_1, 26 Pmc21, 26 Pcm21 [bao], 26 P21ma [cab], 26 P21am [oba], 26 Pb21m
[bca], 26 Pm21b [aob], 26 Pcm2_1 [bao], 26 P2_1ma [cab], 26 P2_1am [oba], 26 Pb2_1m [bca], 26 Pm2_1b
[aob], 27 Pcc2, 27 P2aa [cab], 27 Pb2b [bca], 28 Pma2, 28 Pbm2 [bao], 28 P2mb [cab], 28 P2cm [oba],
28 Pc2m [bca], 28 Pm2a [aob], 29 Pca2_1, 29 Pca21, 29 Pbc21 [bao], 29 P21ab [cab], 29 P21ca [oba],
29 Pc21b [bca], 29 Pb21a [aob], 29 Pbc2_1 [bao], 29 P2_1ab [cab], 29 P2_1ca [oba], 29 Pc2_1b [bca],
29 Pb2_1a [aob], 30 Pnc2, 30 Pcn2 [bao], 30 P2na [cab], 30 P2an [oba], 30 Pb2n [bca], 30 Pn2b [aob],
31 Pmn2_1, 31 Pmn21, 31 Pnm21 [bao], 31 P21mn [cab], 31 P21nm [oba], 31 Pn21m [bca], 31 Pm21n [aob],
31 Pnm2_1 [bao], 31 P2_1mn [cab], 31 P2_1nm [oba], 31 Pn2_1m [bca], 31 Pm2_1n [aob], 32 Pba2, 32
P2cb [cab], 32 Pc2a [bca], 33 Pna2_1, 33 Pna21, 33 Pbn21 [bao], 33 P21nb [cab], 33 P21cn [oba], 33
Pc21n [bca], 33 Pn21a [aob], 33 Pbn2_1 [bao], 33 P2_1nb [cab], 33 P2_1cn [oba], 33 Pc2_1n [bca], 33
Pn2_1a [aob], 34 Pnn2, 34 P2nn [cab], 34 Pn2n [bca], 35 Cmm2, 35 A2mm [cab], 35 Bm2m [bca], 36
Cmc2_1, 36 Cmc21, 36 Ccm21 [bao], 36 A21ma [cab], 36 A21am [oba], 36 Bb21m [bca], 36 Bm21b [aob], 36
Ccm2_1 [bao], 36 A2_1ma [cab], 36 A2_1am [oba], 36 Bb2_1m [bca], 36 Bm2_1b [aob], 37 Ccc2, 37 A2aa
[cab], 37 Bb2b [bca], 38 Amm2, 38 Bmm2 [bao], 38 B2mm [cab], 38 C2mm [oba], 38 Cm2m [bca], 38 Am2m
[aob], 39 Abm2, 39 Bma2 [bao], 39 B2cm [cab], 39 C2mb [oba], 39 Cm2a [bca], 39 Ac2m [aob], 39 Aem2,
40 Ama2, 40 Bbm2 [bao], 40 B2mb [cab], 40 C2cm [oba], 40 Cc2m [bca], 40 Am2a [aob], 41 Aba2, 41 Bba2
[bao], 41 B2cb [cab], 41 C2cb [oba], 41 Cc2a [bca], 41 Ac2a [aob], 41 Aea2, 42 Fmm2, 42 F2mm [cab],
42 Fm2m [bca], 43 Fdd2, 43 F2dd [cab], 43 Fd2d [bca], 44 Imm2, 44 I2mm [cab], 44 Im2m [bca], 45
Iba2, 45 I2cb [cab], 45 Ic2a [bca], 46 Ima2, 46 Ibm2 [bao], 46 I2mb [cab], 46 I2cm [oba], 46 Ic2m
[bca], 46 Im2a [aob], 47 Pmmm, 48 Pnnn, 48 P2/n2/n2/n, 49 Pccm, 49 Pmaa [cab], 49 Pbmb [bca], 50
Pban, 50 Pncb [cab], 50 Pcna [bca], 50 P2/b2/a2/n, 51 Pmma, 51 Pmmb [bao], 51 Pbmm [cab], 51 Pcmm
[oba], 51 Pmcm [bca], 51 Pmam [aob], 52 Pnna, 52 Pnnb [bao], 52 Pbnn [cab], 52 Pcnn [oba], 52 Pncn
[bca], 52 Pnan [aob], 53 Pmna, 53 Pnmb [bao], 53 Pbmn [cab], 53 Pcnm [oba], 53 Pncm [bca], 53 Pman
[aob], 54 Pcca, 54 Pccb [bao], 54 Pbaa [cab], 54 Pcaa [oba], 54 Pbcb [bca], 54 Pbab [aob], 55 Pbam,
55 Pmcb [cab], 55 Pcma [bca], 56 Pccn, 56 Pnaa [cab], 56 Pbnb [bca], 57 Pbcm, 57 Pcam [bao], 57 Pmca
[cab], 57 Pmab [oba], 57 Pbma [bca], 57 Pcmb [aob], 58 Pnnm, 58 Pmnn [cab], 58 Pnmn [bca], 59 Pmmn,
59 Pnmm [cab], 59 Pmnm [bca], 59 P2_1/m2_1/m2/n, 59 P21/m21/m2/n, 60 Pbcn, 60 Pcan [bao], 60 Pnca
[cab], 60 Pnab [oba], 60 Pbna [bca], 60 Pcnb [aob], 61 Pbca, 61 Pcab [bao], 62 Pnma, 62 Pmnb [bao],
62 Pbnm [cab], 62 Pcmn [oba], 62 Pmcn [bca], 62 Pnam [aob], 63 Cmcm, 63 Ccmm [bao], 63 Amma [cab],
63 Amam [oba], 63 Bbmm [bca], 63 Bmmb [aob], 64 Cmca, 64 Ccmb [bao], 64 Abma [cab], 64 Acam [oba],
64 Bbcm [bca], 64 Bmab [aob], 64 Cmce, 65 Cmmm, 65 Ammm [cab], 65 Bmmm [bca], 66 Cccm, 66 Amaa
[cab], 66 Bbmb [bca], 67 Cmma, 67 Cmmb [bao], 67 Abmm [cab], 67 Acmm [oba], 67 Bmcm [bca], 67 Bmam
[aob], 67 Cmme, 68 Ccca, 68 Cccb [bao], 68 Abaa [cab], 68 Acaa [oba], 68 Bbcb [bca], 68 Bbab [aob],
68 C2/c2/c2/a, 68 Ccce, 69 Fmmm, 70 Fddd, 70 F2/d2/d2/d, 71 Immm, 72 Ibam, 72 Imcb [cab], 72 Icma
[bca], 73 Ibca, 73 Icab [bao], 74 Imma, 74 Immb [bao], 74 Ibmm [cab], 74 Icmm [oba], 74 Imcm [bca],
74 Imam [aob], 75 P4, 76 P4_1, 77 P4_2, 78 P4_3, 76 P41, 77 P42, 78 P43, 79 I4, 80 I4_1, 80 I41, 81
P-4, 82 I-4, 83 P4/m, 84 P4_2/m, 84 P42/m, 85 P4/n, 86 P4_2/n, 86 P42/n, 87 I4/m, 88 I4_1/a, 88
I41/a, 89 P422, 90 P42_12, 91 P4_122, 92 P4_12_12, 93 P4_222, 94 P4_22_12, 95 P4_322, 96 P4_32_12,
90 P4212, 91 P4122, 92 P41212, 93 P4222, 94 P42212, 95 P4322, 96 P43212, 97 I422, 98 I4_122, 98
I4122, 99 P4mm, 100 P4bm, 101 P4_2cm, 102 P4_2nm, 101 P42cm, 102 P4(2)nm, 101 P42cm, 102 P42nm, 103
P4cc, 104 P4nc, 105 P4_2mc, 106 P4_2bc, 105 P42mc, 106 P42bc, 107 I4mm, 108 I4cm, 109 I4_1md, 110
I4_1cd, 109 I41md, 110 I41cd, 111 P-42m, 112 P-42c, 113 P-42_1m, 114 P-42_1c, 113 P-421m, 114
P-421c, 115 P-4m2, 116 P-4c2, 117 P-4b2, 118 P-4n2, 119 I-4m2, 120 I-4c2, 121 I-42m, 122 I-42d, 123
P4/mmm, 124 P4/mcc, 125 P4/nbm, 126 P4/nnc, 127 P4/mbm, 128 P4/mnc, 129 P4/nmm, 130 P4/ncc, 131
P4_2/mmc, 131 P42/mmc, 132 P4_2/mcm, 132 P42/mcm, 133 P4_2/nbc, 133 P42/nbc, 134 P4_2/nnm, 134
P42/nnm, 135 P4_2/mbc, 135 P42/mbc, 136 P4_2/mnm, 136 P42/mnm, 137 P4_2/nmc, 137 P42/nmc, 138
P4_2/ncm, 138 P42/ncm, 139 I4/mmm, 140 I4/mcm, 141 I4_1/amd, 141 I41/amd, 142 I4_1/acd, 142 I41/acd,
143 P3, 144 P3_1, 144 P31, 145 P3_2, 145 P32, 146 R3, 147 P-3, 148 R-3, 149 P312, 150 P321, 151
P3_112, 151 P3112, 152 P3_121, 152 P3121, 153 P3_212, 153 P3212, 154 P3_221, 154 P3221, 155 R32, 156
P3m1, 157 P31m, 158 P3c1, 159 P31c, 160 R3m, 161 R3c, 162 P-31m, 163 P-31c, 164 P-3m1, 165 P-3c1,
166 R-3m, 167 R-3c, 168 P6, 169 P6_1, 170 P6_5, 171 P6_2, 172 P6_4, 173 P6_3, 169 P61, 170 P65, 171
P62, 172 P64, 173 P63, 174 P-6, 175 P6/m, 176 P6_3/m, 176 P63/m, 177 P622, 178 P6_122, 179 P6_522,
180 P6_222, 181 P6_422, 182 P6_322, 178 P6122, 179 P6522, 180 P6222, 181 P6422, 182 P6322, 183 P6mm,
184 P6cc, 185 P6_3cm, 186 P6_3mc, 185 P63cm, 186 P63mc, 187 P-6m2, 188 P-6c2, 189 P-62m, 190 P-62c,
191 P6/mmm, 192 P6/mcc, 193 P6_3/mcm, 194 P6_3/mmc, 193 P63/mcm, 194 P63/mmc, 195 P23, 196 F23, 197
I23, 198 P2_13, 199 I2_13, 198 P213, 199 I213, 200 Pm-3, 201 Pn-3, 202 Fm-3, 203 Fd-3, 204 Im-3, 205
Pa-3, 206 Ia-3, 207 P432, 208 P4_232, 208 P4232, 209 F432, 210 F4_132, 210 F4132, 211 I432, 212
P4_332, 213 P4_132, 214 I4_132, 212 P4332, 213 P4132, 214 I4132, 215 P-43m, 215 P43m, 216 F-43m, 216
F43m, 217 I-43m, 217 I43m, 218 P-43n, 218 P43n, 219 F-43c, 219 F43c, 220 I43d, 220 I-43d, 221 Pm-3m,
221 Pm3m, 222 Pn3n, 222 Pn-3n, 223 Pm-3n, 223 Pm3n, 224 Pn3m, 224 Pn-3m, 225 Fm-3m, 225 Fm3m, 226
Fm3c, 226 Fm-3c, 227 Fd-3m, 227 Fd3m, 228 Fd3c, 228 Fd-3c, 229 Im-3m, 229 Im3m, 230 Ia-3d, 230 Ia3d,
231 BCC, 232 FCC, 233 PCC.
"""

OLD_SPELLING = {39: "Abm2", 41: "Aba2", 64: "Cmca", 67: "Cmma", 68: "Ccca"}
MONO_THREE_CELLS = {5, 7, 8, 9, 12, 13, 14, 15}
TWO_ORIGINS = {48, 50, 59, 68, 70, 85, 86, 88, 125, 126, 129, 130, 133, 134, 137, 138, 141, 142,
               201, 203, 222, 224, 227, 228}
RHOMBOHEDRAL = {146, 148, 155, 160, 161, 166, 167}
# Shift of fractional positions from origin choice 1 to origin choice 2.  Group 50 gets the quarter
# along a and b of its second origin (either sign names an inversion centre of the group).
ORIGIN_SHIFT = {
    48: (0.25, 0.25, 0.25), 50: (0.25, 0.25, 0), 59: (0.25, 0.25, 0), 68: (0, 0.25, 0.25),
    70: (0.125, 0.125, 0.125), 85: (0.25, -0.25, 0), 86: (0.25, 0.25, 0.25), 88: (0, 0.25, 0.125),
    125: (0.25, 0.25, 0), 126: (0.25, 0.25, 0.25), 129: (-0.25, 0.25, 0), 130: (-0.25, 0.25, 0),
    133: (-0.25, 0.25, -0.25), 134: (-0.25, 0.25, -0.25), 137: (-0.25, 0.25, -0.25),
    138: (-0.25, 0.25, -0.25), 141: (0, 0.25, -0.125), 142: (0, 0.25, -0.125),
    201: (-0.25, -0.25, -0.25), 203: (-0.125, -0.125, -0.125), 222: (-0.25, -0.25, -0.25),
    224: (-0.25, -0.25, -0.25), 227: (-0.125, -0.125, -0.125), 228: (-0.375, -0.375, -0.375),
}


def standard_types():
    types = {}
    for hall in range(1, 531):
        t = spglib.get_spacegroup_type(hall)
        if t["number"] not in types:
            types[t["number"]] = t
    return types


def schoenflies(text, number):
    if number == 1:
        return "1"
    m = re.match(r"^([A-Z])([0-9a-z]*)\^([0-9]+)$", text)
    letter, sub, index = m.groups()
    return letter + index + ("_" + sub if sub else "")


def free_cell(n):
    if n == 0:
        return 0, 0
    if n <= 2:
        return 2, 3
    if n <= 15:
        return 2, 1
    if n <= 74:
        return 2, 0
    if n <= 194:
        return 1, 0
    return 0, 0


def default_angles(n):
    if n <= 2:
        return 0.0, 0.0
    if 143 <= n <= 194:
        return 90.0, 120.0
    return 90.0, 90.0


def directions(symbol):
    """Splits a short symbol after its lattice letter into symmetry directions."""
    return re.findall(r"-?\d(?:_\d)?(?:/[a-z])?|[a-z]", symbol[1:])


def reciprocal(n, symbols):
    """The symmorphic group of the point group on the reciprocal lattice."""
    sym = symbols[n]
    lattice = sym[0]
    body = re.sub(r"_\d", "", sym[1:])
    body = re.sub(r"[abcdegn]", "m", body)
    dirs = directions(lattice + body)
    if 75 <= n <= 142 and lattice == "I" or 143 <= n <= 194 and lattice == "P":
        # the conventional reciprocal axes are turned by 45 (tetragonal I) or 30 degrees (hexagonal P)
        if len(dirs) == 3:
            dirs[1], dirs[2] = dirs[2], dirs[1]
    elif lattice in "IF":
        lattice = "F" if lattice == "I" else "I"
    target = lattice + "".join(dirs)
    matches = [m for m in range(1, 231) if symbols[m] == target]
    assert len(matches) == 1, (n, sym, target)
    return matches[0]


def c_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def row(f):
    shift = ", ".join(repr(float(x)) for x in f["originShift"])
    return ("    {%d, %d, %d, %d, %d, %d, %d, %s, %s, %d, %d, %.1f, %.1f, {%s}, {%s, %s}, %s},"
            % (f["uniqueAxis"], f["cellChoice"], f["settingNumber"], f["axisCount"],
               f["originCount"], f["number"], f["reciprocal"], c_string(f["symbol"]),
               c_string(f["schoenflies"]), f["freeLengths"], f["freeAngles"], f["defAngle"],
               f["defGamma"], shift, c_string(f["axisName"][0]), c_string(f["axisName"][1]),
               c_string(f["settingCode"])))


def blank(**kw):
    f = dict(uniqueAxis=0, cellChoice=0, settingNumber=0, axisCount=0, originCount=1, number=0,
             reciprocal=0, symbol="", schoenflies="", freeLengths=0, freeAngles=0, defAngle=0.0,
             defGamma=0.0, originShift=(0, 0, 0), axisName=("", ""), settingCode="")
    f.update(kw)
    return f


def main():
    types = standard_types()
    symbols = {n: OLD_SPELLING.get(n, types[n]["international_short"]) for n in range(1, 231)}
    symdb = [blank(symbol="T", schoenflies="1")]
    for n in range(1, 231):
        lengths, angles = free_cell(n)
        angle, gamma = default_angles(n)
        axis_names = ("", "")
        axis_count = 0
        if 3 <= n <= 15:
            axis_count, axis_names = 2, ("b", "c")
        elif n in RHOMBOHEDRAL:
            axis_count, axis_names = 2, ("hexa" if n == 155 else "hexa.", "rhomb.")
        origins = 3 if n in MONO_THREE_CELLS else 2 if n in TWO_ORIGINS else 1
        symdb.append(blank(axisCount=axis_count, originCount=origins, number=n,
                           reciprocal=reciprocal(n, symbols), symbol=symbols[n],
                           schoenflies=schoenflies(types[n]["schoenflies"], n), freeLengths=lengths,
                           freeAngles=angles, defAngle=angle, defGamma=gamma,
                           originShift=ORIGIN_SHIFT.get(n, (0, 0, 0)), axisName=axis_names))
    for n, sym in ((231, "BCC"), (232, "FCC"), (233, "PCC")):
        symdb.append(blank(number=n, symbol=sym, defAngle=90.0, defGamma=90.0))
    assert len(symdb) == 234

    spacedb = []
    text = " ".join(SPACEDB.split())
    for item in re.split(r",\s(?=\d+ )", text.rstrip(".")):
        m = re.match(r"^(\d+) (\S+)(?: \[([^\]]*)\])?$", item.strip())
        number, symbol, extra = int(m.group(1)), m.group(2), (m.group(3) or "").split()
        unique = cell = setting = 0
        code = ""
        if extra and extra[0].isdigit():
            unique, cell, setting = (int(x) for x in extra[:3])
            extra = extra[3:]
        if extra:
            code = extra[0]
        g = symdb[number]
        spacedb.append(blank(uniqueAxis=unique, cellChoice=cell, settingNumber=setting,
                             axisCount=g["axisCount"],
                             originCount=g["originCount"] if g["originCount"] > 1 else 0,
                             number=number, symbol=symbol, freeLengths=g["freeLengths"],
                             freeAngles=g["freeAngles"], defAngle=g["defAngle"],
                             defGamma=g["defGamma"], settingCode=code))
    assert len(spacedb) == 614, len(spacedb)

    out = ["// Generated by scripts/symmetry/make_symdb.py; edit the script, not this file.",
           '#include "symmetry/Symetry.h"', "",
           "const _spacegroup symdb[SYMDB_ROWS] = {"]
    out += [row(f) for f in symdb]
    out += ["};", "", "const _spacegroup spacedb[SPACEDB_ROWS] = {"]
    out += [row(f) for f in spacedb]
    out += ["};", ""]
    with open("src/symmetry/SymetryData.cpp", "w") as fh:
        fh.write("\n".join(out))


if __name__ == "__main__":
    main()
