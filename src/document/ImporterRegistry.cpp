/*
 * Maps importer names to factories and builds an importer on request by calling the factory stored
 * under its name.
 */
#include "document/ImporterRegistry.h"

void kxImporterRegistry::Register(const std::string& name, kxImporterFactory factory)
{
    factories_[name] = std::move(factory);
}

bool kxImporterRegistry::Has(const std::string& name) const { return factories_.count(name) != 0; }

import_func* kxImporterRegistry::Create(const std::string& name, const kxImportArgs& args) const
{
    auto it = factories_.find(name);
    // A name registered with an empty function passes Has but gives null here, since calling it
    // would throw.
    if (it == factories_.end() || !it->second) return nullptr;
    return it->second(args);
}

std::vector<std::string> kxImporterRegistry::Names() const
{
    std::vector<std::string> names;
    for (const auto& entry : factories_) names.push_back(entry.first);
    return names;
}
