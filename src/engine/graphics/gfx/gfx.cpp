/*
 * Runs the operators of PDF content and keeps the graphics state in step with the output device.
 * display either replays an attached list or sets up a lexer for runOperators; recordOpList and
 * recordInto use the same loop with opList_ set, which makes the handlers record. lexer_ and
 * opList_ point at whatever is running now, so display and recordInto put back the earlier values
 * they replace. Each state save is paired with a device save, and both stacks have to be unwound
 * together.
 */
#include "engine/graphics/gfx/gfx.h"

#include <array>
#include <mutex>

#include "engine/core/base/error.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/device/output_dev.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/graphics/gfx/gfx_operator_table.h"
#include "engine/graphics/lexer/content_lexer.h"
#include "engine/graphics/state/gfx_state.h"

namespace {

// The document lock of a table, when it has one (tests may run without a document).
class TableLock {
 public:
  explicit TableLock(XRef* xref) : xref_(xref) {
    if (xref_) xref_->lock();
  }
  ~TableLock() { unlock(); }
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;
  // Clearing xref_ makes the release happen once: after an early unlock, as in display, the
  // destructor does nothing.
  void unlock() {
    if (xref_) xref_->unlock();
    xref_ = nullptr;
  }

 private:
  XRef* xref_;
};

}  // namespace

Gfx::Gfx(PDFDoc* doc, OutputDev* out, int pageNum, std::shared_ptr<GfxResources> resources, const PDFRectangle& box,
         const PDFRectangle* cropBox, int rotate, int recordingLevel, AbortCheck abortCheck, double hDPI, double vDPI)
    : recordingLevel_(recordingLevel),
      doc_(doc),
      xref_(doc ? doc->getXRef() : nullptr),
      docContext_(GfxDocContext::of(xref_)),
      out_(out),
      abortCheck_(std::move(abortCheck)) {
  printCommands_ = globalParams && globalParams->getPrintCommands();
  if (resources) res_.push(std::move(resources));
  state_ = std::make_unique<GfxState>(hDPI, vDPI, DRect{box.x1, box.y1, box.x2, box.y2}, rotate, out_->upsideDown(),
                                      docContext_.gfxCaches());
  out_->startPage(pageNum, state_.get());
  out_->setDefaultCTM(state_->getCTM());
  out_->updateAll(state_.get());
  baseMatrix_ = state_->getCTM();
  // The crop box becomes the first clip of both the state and the device. The path is reset
  // afterwards, or the rectangle would become part of the first path that the content builds.
  if (cropBox) {
    state_->moveTo(cropBox->x1, cropBox->y1);
    state_->lineTo(cropBox->x2, cropBox->y1);
    state_->lineTo(cropBox->x2, cropBox->y2);
    state_->lineTo(cropBox->x1, cropBox->y2);
    state_->closePath();
    state_->clip();
    out_->clip(state_.get());
    state_->resetPath();
  }
}

Gfx::~Gfx() {
  if (!subPage_) out_->endPage();
  while (state_->hasSaves()) restoreState();
}

std::int64_t Gfx::contentPosition() const { return lexer_ ? lexer_->getPos() : -1; }

//------------------------------------------------------------------------------------------------------------------
// Running content

void Gfx::display(const Object& content, bool topLevel) {
  if (opList_) {
    opList_->replay(*this);
    return;
  }
  // Only fetching needs the document lock; each fetched stream decodes on its own (see XRef).
  TableLock lock(xref_);
  ContentLexer::Pieces pieces = ContentLexer::fetchPieces(docContext_.xref, content);
  lock.unlock();
  ContentLexer lexer(docContext_.xref, std::move(pieces));
  // The new lexer lives in this stack frame, so lexer_ must return to the outer one before the
  // method ends. Content run from inside other content would otherwise leave a dangling pointer to
  // the loop around it.
  ContentLexer* savedLexer = lexer_;
  lexer_ = &lexer;
  if (lexer.isOk()) runOperators(topLevel);
  lexer_ = savedLexer;
}

