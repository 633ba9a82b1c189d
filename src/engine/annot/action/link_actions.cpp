#include "engine/annot/action/link_actions.h"

#include "engine/annot/action/entry_values.h"
#include "engine/annot/action/file_spec.h"
#include "engine/annot/media/multimedia_file.h"
#include "engine/core/base/error.h"

namespace {

// A field or annotation named by an action: a string, or a reference.
bool isTarget(const Object& raw) { return raw.isString() || referenceOf(raw).has_value(); }

// The targets of an array of at least one element: its strings and references, unresolved, in order.
ActionTargets targetsOfArray(const Object& array) {
  if (!array.isArray() || array.arrayGetLength() < 1) return std::nullopt;
  std::vector<Object> targets;
  for (const Object& item : *array.getArray()) {
    if (isTarget(item)) targets.push_back(item);
  }
  return targets;
}

const Object* targetAt(const ActionTargets& targets, int i) {
  if (!targets || i < 0 || i >= static_cast<int>(targets->size())) return nullptr;
  return &(*targets)[static_cast<std::size_t>(i)];
}

std::optional<GString> stringEntry(const Dict& dict, std::string_view key) {
  const Object value = dict.lookup(key);
  if (!value.isString()) return std::nullopt;
  return value.getString();
}

void readBool(const Dict& dict, std::string_view key, bool& out) {
  const Object value = dict.lookup(key);
  if (value.isBool()) out = value.getBool();
}

void readInt(const Dict& dict, std::string_view key, int& out) {
  const Object value = dict.lookup(key);
  if (value.isInt()) out = value.getInt();
}

}  // namespace

GoToTarget GoToTarget::fromValue(const Object& value) {
  GoToTarget target;
  if (value.isName()) {
    target.namedDest = GString(value.getName());
  } else if (value.isString()) {
    target.namedDest = value.getString();
  } else if (value.isArray()) {
    auto dest = std::make_unique<LinkDest>(*value.getArray());
    if (dest->isOk()) target.dest = std::move(dest);
  } else {
    error(errSyntaxWarning, -1, "Illegal annotation destination");
  }
  return target;
}

std::unique_ptr<LinkGoTo> makeLinkGoTo(const Object& destValue) {
  auto action = std::make_unique<LinkGoTo>(destValue);
  if (!action->isOk()) return nullptr;
  return action;
}

LinkGoToR::LinkGoToR(const Dict& action)
    : fileName_(getFileSpecName(action.lookup("F"))), target_(GoToTarget::fromValue(action.lookup("D"))) {
  readBool(action, "NewWindow", newWindow_);
}

LinkLaunch::LinkLaunch(const Dict& action) {
  const Object file = action.lookup("F");
  if (!file.isNull()) {
    fileName_ = getFileSpecName(file);
  } else if (const Object win = action.lookup("Win"); win.isDict()) {
    fileName_ = getFileSpecName(win.dictLookup("F"));
    if (const Object params = win.dictLookup("P"); params.isString()) params_ = params.getString();
  } else {
    error(errSyntaxWarning, -1, "Bad launch-type link action");
  }
  readBool(action, "NewWindow", newWindow_);
}

LinkURI::LinkURI(const Dict& action) : uri_(stringEntry(action, "URI")) {
  if (!uri_) error(errSyntaxWarning, -1, "Illegal URI-type link");
}

LinkNamed::LinkNamed(const Dict& action) {
  if (const Object name = action.lookup("N"); name.isName()) name_ = GString(name.getName());
}

LinkArticle::LinkArticle(const Dict& action) {
  if (const Object file = action.lookup("F"); file.isString() || file.isDict()) fileName_ = getFileSpecName(file);
  const Object thread = action.lookup("D");
  if (thread.isDict()) {
    threadRef_ = referenceOf(action.lookupNF("D")).value_or(Ref{0, 0});
  } else if (thread.isInt()) {
    threadIndex_ = thread.getInt();
  } else if (thread.isString()) {
    threadTitle_ = thread.getString();
  }
  const Object bead = action.lookup("B");
  if (bead.isDict()) {
    beadRef_ = referenceOf(action.lookupNF("B")).value_or(Ref{0, 0});
  } else if (bead.isInt()) {
    beadIndex_ = bead.getInt();
  }
}

LinkMediaExecute::LinkMediaExecute(const Dict& action) {
  if (const Object cmd = action.lookup("CMD"); cmd.isDict()) {
    if (const Object command = cmd.dictLookupNF("C"); command.isString()) command_ = command.getString();
  }
  target_ = referenceOf(action.lookupNF("TA")).value_or(Ref{0, 0});
}

LinkJavaScript::LinkJavaScript(const Dict& action) {
  const Object js = action.lookup("JS");
  if (js.isString()) {
    script_ = js.getString();
  } else if (js.isStream()) {
    script_ = readStreamText(js);
  }
}

LinkHide::LinkHide(const Dict& action) {
  readBool(action, "H", hide_);
  const Object target = action.lookupNF("T");
  if (isTarget(target)) {
    targets_ = std::vector<Object>{target};
  } else {
    targets_ = targetsOfArray(target);
  }
}

const Object* LinkHide::getTarget(int i) const { return targetAt(targets_, i); }

LinkSubmitForm::LinkSubmitForm(const Dict& action) {
  // The URL is a file specification; most files give it as a plain string.
  const Object file = action.lookup("F");
  if (file.isString()) {
    url_ = file.getString();
  } else if (file.isDict()) {
    if (const Object url = file.dictLookup("F"); url.isString()) url_ = url.getString();
  }
  fields_ = targetsOfArray(action.lookup("Fields"));
  readInt(action, "Flags", flags_);
}

const Object* LinkSubmitForm::getField(int i) const { return targetAt(fields_, i); }

LinkResetForm::LinkResetForm(const Dict& action) {
  fields_ = targetsOfArray(action.lookup("Fields"));
  readInt(action, "Flags", flags_);
}

const Object* LinkResetForm::getField(int i) const { return targetAt(fields_, i); }

LinkFileAttachment::LinkFileAttachment(std::unique_ptr<MultimediaFile> file) : file_(std::move(file)) {}
LinkFileAttachment::~LinkFileAttachment() = default;
bool LinkFileAttachment::isOk() const { return file_ && file_->isOk(); }

LinkSetOCGState::LinkSetOCGState(const Dict& action) {
  if (Object state = action.lookup("State"); state.isArray() && state.arrayGetLength() > 1) state_ = std::move(state);
  readBool(action, "PreserveRB", preserveRB_);
}
