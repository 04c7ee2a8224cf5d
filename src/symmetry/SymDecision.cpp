// The decision tables of the space-group finder, written once from the finder's rule tables: one
// row per rule, tried from the top. The tests check every row against the space-group symbol
// table and against masks made to fit it.
#include "symmetry/FCrysSymCore.h"
#include "symmetry/SymDecision.h"

#include <iterator>

namespace {

// A row holds when each mask it names has at least the listed bits; extra bits stop only a need
// marked absent. A row whose needs are contained in another's must therefore stand below that one.
// C2/m asks for all that P2/m asks for and more, so with P2/m above it group 12 would come out as
// 10. The first P2_1/c row wants none of the ten low bits of c21yMask, while the second wants
// 0x280, which lies among those ten, so the two cannot both hold.
const SymDecisionRule kMonoclinic[14] = {
    {15, "2/c", {{&fcsym::glideYMask, 0x4242}, {&fcsym::c2yMask, 0x100}, {&fcsym::c21yMask, 0x24}, {&fcsym::invMask, 0x161}}, 0, 0, "", 0},  // C2/c
    {14, "2_1/c", {{&fcsym::glideYMask, 0x4040}, {&fcsym::c21yMask, 0x3FF, true}, {&fcsym::invMask, 0x61}}, 0, 0, "", 0},  // P2_1/c
    {14, "2_1/c", {{&fcsym::glideYMask, 0x2020}, {&fcsym::c21yMask, 0x280}, {&fcsym::invMask, 0x61}}, 0, 0, "", 0, 2},  // P2_1/c
    {13, "2/c", {{&fcsym::glideYMask, 0x202}, {&fcsym::c2yMask, 0x100}, {&fcsym::invMask, 0x61}}, 0, 0, "", 0},  // P2/c
    {12, "2/m", {{&fcsym::glideYMask, 0x1010}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c21yMask, 0x140}, {&fcsym::invMask, 0x161}, {&fcsym::mirrMask, 0x2}}, 0, 0, "", 0},  // C2/m
    {11, "2_1/m", {{&fcsym::c21yMask, 0xC01B}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x10}}, 0, 0, "", 0},  // P2_1/m
    {10, "2/m", {{&fcsym::c2yMask, 0x1B}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x2}}, 0, 0, "", 0},  // P2/m
    {9, "c", {{&fcsym::glideYMask, 0x4242}}, 0, 0, "", 0},  // Cc
    {8, "m", {{&fcsym::glideYMask, 0x1010}, {&fcsym::mirrMask, 0x2}}, 0, 0, "", 0},  // Cm
    {7, "c", {{&fcsym::glideYMask, 0x202}}, 0, 0, "", 0},  // Pc
    {6, "m", {{&fcsym::mirrMask, 0x2}}, 0, 0, "", 0},  // Pm
    {5, "2", {{&fcsym::c2yMask, 0x1B}, {&fcsym::c21yMask, 0x140}}, 0, 0, "", 0},  // C2
    {4, "2_1", {{&fcsym::c21yMask, 0xC01B}}, 0, 0, "", 0},  // P2_1
    {3, "2", {{&fcsym::c2yMask, 0x1B}}, 0, 0, "", 0},  // P2
};

