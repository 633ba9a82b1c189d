#include "engine/annot/action_table/annot_action_table.h"

#include "engine/annot/action/link_actions.h"
#include "engine/annot/media/link_media.h"
#include "engine/annot/media/multimedia_file.h"
#include "engine/annot/media/rich_media.h"

int AnnotActionTable::load(const Dict& annot, std::string_view subtype, Ref ref, int pageNum) {
  entries_.clear();
  if (const Object action = annot.lookup("A"); action.isDict() && subtype != "Movie") {
    add(kMainTrigger, LinkAction::parseAction(action, annot.lookupNF("A"), ref, pageNum));
  } else if (!action.isDict() && subtype == "Link") {
    if (const Object dest = annot.lookup("Dest"); !dest.isNull()) add(kMainTrigger, makeLinkGoTo(dest));
  }
  if (const Object additional = annot.lookup("AA"); additional.isDict()) {
    for (int i = 0; i < additional.dictGetLength(); ++i) {
      const Object action = additional.dictGetVal(i);
      if (!action.isDict()) continue;
      add(additional.dictGetKey(i), LinkAction::parseAction(action, additional.dictGetValNF(i), ref, pageNum));
    }
  }
  loadSubtypeActions(annot, subtype, ref);
  return size();
}

void AnnotActionTable::loadSubtypeActions(const Dict& annot, std::string_view subtype, Ref ref) {
  if (subtype == "Movie") {
    const Object activation = annot.lookup("A");
    const Object movie = annot.lookup("Movie");
    if ((!activation.isBool() || activation.getBool()) && movie.isDict()) {
      add(kMainTrigger, parseMovieAction(movie, ref, std::nullopt));
    }
  } else if (subtype == "Sound") {
    if (const Object sound = annot.lookup("Sound"); sound.isStream()) {
      add(kMainTrigger, parseSoundAction(sound, annot.lookupNF("Sound"), ref));
    }
  } else if (subtype == "FileAttachment") {
    if (const Object spec = annot.lookup("FS"); spec.isDict()) {
      auto file = std::make_unique<MultimediaFile>(std::nullopt, spec, annot.lookupNF("FS"));
      if (file->isOk() && file->hasEmbeddedStream()) {
        add(kMainTrigger, std::make_unique<LinkFileAttachment>(std::move(file)));
      }
    }
  } else if (subtype == "RichMedia") {
    loadRichMedia(annot, ref);
  }
}

// The content's action plays on its own trigger, and the settings say when the player starts and closes.
void AnnotActionTable::loadRichMedia(const Dict& annot, Ref ref) {
  const Object content = annot.lookup("RichMediaContent");
  if (!content.isDict()) return;
  std::unique_ptr<LinkAction> action = parseRichMediaContent(content, ref);
  if (!action) return;
  add(kMainTrigger, std::move(action));
  const Object settings = annot.lookup("RichMediaSettings");
  if (!settings.isDict()) return;
  struct Switch {
    const char* key;
    const char* defaultCondition;
    const char* command;
  };
  for (const Switch& s :
       {Switch{"Activation", "XA", "multimedia_play"}, Switch{"Deactivation", "XD", "multimedia_close"}}) {
    const Object entry = settings.dictLookup(s.key);
    if (!entry.isDict()) continue;
    const Object condition = entry.dictLookup("Condition");
    if (!condition.isName() || condition.isName(s.defaultCondition)) continue;
    add(condition.getName(), std::make_unique<LinkMediaExecute>(GString(s.command), ref));
  }
}

void AnnotActionTable::add(std::string_view trigger, std::unique_ptr<LinkAction> action) {
  if (action) entries_.emplace_back(std::string(trigger), std::move(action));
}

LinkAction* AnnotActionTable::get(std::string_view trigger) {
  if (trigger.empty()) trigger = kMainTrigger;
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
    if (entry->first == trigger) return entry->second.get();
  }
  return nullptr;
}

const LinkAction* AnnotActionTable::get(std::string_view trigger) const {
  return const_cast<AnnotActionTable*>(this)->get(trigger);
}
