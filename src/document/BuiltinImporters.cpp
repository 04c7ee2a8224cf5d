// The importers of this build, registered under the names that the detection tables use.
// When a reader lands, add one line here, for example:
//     registry.Register("cif", [](const kxImportArgs& a) -> import_func* {
//         return new cif(a.target, a.doc, a.mode); });
#include "document/ImporterRegistry.h"

#include "import/VASP.h"

void kxRegisterBuiltinImporters(kxImporterRegistry& registry)
{
    registry.Register("vasp", [](const kxImportArgs& a) -> import_func* {
        return new vasp(a.frame, a.doc, a.target, a.mode);
    });
}
