#pragma once

// Keeps the web engine of HTML packages off the network where requests cannot be refused one by one: real-time
// connections of a page (peer connections and their relay servers) go neither over UDP nor straight over TCP, only
// through a proxy that leads nowhere. Every other request of a page meets the package's confinement. Must run before
// the engine starts, that is before the first profile is made; the engine serves HTML packages alone, so the
// setting costs nothing else.
void KeepWebEngineOffTheNetwork();
