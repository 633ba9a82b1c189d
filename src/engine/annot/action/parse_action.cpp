#include <string_view>

#include "engine/annot/action/entry_values.h"
#include "engine/annot/action/link_action.h"
#include "engine/annot/action/link_actions.h"
#include "engine/annot/media/link_media.h"
#include "engine/annot/media/link_rendition.h"
#include "engine/annot/media/media_types.h"
#include "engine/core/base/error.h"

namespace {

// A Movie action plays the movie of the annotation it names; one named by title alone cannot be found.
std::unique_ptr<LinkAction> parseMovie(const Dict& action) {
  const Object annot = action.lookup("Annotation");
  if (!annot.isDict()) return nullptr;
  const Object movie = annot.dictLookup("Movie");
  if (!movie.isDict()) return nullptr;
  const Ref annotRef = referenceOf(action.lookupNF("Annotation")).value_or(kNoAnnotation);
  // PDF gives the operation as a name; some writers give it as a string.
  GString operation("Play");
  if (const Object op = action.lookup("Operation"); op.isName()) {
    operation = GString(op.getName());
  } else if (op.isString()) {
    operation = op.getString();
  }
  return parseMovieAction(movie, annotRef, std::move(operation));
}

// Zipped media of a type the system does not know are played as slide shows.
void normaliseZipType(MultimediaFile* file) {
  const GString* mime = file ? file->getMimeType() : nullptr;
  if (!mime || mime->view().find("zip") == std::string_view::npos) return;
  for (std::string_view known : {kZipSlideShowType, kZipAnimationType, kZipHtmlType}) {
    if (*mime == known) return;
  }
  file->setMimeType(GString(kZipSlideShowType));
}

std::unique_ptr<LinkAction> parseRendition(const Object& action, int page) {
  auto rendition = std::make_unique<LinkRendition>(action);
  if (!rendition->isOk()) return rendition;
  normaliseZipType(rendition->getMediaFile());
  for (int i = 0; i < rendition->getNumSubtitles(); ++i) rendition->getSubtitle(i)->page = page;
  return rendition;
}

std::unique_ptr<LinkAction> parseSound(const Dict& action, Ref annotRef) {
  const Object sound = action.lookup("Sound");
  if (!sound.isStream()) return nullptr;
  return parseSoundAction(sound, action.lookupNF("Sound"), annotRef);
}

std::unique_ptr<LinkAction> parseByType(const Object& action, std::string_view type, Ref annotRef, int page) {
  const Dict& dict = *action.getDict();
  if (type == "GoTo") return std::make_unique<LinkGoTo>(dict.lookup("D"));
  if (type == "GoToR") return std::make_unique<LinkGoToR>(dict);
  if (type == "Launch") return std::make_unique<LinkLaunch>(dict);
  if (type == "URI") return std::make_unique<LinkURI>(dict);
  if (type == "Named") return std::make_unique<LinkNamed>(dict);
  if (type == "Thread") return std::make_unique<LinkArticle>(dict);
  if (type == "Movie") return parseMovie(dict);
  if (type == "Rendition") return parseRendition(action, page);
  if (type == "Sound") return parseSound(dict, annotRef);
  if (type == "RichMediaExecute") return std::make_unique<LinkMediaExecute>(dict);
  if (type == "JavaScript") return std::make_unique<LinkJavaScript>(dict);
  if (type == "Hide") return std::make_unique<LinkHide>(dict);
  if (type == "SubmitForm") return std::make_unique<LinkSubmitForm>(dict);
  if (type == "ResetForm") return std::make_unique<LinkResetForm>(dict);
  if (type == "SetOCGState") return std::make_unique<LinkSetOCGState>(dict);
  return std::make_unique<LinkUnknown>(type);
}

}  // namespace

std::unique_ptr<LinkAction> LinkAction::parseAction(const Object& action, const Object& actionRef, Ref annotRef,
                                                    int page) {
  const Object type = action.isDict() ? action.dictLookup("S") : Object::null();
  if (!type.isName()) {
    error(errSyntaxWarning, -1, "Bad annotation action");
    return nullptr;
  }
  std::unique_ptr<LinkAction> result = parseByType(action, type.getName(), annotRef, page);
  if (!result || !result->isOk()) return nullptr;
  const std::optional<Ref> ref = referenceOf(actionRef);
  result->objectNumber_ = ref ? ref->num : -1;
  result->next_ = action.dictLookupNF("Next");
  if (result->next_.isNull()) result->next_ = Object();
  return result;
}
