// The importers of the ADF, V_Sim, CRYSTAL, PWscf and SPHInX files, registered under the names that
// the detection tables use.
#include "import/QcImporters2.h"

#include "document/ImporterRegistry.h"
#include "import/ADF.h"
#include "import/CRYSTAL14.h"
#include "import/PWSCF.h"
#include "import/VSIM.h"

void kxRegisterQcImporters2(kxImporterRegistry& registry)
{
    registry.Register("adf", [](const kxImportArgs& a) -> import_func* { return new adf(a.target, a.doc, a.mode); });
    registry.Register("crystal", [](const kxImportArgs& a) -> import_func* {
        return new crystal(a.target, a.doc, a.mode);
    });
    registry.Register("PWSCF", [](const kxImportArgs& a) -> import_func* { return new PWSCF(a.target, a.doc, a.mode); });
    registry.Register("v_sim", [](const kxImportArgs& a) -> import_func* { return new v_sim(a.target, a.doc); });
}
