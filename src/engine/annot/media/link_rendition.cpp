#include "engine/annot/media/link_rendition.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/annot/action/entry_values.h"
#include "engine/core/base/error.h"
#include "engine/graphics/font/config/global_params.h"

namespace {

// One media clip section's begin and end (ISO 32000-1, 13.2.4.3), in seconds of the clip it refers to.
struct ClipSection {
  std::optional<double> begin, end;
};

// A media offset given as time in seconds: << /S /T /T << /S /S /V seconds >> >>.
std::optional<double> secondsOf(const Object& offset) {
  if (!offset.isDict() || !offset.dictLookup("S").isName("T")) return std::nullopt;
  const Object timespan = offset.dictLookup("T");
  if (!timespan.isDict() || !timespan.dictLookup("S").isName("S")) return std::nullopt;
  const Object seconds = timespan.dictLookup("V");
  if (!seconds.isNum()) return std::nullopt;
  return seconds.getNum();
}

ClipSection readSection(const Object& section) {
  ClipSection result;
  if (const Object be = section.dictLookup("BE"); be.isDict()) {
    result.end = secondsOf(be.dictLookup("E"));
    result.begin = secondsOf(be.dictLookup("B"));
  }
  return result;
}

// A colour component 0 to 1 as a byte value, truncated.
int componentByte(double value) {
  const double scaled = std::trunc(value * 255);
  if (!(scaled > -1e9 && scaled < 1e9)) return -1;
  return static_cast<int>(scaled);
}

bool sameTag(std::string_view a, std::string_view b) { return a == b; }

std::string_view primaryTag(std::string_view tag) { return tag.substr(0, tag.find('-')); }

}  // namespace

std::optional<GString> chooseRenditionTitle(const Array& pairs, std::string_view preferredLanguage) {
  std::vector<GString> strings;
  for (const Object& item : pairs) {
    if (item.isString()) strings.push_back(item.getString());
  }
  if (strings.size() < 2) return std::nullopt;
  const std::size_t pairCount = strings.size() / 2;
  auto tag = [&](std::size_t i) { return std::string_view(strings[2 * i]); };
  auto text = [&](std::size_t i) { return strings[2 * i + 1]; };
  if (!preferredLanguage.empty()) {
    for (std::size_t i = 0; i < pairCount; ++i) {
      if (sameTag(tag(i), preferredLanguage)) return text(i);
    }
    for (std::size_t i = 0; i < pairCount; ++i) {
      if (sameTag(primaryTag(tag(i)), primaryTag(preferredLanguage))) return text(i);
    }
  }
  for (std::size_t i = 0; i < pairCount; ++i) {
    if (tag(i).empty()) return text(i);
  }
  return text(0);
}

LinkRendition::LinkRendition(const Object& action) {
  if (action.isDict()) {
    const Dict& dict = *action.getDict();
    annotRef_ = referenceOf(dict.lookupNF("AN")).value_or(Ref{0, 0});
    renditionRef_ = referenceOf(dict.lookupNF("R")).value_or(Ref{0, 0});
    if (const Object op = dict.lookup("OP"); op.isInt()) operation_ = op.getInt();
    if (const Object js = dict.lookup("JS"); js.isString()) {
      script_ = js.getString();
    } else if (js.isStream()) {
      script_ = readStreamText(js);
    }
    if (Object rendition = dict.lookup("R"); rendition.isDict()) {
      std::set<Ref> seen;
      parseRendition(rendition, dict.lookupNF("R"), 0, seen);
      rendition_ = std::move(rendition);
    }
  }
  getRendition().annotRef = annotRef_;
  // Playing needs a clip, and every operation but a script needs the screen annotation it plays in.
  if ((operation_ == 0 || operation_ == 4) && !hasUsableClip()) operation_ = -1;
  if (operation_ >= 0 && operation_ <= 4 && annotRef_.num <= 0) operation_ = -1;
  if (operation_ == -1 && !script_) error(errSyntaxError, -1, "Rendition action is missing both the OP and JS key ");
}

MediaSubtitleInfo* LinkRendition::getSubtitle(int i) {
  if (i < 0 || i >= getNumSubtitles()) return nullptr;
  return &subtitles_[static_cast<std::size_t>(i)];
}

const MediaSubtitleInfo* LinkRendition::getSubtitle(int i) const {
  return const_cast<LinkRendition*>(this)->getSubtitle(i);
}

bool LinkRendition::parseRendition(const Object& rendition, const Object& ref, int depth, std::set<Ref>& seen) {
  // A selector that contains itself, or nests without end, chooses nothing.
  if (depth > kMaxNesting) return false;
  if (const std::optional<Ref> r = referenceOf(ref)) {
    if (!seen.insert(*r).second) return false;
  }
  const Object type = rendition.dictLookup("S");
  if (type.isName("SR")) {
    const Object choices = rendition.dictLookup("R");
    for (int i = 0; i < choices.arrayGetLength(); ++i) {
      const Object choice = choices.arrayGet(i);
      if (choice.isDict() && parseRendition(choice, choices.arrayGetNF(i), depth + 1, seen)) return true;
    }
    return hasUsableClip();
  }
  if (!type.isName("MR")) return hasUsableClip();
  parseMediaRendition(*rendition.getDict());
  return hasUsableClip();
}

