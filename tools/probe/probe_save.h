#pragma once

#include <memory>

#include "probe_options.h"

class PDFDoc;

// probe save FILE --mode full|incremental --out FILE [--title TEXT] [--encrypt PASSWORD]: saves the opened document
// (taken over) through the full or the incremental writer. The exit status.
int runSave(const ProbeCommand& command, std::unique_ptr<PDFDoc> doc);
