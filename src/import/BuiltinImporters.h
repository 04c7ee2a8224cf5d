// The importers of this build. Start-up registers them with the main window's registry, and so does
// a test that reads files through the file-type detection.
#pragma once

class kxImporterRegistry;

// Registers every importer that this build has under the name the detection tables use.
void kxRegisterBuiltinImporters(kxImporterRegistry& registry);
