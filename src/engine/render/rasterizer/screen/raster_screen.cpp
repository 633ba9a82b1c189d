#include "engine/render/rasterizer/screen/raster_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {
// Sizes beyond this would only cost memory; the configuration never asks for them.
constexpr int maxScreenSize = 1 << 10;
}  // namespace

RasterScreen::RasterScreen(const RasterScreenParams* params) {
  const RasterScreenParams defaults;
  const RasterScreenParams& p = params ? *params : defaults;
  auto doubleTo = [&](int wanted) {
    while (size_ < wanted && size_ < maxScreenSize) {
      size_ <<= 1;
      ++log2Size_;
    }
  };
  doubleTo(p.size);
  switch (p.type) {
    case rasterScreenClustered:
      mat_.assign(static_cast<std::size_t>(size_) * size_, 0);
      buildClusteredMatrix();
      break;
    case rasterScreenStochasticClustered:
      doubleTo(2 * std::min(p.dotRadius, maxScreenSize));
      mat_.assign(static_cast<std::size_t>(size_) * size_, 0);
      buildSCDMatrix(p.dotRadius);
      break;
    case rasterScreenDispersed:
    default:
      mat_.assign(static_cast<std::size_t>(size_) * size_, 0);
      buildDispersedMatrix(size_ / 2, size_ / 2, 1, size_ / 2, 1);
      break;
  }
  sizeM1_ = size_ - 1;
  const int black = std::max(rasterRound(p.blackThreshold * 255.0), 1);
  const int white = std::min(rasterRound(p.whiteThreshold * 255.0), 255);
  for (std::uint8_t& v : mat_) {
    int u = rasterRound(std::pow(v / 255.0, p.gamma) * 255.0);
    u = std::clamp(u, 0, 255);
    if (u < black) {
      u = black;
    } else if (u >= white) {
      u = white;
    }
    v = static_cast<std::uint8_t>(u);
  }
}

void RasterScreen::buildDispersedMatrix(int i, int j, int val, int delta, int offset) {
  while (delta != 0) {
    const int half = delta / 2;
    const int next = 4 * offset;
    buildDispersedMatrix(i, j, val, half, next);
    buildDispersedMatrix((i + delta) % size_, (j + delta) % size_, val + offset, half, next);
    buildDispersedMatrix((i + delta) % size_, j, val + 2 * offset, half, next);
    i = (i + 2 * delta) % size_;
    j = (j + delta) % size_;
    val += 3 * offset;
    delta = half;
    offset = next;
  }
  const std::int64_t n = static_cast<std::int64_t>(size_) * size_;
  mat_[static_cast<std::size_t>(i * size_ + j)] = static_cast<std::uint8_t>(1 + (254 * (val - 1)) / (n - 1));
}

void RasterScreen::buildClusteredMatrix() {
  const int h = size_ / 2;
  std::vector<double> dist(static_cast<std::size_t>(size_) * h);
  auto d = [&](int y, int x) -> double& { return dist[static_cast<std::size_t>(y) * h + x]; };
  auto sq = [](double v) { return v * v; };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < h; ++x) {
      d(y, x) = x + y < h - 1 ? sq(x + 0.5) + sq(y + 0.5) : sq(x + 0.5 - h) + sq(y + 0.5 - h);
      d(h + y, x) = x < y ? sq(x + 0.5) + sq(y + 0.5 - h) : sq(x + 0.5 - h) + sq(y + 0.5);
    }
  }
  const std::int64_t n = static_cast<std::int64_t>(size_) * size_;
  for (int k = 0; k < size_ * h; ++k) {
    int bestX = -1, bestY = -1;
    double best = -1;
    for (int y = 0; y < size_; ++y) {
      for (int x = 0; x < h; ++x) {
        if (cell(x, y) == 0 && d(y, x) > best) {
          best = d(y, x);
          bestX = x;
          bestY = y;
        }
      }
    }
    if (bestX < 0) break;
    cell(bestX, bestY) = static_cast<std::uint8_t>(1 + (508 * k) / (n - 1));
    const int mirrorY = bestY >= h ? bestY - h : bestY + h;
    cell(bestX + h, mirrorY) = static_cast<std::uint8_t>(1 + (508 * k + 254) / (n - 1));
  }
}