std::shared_ptr<GfxOpRecorder> Gfx::recordOpList(Ref key, const Object& content,
                                                 std::shared_ptr<GfxResources> resources) {
  GfxOpListStore* store = gfxOpListStore(xref_);
  if (!store) return nullptr;
  std::shared_ptr<GfxOpRecorder> list = store->lookup(key);
  // A cached list is used whatever the level is. With none cached, a level of 0 or below answers
  // null here, before the lock is taken.
  if (recordingLevel_ <= 0 || list) return list;

  TableLock lock(xref_);
  // Another thread may have stored the list between the first lookup and getting the lock, so a
  // second look avoids recording it twice.
  if ((list = store->lookup(key))) return list;
  list = store->create(key);
  if (!list) return nullptr;
  // What a download that failed to deliver a block leaves out must not be kept.
  const bool couldCache = docContext_.canCache();
  const bool usedOuterResources = recordInto(*list, content, std::move(resources));
  if (checkAbort()) return nullptr;
  // canCache is asked both before and after recording, so data lost midway also keeps the list out
  // of the store. A list that isn't stored is still returned and serves the present drawing.
  if (couldCache && docContext_.canCache() && !usedOuterResources) store->add(list);
  return list;
}

bool Gfx::recordInto(GfxOpRecorder& list, const Object& content, std::shared_ptr<GfxResources> resources) {
  GfxOpRecorder* savedList = opList_;
  ContentLexer* savedLexer = lexer_;
  bool usedOuterResources = false;
  {
    ContentLexer lexer(docContext_.xref, content, false);
    opList_ = &list;
    lexer_ = &lexer;
    if (lexer.isOk()) {
      const bool pushed = resources != nullptr;
      if (pushed) {
        pushResources(std::move(resources));
        // The watch lies inside the push and pop, so that lookups are judged while the content's
        // own dictionary is innermost. Without resources of its own nothing is watched, and the
        // answer is false.
        res_.beginWatch(1);
      }
      runOperators(false);
      if (pushed) {
        // Names found (or missed) outside the content's own resources differ from one place of drawing to the next.
        usedOuterResources = res_.endWatch();
        popResources();
      }
    }
  }
  lexer_ = savedLexer;
  opList_ = savedList;
  return usedOuterResources;
}

bool Gfx::hasOpListCache() const { return gfxOpListStore(xref_) != nullptr; }

void Gfx::runOperators(bool topLevel) {
  std::array<Object, kMaxArgs> args;
  const bool hook = !opList_ && out_->wantsOperatorHook();
  opCounter_ = 1;
  int lastAbortCheck = 0;
  int errorCount = 0;
  int numArgs = 0;
  while (const char* name = lexer_->getOp(args, numArgs)) {
    const std::string_view opName(name);
    std::span<Object> opArgs(args.data(), static_cast<std::size_t>(numArgs));
    const GfxOperator* op = gfxFindOperator(opName);
    bool run = true;
    if (!op) {
      // Operators inside a compatibility section are meant to be unknown: they are neither reported nor counted,
      // and the hook still sees them, so that a rewrite keeps them for the readers that know them.
      if (ignoreUndef_ == 0) {
        error(errSyntaxError, contentPosition(), "Unknown operator '{0:s}'", opName);
        ++errorCount;
      } else if (hook) {
        out_->operatorHook(state_.get(), opName, opArgs, ocVisible_);
      }
      run = false;
    } else if (op->numArgs != 0) {
      // An operator declared with no operands doesn't come here, so its handler receives whatever
      // operands stood before it.
      const int drop = checkOperands(*op, opName, opArgs);
      if (drop < 0) {
        ++errorCount;
        run = false;
      } else {
        opArgs = opArgs.subspan(static_cast<std::size_t>(drop));
      }
    }
    if (run) {
      if (hook) out_->operatorHook(state_.get(), opName, opArgs, ocVisible_);
      (this->*(op->handler))(opArgs);
    }
    // Operands are released even when the operator was skipped, so they don't keep their objects
    // alive until a later operator happens to overwrite the slots.
    for (int i = 0; i < numArgs; ++i) args[static_cast<std::size_t>(i)] = Object();
    numArgs = 0;
    // Unknown operators outside compatibility sections and unusable operands count; problems
    // inside a handler don't. The test is strict, so the 101st failure ends the stream.
    if (errorCount > kMaxErrors) {
      error(errSyntaxError, -1, "Too many errors - giving up on this content stream");
      out_->contentAbandoned();
      break;
    }
    ++opCounter_;
    // lastAbortCheck starts at 0 and the comparison is strict, so the first poll comes when
    // opCounter_ reaches 11.
    if (abortCheck_ && opCounter_ - lastAbortCheck > kAbortPollInterval) {
      lastAbortCheck = opCounter_;
      if (abortCheck_()) break;
    }
  }
  // Both breaks above lead here too, so a top-level stream cut short by errors or by the abort
  // callback still gets its dump.
  if (topLevel && opCounter_ > 0) out_->dump();
}