// The group numbers fall from row to row, except that 40 and 28 stand above 46. A candidate that
// meets row 40 also meets the masks of 28 and 46, because 0x4141 contains 0x101, so 40 has to come
// first. Rows 28 and 46 ask for the same masks and are told apart by the letter alone: P gives
// Pma2, another letter gives row 46, which turns A into I. Row 16 asks only for 0x1B in c2xMask,
// c2yMask and c2zMask, which rows 47 and 71 want too, so it stays last.
const SymDecisionRule kOrthorhombic[59] = {
    {74, "mma", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x404}, {&fcsym::glideZMask, 0x1212}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c21xMask, 0x24}, {&fcsym::c2yMask, 0x4}, {&fcsym::c21yMask, 0xC01B}, {&fcsym::c2zMask, 0x100}, {&fcsym::c21zMask, 0x140}, {&fcsym::invMask, 0x65}, {&fcsym::mirrMask, 0x14}}, 0, 0, "", 0},  // Imma
    {73, "bca", {{&fcsym::glideXMask, 0x1212}, {&fcsym::glideYMask, 0x2121}, {&fcsym::glideZMask, 0x1212}, {&fcsym::c2xMask, 0x100}, {&fcsym::c21xMask, 0x140}, {&fcsym::c2yMask, 0xA0}, {&fcsym::c21yMask, 0x280}, {&fcsym::c2zMask, 0x100}, {&fcsym::c21zMask, 0x140}, {&fcsym::invMask, 0x65}}, 0, 0, "", 0},  // Ibca
    {72, "bam", {{&fcsym::glideXMask, 0x1212}, {&fcsym::glideYMask, 0x1212}, {&fcsym::glideZMask, 0x4040}, {&fcsym::c2xMask, 0x100}, {&fcsym::c21xMask, 0x140}, {&fcsym::c2yMask, 0x100}, {&fcsym::c21yMask, 0x140}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}, {&fcsym::invMask, 0x65}, {&fcsym::mirrMask, 0x1}}, 0, 0, "", 0},  // Ibam
    {71, "mmm", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x4040}, {&fcsym::glideZMask, 0x4040}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c21xMask, 0x24}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c21yMask, 0x24}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}, {&fcsym::invMask, 0x65}, {&fcsym::mirrMask, 0x7}}, 0, 0, "", 0},  // Immm
    {70, "ddd", {{&fcsym::glide8Mask, 0x8}, {&fcsym::c2xMask, 0x1F}, {&fcsym::c21xMask, 0x3C0}, {&fcsym::c2yMask, 0x1F}, {&fcsym::c21yMask, 0x3C0}, {&fcsym::c2zMask, 0x1F}, {&fcsym::c21zMask, 0x3C0}, {&fcsym::fdMirrMask, 0x40}}, 0, 0, "", 0},  // Fddd
    {69, "mmm", {{&fcsym::glideXMask, 0x3434}, {&fcsym::glideYMask, 0x3434}, {&fcsym::glideZMask, 0x3434}, {&fcsym::c2xMask, 0x1F}, {&fcsym::c21xMask, 0x3C0}, {&fcsym::c2yMask, 0x1F}, {&fcsym::c21yMask, 0x3C0}, {&fcsym::c2zMask, 0x1F}, {&fcsym::c21zMask, 0x3C0}, {&fcsym::invMask, 0x161}, {&fcsym::mirrMask, 0x7}}, 0, 0, "", 0},  // Fmmm
    {68, "cca", {{&fcsym::glideXMask, 0x2424}, {&fcsym::glideYMask, 0x2424}, {&fcsym::glideZMask, 0x3030}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c21xMask, 0x140}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c21yMask, 0x140}, {&fcsym::c2zMask, 0x1F}}, 0, 0, "F", 'C'},  // Ccca
    {67, "mma", {{&fcsym::glideXMask, 0x1010}, {&fcsym::glideYMask, 0x101}, {&fcsym::glideZMask, 0x303}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c21xMask, 0x140}, {&fcsym::c2yMask, 0xA0}, {&fcsym::c21yMask, 0xC01B}, {&fcsym::c2zMask, 0x1A0}, {&fcsym::invMask, 0x161}, {&fcsym::mirrMask, 0x14}}, 0, 0, "", 0},  // Cmma
    {66, "ccm", {{&fcsym::glideXMask, 0x4242}, {&fcsym::glideYMask, 0x4242}, {&fcsym::glideZMask, 0x404}, {&fcsym::c2xMask, 0x100}, {&fcsym::c21xMask, 0x24}, {&fcsym::c2yMask, 0x100}, {&fcsym::c21yMask, 0x24}, {&fcsym::c2zMask, 0x1F}, {&fcsym::invMask, 0x161}, {&fcsym::mirrMask, 0x1}}, 0, 0, "", 0},  // Cccm
    {65, "mmm", {{&fcsym::glideXMask, 0x1010}, {&fcsym::glideYMask, 0x1010}, {&fcsym::glideZMask, 0x404}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c21xMask, 0x140}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c21yMask, 0x140}, {&fcsym::c2zMask, 0x1F}, {&fcsym::invMask, 0x161}, {&fcsym::mirrMask, 0x7}}, 0, 0, "", 0},  // Cmmm
    {64, "mca", {{&fcsym::glideXMask, 0x1010}, {&fcsym::glideYMask, 0x2424}, {&fcsym::glideZMask, 0x3030}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c21xMask, 0x140}, {&fcsym::c2yMask, 0x4}, {&fcsym::c21yMask, 0x280}, {&fcsym::c21zMask, 0x3C0}, {&fcsym::invMask, 0x161}, {&fcsym::mirrMask, 0x4}}, 0, 0, "FP", 'C'},  // Cmca
    {63, "mcm", {{&fcsym::glideXMask, 0x1010}, {&fcsym::glideYMask, 0x4242}, {&fcsym::glideZMask, 0x4040}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c21xMask, 0x140}, {&fcsym::c2yMask, 0x100}, {&fcsym::c21yMask, 0x24}, {&fcsym::c21zMask, 0x3F}, {&fcsym::invMask, 0x161}, {&fcsym::mirrMask, 0xC}}, 0, 0, "", 0},  // Cmcm
    {62, "nma", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideZMask, 0x1010}, {&fcsym::c21xMask, 0x24}, {&fcsym::c21yMask, 0xC01B}, {&fcsym::c21zMask, 0x140}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x10}}, 0, 0, "I", 'P'},  // Pnma
    {61, "bca", {{&fcsym::glideXMask, 0x1010}, {&fcsym::glideYMask, 0x2020}, {&fcsym::glideZMask, 0x1010}, {&fcsym::c21xMask, 0x140}, {&fcsym::c21yMask, 0x280}, {&fcsym::c21zMask, 0x140}, {&fcsym::invMask, 0x61}}, 0, 0, "F", 'P'},  // Pbca
    {60, "bcn", {{&fcsym::glideXMask, 0x1010}, {&fcsym::glideYMask, 0x202}, {&fcsym::glideZMask, 0x4040}, {&fcsym::c21xMask, 0x140}, {&fcsym::c2yMask, 0x100}, {&fcsym::c21zMask, 0x24}, {&fcsym::invMask, 0x61}}, 0, 0, "I", 'P'},  // Pbcn
    {59, "mmn", {{&fcsym::glideZMask, 0x404}, {&fcsym::c21xMask, 0x140}, {&fcsym::c21yMask, 0x140}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x100}, {&fcsym::mirrMask, 0x6}}, 0, 0, "C", 'P'},  // Pmmn
    {58, "nnm", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x4040}, {&fcsym::c21xMask, 0x24}, {&fcsym::c21yMask, 0x24}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x1}}, 0, 0, "I", 'P'},  // Pnnm
    {57, "bcm", {{&fcsym::glideXMask, 0x101}, {&fcsym::glideYMask, 0x2020}, {&fcsym::c2xMask, 0xA0}, {&fcsym::c21yMask, 0x280}, {&fcsym::c21zMask, 0x1B}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x8}}, 0, 0, "A", 'P'},  // Pbcm
    {56, "ccn", {{&fcsym::glideXMask, 0x2020}, {&fcsym::glideYMask, 0x2020}, {&fcsym::glideZMask, 0x404}, {&fcsym::c21xMask, 0x280}, {&fcsym::c21yMask, 0x280}, {&fcsym::c2zMask, 0x4}, {&fcsym::invMask, 0x61}}, 0, 0, "F", 'P'},  // Pccn
    {55, "bam", {{&fcsym::glideXMask, 0x1010}, {&fcsym::glideYMask, 0x1010}, {&fcsym::c21xMask, 0x140}, {&fcsym::c21yMask, 0x140}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x1}}, 0, 0, "C", 'P'},  // Pbam
    {54, "cca", {{&fcsym::glideXMask, 0x2020}, {&fcsym::glideYMask, 0x202}, {&fcsym::glideZMask, 0x101}, {&fcsym::c21xMask, 0x280}, {&fcsym::c2yMask, 0x100}, {&fcsym::c2zMask, 0xA0}, {&fcsym::invMask, 0x61}}, 0, 0, "", 0},  // Pcca
    {53, "mna", {{&fcsym::glideYMask, 0x404}, {&fcsym::glideZMask, 0x1010}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c2yMask, 0x4}, {&fcsym::c21zMask, 0x140}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x4}}, 0, 0, "", 0},  // Pmna
    {52, "nna", {{&fcsym::glideXMask, 0x404}, {&fcsym::glideYMask, 0x4040}, {&fcsym::glideZMask, 0x101}, {&fcsym::c2xMask, 0x4}, {&fcsym::c21yMask, 0x24}, {&fcsym::c2zMask, 0xA0}, {&fcsym::invMask, 0x61}}, 0, 0, "I", 'P'},  // Pnna
    {51, "mma", {{&fcsym::glideZMask, 0x101}, {&fcsym::c21xMask, 0xC01B}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c2zMask, 0xA0}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x22}}, 0, 0, "", 0},  // Pmma
    {50, "ban", {{&fcsym::glideXMask, 0x1010}, {&fcsym::glideYMask, 0x1010}, {&fcsym::glideZMask, 0x404}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x100}}, 0, 0, "C", 'P'},  // Pban
    {49, "ccm", {{&fcsym::glideXMask, 0x202}, {&fcsym::glideYMask, 0x202}, {&fcsym::c2xMask, 0x100}, {&fcsym::c2yMask, 0x100}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x1}}, 0, 0, "", 0},  // Pccm
    {48, "nnn", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x4040}, {&fcsym::glideZMask, 0x4040}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x4}}, 0, 0, "I", 'P'},  // Pnnn
    {47, "mmm", {{&fcsym::c2xMask, 0x1B}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x7}}, 0, 0, "", 0},  // Pmmm
    {40, "ma2", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x4141}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x280}, {&fcsym::mirrMask, 0x20}}, 0, 0, "", 0},  // Ama2
    {28, "ma2", {{&fcsym::glideYMask, 0x101}, {&fcsym::c2zMask, 0x1B}, {&fcsym::mirrMask, 0x20}}, 'P', 0, "", 0},  // Pma2
    {46, "ma2", {{&fcsym::glideYMask, 0x101}, {&fcsym::c2zMask, 0x1B}, {&fcsym::mirrMask, 0x20}}, 0, 'P', "A", 'I'},  // Ima2
    {45, "ba2", {{&fcsym::glideXMask, 0x1212}, {&fcsym::glideYMask, 0x1212}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}}, 0, 0, "", 0},  // Iba2
    {44, "mm2", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x4040}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}, {&fcsym::mirrMask, 0x6}}, 0, 0, "", 0},  // Imm2
    {43, "dd2", {{&fcsym::glide8Mask, 0x8}, {&fcsym::c2zMask, 0x1F}, {&fcsym::c21zMask, 0x3C0}, {&fcsym::fdMirrMask, 0x40}}, 0, 0, "", 0},  // Fdd2
    {42, "mm2", {{&fcsym::glideXMask, 0x3434}, {&fcsym::glideYMask, 0x3434}, {&fcsym::c2zMask, 0x1F}, {&fcsym::c21zMask, 0x3C0}, {&fcsym::mirrMask, 0x6}}, 0, 0, "", 0},  // Fmm2
    {41, "ba2", {{&fcsym::glideXMask, 0x3030}, {&fcsym::glideYMask, 0x1414}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x280}}, 0, 0, "F", 'A'},  // Aba2
    {39, "bm2", {{&fcsym::glideXMask, 0x303}, {&fcsym::glideYMask, 0x202}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x280}, {&fcsym::mirrMask, 0x10}}, 0, 0, "", 0},  // Abm2
    {38, "mm2", {{&fcsym::glideXMask, 0x404}, {&fcsym::glideYMask, 0x2020}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x280}, {&fcsym::mirrMask, 0x6}, {&fcsym::fdMirrMask, 0x40}}, 0, 0, "", 0},  // Amm2
    {37, "cc2", {{&fcsym::glideXMask, 0x4242}, {&fcsym::glideYMask, 0x4242}, {&fcsym::c2zMask, 0x1F}}, 0, 0, "", 0},  // Ccc2
    {36, "mc2_1", {{&fcsym::glideXMask, 0x1010}, {&fcsym::glideYMask, 0x4242}, {&fcsym::c21zMask, 0x3F}, {&fcsym::mirrMask, 0x4}}, 0, 0, "", 0},  // Cmc2_1
    {35, "mm2", {{&fcsym::glideXMask, 0x1010}, {&fcsym::glideYMask, 0x1010}, {&fcsym::c2zMask, 0x1F}, {&fcsym::mirrMask, 0x6}}, 0, 0, "", 0},  // Cmm2
    {34, "nn2", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x4040}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "I", 'P'},  // Pnn2
    {33, "na2_1", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x1010}, {&fcsym::c21zMask, 0x1B}}, 0, 0, "C", 'P'},  // Pna2_1
    {32, "ba2", {{&fcsym::glideXMask, 0x1010}, {&fcsym::glideYMask, 0x1010}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "C", 'P'},  // Pba2
    {31, "mn2_1", {{&fcsym::glideYMask, 0x404}, {&fcsym::c21zMask, 0x140}, {&fcsym::mirrMask, 0x4}}, 0, 0, "", 0},  // Pmn2_1
    {30, "nc2", {{&fcsym::glideXMask, 0x404}, {&fcsym::glideYMask, 0x2020}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "A", 'P'},  // Pnc2
    {29, "ca2_1", {{&fcsym::glideXMask, 0x2020}, {&fcsym::glideYMask, 0x101}, {&fcsym::c21zMask, 0x1B}}, 0, 0, "", 0},  // Pca2_1
    {27, "cc2", {{&fcsym::glideXMask, 0x202}, {&fcsym::glideYMask, 0x202}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "", 0},  // Pcc2
    {26, "mc2_1", {{&fcsym::glideYMask, 0x202}, {&fcsym::c21zMask, 0x1B}, {&fcsym::mirrMask, 0x4}}, 0, 0, "", 0},  // Pmc2_1
    {25, "mm2", {{&fcsym::c2zMask, 0x1B}, {&fcsym::mirrMask, 0x6}}, 0, 0, "", 0},  // Pmm2
    {24, "2_12_12_1", {{&fcsym::c2xMask, 0x100}, {&fcsym::c21xMask, 0x140}, {&fcsym::c2yMask, 0xA0}, {&fcsym::c21yMask, 0x280}, {&fcsym::c2zMask, 0x100}, {&fcsym::c21zMask, 0x140}}, 0, 0, "", 0},  // I2_12_12_1
    {23, "222", {{&fcsym::c2xMask, 0x1B}, {&fcsym::c21xMask, 0x24}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c21yMask, 0x24}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}}, 0, 0, "", 0},  // I222
    {22, "222", {{&fcsym::c2xMask, 0x1F}, {&fcsym::c21xMask, 0x3C0}, {&fcsym::c2yMask, 0x1F}, {&fcsym::c21yMask, 0x3C0}, {&fcsym::c2zMask, 0x1F}, {&fcsym::c21zMask, 0x3C0}}, 0, 0, "", 0},  // F222
    {21, "222", {{&fcsym::c2xMask, 0x1B}, {&fcsym::c21xMask, 0x140}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c21yMask, 0x140}, {&fcsym::c2zMask, 0x1F}}, 0, 0, "", 0},  // C222
    {20, "222_1", {{&fcsym::c2xMask, 0x1B}, {&fcsym::c21xMask, 0x140}, {&fcsym::c2yMask, 0x100}, {&fcsym::c21yMask, 0x24}, {&fcsym::c21zMask, 0x3F}}, 0, 0, "", 0},  // C222_1
    {19, "2_12_12_1", {{&fcsym::c21xMask, 0x140}, {&fcsym::c21yMask, 0x280}, {&fcsym::c21zMask, 0x140}}, 0, 0, "F", 'P'},  // P2_12_12_1
    {18, "2_12_12", {{&fcsym::c21xMask, 0x140}, {&fcsym::c21yMask, 0x140}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "C", 'P'},  // P2_12_12
    {17, "222_1", {{&fcsym::c2xMask, 0x1B}, {&fcsym::c2yMask, 0x100}, {&fcsym::c21zMask, 0x1B}}, 0, 0, "", 0},  // P222_1
    {16, "222", {{&fcsym::c2xMask, 0x1B}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "", 0},  // P222
};

const SymDecisionRule kTetragonal[69] = {
    {142, "4_1/acd", {{&fcsym::glideXMask, 0x1212}, {&fcsym::glideYMask, 0x1212}, {&fcsym::glide8Mask, 0x200}, {&fcsym::c2DiagMask, 0x42}, {&fcsym::c2xMask, 0x400}, {&fcsym::c21xMask, 0x800}, {&fcsym::c21yMask, 0x2000}, {&fcsym::c41zMask, 0x20}, {&fcsym::c43zMask, 0x4}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}, {&fcsym::c4barZ2Mask, 0x3}}, 0, 0, "", 0},  // I4_1/acd
    {141, "4_1/amd", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x4040}, {&fcsym::glide8Mask, 0x200}, {&fcsym::c2DiagMask, 0xC00}, {&fcsym::c21xMask, 0x2000}, {&fcsym::c2yMask, 0x400}, {&fcsym::c21yMask, 0x800}, {&fcsym::c41zMask, 0x20}, {&fcsym::c43zMask, 0x4}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}, {&fcsym::c4barZ2Mask, 0x3}, {&fcsym::mirrMask, 0x6}}, 0, 0, "", 0},  // I4_1/amd
    {140, "4/mcm", {{&fcsym::glideXMask, 0x1212}, {&fcsym::glideYMask, 0x1212}, {&fcsym::glideZMask, 0x4040}, {&fcsym::c2DiagMask, 0x42}, {&fcsym::fdGlideMask1, 0x3}, {&fcsym::c2xMask, 0x100}, {&fcsym::c21xMask, 0x140}, {&fcsym::c2yMask, 0x100}, {&fcsym::c21yMask, 0x140}, {&fcsym::c4zMask, 0x3}, {&fcsym::c42zMask, 0x18}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}, {&fcsym::c4barZ2Mask, 0x3}, {&fcsym::invMask, 0x65}, {&fcsym::mirrMask, 0x1}}, 0, 0, "", 0},  // I4/mcm
    {139, "4/mmm", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x4040}, {&fcsym::glideZMask, 0x4040}, {&fcsym::c2DiagMask, 0xC00}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c21xMask, 0x24}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c21yMask, 0x24}, {&fcsym::c4zMask, 0x3}, {&fcsym::c42zMask, 0x18}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}, {&fcsym::c4barZ2Mask, 0x3}, {&fcsym::invMask, 0x65}, {&fcsym::mirrMask, 0x7}, {&fcsym::fdMirrMask, 0x18}}, 0, 0, "", 0},  // I4/mmm
    {138, "4_2/ncm", {{&fcsym::glideXMask, 0x202}, {&fcsym::glideYMask, 0x202}, {&fcsym::glideZMask, 0x4040}, {&fcsym::c2DiagMask, 0x42}, {&fcsym::c21xMask, 0x140}, {&fcsym::c21yMask, 0x140}, {&fcsym::c42zMask, 0x18}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x4}}, 0, 0, "I", 'P'},  // P4_2/ncm
    {138, "4_2/ncm", {{&fcsym::glideXMask, 0x3434}, {&fcsym::glideYMask, 0x3434}, {&fcsym::c2DiagMask, 0xC00}, {&fcsym::c21xMask, 0x3C0}, {&fcsym::c21yMask, 0x3C0}, {&fcsym::c42zMask, 0x24}, {&fcsym::c4barZMask, 0x1B}, {&fcsym::c2zMask, 0x1F}, {&fcsym::invMask, 0x161}}, 0, 0, "I", 'P'},  // P4_2/ncm
    {137, "4_2/nmc", {{&fcsym::glideZMask, 0x4040}, {&fcsym::c2DiagMask, 0xC00}, {&fcsym::c21xMask, 0x24}, {&fcsym::c21yMask, 0x24}, {&fcsym::c42zMask, 0x18}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x4}, {&fcsym::mirrMask, 0x6}}, 0, 0, "I", 'P'},  // P4_2/nmc
    {136, "4_2/mnm", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x4040}, {&fcsym::c2DiagMask, 0xC00}, {&fcsym::c21xMask, 0x24}, {&fcsym::c21yMask, 0x24}, {&fcsym::c42zMask, 0x18}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c4barZ2Mask, 0x3}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x1}, {&fcsym::fdMirrMask, 0x18}}, 0, 0, "I", 'P'},  // P4_2/mnm
    {135, "4_2/mbc", {{&fcsym::glideXMask, 0x1010}, {&fcsym::glideYMask, 0x1010}, {&fcsym::c21xMask, 0x140}, {&fcsym::c21yMask, 0x140}, {&fcsym::c42zMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x1}}, 0, 0, "I", 'P'},  // P4_2/mbc
    {134, "4_2/nnm", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x4040}, {&fcsym::glideZMask, 0x4040}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c42zMask, 0x18}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x4}, {&fcsym::fdMirrMask, 0x18}}, 0, 0, "I", 'P'},  // P4_2/nnm
    {133, "4_2/nbc", {{&fcsym::glideXMask, 0x1010}, {&fcsym::glideYMask, 0x1010}, {&fcsym::glideZMask, 0x4040}, {&fcsym::fdGlideMask1, 0x3}, {&fcsym::c2xMask, 0x100}, {&fcsym::c2yMask, 0x100}, {&fcsym::c42zMask, 0x18}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x4}}, 0, 0, "I", 'P'},  // P4_2/nbc
    {132, "4_2/mcm", {{&fcsym::glideXMask, 0x202}, {&fcsym::glideYMask, 0x202}, {&fcsym::c2DiagMask, 0xC00}, {&fcsym::c2xMask, 0x100}, {&fcsym::c2yMask, 0x100}, {&fcsym::c42zMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x1}, {&fcsym::fdMirrMask, 0x18}}, 0, 0, "", 0},  // P4_2/mcm
    {131, "4_2/mmc", {{&fcsym::c2DiagMask, 0x42}, {&fcsym::fdGlideMask1, 0x3}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c42zMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x7}}, 0, 0, "", 0},  // P4_2/mmc
    {130, "4/ncc", {{&fcsym::glideXMask, 0x202}, {&fcsym::glideYMask, 0x202}, {&fcsym::glideZMask, 0x404}, {&fcsym::c2DiagMask, 0x42}, {&fcsym::c21xMask, 0x24}, {&fcsym::c21yMask, 0x24}, {&fcsym::c4zMask, 0x18}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x100}}, 0, 0, "I", 'P'},  // P4/ncc
    {129, "4/nmm", {{&fcsym::c2DiagMask, 0xC00}, {&fcsym::c21xMask, 0x140}, {&fcsym::c21yMask, 0x140}, {&fcsym::c4zMask, 0x18}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x100}, {&fcsym::mirrMask, 0x6}}, 0, 0, "", 0},  // P4/nmm
    {128, "4/mnc", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x4040}, {&fcsym::c21xMask, 0x24}, {&fcsym::c21yMask, 0x24}, {&fcsym::c4zMask, 0x3}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x1}}, 0, 0, "I", 'P'},  // P4/mnc
    {127, "4/mbm", {{&fcsym::glideXMask, 0x1010}, {&fcsym::glideYMask, 0x1010}, {&fcsym::c21xMask, 0x140}, {&fcsym::c21yMask, 0x140}, {&fcsym::c4zMask, 0x3}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x1}}, 0, 0, "", 0},  // P4/mbm
    {126, "4/nnc", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x4040}, {&fcsym::glideZMask, 0x4040}, {&fcsym::c2DiagMask, 0xC00}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c4zMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c4barZ2Mask, 0x3}, {&fcsym::invMask, 0x4}}, 0, 0, "I", 'P'},  // P4/nnc
    {125, "4/nbm", {{&fcsym::glideXMask, 0x1010}, {&fcsym::glideYMask, 0x1010}, {&fcsym::glideZMask, 0x404}, {&fcsym::c2DiagMask, 0xC00}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c4zMask, 0x3}, {&fcsym::c4barZMask, 0x18}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x100}}, 0, 0, "", 0},  // P4/nbm
    {124, "4/mcc", {{&fcsym::glideXMask, 0x202}, {&fcsym::glideYMask, 0x202}, {&fcsym::c2DiagMask, 0x42}, {&fcsym::fdGlideMask1, 0x3}, {&fcsym::c2xMask, 0x100}, {&fcsym::c2yMask, 0x100}, {&fcsym::c4zMask, 0x3}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x1}}, 0, 0, "", 0},  // P4/mcc
    {123, "4/mmm", {{&fcsym::c2DiagMask, 0xC00}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c4zMask, 0x3}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x7}, {&fcsym::fdMirrMask, 0x18}}, 0, 0, "", 0},  // P4/mmm
    {122, "-42d", {{&fcsym::c21xMask, 0x2000}, {&fcsym::c2yMask, 0x400}, {&fcsym::c21yMask, 0x800}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}, {&fcsym::c4barZ2Mask, 0x3}}, 0, 0, "", 0},  // I-42d
    {121, "-42m", {{&fcsym::c2xMask, 0x1B}, {&fcsym::c21xMask, 0x24}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c21yMask, 0x24}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}, {&fcsym::c4barZ2Mask, 0x3}, {&fcsym::fdMirrMask, 0x18}}, 0, 0, "", 0},  // I-42m
    {120, "-4c2", {{&fcsym::glideXMask, 0x1212}, {&fcsym::glideYMask, 0x1212}, {&fcsym::c2DiagMask, 0x42}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}, {&fcsym::c4barZ2Mask, 0x3}}, 0, 0, "", 0},  // I-4c2
    {119, "-4m2", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x4040}, {&fcsym::c2DiagMask, 0xC00}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}, {&fcsym::c4barZ2Mask, 0x3}, {&fcsym::mirrMask, 0x6}}, 0, 0, "", 0},  // I-4m2
    {118, "-4n2", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x4040}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "I", 'P'},  // P-4n2
    {117, "-4b2", {{&fcsym::glideXMask, 0x1010}, {&fcsym::glideYMask, 0x1010}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "", 0},  // P-4b2
    {116, "-4c2", {{&fcsym::glideXMask, 0x202}, {&fcsym::glideYMask, 0x202}, {&fcsym::c2DiagMask, 0x42}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "", 0},  // P-4c2
    {115, "-4m2", {{&fcsym::c2DiagMask, 0xC00}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::mirrMask, 0x6}}, 0, 0, "", 0},  // P-4m2
    {114, "-42_1c", {{&fcsym::c21xMask, 0x24}, {&fcsym::c21yMask, 0x24}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "I", 'P'},  // P-42_1c
    {113, "-42_1m", {{&fcsym::c21xMask, 0x140}, {&fcsym::c21yMask, 0x140}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "", 0},  // P-42_1m
    {112, "-42c", {{&fcsym::fdGlideMask1, 0x3}, {&fcsym::c2xMask, 0x100}, {&fcsym::c2yMask, 0x100}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "", 0},  // P-42c
    {111, "-42m", {{&fcsym::c2xMask, 0x1B}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::fdMirrMask, 0x18}}, 0, 0, "", 0},  // P-42m
    {110, "4_1cd", {{&fcsym::glideXMask, 0x1212}, {&fcsym::glideYMask, 0x1212}, {&fcsym::c41zMask, 0x20}, {&fcsym::c43zMask, 0x4}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}}, 0, 0, "", 0},  // I4_1cd
    {109, "4_1md", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x4040}, {&fcsym::c41zMask, 0x20}, {&fcsym::c43zMask, 0x4}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}, {&fcsym::mirrMask, 0x6}}, 0, 0, "", 0},  // I4_1md
    {108, "4cm", {{&fcsym::glideXMask, 0x1212}, {&fcsym::glideYMask, 0x1212}, {&fcsym::fdGlideMask1, 0x3}, {&fcsym::c4zMask, 0x3}, {&fcsym::c42zMask, 0x18}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}}, 0, 0, "", 0},  // I4cm
    {107, "4mm", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x4040}, {&fcsym::c4zMask, 0x3}, {&fcsym::c42zMask, 0x18}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}, {&fcsym::mirrMask, 0x6}, {&fcsym::fdMirrMask, 0x18}}, 0, 0, "", 0},  // I4mm
    {106, "4_2bc", {{&fcsym::glideXMask, 0x1010}, {&fcsym::glideYMask, 0x1010}, {&fcsym::c42zMask, 0x3}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "I", 'P'},  // P4_2bc
    {105, "4_2mc", {{&fcsym::fdGlideMask1, 0x3}, {&fcsym::c42zMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::mirrMask, 0x6}}, 0, 0, "", 0},  // P4_2mc
    {104, "4nc", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x4040}, {&fcsym::c4zMask, 0x3}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "I", 'P'},  // P4nc
    {103, "4cc", {{&fcsym::glideXMask, 0x202}, {&fcsym::glideYMask, 0x202}, {&fcsym::fdGlideMask1, 0x3}, {&fcsym::c4zMask, 0x3}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "", 0},  // P4cc
    {102, "4_2nm", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x4040}, {&fcsym::c42zMask, 0x18}, {&fcsym::c2zMask, 0x1B}, {&fcsym::fdMirrMask, 0x18}}, 0, 0, "I", 'P'},  // P4_2nm
    {101, "4_2cm", {{&fcsym::glideXMask, 0x202}, {&fcsym::glideYMask, 0x202}, {&fcsym::c42zMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::fdMirrMask, 0x18}}, 0, 0, "", 0},  // P4_2cm
    {100, "4bm", {{&fcsym::glideXMask, 0x1010}, {&fcsym::glideYMask, 0x1010}, {&fcsym::c4zMask, 0x3}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "", 0},  // P4bm
    {99, "4mm", {{&fcsym::c4zMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::mirrMask, 0x6}, {&fcsym::fdMirrMask, 0x18}}, 0, 0, "", 0},  // P4mm
    {98, "4_122", {{&fcsym::c2DiagMask, 0xC00}, {&fcsym::c21xMask, 0x2000}, {&fcsym::c2yMask, 0x400}, {&fcsym::c21yMask, 0x800}, {&fcsym::c41zMask, 0x20}, {&fcsym::c43zMask, 0x4}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}}, 0, 0, "", 0},  // I4_122
    {97, "422", {{&fcsym::c2DiagMask, 0xC00}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c21xMask, 0x24}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c21yMask, 0x24}, {&fcsym::c4zMask, 0x3}, {&fcsym::c42zMask, 0x18}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}}, 0, 0, "", 0},  // I422
    {96, "4_32_12", {{&fcsym::c2DiagMask, 0x440}, {&fcsym::c43zMask, 0x18}, {&fcsym::c21zMask, 0x1B}}, 0, 0, "", 0},  // P4_32_12
    {95, "4_322", {{&fcsym::c2xMask, 0x100}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c43zMask, 0x3}, {&fcsym::c21zMask, 0x1B}}, 0, 0, "", 0},  // P4_322
    {94, "4_22_12", {{&fcsym::c2DiagMask, 0xC00}, {&fcsym::c21xMask, 0x24}, {&fcsym::c21yMask, 0x24}, {&fcsym::c42zMask, 0x18}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "I", 'P'},  // P4_22_12
    {93, "4_222", {{&fcsym::c2DiagMask, 0x42}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c42zMask, 0x3}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "", 0},  // P4_222
    {92, "4_12_12", {{&fcsym::c2DiagMask, 0x440}, {&fcsym::c41zMask, 0x18}, {&fcsym::c21zMask, 0x1B}}, 0, 0, "", 0},  // P4_12_12
    {91, "4_122", {{&fcsym::c2xMask, 0x100}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c41zMask, 0x3}, {&fcsym::c21zMask, 0x1B}}, 0, 0, "", 0},  // P4_122
    {90, "42_12", {{&fcsym::c2DiagMask, 0xC00}, {&fcsym::c21xMask, 0x140}, {&fcsym::c21yMask, 0x140}, {&fcsym::c4zMask, 0x18}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "", 0},  // P42_12
    {89, "422", {{&fcsym::c2DiagMask, 0xC00}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c4zMask, 0x3}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "", 0},  // P422
    {88, "4_1/a", {{&fcsym::glide8Mask, 0x200}, {&fcsym::c41zMask, 0x20}, {&fcsym::c43zMask, 0x4}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}, {&fcsym::c4barZ2Mask, 0x3}}, 0, 0, "", 0},  // I4_1/a
    {87, "4/m", {{&fcsym::glideZMask, 0x4040}, {&fcsym::c4zMask, 0x3}, {&fcsym::c42zMask, 0x18}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}, {&fcsym::c4barZ2Mask, 0x3}, {&fcsym::invMask, 0x65}, {&fcsym::mirrMask, 0x1}}, 0, 0, "", 0},  // I4/m
    {86, "4_2/n", {{&fcsym::glideZMask, 0x4040}, {&fcsym::c42zMask, 0x18}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x4}}, 0, 0, "I", 'P'},  // P4_2/n
    {85, "4/n", {{&fcsym::glideZMask, 0x404}, {&fcsym::c4zMask, 0x18}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x100}}, 0, 0, "", 0},  // P4/n
    {84, "4_2/m", {{&fcsym::c42zMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x1}}, 0, 0, "", 0},  // P4_2/m
    {83, "4/m", {{&fcsym::c4zMask, 0x3}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x1}}, 0, 0, "", 0},  // P4/m
    {82, "-4", {{&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}, {&fcsym::c4barZ2Mask, 0x3}}, 0, 0, "", 0},  // I-4
    {81, "-4", {{&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "", 0},  // P-4
    {80, "4_1", {{&fcsym::c41zMask, 0x20}, {&fcsym::c43zMask, 0x4}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}}, 0, 0, "", 0},  // I4_1
    {79, "4", {{&fcsym::c4zMask, 0x3}, {&fcsym::c42zMask, 0x18}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}}, 0, 0, "", 0},  // I4
    {78, "4_3", {{&fcsym::c43zMask, 0x3}, {&fcsym::c21zMask, 0x1B}}, 0, 0, "", 0},  // P4_3
    {77, "4_2", {{&fcsym::c42zMask, 0x3}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "", 0},  // P4_2
    {76, "4_1", {{&fcsym::c41zMask, 0x3}, {&fcsym::c21zMask, 0x1B}}, 0, 0, "", 0},  // P4_1
    {75, "4", {{&fcsym::c4zMask, 0x3}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "", 0},  // P4
};

// Seven rows turn P into R, and these are the rows that ask for 0x48 in c31Mask and 0x30 in
// c32Mask beside 0x7 in c3Mask. Each has a partner further down with the same needs except for
// those two: 167 and 165, 166 and 164, 161 and 158, 160 and 156, 155 and 150, 148 and 147, 146 and
// 143. The first of a pair must stay above the second, or a rhombohedral candidate would stop at
// the second and keep its P.
const SymDecisionRule kTrigonal[25] = {
    {167, "-3c", {{&fcsym::c2DiagMask, 0x2}, {&fcsym::fdGlideMask1, 0x1}, {&fcsym::c3Mask, 0x7}, {&fcsym::c3barMask, 0x1}, {&fcsym::c31Mask, 0x48}, {&fcsym::c32Mask, 0x30}, {&fcsym::invMask, 0x61}}, 0, 0, "P", 'R'},  // R-3c
    {166, "-3m", {{&fcsym::c2DiagMask, 0x400}, {&fcsym::c3Mask, 0x7}, {&fcsym::c3barMask, 0x1}, {&fcsym::c31Mask, 0x48}, {&fcsym::c32Mask, 0x30}, {&fcsym::invMask, 0x61}, {&fcsym::fdMirrMask, 0x8}}, 0, 0, "P", 'R'},  // R-3m
    {165, "-3c1", {{&fcsym::c2DiagMask, 0x2}, {&fcsym::fdGlideMask1, 0x1}, {&fcsym::c3Mask, 0x7}, {&fcsym::c3barMask, 0x1}, {&fcsym::invMask, 0x61}}, 0, 0, "", 0},  // P-3c1
    {164, "-3m1", {{&fcsym::c2DiagMask, 0x400}, {&fcsym::c3Mask, 0x7}, {&fcsym::c3barMask, 0x1}, {&fcsym::invMask, 0x61}, {&fcsym::fdMirrMask, 0x8}}, 0, 0, "", 0},  // P-3m1
    {163, "-31c", {{&fcsym::c2DiagMask, 0x40}, {&fcsym::fdGlideMask1, 0x2}, {&fcsym::c3Mask, 0x7}, {&fcsym::c3barMask, 0x1}, {&fcsym::invMask, 0x61}}, 0, 0, "", 0},  // P-31c
    {162, "-31m", {{&fcsym::c2DiagMask, 0x800}, {&fcsym::c3Mask, 0x7}, {&fcsym::c3barMask, 0x1}, {&fcsym::invMask, 0x61}, {&fcsym::fdMirrMask, 0x10}}, 0, 0, "", 0},  // P-31m
    {161, "3c", {{&fcsym::fdGlideMask1, 0x1}, {&fcsym::c3Mask, 0x7}, {&fcsym::c31Mask, 0x48}, {&fcsym::c32Mask, 0x30}}, 0, 0, "P", 'R'},  // R3c
    {160, "3m", {{&fcsym::c3Mask, 0x7}, {&fcsym::c31Mask, 0x48}, {&fcsym::c32Mask, 0x30}, {&fcsym::fdMirrMask, 0x8}}, 0, 0, "P", 'R'},  // R3m
    {159, "31c", {{&fcsym::fdGlideMask1, 0x2}, {&fcsym::c3Mask, 0x7}}, 0, 0, "", 0},  // P31c
    {158, "3c1", {{&fcsym::fdGlideMask1, 0x1}, {&fcsym::c3Mask, 0x7}}, 0, 0, "", 0},  // P3c1
    {157, "31m", {{&fcsym::c3Mask, 0x7}, {&fcsym::fdMirrMask, 0x10}}, 0, 0, "", 0},  // P31m
    {156, "3m1", {{&fcsym::c3Mask, 0x7}, {&fcsym::fdMirrMask, 0x8}}, 0, 0, "", 0},  // P3m1
    {155, "32", {{&fcsym::c2DiagMask, 0x400}, {&fcsym::c3Mask, 0x7}, {&fcsym::c31Mask, 0x48}, {&fcsym::c32Mask, 0x30}}, 0, 0, "P", 'R'},  // R32
    {154, "3_221", {{&fcsym::c2DiagMask, 0x400}, {&fcsym::c32Mask, 0x7}}, 0, 0, "", 0},  // P3_221
    {153, "3_212", {{&fcsym::c2DiagMask, 0x200}, {&fcsym::c32Mask, 0x7}}, 0, 0, "", 0},  // P3_212
    {152, "3_121", {{&fcsym::c2DiagMask, 0x400}, {&fcsym::c31Mask, 0x7}}, 0, 0, "", 0},  // P3_121
    {151, "3_112", {{&fcsym::c2DiagMask, 0x1}, {&fcsym::c31Mask, 0x7}}, 0, 0, "", 0},  // P3_112
    {150, "321", {{&fcsym::c2DiagMask, 0x400}, {&fcsym::c3Mask, 0x7}}, 0, 0, "", 0},  // P321
    {149, "312", {{&fcsym::c2DiagMask, 0x800}, {&fcsym::c3Mask, 0x7}}, 0, 0, "", 0},  // P312
    {148, "-3", {{&fcsym::c3Mask, 0x7}, {&fcsym::c3barMask, 0x1}, {&fcsym::c31Mask, 0x48}, {&fcsym::c32Mask, 0x30}, {&fcsym::invMask, 0x61}}, 0, 0, "P", 'R'},
    {147, "-3", {{&fcsym::c3Mask, 0x7}, {&fcsym::c3barMask, 0x1}, {&fcsym::invMask, 0x61}}, 0, 0, "", 0},  // P-3
    {146, "3", {{&fcsym::c3Mask, 0x7}, {&fcsym::c31Mask, 0x48}, {&fcsym::c32Mask, 0x30}}, 0, 0, "P", 'R'},  // R3
    {145, "3_2", {{&fcsym::c32Mask, 0x7}}, 0, 0, "", 0},  // P3_2
    {144, "3_1", {{&fcsym::c31Mask, 0x7}}, 0, 0, "", 0},  // P3_1
    {143, "3", {{&fcsym::c3Mask, 0x7}}, 0, 0, "", 0},  // P3
};

// Row 191 covers the needs of 189, 187, 183, 177, 175, 174 and 168, so a P6/mmm candidate meets
// all of these and only the order picks 191. Each row of this table also asks for 0x7 in one of
// c3Mask, c31Mask and c32Mask, and that alone satisfies trigonal row 143, 144 or 145. The array
// size is written out here as for the other tables: a further row without a larger number does not
// compile, and a removed row without a smaller one leaves an empty row at the end.
const SymDecisionRule kHexagonal[27] = {
    {194, "6_3/mmc", {{&fcsym::c2DiagMask, 0x440}, {&fcsym::fdGlideMask1, 0x2}, {&fcsym::c21zMask, 0x1B}, {&fcsym::c3Mask, 0x7}, {&fcsym::c6barMask, 0x70}, {&fcsym::c3barMask, 0x1}, {&fcsym::c63Mask, 0x1}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x8}, {&fcsym::fdMirrMask, 0x8}}, 0, 0, "", 0},  // P6_3/mmc
    {193, "6_3/mcm", {{&fcsym::c2DiagMask, 0x802}, {&fcsym::fdGlideMask1, 0x1}, {&fcsym::c21zMask, 0x1B}, {&fcsym::c3Mask, 0x7}, {&fcsym::c6barMask, 0x70}, {&fcsym::c3barMask, 0x1}, {&fcsym::c63Mask, 0x1}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x8}, {&fcsym::fdMirrMask, 0x10}}, 0, 0, "", 0},  // P6_3/mcm
    {192, "6/mcc", {{&fcsym::c2DiagMask, 0x42}, {&fcsym::fdGlideMask1, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c6Mask, 0x1}, {&fcsym::c3Mask, 0x7}, {&fcsym::c6barMask, 0x7}, {&fcsym::c3barMask, 0x1}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x1}}, 0, 0, "", 0},  // P6/mcc
    {191, "6/mmm", {{&fcsym::c2DiagMask, 0xC00}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c6Mask, 0x1}, {&fcsym::c3Mask, 0x7}, {&fcsym::c6barMask, 0x7}, {&fcsym::c3barMask, 0x1}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x1}, {&fcsym::fdMirrMask, 0x18}}, 0, 0, "", 0},  // P6/mmm
    {190, "-62c", {{&fcsym::c2DiagMask, 0x400}, {&fcsym::fdGlideMask1, 0x2}, {&fcsym::c3Mask, 0x7}, {&fcsym::c6barMask, 0x70}, {&fcsym::mirrMask, 0x8}}, 0, 0, "", 0},  // P-62c
    {189, "-62m", {{&fcsym::c2DiagMask, 0x400}, {&fcsym::c3Mask, 0x7}, {&fcsym::c6barMask, 0x7}, {&fcsym::mirrMask, 0x1}, {&fcsym::fdMirrMask, 0x10}}, 0, 0, "", 0},  // P-62m
    {188, "-6c2", {{&fcsym::c2DiagMask, 0x800}, {&fcsym::fdGlideMask1, 0x1}, {&fcsym::c3Mask, 0x7}, {&fcsym::c6barMask, 0x70}, {&fcsym::mirrMask, 0x8}}, 0, 0, "", 0},  // P-6c2
    {187, "-6m2", {{&fcsym::c2DiagMask, 0x800}, {&fcsym::c3Mask, 0x7}, {&fcsym::c6barMask, 0x7}, {&fcsym::mirrMask, 0x1}, {&fcsym::fdMirrMask, 0x8}}, 0, 0, "", 0},  // P-6m2
    {186, "6_3mc", {{&fcsym::fdGlideMask1, 0x2}, {&fcsym::c21zMask, 0x1B}, {&fcsym::c3Mask, 0x7}, {&fcsym::c63Mask, 0x1}, {&fcsym::fdMirrMask, 0x8}}, 0, 0, "", 0},  // P6_3mc
    {185, "6_3cm", {{&fcsym::fdGlideMask1, 0x1}, {&fcsym::c21zMask, 0x1B}, {&fcsym::c3Mask, 0x7}, {&fcsym::c63Mask, 0x1}, {&fcsym::fdMirrMask, 0x10}}, 0, 0, "", 0},  // P6_3cm
    {184, "6cc", {{&fcsym::fdGlideMask1, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c6Mask, 0x1}, {&fcsym::c3Mask, 0x7}}, 0, 0, "", 0},  // P6cc
    {183, "6mm", {{&fcsym::c2zMask, 0x1B}, {&fcsym::c6Mask, 0x1}, {&fcsym::c3Mask, 0x7}, {&fcsym::fdMirrMask, 0x18}}, 0, 0, "", 0},  // P6mm
    {182, "6_322", {{&fcsym::c2DiagMask, 0x440}, {&fcsym::c21zMask, 0x1B}, {&fcsym::c3Mask, 0x7}, {&fcsym::c63Mask, 0x1}}, 0, 0, "", 0},  // P6_322
    {181, "6_422", {{&fcsym::c2DiagMask, 0x210}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c31Mask, 0x7}, {&fcsym::c64Mask, 0x1}}, 0, 0, "", 0},  // P6_422
    {180, "6_222", {{&fcsym::c2DiagMask, 0x21}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c62Mask, 0x1}, {&fcsym::c32Mask, 0x7}}, 0, 0, "", 0},  // P6_222
    {179, "6_522", {{&fcsym::c2DiagMask, 0x101}, {&fcsym::c21zMask, 0x1B}, {&fcsym::c32Mask, 0x7}, {&fcsym::c65Mask, 0x1}}, 0, 0, "", 0},  // P6_522
    {178, "6_122", {{&fcsym::c2DiagMask, 0x90}, {&fcsym::c21zMask, 0x1B}, {&fcsym::c61Mask, 0x1}, {&fcsym::c31Mask, 0x7}}, 0, 0, "", 0},  // P6_122
    {177, "622", {{&fcsym::c2DiagMask, 0xC00}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c6Mask, 0x1}, {&fcsym::c3Mask, 0x7}}, 0, 0, "", 0},  // P622
    {176, "6_3/m", {{&fcsym::c21zMask, 0x1B}, {&fcsym::c3Mask, 0x7}, {&fcsym::c6barMask, 0x70}, {&fcsym::c3barMask, 0x1}, {&fcsym::c63Mask, 0x1}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x8}}, 0, 0, "", 0},  // P6_3/m
    {175, "6/m", {{&fcsym::c2zMask, 0x1B}, {&fcsym::c6Mask, 0x1}, {&fcsym::c3Mask, 0x7}, {&fcsym::c6barMask, 0x7}, {&fcsym::c3barMask, 0x1}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x1}}, 0, 0, "", 0},  // P6/m
    {174, "-6", {{&fcsym::c3Mask, 0x7}, {&fcsym::c6barMask, 0x7}, {&fcsym::mirrMask, 0x1}}, 0, 0, "", 0},  // P-6
    {173, "6_3", {{&fcsym::c21zMask, 0x1B}, {&fcsym::c3Mask, 0x7}, {&fcsym::c63Mask, 0x1}}, 0, 0, "", 0},  // P6_3
    {172, "6_4", {{&fcsym::c2zMask, 0x1B}, {&fcsym::c31Mask, 0x7}, {&fcsym::c64Mask, 0x1}}, 0, 0, "", 0},  // P6_4
    {171, "6_2", {{&fcsym::c2zMask, 0x1B}, {&fcsym::c62Mask, 0x1}, {&fcsym::c32Mask, 0x7}}, 0, 0, "", 0},  // P6_2
    {170, "6_5", {{&fcsym::c21zMask, 0x1B}, {&fcsym::c32Mask, 0x7}, {&fcsym::c65Mask, 0x1}}, 0, 0, "", 0},  // P6_5
    {169, "6_1", {{&fcsym::c21zMask, 0x1B}, {&fcsym::c61Mask, 0x1}, {&fcsym::c31Mask, 0x7}}, 0, 0, "", 0},  // P6_1
    {168, "6", {{&fcsym::c2zMask, 0x1B}, {&fcsym::c6Mask, 0x1}, {&fcsym::c3Mask, 0x7}}, 0, 0, "", 0},  // P6
};

