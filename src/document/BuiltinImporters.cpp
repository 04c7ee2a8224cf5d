// The importers of this build, registered under the names that the detection tables use.
#include "document/ImporterRegistry.h"
#include "import/CIF.h"
#include "import/CML.h"
#include "import/DL_POLY.h"
#include "import/Exciting.h"
#include "import/PDB.h"
#include "import/SIESTA.h"
#include "import/WIEN2k.h"
#include "import/XMol.h"

#include "import/VASP.h"

void kxRegisterBuiltinImporters(kxImporterRegistry& registry)
{
    registry.Register("vasp", [](const kxImportArgs& a) -> import_func* {
        return new vasp(a.frame, a.doc, a.target, a.mode);
    });
    registry.Register("cif", [](const kxImportArgs& a) -> import_func* { return new cif(a.target, a.doc, a.mode); });
    registry.Register("xmol", [](const kxImportArgs& a) -> import_func* { return new xmol(a.target, a.doc, a.mode); });
    registry.Register("pdb", [](const kxImportArgs& a) -> import_func* { return new pdb(a.frame, a.doc, a.target, a.mode); });
    registry.Register("wienXX", [](const kxImportArgs& a) -> import_func* { return new wienXX(a.frame, a.doc, a.target, a.mode); });
    registry.Register("dl_poly", [](const kxImportArgs& a) -> import_func* { return new dl_poly(a.target, a.doc, a.mode); });
    registry.Register("cml", [](const kxImportArgs& a) -> import_func* { return new cml(a.target, a.doc, a.mode); });
    registry.Register("exciting", [](const kxImportArgs& a) -> import_func* { return new exciting(a.frame, a.doc, a.target, a.mode); });
    registry.Register("siesta", [](const kxImportArgs& a) -> import_func* { return new siesta(a.frame, a.doc, a.target, a.mode); });
}
