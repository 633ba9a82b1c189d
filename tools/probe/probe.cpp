// probe VERB FILE [options]: opens a document with the engine and reports on it, without a window.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/checked_size.h"
#include "engine/core/base/error.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/security/book_services.h"
#include "probe_options.h"
#include "probe_render.h"
#include "probe_save.h"
#include "probe_text.h"

namespace {

// The first line on standard error is the one the caller reads when the probe fails.
[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(1);
}

const char* openErrorText(int code) {
  switch (code) {
    case PDFDoc::kErrOpenFile:
      return "the file cannot be opened";
    case PDFDoc::kErrBadCatalog:
      return "the catalog is unreadable";
    case PDFDoc::kErrDamaged:
      return "the file is damaged";
    case PDFDoc::kErrEncrypted:
      return "incorrect password";
    default:
      return "the file cannot be read";
  }
}

// Opens the document as the program does: the password is tried as the owner's, then typed once at the prompt, which
// tries it as both.
std::unique_ptr<PDFDoc> openDocument(const ProbeCommand& command, std::recursive_mutex& docLock) {
  const std::string* password = command.option("password");
  std::optional<std::string> typed;
  if (password) typed = *password;
  setPasswordPrompt([typed]() mutable {
    std::optional<std::string> answer = std::move(typed);
    typed.reset();
    return answer;
  });
  std::lock_guard lock(docLock);
  const GString owner = password ? GString(*password) : GString();
  auto doc = std::make_unique<PDFDoc>(GString(command.file), password ? &owner : nullptr);
  if (!doc->isOk()) fail(command.file + ": " + openErrorText(doc->getErrorCode()));
  doc->setLock(&docLock);
  return doc;
}

int runInfo(const ProbeCommand& command) {
  std::recursive_mutex docLock;
  const std::unique_ptr<PDFDoc> doc = openDocument(command, docLock);
  std::printf("pages %d\n", doc->getNumPages());
  std::printf("version %.1f\n", doc->getPDFVersion());
  std::printf("encrypted %s\n", doc->isEncrypted() ? "yes" : "no");
  return 0;
}

int runSaveVerb(const ProbeCommand& command) {
  std::recursive_mutex docLock;
  std::unique_ptr<PDFDoc> doc = openDocument(command, docLock);
  std::lock_guard lock(docLock);
  return runSave(command, std::move(doc));
}

int runRenderVerb(const ProbeCommand& command) {
  std::recursive_mutex docLock;
  std::unique_ptr<PDFDoc> doc = openDocument(command, docLock);
  return runRender(command, doc);
}

int runTextVerb(const ProbeCommand& command) {
  std::recursive_mutex docLock;
  const std::unique_ptr<PDFDoc> doc = openDocument(command, docLock);
  return runText(command, *doc);
}

#ifdef VELTO_PROBE_CANVAS_PROGRAM
// A rendering on the canvas device goes to the program beside this one that holds the device, with the same
// arguments; it answers for itself. When that program cannot be started, the rendering fails here as without it.
void handOffCanvasRendering(const ProbeCommand& command, char** argv) {
  const std::string* device = command.option("device");
  if (command.verb != "render" || !device || *device != "canvas") return;
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return;
  const std::string program = (self.parent_path() / VELTO_PROBE_CANVAS_PROGRAM).string();
  execv(program.c_str(), argv);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  installAllocationFailureHandler();
  std::string problem;
  const std::optional<ProbeCommand> command =
      parseProbeCommand(std::vector<std::string>(argv + 1, argv + argc), problem);
  if (!command) fail(problem);
#ifdef VELTO_PROBE_CANVAS_PROGRAM
  handOffCanvasRendering(*command, argv);
#endif
  // Engine reports go to standard error only when asked for, so that the one failure line stays first.
  if (std::getenv("VELTO_PROBE_ERRORS")) {
    setErrorCallback([](ErrorCategory category, std::int64_t position, std::string_view message) {
      if (position >= 0) {
        std::fprintf(stderr, "%s (%lld): %.*s\n", std::string(errorCategoryName(category)).c_str(),
                     static_cast<long long>(position), static_cast<int>(message.size()), message.data());
      } else {
        std::fprintf(stderr, "%s: %.*s\n", std::string(errorCategoryName(category)).c_str(),
                     static_cast<int>(message.size()), message.data());
      }
    });
  }
  if (command->verb == "info") return runInfo(*command);
  if (command->verb == "save") return runSaveVerb(*command);
  if (command->verb == "text") return runTextVerb(*command);
  if (command->verb == "render") return runRenderVerb(*command);
  fail("unknown verb: " + command->verb);
}