const SymDecisionRule kCubic[36] = {
    {230, "a-3d", {{&fcsym::glideXMask, 0x1212}, {&fcsym::glideYMask, 0x2121}, {&fcsym::glideZMask, 0x1212}, {&fcsym::c3DiagMask, 0x8}, {&fcsym::c41xMask, 0x40}, {&fcsym::c43xMask, 0x100}, {&fcsym::c2xMask, 0x100}, {&fcsym::c21xMask, 0x140}, {&fcsym::c41yMask, 0x200}, {&fcsym::c43yMask, 0x80}, {&fcsym::c2yMask, 0xA0}, {&fcsym::c21yMask, 0x280}, {&fcsym::c41zMask, 0x40}, {&fcsym::c43zMask, 0x100}, {&fcsym::c2zMask, 0x100}, {&fcsym::c21zMask, 0x140}, {&fcsym::c4barZ2Mask, 0x8}, {&fcsym::invMask, 0x65}}, 0, 0, "", 0},  // Ia-3d
    {229, "m-3m", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x4040}, {&fcsym::glideZMask, 0x4040}, {&fcsym::c3DiagMask, 0x78}, {&fcsym::c2DiagMask, 0xC00}, {&fcsym::c4xMask, 0x3}, {&fcsym::c42xMask, 0x18}, {&fcsym::c4barXMask, 0x3}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c21xMask, 0x24}, {&fcsym::c4yMask, 0x3}, {&fcsym::c42yMask, 0x18}, {&fcsym::c4barYMask, 0x3}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c21yMask, 0x24}, {&fcsym::c4zMask, 0x3}, {&fcsym::c42zMask, 0x18}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}, {&fcsym::c4barZ2Mask, 0x3}, {&fcsym::invMask, 0x65}, {&fcsym::mirrMask, 0x7}, {&fcsym::fdMirrMask, 0x1F8}}, 0, 0, "", 0},  // Im-3m
    {228, "d-3c", {{&fcsym::c3DiagMask, 0x78}, {&fcsym::fdGlideMask1, 0x3F}, {&fcsym::c41xMask, 0x280}, {&fcsym::c43xMask, 0x140}, {&fcsym::c4barXMask, 0x24}, {&fcsym::c2xMask, 0x1F}, {&fcsym::c21xMask, 0x3C0}, {&fcsym::c41yMask, 0x280}, {&fcsym::c43yMask, 0x140}, {&fcsym::c4barYMask, 0x24}, {&fcsym::c2yMask, 0x1F}, {&fcsym::c21yMask, 0x3C0}, {&fcsym::c41zMask, 0x280}, {&fcsym::c43zMask, 0x140}, {&fcsym::c4barZMask, 0x24}, {&fcsym::c2zMask, 0x1F}, {&fcsym::c21zMask, 0x3C0}, {&fcsym::c4barZ2Mask, 0x3}, {&fcsym::invMask, 0x2}}, 0, 0, "", 0},  // Fd-3c
    {227, "d-3m", {{&fcsym::glide8Mask, 0x8}, {&fcsym::c3DiagMask, 0x78}, {&fcsym::c41xMask, 0x280}, {&fcsym::c43xMask, 0x140}, {&fcsym::c4barXMask, 0x1B}, {&fcsym::c2xMask, 0x1F}, {&fcsym::c21xMask, 0x3C0}, {&fcsym::c41yMask, 0x280}, {&fcsym::c43yMask, 0x140}, {&fcsym::c4barYMask, 0x1B}, {&fcsym::c2yMask, 0x1F}, {&fcsym::c21yMask, 0x3C0}, {&fcsym::c41zMask, 0x280}, {&fcsym::c43zMask, 0x140}, {&fcsym::c4barZMask, 0x1B}, {&fcsym::c2zMask, 0x1F}, {&fcsym::c21zMask, 0x3C0}, {&fcsym::fdMirrMask, 0x150}}, 0, 0, "", 0},  // Fd-3m
    {226, "m-3c", {{&fcsym::glideXMask, 0x3434}, {&fcsym::glideYMask, 0x3434}, {&fcsym::glideZMask, 0x3434}, {&fcsym::c3DiagMask, 0x78}, {&fcsym::c2DiagMask, 0x42}, {&fcsym::fdGlideMask1, 0x3F}, {&fcsym::c4xMask, 0x4}, {&fcsym::c42xMask, 0x1B}, {&fcsym::c4barXMask, 0x24}, {&fcsym::c2xMask, 0x1F}, {&fcsym::c21xMask, 0x3C0}, {&fcsym::c4yMask, 0x4}, {&fcsym::c42yMask, 0x1B}, {&fcsym::c4barYMask, 0x24}, {&fcsym::c2yMask, 0x1F}, {&fcsym::c21yMask, 0x3C0}, {&fcsym::c4zMask, 0x4}, {&fcsym::c42zMask, 0x1B}, {&fcsym::c4barZMask, 0x24}, {&fcsym::c2zMask, 0x1F}, {&fcsym::c21zMask, 0x3C0}, {&fcsym::c4barZ2Mask, 0x3}, {&fcsym::invMask, 0x161}, {&fcsym::mirrMask, 0x7}}, 0, 0, "", 0},  // Fm-3c
    {225, "m-3m", {{&fcsym::glideXMask, 0x3434}, {&fcsym::glideYMask, 0x3434}, {&fcsym::glideZMask, 0x3434}, {&fcsym::c3DiagMask, 0x78}, {&fcsym::c2DiagMask, 0xC00}, {&fcsym::c4xMask, 0x1B}, {&fcsym::c42xMask, 0x24}, {&fcsym::c4barXMask, 0x1B}, {&fcsym::c2xMask, 0x1F}, {&fcsym::c21xMask, 0x3C0}, {&fcsym::c4yMask, 0x1B}, {&fcsym::c42yMask, 0x24}, {&fcsym::c4barYMask, 0x1B}, {&fcsym::c2yMask, 0x1F}, {&fcsym::c21yMask, 0x3C0}, {&fcsym::c4zMask, 0x1B}, {&fcsym::c42zMask, 0x24}, {&fcsym::c4barZMask, 0x1B}, {&fcsym::c2zMask, 0x1F}, {&fcsym::c21zMask, 0x3C0}, {&fcsym::invMask, 0x161}, {&fcsym::mirrMask, 0x7}}, 0, 0, "", 0},  // Fm-3m
    {224, "n-3m", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x4040}, {&fcsym::glideZMask, 0x4040}, {&fcsym::c3DiagMask, 0x78}, {&fcsym::c42xMask, 0x18}, {&fcsym::c4barXMask, 0x3}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c42yMask, 0x18}, {&fcsym::c4barYMask, 0x3}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c42zMask, 0x18}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x4}, {&fcsym::fdMirrMask, 0x1F8}}, 0, 0, "I", 'P'},  // Pn-3m
    {223, "m-3n", {{&fcsym::c3DiagMask, 0x78}, {&fcsym::c42xMask, 0x18}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c42yMask, 0x18}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c42zMask, 0x18}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c4barZ2Mask, 0x3}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x7}}, 0, 0, "I", 'P'},  // Pm-3n
    {222, "n-3n", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x4040}, {&fcsym::glideZMask, 0x4040}, {&fcsym::c3DiagMask, 0x78}, {&fcsym::c2DiagMask, 0xC00}, {&fcsym::c4xMask, 0x3}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c4yMask, 0x3}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c4zMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c4barZ2Mask, 0x3}, {&fcsym::invMask, 0x4}}, 0, 0, "I", 'P'},  // Pn-3n
    {221, "m-3m", {{&fcsym::c3DiagMask, 0x78}, {&fcsym::c2DiagMask, 0xC00}, {&fcsym::c4xMask, 0x3}, {&fcsym::c4barXMask, 0x3}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c4yMask, 0x3}, {&fcsym::c4barYMask, 0x3}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c4zMask, 0x3}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x7}, {&fcsym::fdMirrMask, 0x1F8}}, 0, 0, "", 0},  // Pm-3m
    {220, "-43d", {{&fcsym::c3DiagMask, 0x8}, {&fcsym::c2xMask, 0x100}, {&fcsym::c21xMask, 0x140}, {&fcsym::c2yMask, 0xA0}, {&fcsym::c21yMask, 0x280}, {&fcsym::c2zMask, 0x100}, {&fcsym::c21zMask, 0x140}, {&fcsym::c4barZ2Mask, 0x8}}, 0, 0, "", 0},  // I-43d
    {219, "-43c", {{&fcsym::c3DiagMask, 0x78}, {&fcsym::fdGlideMask1, 0x3F}, {&fcsym::c4barXMask, 0x24}, {&fcsym::c2xMask, 0x1F}, {&fcsym::c21xMask, 0x3C0}, {&fcsym::c4barYMask, 0x24}, {&fcsym::c2yMask, 0x1F}, {&fcsym::c21yMask, 0x3C0}, {&fcsym::c4barZMask, 0x24}, {&fcsym::c2zMask, 0x1F}, {&fcsym::c21zMask, 0x3C0}, {&fcsym::c4barZ2Mask, 0x3}}, 0, 0, "", 0},  // F-43c
    {217, "-43m", {{&fcsym::c3DiagMask, 0x78}, {&fcsym::c4barXMask, 0x3}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c21xMask, 0x24}, {&fcsym::c4barYMask, 0x3}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c21yMask, 0x24}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}, {&fcsym::c4barZ2Mask, 0x3}, {&fcsym::fdMirrMask, 0x1F8}}, 0, 0, "", 0},  // I-43m
    {218, "-43n", {{&fcsym::c3DiagMask, 0x78}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c4barZ2Mask, 0x3}}, 0, 0, "I", 'P'},  // P-43n
    {216, "-43m", {{&fcsym::c3DiagMask, 0x78}, {&fcsym::c4barXMask, 0x1B}, {&fcsym::c2xMask, 0x1F}, {&fcsym::c21xMask, 0x3C0}, {&fcsym::c4barYMask, 0x1B}, {&fcsym::c2yMask, 0x1F}, {&fcsym::c21yMask, 0x3C0}, {&fcsym::c4barZMask, 0x1B}, {&fcsym::c2zMask, 0x1F}, {&fcsym::c21zMask, 0x3C0}, {&fcsym::fdMirrMask, 0x150}}, 0, 0, "", 0},  // F-43m
    {215, "-43m", {{&fcsym::c3DiagMask, 0x78}, {&fcsym::c4barXMask, 0x3}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c4barYMask, 0x3}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c4barZMask, 0x3}, {&fcsym::c2zMask, 0x1B}, {&fcsym::fdMirrMask, 0x1F8}}, 0, 0, "", 0},  // P-43m
    {214, "4_132", {{&fcsym::c3DiagMask, 0x8}, {&fcsym::c41xMask, 0x40}, {&fcsym::c43xMask, 0x100}, {&fcsym::c2xMask, 0x100}, {&fcsym::c21xMask, 0x140}, {&fcsym::c41yMask, 0x200}, {&fcsym::c43yMask, 0x80}, {&fcsym::c2yMask, 0xA0}, {&fcsym::c21yMask, 0x280}, {&fcsym::c41zMask, 0x40}, {&fcsym::c43zMask, 0x100}, {&fcsym::c2zMask, 0x100}, {&fcsym::c21zMask, 0x140}}, 0, 0, "", 0},  // I4_132
    {213, "4_132", {{&fcsym::c3DiagMask, 0x8}, {&fcsym::c41xMask, 0x40}, {&fcsym::c21xMask, 0x140}, {&fcsym::c43yMask, 0x80}, {&fcsym::c21yMask, 0x280}, {&fcsym::c41zMask, 0x40}, {&fcsym::c21zMask, 0x140}}, 0, 0, "F", 'P'},  // P4_132
    {212, "4_332", {{&fcsym::c3DiagMask, 0x8}, {&fcsym::c43xMask, 0x100}, {&fcsym::c21xMask, 0x140}, {&fcsym::c41yMask, 0x200}, {&fcsym::c21yMask, 0x280}, {&fcsym::c43zMask, 0x100}, {&fcsym::c21zMask, 0x140}}, 0, 0, "F", 'P'},  // P4_332
    {211, "432", {{&fcsym::c3DiagMask, 0x78}, {&fcsym::c2DiagMask, 0xC00}, {&fcsym::c4xMask, 0x3}, {&fcsym::c42xMask, 0x18}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c21xMask, 0x24}, {&fcsym::c4yMask, 0x3}, {&fcsym::c42yMask, 0x18}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c21yMask, 0x24}, {&fcsym::c4zMask, 0x3}, {&fcsym::c42zMask, 0x18}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}}, 0, 0, "", 0},  // I432
    {210, "4_132", {{&fcsym::c3DiagMask, 0x8}, {&fcsym::c41xMask, 0x200}, {&fcsym::c21xMask, 0x280}, {&fcsym::c43yMask, 0x100}, {&fcsym::c21yMask, 0x140}, {&fcsym::c41zMask, 0x200}, {&fcsym::c21zMask, 0x280}}, 0, 0, "", 0},  // F4_132
    {209, "432", {{&fcsym::c3DiagMask, 0x78}, {&fcsym::c2DiagMask, 0xC00}, {&fcsym::c4xMask, 0x1B}, {&fcsym::c42xMask, 0x24}, {&fcsym::c2xMask, 0x1F}, {&fcsym::c21xMask, 0x3C0}, {&fcsym::c4yMask, 0x1B}, {&fcsym::c42yMask, 0x24}, {&fcsym::c2yMask, 0x1F}, {&fcsym::c21yMask, 0x3C0}, {&fcsym::c4zMask, 0x1B}, {&fcsym::c42zMask, 0x24}, {&fcsym::c2zMask, 0x1F}, {&fcsym::c21zMask, 0x3C0}}, 'F', 0, "", 0},  // F432
    {208, "4_232", {{&fcsym::c3DiagMask, 0x78}, {&fcsym::c42xMask, 0x18}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c42yMask, 0x18}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c42zMask, 0x18}, {&fcsym::c2zMask, 0x1B}}, 0, 0, "I", 'P'},  // P4_232
    {207, "432", {{&fcsym::c3DiagMask, 0x78}, {&fcsym::c2DiagMask, 0xC00}, {&fcsym::c4xMask, 0x3}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c4yMask, 0x3}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c4zMask, 0x3}, {&fcsym::c2zMask, 0x1B}}, 0, 'F', "", 0},  // P432
    {206, "a-3", {{&fcsym::glideXMask, 0x1212}, {&fcsym::glideYMask, 0x2121}, {&fcsym::glideZMask, 0x1212}, {&fcsym::c3DiagMask, 0x8}, {&fcsym::c2xMask, 0x100}, {&fcsym::c21xMask, 0x140}, {&fcsym::c2yMask, 0xA0}, {&fcsym::c21yMask, 0x280}, {&fcsym::c2zMask, 0x100}, {&fcsym::c21zMask, 0x140}, {&fcsym::invMask, 0x65}}, 0, 0, "", 0},  // Ia-3
    {202, "m-3", {{&fcsym::glideXMask, 0x3434}, {&fcsym::glideYMask, 0x3434}, {&fcsym::glideZMask, 0x3434}, {&fcsym::c3DiagMask, 0x78}, {&fcsym::c2xMask, 0x1F}, {&fcsym::c21xMask, 0x3C0}, {&fcsym::c2yMask, 0x1F}, {&fcsym::c21yMask, 0x3C0}, {&fcsym::c2zMask, 0x1F}, {&fcsym::c21zMask, 0x3C0}, {&fcsym::invMask, 0x161}, {&fcsym::mirrMask, 0x7}}, 'F', 0, "", 0},  // Fm-3
    {205, "a-3", {{&fcsym::glideXMask, 0x1010}, {&fcsym::glideYMask, 0x2020}, {&fcsym::glideZMask, 0x1010}, {&fcsym::c3DiagMask, 0x8}, {&fcsym::c21xMask, 0x140}, {&fcsym::c21yMask, 0x280}, {&fcsym::c21zMask, 0x140}, {&fcsym::invMask, 0x61}}, 0, 0, "F", 'P'},  // Pa-3
    {204, "m-3", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x4040}, {&fcsym::glideZMask, 0x4040}, {&fcsym::c3DiagMask, 0x78}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c21xMask, 0x24}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c21yMask, 0x24}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}, {&fcsym::invMask, 0x65}, {&fcsym::mirrMask, 0x7}}, 'I', 0, "", 0},  // Im-3
    {203, "d-3", {{&fcsym::glide8Mask, 0x8}, {&fcsym::c3DiagMask, 0x78}, {&fcsym::c2xMask, 0x1F}, {&fcsym::c21xMask, 0x3C0}, {&fcsym::c2yMask, 0x1F}, {&fcsym::c21yMask, 0x3C0}, {&fcsym::c2zMask, 0x1F}, {&fcsym::c21zMask, 0x3C0}}, 0, 0, "", 0},  // Fd-3
    {201, "n-3", {{&fcsym::glideXMask, 0x4040}, {&fcsym::glideYMask, 0x4040}, {&fcsym::glideZMask, 0x4040}, {&fcsym::c3DiagMask, 0x78}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x4}}, 0, 0, "I", 'P'},  // Pn-3
    {200, "m-3", {{&fcsym::c3DiagMask, 0x78}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c2zMask, 0x1B}, {&fcsym::invMask, 0x61}, {&fcsym::mirrMask, 0x7}}, 'P', 0, "", 0},  // Pm-3
    {196, "23", {{&fcsym::c3DiagMask, 0x78}, {&fcsym::c2xMask, 0x1F}, {&fcsym::c21xMask, 0x3C0}, {&fcsym::c2yMask, 0x1F}, {&fcsym::c21yMask, 0x3C0}, {&fcsym::c2zMask, 0x1F}, {&fcsym::c21zMask, 0x3C0}}, 'F', 0, "", 0},  // F23
    {199, "2_13", {{&fcsym::c3DiagMask, 0x8}, {&fcsym::c2xMask, 0x100}, {&fcsym::c21xMask, 0x140}, {&fcsym::c2yMask, 0xA0}, {&fcsym::c21yMask, 0x280}, {&fcsym::c2zMask, 0x100}, {&fcsym::c21zMask, 0x140}}, 0, 0, "", 0},  // I2_13
    {198, "2_13", {{&fcsym::c3DiagMask, 0x8}, {&fcsym::c21xMask, 0x140}, {&fcsym::c21yMask, 0x280}, {&fcsym::c21zMask, 0x140}}, 0, 0, "F", 'P'},  // P2_13
    {197, "23", {{&fcsym::c3DiagMask, 0x78}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c21xMask, 0x24}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c21yMask, 0x24}, {&fcsym::c2zMask, 0x1B}, {&fcsym::c21zMask, 0x24}}, 'I', 0, "", 0},  // I23
    {195, "23", {{&fcsym::c3DiagMask, 0x78}, {&fcsym::c2xMask, 0x1B}, {&fcsym::c2yMask, 0x1B}, {&fcsym::c2zMask, 0x1B}}, 'P', 0, "", 0},  // P23
};

}  // namespace

