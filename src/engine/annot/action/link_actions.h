#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/annot/action/link_action.h"
#include "engine/annot/action/link_dest.h"
#include "engine/core/base/gstring.h"

class MultimediaFile;

// The actions that carry no media. Each is built from its action dictionary by LinkAction::parseAction; file names
// stay the document's text and are never opened or resolved here.

// Where a go-to action goes: an explicit destination or a name to look up, from a name, a string or an array.
struct GoToTarget {
  std::unique_ptr<LinkDest> dest;
  std::optional<GString> namedDest;

  static GoToTarget fromValue(const Object& value);
  bool isSet() const { return dest || namedDest; }
};

class LinkGoTo : public LinkAction {
 public:
  explicit LinkGoTo(const Object& destValue) : target_(GoToTarget::fromValue(destValue)) {}
  bool isOk() const override { return target_.isSet(); }
  LinkActionKind getKind() const override { return LinkActionKind::GoTo; }
  const LinkDest* getDest() const { return target_.dest.get(); }
  const GString* getNamedDest() const { return target_.namedDest ? &*target_.namedDest : nullptr; }

 private:
  GoToTarget target_;
};

// A go-to action of a destination value; null when the value gives no usable destination.
std::unique_ptr<LinkGoTo> makeLinkGoTo(const Object& destValue);

class LinkGoToR : public LinkAction {
 public:
  explicit LinkGoToR(const Dict& action);
  bool isOk() const override { return fileName_ && target_.isSet(); }
  LinkActionKind getKind() const override { return LinkActionKind::GoToR; }
  const GString* getFileName() const { return fileName_ ? &*fileName_ : nullptr; }
  const LinkDest* getDest() const { return target_.dest.get(); }
  const GString* getNamedDest() const { return target_.namedDest ? &*target_.namedDest : nullptr; }
  bool getNewWindow() const { return newWindow_; }

 private:
  std::optional<GString> fileName_;
  GoToTarget target_;
  bool newWindow_ = false;
};

class LinkLaunch : public LinkAction {
 public:
  explicit LinkLaunch(const Dict& action);
  bool isOk() const override { return fileName_.has_value(); }
  LinkActionKind getKind() const override { return LinkActionKind::Launch; }
  const GString* getFileName() const { return fileName_ ? &*fileName_ : nullptr; }
  const GString* getParams() const { return params_ ? &*params_ : nullptr; }
  bool getNewWindow() const { return newWindow_; }

 private:
  std::optional<GString> fileName_;
  std::optional<GString> params_;
  bool newWindow_ = true;
};

class LinkURI : public LinkAction {
 public:
  explicit LinkURI(const Dict& action);
  bool isOk() const override { return uri_.has_value(); }
  LinkActionKind getKind() const override { return LinkActionKind::URI; }
  const GString* getURI() const { return uri_ ? &*uri_ : nullptr; }

 private:
  std::optional<GString> uri_;
};

class LinkNamed : public LinkAction {
 public:
  explicit LinkNamed(const Dict& action);
  bool isOk() const override { return name_.has_value(); }
  LinkActionKind getKind() const override { return LinkActionKind::Named; }
  // Without the slash.
  const GString* getName() const { return name_ ? &*name_ : nullptr; }

 private:
  std::optional<GString> name_;
};

// A jump into an article thread (ISO 32000-1, 12.6.4.6).
class LinkArticle : public LinkAction {
 public:
  explicit LinkArticle(const Dict& action);
  bool isOk() const override { return threadTitle_ || threadRef_.num > 0 || threadIndex_ >= 0; }
  LinkActionKind getKind() const override { return LinkActionKind::Article; }
  const GString* getFileName() const { return fileName_ ? &*fileName_ : nullptr; }
  const GString* getThreadTitle() const { return threadTitle_ ? &*threadTitle_ : nullptr; }
  Ref getThreadRef() const { return threadRef_; }
  int getThreadIndex() const { return threadIndex_; }
  Ref getBeadRef() const { return beadRef_; }
  int getBeadIndex() const { return beadIndex_; }

