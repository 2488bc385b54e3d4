#include "dialogs/TreeIcons.h"

#include <algorithm>
#include <cmath>

#include "vcl/ImgList.h"

namespace {

struct Point {
  double x, y;
};

// A shape is drawn where its distance function is below zero; the coverage of a pixel is
// the share of its 4 x 4 sample points inside.
using Distance = double (*)(Point);

double length(Point p) { return std::sqrt(p.x * p.x + p.y * p.y); }

// Distance to a segment from a to b, minus the half width of a stroke along it.
double stroke(Point p, Point a, Point b, double half_width) {
  const Point ab{b.x - a.x, b.y - a.y}, ap{p.x - a.x, p.y - a.y};
  const double t = std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0, 1.0);
  return length({ap.x - t * ab.x, ap.y - t * ab.y}) - half_width;
}

double disc(Point p, Point centre, double radius) { return length({p.x - centre.x, p.y - centre.y}) - radius; }

constexpr Point centre{8.0, 8.0};

// Prohibition sign: a red ring with a bar from the upper left to the lower right on a white
// disc.
double sign_face(Point p) { return disc(p, centre, 6.0); }
double sign_ring(Point p) { return std::max(disc(p, centre, 7.6), -disc(p, centre, 5.4)); }
double sign_bar(Point p) { return std::max(stroke(p, {4.0, 4.0}, {12.0, 12.0}, 1.25), disc(p, centre, 5.8)); }

// Exclamation mark: a yellow bar and a dot, each with a dark outline.
double mark_bar(Point p) { return stroke(p, {8.0, 2.8}, {8.0, 7.8}, 1.8); }
double mark_dot(Point p) { return disc(p, {8.0, 13.0}, 1.8); }
double mark_bar_outline(Point p) { return stroke(p, {8.0, 2.8}, {8.0, 7.8}, 2.7); }
double mark_dot_outline(Point p) { return disc(p, {8.0, 13.0}, 2.7); }

// Check mark: a green tick with a dark green outline.
double tick_outline(Point p) {
  return std::min(stroke(p, {3.5, 8.5}, {6.5, 11.5}, 2.3), stroke(p, {6.5, 11.5}, {12.5, 4.0}, 2.3));
}
double tick(Point p) {
  return std::min(stroke(p, {3.5, 8.5}, {6.5, 11.5}, 1.3), stroke(p, {6.5, 11.5}, {12.5, 4.0}, 1.3));
}

struct Layer {
  Distance shape;
  std::uint32_t rgb;
};

// Paints the layers in order, each over what lies below it (straight alpha).
std::vector<std::uint32_t> paint(std::initializer_list<Layer> layers) {
  std::vector<std::uint32_t> pixels(tree_icon_size * tree_icon_size, 0);
  for (int y = 0; y < tree_icon_size; ++y) {
    for (int x = 0; x < tree_icon_size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;  // premultiplied while painting
      for (const Layer& layer : layers) {
        int inside = 0;
        for (int sy = 0; sy < 4; ++sy) {
          for (int sx = 0; sx < 4; ++sx) inside += layer.shape({x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0}) < 0;
        }
        const double c = inside / 16.0;
        r = ((layer.rgb >> 16) & 0xFF) * c + r * (1 - c);
        g = ((layer.rgb >> 8) & 0xFF) * c + g * (1 - c);
        b = (layer.rgb & 0xFF) * c + b * (1 - c);
        a = c + a * (1 - c);
      }
      if (a <= 0) continue;
      auto channel = [&](double premultiplied) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(premultiplied / a, 0.0, 255.0)));
      };
      const auto alpha = static_cast<std::uint32_t>(std::lround(a * 255));
      pixels[static_cast<std::size_t>(y * tree_icon_size + x)] =
          alpha << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
    }
  }
  return pixels;
}

}  // namespace

std::vector<std::uint32_t> tree_icon_pixels(TreeIcon icon) {
  switch (icon) {
    case tiInvalid:
      return paint({{sign_face, 0xFFFFFF}, {sign_ring, 0xD01818}, {sign_bar, 0xD01818}});
    case tiUsed:
      return paint(
          {{mark_bar_outline, 0x6B4E00}, {mark_dot_outline, 0x6B4E00}, {mark_bar, 0xFFD21F}, {mark_dot, 0xFFD21F}});
    case tiFree:
      return paint({{tick_outline, 0x0E5E12}, {tick, 0x2DB336}});
  }
  return {};
}

void add_tree_icons(TImageList& images) {
  images.Width = tree_icon_size;
  images.Height = tree_icon_size;
  images.Add("prohibition sign", tree_icon_pixels(tiInvalid));
  images.Add("exclamation mark", tree_icon_pixels(tiUsed));
  images.Add("check mark", tree_icon_pixels(tiFree));
}