// Tests one row against a candidate and changes neither. The conditions are joined by "and": the
// limit, then the needs up to the first empty one, then the two letter conditions, and the first
// that fails ends the test. The letter compared is the one the candidate arrives with, since
// SymDecide applies a row's renaming only after this has returned true.
bool SymRuleHolds(const SymDecisionRule& rule, int limit, const fcsym& cand)
{
    // Limit 0 lets every group through; another value admits only groups with a smaller number.
    // Limit 62 refuses row 62 itself and leaves 61 open, so a caller can pass the number it has
    // just got to ask for a lower group. The number is compared and not the place in the table, so
    // rows out of order are handled too: limit 40 drops 46 and 40 but keeps 28, which stands
    // between them.
    if (limit != 0 && limit <= rule.group) return false;
    // Masks that a row does not name are not looked at. The Pm row, with mirrMask 0x2 as its one
    // need, holds whatever the other masks contain.
    for (const SymMaskNeed& need : rule.needs) {
        // The rows have from one need, as in row 143, up to 24, as in row 229, and a need without
        // a mask marks the end of a shorter list. Going on would read the candidate through a null
        // member pointer, which is undefined. A need written after such a gap would not be tested.
        if (!need.mask) break;
        // The .* operator binds tighter than &, so this is the candidate's mask cut down to the
        // listed bits. A c2yMask of 0x1F against a need of 0x1B gives 0x1B: the extra bit 0x4 is
        // gone before the comparison.
        const fcmask have = cand.*need.mask & need.bits;
        // A plain need wants every listed bit, an absent one wants none of them. For a plain 0x1B,
        // a mask of 0x1F holds, but 0x13 fails because 0x8 is missing. For the absent 0x3FF in the
        // first P2_1/c row, a c21yMask of 0xC000 is cut down to 0 and holds, while 0xC01B leaves
        // 0x1B and fails. A single common bit is thus too little for the first kind and too much
        // for the second.
        if (need.absent ? have != 0 : have != need.bits) return false;
    }
    // A letter of 0 sets no condition. Row 195 needs its P because masks alone do not keep it
    // apart from 196: 0x1F contains 0x1B, so an F23 candidate meets the masks of both. With limit
    // 196 the F row is closed, and this line keeps 195 from naming that candidate P23.
    if (rule.letter && cand.centring != rule.letter) return false;
    // The opposite condition: one letter is barred and the others pass. With limit 209 an F432
    // candidate is no longer taken by row 209, yet it has all the bits row 207 wants; the barred F
    // stops it there. Row 46 bars P, which belongs to row 28 with the same masks.
    if (rule.notLetter && cand.centring == rule.notLetter) return false;
    // A row without needs or letters gets here too, stopped by nothing but the limit. Such a row
    // in a table would take every candidate that reaches it and hide the rows below.
    return true;
}

