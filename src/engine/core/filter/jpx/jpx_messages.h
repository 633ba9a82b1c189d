#pragma once

// The error handler that JPEG 2000 decoding installs in the library's event manager: it appends "[ERROR] " and the
// library's text to the GString that is its client context, and neither reports nor stops anything. Whoever decodes
// searches the collected text afterwards.
void collectJpxError(const char* message, void* collector);

// The warning handler beside it: "[WARNING] " and the text.
void collectJpxWarning(const char* message, void* collector);
