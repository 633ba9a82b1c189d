#pragma once

#include "probe_options.h"

class PDFDoc;

// probe text FILE [--pages A[-B]]: the words of each page in the engine's order, as UTF-8, a form feed after each
// page. The exit status.
int runText(const ProbeCommand& command, PDFDoc& doc);