void LinkRendition::parseMediaRendition(const Dict& rendition) {
  if (const Object name = rendition.lookup("N"); name.isString()) name_ = name.getString();
  if (const Object clip = rendition.lookup("C"); clip.isDict()) parseClip(clip, rendition.lookupNF("C"));
  if (const Object sp = rendition.lookup("SP"); sp.isDict()) {
    if (const Object be = sp.dictLookup("BE"); be.isDict()) parseScreenParams(*be.getDict());
  }
  if (const Object p = rendition.lookup("P"); p.isDict()) {
    if (const Object be = p.dictLookup("BE"); be.isDict()) parsePlayParams(*be.getDict());
  }
  if (const Object list = rendition.lookup("VELTO_SUBTITLES"); list.isArray()) {
    for (int i = 0; i < list.arrayGetLength(); ++i) {
      const Object entry = list.arrayGet(i);
      if (!entry.isDict()) continue;
      if (std::optional<MediaSubtitleInfo> info = MediaSubtitleInfo::parse(*entry.getDict())) {
        subtitles_.push_back(std::move(*info));
      }
    }
  }
  if (const std::optional<Ref> animation = referenceOf(rendition.lookupNF("VELTO_ANIMATION"))) {
    animationRef_ = *animation;
  }
  if (const Object duration = rendition.lookup("VELTO_ANIMATION_DURATION"); duration.isInt()) {
    animationDuration_ = duration.getInt();
  }
}

// Follows clip sections down to the clip data. Each section's offsets count from the start of the section it
// refers to and are cut to it; a chain without clip data, or one that comes back to itself, gives no clip.
void LinkRendition::parseClip(const Object& clip, const Object& clipRef) {
  std::vector<ClipSection> sections;  // outermost first
  std::set<Ref> seen;
  Object current = clip;
  Object currentRef = clipRef;
  while (current.dictLookup("S").isName("MCS")) {
    if (static_cast<int>(sections.size()) >= kMaxNesting) return;
    if (const std::optional<Ref> r = referenceOf(currentRef)) {
      if (!seen.insert(*r).second) return;
    }
    sections.push_back(readSection(current));
    const Object data = current.dictLookup("D");
    if (!data.isDict()) return;
    currentRef = current.dictLookupNF("D");
    current = data;
  }
  if (!current.dictLookup("S").isName("MCD")) return;
  clip_ = std::make_unique<MediaClipData>(current, currentRef);
  if (sections.empty()) return;
  double begin = 0;
  std::optional<double> end;
  for (auto section = sections.rbegin(); section != sections.rend(); ++section) {
    double newBegin = begin + section->begin.value_or(0);
    std::optional<double> newEnd = section->end ? std::optional<double>(begin + *section->end) : end;
    if (end) {
      newBegin = std::min(newBegin, *end);
      newEnd = std::min(newEnd.value_or(*end), *end);
    }
    begin = newBegin;
    end = newEnd;
  }
  beginOffset_ = begin;
  endOffset_ = end.value_or(0);
}

void LinkRendition::parseScreenParams(const Dict& params) {
  if (const Object window = params.lookup("W"); window.isInt()) windowType_ = window.getInt();
  if (const Object colour = params.lookup("B"); colour.isArray() && colour.arrayGetLength() == 3) {
    for (int i = 0; i < 3; ++i) {
      if (const Object c = colour.arrayGet(i); c.isNum()) background_[i] = componentByte(c.getNum());
    }
  }
  if (windowType_ != 0) return;
  if (const Object floating = params.lookup("F"); floating.isDict()) parseFloatingWindow(*floating.getDict());
}

void LinkRendition::parseFloatingWindow(const Dict& window) {
  if (const Object size = window.lookup("D"); size.isArray() && size.arrayGetLength() == 2) {
    if (const Object w = size.arrayGet(0); w.isInt()) floatingWidth_ = w.getInt();
    if (const Object h = size.arrayGet(1); h.isInt()) floatingHeight_ = h.getInt();
  }
  if (const Object p = window.lookup("P"); p.isInt()) position_ = p.getInt();
  if (const Object t = window.lookup("T"); t.isBool()) titleBar_ = t.getBool();
  if (const Object rt = window.lookup("RT"); rt.isInt()) relativeTo_ = rt.getInt();
  if (const Object r = window.lookup("R"); r.isInt()) resize_ = r.getInt();
  if (!titleBar_) return;
  if (const Object uc = window.lookup("UC"); uc.isBool()) userClose_ = uc.getBool();
  if (const Object tt = window.lookup("TT"); tt.isArray() && tt.arrayGetLength() > 1) {
    const GString language = globalParams ? globalParams->getPreferredLanguage() : GString();
    if (std::optional<GString> title = chooseRenditionTitle(*tt.getArray(), language)) title_ = std::move(title);
  }
}

void LinkRendition::parsePlayParams(const Dict& params) {
  if (const Object v = params.lookup("V"); v.isInt()) volume_ = v.getInt();
  if (const Object c = params.lookup("C"); c.isBool()) showControls_ = c.getBool();
  if (const Object a = params.lookup("A"); a.isBool()) autoPlay_ = a.getBool();
  if (const Object rc = params.lookup("RC"); rc.isNum()) repeatCount_ = rc.getNum();
  const Object duration = params.lookup("D");
  if (!duration.isDict()) return;
  const Object kind = duration.dictLookup("S");
  if (kind.isName("I")) {
    duration_ = 0;
  } else if (kind.isName("F")) {
    duration_ = -1;
  } else if (kind.isName("T")) {
    if (const std::optional<double> seconds = secondsOf(duration)) duration_ = *seconds;
  }
}
