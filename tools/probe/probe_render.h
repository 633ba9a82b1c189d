#pragma once

#include <memory>

#include "probe_options.h"

class PDFDoc;

// probe render: draws the chosen pages to DIR/<page>.ppm (or discards them), on one or more threads. Answers the
// exit status; a failure prints one line on standard error. The document is lent to an update in memory while
// missing appearances are made and drawn, and is back in doc at the end.
int runRender(const ProbeCommand& command, std::unique_ptr<PDFDoc>& doc);
