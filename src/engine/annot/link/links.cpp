#include "engine/annot/link/links.h"

#include <array>
#include <string_view>

#include "engine/annot/action/entry_values.h"

namespace {

bool isClickable(const Object& subtype) {
  constexpr std::array<std::string_view, 6> kClickable = {"Link",  "Screen",    "Movie",
                                                          "Sound", "RichMedia", "FileAttachment"};
  for (std::string_view name : kClickable) {
    if (subtype.isName(name)) return true;
  }
  return false;
}

}  // namespace

Links::Links(const Object& annots, int pageNum) {
  for (int i = 0; i < annots.arrayGetLength(); ++i) {
    const Object annot = annots.arrayGet(i);
    if (!annot.isDict() || !isClickable(annot.dictLookup("Subtype"))) continue;
    const Ref annotRef = referenceOf(annots.arrayGetNF(i)).value_or(Ref{0, 0});
    auto link = std::make_unique<Link>(*annot.getDict(), pageNum, annotRef);
    if (link->isOk()) links_.push_back(std::move(link));
  }
}

const Link* Links::getLink(int i) const {
  if (i < 0 || i >= getNumLinks()) return nullptr;
  return links_[static_cast<std::size_t>(i)].get();
}

const LinkAction* Links::find(double x, double y) const {
  for (auto link = links_.rbegin(); link != links_.rend(); ++link) {
    if ((*link)->inRect(x, y)) return (*link)->getAction();
  }
  return nullptr;
}