// Hands out a family's rows as pointer and count, without copying them. The tables last for the
// whole program, so the caller owns nothing and may keep the pointers. The order of the rows is
// part of the result: whoever walks them has to begin at the top and stop at the first that holds,
// as SymDecide does, because weaker rows further down can hold as well.
SymDecisionTable SymDecisionRules(SymFamily family)
{
    // There is no default case, so a new family needs both a table and a case here; without the
    // case SymDecide would find no rows for it.
    switch (family) {
    // std::size takes the count from the array type, so it follows the declared size by itself. It
    // would not compile for a bare pointer.
    case SymFamily::Monoclinic: return {kMonoclinic, std::size(kMonoclinic)};
    case SymFamily::Orthorhombic: return {kOrthorhombic, std::size(kOrthorhombic)};
    case SymFamily::Tetragonal: return {kTetragonal, std::size(kTetragonal)};
    case SymFamily::Trigonal: return {kTrigonal, std::size(kTrigonal)};
    case SymFamily::Hexagonal: return {kHexagonal, std::size(kHexagonal)};
    case SymFamily::Cubic: return {kCubic, std::size(kCubic)};
    }
    // A value outside the cases gets an empty table. The count of 0 keeps SymDecide from touching
    // the null pointer: its loop does not start and it reports no match. Without this return such
    // a value would run off the end of the function, and using the result would be undefined.
    return {nullptr, 0};
}

