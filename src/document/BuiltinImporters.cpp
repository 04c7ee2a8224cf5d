// The importers of this build, registered under the names that the detection tables use.
// When a reader lands, add one line here, for example:
//     registry.Register("cif", [](const kxImportArgs& a) -> import_func* {
//         return new cif(a.target, a.doc, a.mode); });
#include "document/ImporterRegistry.h"

void kxRegisterBuiltinImporters(kxImporterRegistry& registry)
{
    (void)registry;
}
