#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/annot/action/link_action.h"

// One clickable annotation of a page: a link, or a screen, movie, sound, rich-media or file-attachment
// annotation, with the action it runs. Immutable once built.
class Link {
 public:
  // Eight numbers: four corner points, x before y.
  using Quad = std::array<double, 8>;

  // Keep the link only when isOk().
  Link(const Dict& annot, int pageNum, Ref annotRef);

  bool isOk() const { return action_ != nullptr; }
  // Whether the point, in the page's default user space, lies on the link: inside its rectangle and, when it has
  // quadrilaterals, inside one of them.
  bool inRect(double x, double y) const;

  const LinkAction* getAction() const { return action_.get(); }
  LinkAction* getAction() { return action_.get(); }
  double getX1() const { return x1_; }
  double getY1() const { return y1_; }
  double getX2() const { return x2_; }
  double getY2() const { return y2_; }
  const std::vector<Quad>& getQuads() const { return quads_; }
  Ref getAnnotRef() const { return annotRef_; }

 private:
  bool readRect(const Dict& annot);
  void parseLink(const Dict& annot, Ref annotRef);
  void parseScreen(const Dict& annot, int pageNum, Ref annotRef);
  void readLinkQuads(const Object& quadPoints);
  void readScreenQuads(const Object& quadPoints);
  bool inQuads(double x, double y) const;

  double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  std::vector<Quad> quads_;
  std::unique_ptr<LinkAction> action_;
  Ref annotRef_{0, 0};
};
