// Joining blocks that continue one another, and ordering a list of blocks around its largest groups.

#include <set>
#include <tuple>

#include "book/layout/text/text_structure_rules.h"

namespace text_structure {

namespace {

constexpr std::size_t kMaxGroupedBlocks = 200;
constexpr double kBestStart = 100;

// A pair that may be joined, keyed so that the cheapest comes first and, among equal costs, the pair the list meets
// first (upper block's place, lower block's place, the "below" test before the "above" test).
struct Candidate {
  double cost;
  std::size_t p, q;
  int kind;  // 0: p below q; 1: q below p
  auto key() const { return std::tie(cost, p, q, kind); }
  friend bool operator<(const Candidate& a, const Candidate& b) { return a.key() < b.key(); }
};

// The list during grouping: slots keep their places, so the order between survivors never changes and a container
// takes the place of the first of its two blocks.
class Grouping {
 public:
  Grouping(BlockList& list, bool below, bool above, double a, double f)
      : slots_(list), below_(below), above_(above), a_(a), f_(f) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      for (std::size_t j = i + 1; j < slots_.size(); ++j) {
        Consider(i, j);
        Consider(j, i);
      }
    }
  }

  // Joins the best pair whose spanning box no third block meets; false when none is left.
  bool JoinBest(Analysis& analysis) {
    for (auto it = candidates_.begin(); it != candidates_.end(); ++it) {
      if (!ClearBetween(*it)) continue;
      const auto [upper, lower] = it->kind == 0 ? std::pair{it->q, it->p} : std::pair{it->p, it->q};
      Join(analysis, upper, lower);
      return true;
    }
    return false;
  }

  BlockList Survivors() const {
    BlockList out;
    for (TextBlock* b : slots_) {
      if (b) out.push_back(b);
    }
    return out;
  }

 private:
  void AddPairsOf(std::size_t i) {
    for (std::size_t j = 0; j < slots_.size(); ++j) {
      if (j == i || !slots_[j]) continue;
      Consider(i, j);
      Consider(j, i);
    }
  }

  void Consider(std::size_t pi, std::size_t qi) {
    const TextBlock &p = *slots_[pi], &q = *slots_[qi];
    if (p.vertical != q.vertical || (p.HasGroupedLeaf() && q.HasGroupedLeaf())) return;
    const double limit = a_ * std::min(p.fontSize, q.fontSize);
    auto add = [&](double cost, int kind) {
      if (cost <= limit && cost < kBestStart) candidates_.insert({cost, pi, qi, kind});
    };
    if (below_) add(LinkCostBelow(p, q, p, f_, p.vertical), 0);
    if (above_) add(LinkCostAbove(p, q, p, f_, p.vertical), 1);
  }

  bool ClearBetween(const Candidate& c) const {
    const DRect &p = slots_[c.p]->box, &q = slots_[c.q]->box;
    const DRect span = c.kind == 0 ? DRect{std::min(p.x1, q.x1), q.y1, std::max(p.x2, q.x2), std::max(p.y1, q.y2)}
                                   : DRect{std::min(p.x1, q.x1), std::min(p.y2, q.y1), std::max(p.x2, q.x2), q.y2};
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (i != c.p && i != c.q && slots_[i] && BoxesMeet(slots_[i]->box, span)) return false;
    }
    return true;
  }

  void Join(Analysis& analysis, std::size_t upper, std::size_t lower) {
    TextBlock *g = slots_[upper], *h = slots_[lower];
    if (g->HasGroupedLeaf()) {
      h->group = g->group;
    } else if (h->HasGroupedLeaf()) {
      g->group = h->group;
    } else {
      g->group = h->group = analysis.counter;
    }
    TextBlock* joined = analysis.NewContainer(g->box);
    joined->fontSize = std::min(g->fontSize, h->fontSize);
    joined->vertical = g->vertical;
    joined->direction = g->direction;
    joined->group = g->group;
    joined->AddChild(g);
    joined->AddChild(h);
    const std::size_t first = std::min(upper, lower), second = std::max(upper, lower);
    std::erase_if(candidates_,
                  [&](const Candidate& c) { return c.p == first || c.q == first || c.p == second || c.q == second; });
    slots_[first] = joined;
    slots_[second] = nullptr;
    AddPairsOf(first);
  }

  BlockList slots_;
  std::set<Candidate> candidates_;
  bool below_, above_;
  double a_, f_;
};

bool moreVerticalArea(const BlockList& list) {
  double vertical = 0, horizontal = 0;
  for (const TextBlock* b : list) (b->vertical ? vertical : horizontal) += b->Area();
  return vertical > horizontal;
}

}  // namespace

int GroupBlocks(Analysis& analysis, BlockList& list, bool below, bool above, double a, double f) {
  if (list.size() > kMaxGroupedBlocks) return 0;
  // Costs of pairs change only when one of the two is joined, so they are worked out once and the cheapest pair
  // is taken each time; the spanning test is made only for the pairs tried.
  Grouping grouping(list, below, above, a, f);
  int joined = 0;
  while (grouping.JoinBest(analysis)) ++joined;
  list = grouping.Survivors();
  return joined;
}

void OrderBlocks(Analysis& analysis, BlockList& list, int orientation) {
  TextBlock* pivot = FindLargestGroupedBlock(list);
  if (!pivot) {
    analysis.counter += 1000;
    GroupBlocks(analysis, list, true, true, 3, 0.2);
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->group = ++analysis.counter;
    SortBlocks(list, orientation == 1 || (orientation == -1 && moreVerticalArea(list)));
    return;
  }
  if (orientation == -1) orientation = pivot->vertical ? 1 : 0;
  const bool vertical = orientation == 1;
  BlockList before, after;
  for (TextBlock* b : list) {
    if (b == pivot) continue;
    (CompareBlocks(*pivot, *b, vertical) <= 0 ? after : before).push_back(b);
  }
  analysis.counter += 100;
  OrderBlocks(analysis, before, orientation);
  analysis.counter += 100;
  OrderBlocks(analysis, after, orientation);
  list = std::move(before);
  list.push_back(pivot);
  list.insert(list.end(), after.begin(), after.end());
}

}  // namespace text_structure