 private:
  std::optional<GString> fileName_;
  std::optional<GString> threadTitle_;
  Ref threadRef_{0, 0};
  int threadIndex_ = -1;
  Ref beadRef_{0, 0};
  int beadIndex_ = -1;
};

// A command sent to a rich-media annotation's player.
class LinkMediaExecute : public LinkAction {
 public:
  explicit LinkMediaExecute(const Dict& action);
  LinkMediaExecute(GString command, Ref target) : command_(std::move(command)), target_(target) {}
  bool isOk() const override { return command_ && target_.num > 0; }
  LinkActionKind getKind() const override { return LinkActionKind::MediaExecute; }
  const GString* getCommand() const { return command_ ? &*command_ : nullptr; }
  Ref getTarget() const { return target_; }

 private:
  std::optional<GString> command_;
  Ref target_{0, 0};
};

class LinkJavaScript : public LinkAction {
 public:
  explicit LinkJavaScript(const Dict& action);
  bool isOk() const override { return script_.has_value(); }
  LinkActionKind getKind() const override { return LinkActionKind::JavaScript; }
  const GString* getScript() const { return script_ ? &*script_ : nullptr; }

 private:
  std::optional<GString> script_;
};

// Fields and annotations as actions name them: strings (field names) and references, in the order given.
using ActionTargets = std::optional<std::vector<Object>>;

class LinkHide : public LinkAction {
 public:
  explicit LinkHide(const Dict& action);
  bool isOk() const override { return targets_.has_value(); }
  LinkActionKind getKind() const override { return LinkActionKind::Hide; }
  int getNumTargets() const { return targets_ ? static_cast<int>(targets_->size()) : 0; }
  const Object* getTarget(int i) const;
  bool getHide() const { return hide_; }

 private:
  ActionTargets targets_;
  bool hide_ = true;
};

class LinkSubmitForm : public LinkAction {
 public:
  explicit LinkSubmitForm(const Dict& action);
  bool isOk() const override { return url_.has_value(); }
  LinkActionKind getKind() const override { return LinkActionKind::SubmitForm; }
  const GString* getURL() const { return url_ ? &*url_ : nullptr; }
  int getFlags() const { return flags_; }
  int getNumFields() const { return fields_ ? static_cast<int>(fields_->size()) : 0; }
  const Object* getField(int i) const;

 private:
  std::optional<GString> url_;
  int flags_ = 0;
  ActionTargets fields_;
};

class LinkResetForm : public LinkAction {
 public:
  explicit LinkResetForm(const Dict& action);
  bool isOk() const override { return true; }
  LinkActionKind getKind() const override { return LinkActionKind::ResetForm; }
  int getFlags() const { return flags_; }
  int getNumFields() const { return fields_ ? static_cast<int>(fields_->size()) : 0; }
  // Null when i is out of range.
  const Object* getField(int i) const;

 private:
  int flags_ = 0;
  ActionTargets fields_;
};

// An embedded file to open or save; the file record is the action's.
class LinkFileAttachment : public LinkAction {
 public:
  explicit LinkFileAttachment(std::unique_ptr<MultimediaFile> file);
  ~LinkFileAttachment() override;
  bool isOk() const override;
  LinkActionKind getKind() const override { return LinkActionKind::FileAttachment; }
  const MultimediaFile* getFile() const { return file_.get(); }

 private:
  std::unique_ptr<MultimediaFile> file_;
};

class LinkSetOCGState : public LinkAction {
 public:
  explicit LinkSetOCGState(const Dict& action);
  bool isOk() const override { return state_.isArray(); }
  LinkActionKind getKind() const override { return LinkActionKind::SetOCGState; }
  // The "State" array; none unless it has more than one element.
  const Object& getState() const { return state_; }
  bool getPreserveRB() const { return preserveRB_; }

 private:
  Object state_;
  bool preserveRB_ = true;
};

// An action type this system does not run; kept so callers can tell it from a damaged action.
class LinkUnknown : public LinkAction {
 public:
  explicit LinkUnknown(std::string_view typeName) : typeName_(typeName) {}
  bool isOk() const override { return true; }
  LinkActionKind getKind() const override { return LinkActionKind::Unknown; }
  const GString& getTypeName() const { return typeName_; }

 private:
  GString typeName_;
};