// Finds the first row of one family that the candidate meets and writes the outcome into the
// candidate. The result points to that row, from which the caller can read the group number, or is
// null when none holds. After a null result the candidate is as it came, which lets
// Determine_SpaceGroup pass it on to the next family. After a match the centring may have changed,
// so a second call on the same candidate with a lower limit starts from the new letter.
const SymDecisionRule* SymDecide(SymFamily family, int limit, fcsym* cand)
{
    const SymDecisionTable table = SymDecisionRules(family);
    // The loop below dereferences cand without a further test. Null is also the answer when no row
    // holds, so the caller cannot tell the two cases apart by the result.
    if (!cand) return nullptr;
    // The direction matters. A candidate with c2yMask 0x1B, invMask 0x61, mirrMask 0x2 and all
    // other masks 0 meets the monoclinic rows 10, 6 and 3. From the top the search gives 2/m; from
    // the bottom it would give 2 and lose the mirror and the inversion centre.
    for (size_t i = 0; i < table.count; ++i) {
        // This has to be a reference: its address is returned below, and the address of a local
        // copy would dangle.
        const SymDecisionRule& rule = table.rules[i];
        if (!SymRuleHolds(rule, limit, *cand)) continue;
        // Each character of rewrite is a letter to be replaced by rule.to. Row 64 lists F and P
        // and gives C, so a candidate with either leaves with C, and one with A keeps its A. A
        // letter that is not listed is no mismatch, as the row has already held. The pointer must
        // not be null, since its first character is read at once.
        for (const char* r = rule.rewrite; *r; ++r)
            if (cand->centring == *r) {
                cand->centring = rule.to;
                // From here on centring holds the new letter, which must not be compared with the
                // rest of the list. The break leaves only this inner loop; the setting code and
                // the symbol are still to be written.
                break;
            }
        // Only a nonzero code is written. The second P2_1/c row carries 2, which sets it apart
        // from the first row with the same group and symbol. A row with code 0 leaves the code the
        // candidate came with, so a candidate used for several searches keeps an earlier code
        // until the caller clears it.
        if (rule.settingCode) cand->settingCode = rule.settingCode;
        // The text is the symbol without its lattice letter, which stays in cand->centring: C and
        // 2/c together mean C2/c. The text alone does not name the group, as rows 12 and 10 both
        // give 2/m, so the two fields have to be read together and after the renaming above.
        cand->symbolBody = rule.text;
        // Stopping at the first match is as important as the row order: further turns would let
        // weaker rows, such as P2 after P2/m, overwrite the symbol. The group number is passed on
        // only through this pointer, as no field of the candidate receives it here.
        return &rule;
    }
    // Bits, letters or the limit may have refused the rows; the result does not say which. With
    // limit 16, for example, the whole orthorhombic table is closed, as 16 is its lowest group.
    return nullptr;
}

