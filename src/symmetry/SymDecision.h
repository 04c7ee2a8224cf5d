// The rule tables of the space-group decision: per crystal family an ordered list of rules, each
// the elements (mask bits) a group needs, an optional condition on the lattice letter and a
// rewrite of it. The first rule that holds, in the order of its table, names the group.
#pragma once

#include "symmetry/fcsym.h"

#include <cstddef>

struct SymMaskNeed {
    fcmask fcsym::*mask;  // null ends the list of a rule
    fcmask bits;
    bool absent = false;  // none of the bits may be set (else all of them must be)
};

constexpr int SYM_RULE_NEEDS = 24;

struct SymDecisionRule {
    int group;           // the group the rule stands for; it applies only below a limit
    const char* text;    // symbol after the lattice letter
    SymMaskNeed needs[SYM_RULE_NEEDS];
    char letter;         // the lattice letter required, or 0
    char notLetter;      // a lattice letter excluded, or 0
    const char* rewrite; // letters turned into `to` when the rule applies
    char to;
    int settingCode = 0; // written to the candidate when not 0
};

enum class SymFamily { Monoclinic, Orthorhombic, Tetragonal, Trigonal, Hexagonal, Cubic };

struct SymDecisionTable {
    const SymDecisionRule* rules;
    size_t count;
};

SymDecisionTable SymDecisionRules(SymFamily family);

// Runs one table on the candidate: the first rule that holds under the limit rewrites the lattice
// letter as it says, writes symbolBody (and settingCode) and is returned; null when none holds.
const SymDecisionRule* SymDecide(SymFamily family, int limit, fcsym* cand);

// True when the rule applies to the candidate under the limit (0: none).
bool SymRuleHolds(const SymDecisionRule& rule, int limit, const fcsym& cand);
