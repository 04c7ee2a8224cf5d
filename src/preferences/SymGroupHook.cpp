// Building the space-group setting records belongs to the space-group tables (src/symmetry).
// Until they exist, start-up builds no records; replace this definition with theirs.
#include "preferences/AtomPrefs.h"

void AtomPrefs::Write_SymGroup() {}
