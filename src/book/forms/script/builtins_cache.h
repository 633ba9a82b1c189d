#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct JSContext;

// The script engine's own library of built-in functions (sorting, string padding, iterators and the like), compiled
// when a context starts. Compiled once, it is kept in the user's cache folder, and later starts decode it instead,
// about ten times faster. A stored library is tied to the engine's library file that wrote it and checked whole before
// the engine sees it; anything else is compiled afresh and stored again. Used on the GUI thread only, as the host.
namespace builtins_cache {

// Makes the process ready for stored libraries; called once, before the engine itself starts and before its shutdown
// at exit is arranged, since the engine reads the stored library until it shuts down.
void prepare();

// Starts the context's built-in functions, from the stored library when there is a sound one for this engine. False
// when the engine could not start them at all.
[[nodiscard]] bool startBuiltins(JSContext* cx);
// Whether the last start took its built-in functions from the stored library rather than compiling them.
bool lastStartDecoded();

// The key of this process's engine build: the identity of the engine's library file, empty when it cannot be told.
const std::string& engineKey();

// Where the library is kept.
QString filePath();

// A cache file of the compiled library for the key, and back: the library when the bytes are a whole file written
// for that key, else nothing.
QByteArray encode(std::string_view key, std::span<const std::uint8_t> library);
std::optional<std::vector<std::uint8_t>> decode(std::string_view key, const QByteArray& file);

}  // namespace builtins_cache