namespace {

struct ScreenCell {
  int x, y;
};

// Every cell of a size × size screen, shuffled by a private generator with a fixed seed, so that the screen is the
// same on every run.
std::vector<ScreenCell> shuffledCells(int size) {
  const int cells = size * size;
  std::vector<ScreenCell> order(static_cast<std::size_t>(cells));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) order[static_cast<std::size_t>(y * size + x)] = {x, y};
  }
  std::uint32_t seed = 123;
  for (int i = 0; i < cells; ++i) {
    seed = seed * 214013u + 2531011u;
    const int q = static_cast<int>((seed >> 16) & 0x7fff);
    const int j = i + static_cast<int>((static_cast<std::int64_t>(q) * (cells - i)) / 32768);
    std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
  }
  return order;
}

// Dot centres in the shuffled order: each cell not yet covered becomes a dot and covers the cells its template of
// radius r reaches, wrapped around the screen.
std::vector<ScreenCell> placeDots(const std::vector<ScreenCell>& order, int size, int r) {
  // Offsets of a whole screen size or more wrap onto smaller ones that the template already holds.
  const int reach = std::min(r, size - 1);
  std::vector<bool> covered(order.size(), false);
  std::vector<ScreenCell> dots;
  dots.reserve(32);
  for (const ScreenCell& c : order) {
    if (covered[static_cast<std::size_t>(c.y * size + c.x)]) continue;
    dots.push_back(c);
    for (int dy = 0; dy <= reach; ++dy) {
      for (int dx = 0; dx <= reach; ++dx) {
        // The product of the offsets, not the sum of their squares: the template is a four-pointed star.
        if (static_cast<std::int64_t>(dx) * dy > static_cast<std::int64_t>(r) * r) continue;
        for (int sy : {-1, 1}) {
          for (int sx : {-1, 1}) {
            const int x = ((c.x + sx * dx) % size + size) % size;
            const int y = ((c.y + sy * dy) % size + size) % size;
            covered[static_cast<std::size_t>(y * size + x)] = true;
          }
        }
      }
    }
  }
  return dots;
}

struct RegionMember {
  int cell;
  int dist;
};

// The cells nearest to each dot on the wrapped screen, in row-major order with their squared distance; the first
// dot wins a tie.
std::vector<std::vector<RegionMember>> dotRegions(const std::vector<ScreenCell>& dots, int size) {
  std::vector<std::vector<RegionMember>> regions(dots.size());
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int best = -1, bestDist = 0;
      for (std::size_t k = 0; k < dots.size(); ++k) {
        int dx = std::abs(x - dots[k].x), dy = std::abs(y - dots[k].y);
        dx = std::min(dx, size - dx);
        dy = std::min(dy, size - dy);
        const int dist = dx * dx + dy * dy;
        if (best < 0 || dist < bestDist) {
          best = static_cast<int>(k);
          bestDist = dist;
        }
      }
      regions[static_cast<std::size_t>(best)].push_back({y * size + x, bestDist});
    }
  }
  return regions;
}

}  // namespace

void RasterScreen::buildSCDMatrix(int r) {
  const std::vector<ScreenCell> dots = placeDots(shuffledCells(size_), size_, std::max(r, 0));
  // Each dot grows outward from its centre: the nearer a cell, the sooner it turns black.
  for (auto& region : dotRegions(dots, size_)) {
    std::stable_sort(region.begin(), region.end(),
                     [](const RegionMember& a, const RegionMember& b) { return a.dist < b.dist; });
    const int n = static_cast<int>(region.size());
    for (int k = 0; k < n; ++k) {
      mat_[static_cast<std::size_t>(region[k].cell)] =
          static_cast<std::uint8_t>(n > 1 ? 255 - (254 * k) / (n - 1) : 255);
    }
  }
}