// The pointer converts to true for a match and to false for null, so the group number is dropped
// here; code that needs it has to call SymDecide itself. The lowest group in this table is 3, so a
// nonzero limit up to 3 gives false for any candidate.
bool FCrysSymCore::Determine_Klin(int limit, fcsym* cand) { return SymDecide(SymFamily::Monoclinic, limit, cand); }
// Covers groups 16 to 74. A true result can come with a new centring letter, for instance C where
// the candidate had F and met row 68.
bool FCrysSymCore::Determine_Ortho(int limit, fcsym* cand) { return SymDecide(SymFamily::Orthorhombic, limit, cand); }
// Covers groups 75 to 142. The flag cand->tetragonal is not looked at here but in
// Determine_SpaceGroup, so a direct call tries the rows whatever the flags say. The same goes for
// the other families.
bool FCrysSymCore::Determine_Tetra(int limit, fcsym* cand) { return SymDecide(SymFamily::Tetragonal, limit, cand); }
// Covers groups 143 to 167. A direct call can also succeed for a hexagonal candidate: one that
// fits P6 has 0x7 in c3Mask and would be named 3. Asking for the hexagonal rows first is up to the
// caller.
bool FCrysSymCore::Determine_Trigonal(int limit, fcsym* cand) { return SymDecide(SymFamily::Trigonal, limit, cand); }
// Covers groups 168 to 194. With limit 175 a P6/m candidate falls to row 174, because c3Mask 0x7,
// c6barMask 0x7 and mirrMask 0x1 are among the needs of 175, and its symbol becomes -6.
bool FCrysSymCore::Determine_Hex(int limit, fcsym* cand) { return SymDecide(SymFamily::Hexagonal, limit, cand); }
bool FCrysSymCore::Determine_Cub(int limit, fcsym* cand) { return SymDecide(SymFamily::Cubic, limit, cand); }

