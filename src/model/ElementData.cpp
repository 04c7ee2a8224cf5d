/*
 * Routes element lookups through one file-wide pointer, read afresh on each call, so a newly
 * installed table takes effect at once.
 */
#include "model/ElementData.h"

namespace {
const kxElementTable* g_table = nullptr;
}

const kxElementTable* kxGetElementTable() { return g_table; }

// Passing the returned pointer back in restores the earlier table, even when it was null.
const kxElementTable* kxSetElementTable(const kxElementTable* table)
{
    const kxElementTable* previous = g_table;
    g_table = table;
    return previous;
}

double kxElementMass(int type) { return g_table ? g_table->ElementMass(type) : 0.0; }

double kxElementCharge(int type) { return g_table ? g_table->ElementCharge(type) : 0.0; }

double kxElementEN(int type) { return g_table ? g_table->ElementEN(type) : 0.0; }
