// The importers of HyperChem, VMD, MDL, Ghemical, Pelto, TURBOMOLE, SCHAKAL, DFTB+, PLOC and MULT
// files, registered under the names that the detection tables use.
#include "import/SmallImporters.h"

#include "document/ImporterRegistry.h"
#include "import/Ghem.h"
#include "import/HyperChem.h"
#include "import/MDLMol.h"
#include "import/OstrelMult.h"
#include "import/PELTO.h"
#include "import/PLOC.h"
#include "import/Schakal.h"
#include "import/Turbomol.h"
#include "import/VMD.h"
#include "import/dftbp.h"

// Each entry pairs a name with a factory that captures nothing and builds the importer from the
// arguments of the call. The name is the lookup key, so changing its spelling here means changing
// it in the detection tables too. The factory hands back a plain pointer from new, which the
// caller has to release.
void kxRegisterSmallImporters(kxImporterRegistry& registry)
{
    registry.Register("hyperchem", [](const kxImportArgs& a) -> import_func* { return new hyperchem(a.target, a.doc, a.mode); });
    // Takes the frame as well, and the document before the target, unlike the other constructors
    // here.
    registry.Register("vmd", [](const kxImportArgs& a) -> import_func* { return new vmd(a.frame, a.doc, a.target, a.mode); });
    registry.Register("MDLMol", [](const kxImportArgs& a) -> import_func* { return new MDLMol(a.target, a.doc, a.mode); });
    registry.Register("ghem", [](const kxImportArgs& a) -> import_func* { return new ghem(a.target, a.doc, a.mode); });
    registry.Register("solsim", [](const kxImportArgs& a) -> import_func* { return new solsim(a.target, a.doc, a.mode); });
    registry.Register("turbomol", [](const kxImportArgs& a) -> import_func* { return new turbomol(a.target, a.doc, a.mode); });
    // The constructor does the reading, so calling the factory runs the import. A refused file
    // still yields an object: success shows in the target, not in the pointer.
    registry.Register("schakal", [](const kxImportArgs& a) -> import_func* { return new schakal(a.target, a.doc, a.mode); });
    registry.Register("dftbpp", [](const kxImportArgs& a) -> import_func* { return new dftbpp(a.target, a.doc, a.mode); });
    registry.Register("ostrel_ploc", [](const kxImportArgs& a) -> import_func* {
        return new ostrel_ploc(a.target, a.doc, a.mode);
    });
    registry.Register("ostrel_mult", [](const kxImportArgs& a) -> import_func* {
        return new ostrel_mult(a.target, a.doc, a.mode);
    });
}