// Goes through the families from cubic down to monoclinic, asks a table only if the candidate's
// flag for it is set, and stops at the first match. Several flags may be set at once, since a
// table that fails leaves the candidate unchanged for the next one. That also holds when the limit
// closes a whole table: with limit 195 a candidate marked both cubic and tetragonal goes on to the
// tetragonal rows. The result is true on every path, so the outcome has to be read from the
// candidate.
bool FCrysSymCore::Determine_SpaceGroup(int limit, fcsym* cand)
{
    // This has to come first, because the next line already reads cand->cubic. The caller gets the
    // same true as after a search, so it cannot learn from the result that there was no candidate.
    if (!cand) return true;
    // Cubic has to be asked before tetragonal. A Pm-3m candidate also meets every mask of
    // tetragonal row 123, for example 0x1F8 in fdMirrMask contains 0x18, and with both flags set
    // it would end as 4/mmm in the other order. Without the cubic flag the && skips the search and
    // done starts as false.
    bool done = cand->cubic && Determine_Cub(limit, cand);
    // Hexagonal has to be asked before trigonal. A P6_1 candidate has 0x7 in c31Mask, which is all
    // that trigonal row 144 wants, so with both flags set it would be named 3_1 in the other
    // order. The test of done keeps a cubic result from being overwritten.
    if (!done && cand->hexagonal) done = Determine_Hex(limit, cand);
    // This also serves hexagonal candidates whose rows are all closed. With limit 168 no group
    // from 168 up is open, and a P6 candidate with both flags set is then named 3 by row 143.
    if (!done && cand->trigonal) done = Determine_Trigonal(limit, cand);
    // Tetragonal has to be asked before orthorhombic. Row 123 includes 0x1B in c2xMask, c2yMask
    // and c2zMask, 0x61 in invMask and 0x7 in mirrMask, which is the complete list of row 47, so a
    // P4/mmm candidate with both flags would otherwise end as mmm.
    if (!done && cand->tetragonal) done = Determine_Tetra(limit, cand);
    // Orthorhombic has to be asked before monoclinic: a Pmmm candidate has c2yMask 0x1B, invMask
    // 0x61 and, within 0x7, mirrMask 0x2, which is all that the P2/m row wants.
    if (!done && cand->orthorhombic) done = Determine_Ortho(limit, cand);
    // The last table. The lowest group of all tables is 3, so with a nonzero limit of 3 or less
    // every search fails and the triclinic choice below is certain.
    if (!done && cand->monoclinic) done = Determine_Klin(limit, cand);
    // No rule of a higher family: triclinic, whatever the limit.
    if (!done) cand->symbolBody = cand->invMask != 0 ? "-1" : "1";
    // The triclinic choice gives -1 when any bit of invMask is set and 1 when the mask is 0, and
    // it leaves centring and settingCode as they came. So symbolBody has been set on each path
    // that gets here, either by a row or by that choice.
    return true;
}
