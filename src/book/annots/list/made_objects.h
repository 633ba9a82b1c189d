#pragma once

#include <set>
#include <unordered_map>

// The writer objects that the annotation list made for one annotation alone (normal appearances, check-box state
// appearances, redaction overlays, actions), and the icon images it gave to widgets. Only such objects may be
// rewritten in place or deleted: any other one may be shared by annotations the list knows nothing of, and
// rewriting it would change them all. Keyed by object numbers; guarded by the document lock, like the writer.
class MadeObjects {
 public:
  // Records that object was made for the annotation annot.
  void madeFor(int object, int annot) { owners_[object] = annot; }
  bool isMadeFor(int object, int annot) const {
    const auto it = owners_.find(object);
    return object > 0 && it != owners_.end() && it->second == annot;
  }

  // Records that the widget shows image as its icon, or no longer does.
  void giveImage(int image, int widget) { imageUsers_[image].insert(widget); }
  void takeImage(int image, int widget) {
    const auto it = imageUsers_.find(image);
    if (it == imageUsers_.end()) return;
    it->second.erase(widget);
    if (it->second.empty()) imageUsers_.erase(it);
  }
  // Whether widget is the only one the list gave image to.
  bool isImageOnlyOf(int image, int widget) const {
    const auto it = imageUsers_.find(image);
    return it != imageUsers_.end() && it->second.size() == 1 && *it->second.begin() == widget;
  }

  void clear() {
    owners_.clear();
    imageUsers_.clear();
  }

 private:
  std::unordered_map<int, int> owners_;
  std::unordered_map<int, std::set<int>> imageUsers_;
};
