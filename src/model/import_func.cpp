/*
 * Judges a finished read: a refusal outranks stored atoms, and a null list counts as empty.
 */
#include "model/import_func.h"

#include "model/mol.h"

bool import_func::IsValid() const
{
    if (!target || refused) return false;
    if (target->atoms && !target->atoms->IsEmpty()) return true;
    return target->curGStep && target->curGStep->atomLagen && !target->curGStep->atomLagen->IsEmpty();
}