// A positive numArgs is an exact count, a negative one an upper limit: -4 accepts 0 to 4 operands.
// With an exact count, surplus operands are dropped from the front, because those nearest the
// operator are its own: 3 operands for a count of 2 give a drop of 1, and the types are checked
// from the second operand on. Going over an upper limit is an error instead.
int Gfx::checkOperands(const GfxOperator& op, std::string_view name, std::span<Object> args) {
  int count = static_cast<int>(args.size());
  int drop = 0;
  if (op.numArgs >= 0) {
    if (count < op.numArgs) {
      error(errSyntaxError, contentPosition(), "Too few ({0:d}) args to '{1:s}' operator", count, name);
      return -1;
    }
    drop = count - op.numArgs;
    count = op.numArgs;
  } else if (count > -op.numArgs) {
    error(errSyntaxError, contentPosition(), "Too many ({0:d}) args to '{1:s}' operator", count, name);
    return -1;
  }
  for (int i = 0; i < count; ++i) {
    const Object& arg = args[static_cast<std::size_t>(drop + i)];
    if (!gfxCheckArg(arg, op.argTypes[static_cast<std::size_t>(i)])) {
      error(errSyntaxError, contentPosition(), "Arg #{0:d} to '{1:s}' operator is wrong type ({2:s})", i, name,
            std::string_view(arg.getTypeName()));
      return -1;
    }
  }
  return drop;
}

//------------------------------------------------------------------------------------------------------------------
// The state stack

void Gfx::saveState() {
  // The device saves while the current state is still in place, because the next line moves it
  // away. restoreState runs the other way round, so that the device is handed the state it returns
  // to.
  out_->saveState(state_.get());
  state_ = GfxState::save(std::move(state_));
}

void Gfx::restoreState() {
  state_ = GfxState::restore(std::move(state_));
  out_->restoreState(state_.get());
}

std::unique_ptr<GfxState> Gfx::beginIsolatedState() {
  out_->saveState(state_.get());
  std::unique_ptr<GfxState> isolated = state_->copy(true);
  // After the swap the local holds the outer state, which passes to the caller, and state_ holds
  // the copy that the content may change. The device save above is owed one restore, which
  // endIsolatedState makes.
  std::swap(isolated, state_);
  return isolated;
}

void Gfx::restoreUnbalancedSaves() {
  while (state_->hasSaves()) restoreState();
}

void Gfx::endIsolatedState(std::unique_ptr<GfxState> saved) {
  // Saves left open have to go first, since each made a device save of its own and the restore
  // below undoes only the one from beginIsolatedState. With two left open, the device gets three
  // restores in all.
  restoreUnbalancedSaves();
  state_ = std::move(saved);
  out_->restoreState(state_.get());
}
