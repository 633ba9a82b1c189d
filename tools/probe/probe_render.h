#pragma once

#include "probe_options.h"

class PDFDoc;

// probe render: draws the chosen pages to DIR/<page>.ppm (or discards them), on one or more threads. Answers the
// exit status; a failure prints one line on standard error.
int runRender(const ProbeCommand& command, PDFDoc& doc);
