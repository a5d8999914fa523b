#pragma once
// Paint coverage: brushes in the scene paint the cells of a surface; a counter reports the
// painted share.
//
// A `PaintableSurface` is a grid of `rows` × `columns` cells wrapped around a line: along
// `bones` (world positions of the listed transforms, in order) when it has two or more, otherwise
// along its own object from the origin over `length` in the direction of the local `axis`.
// Row r sits at fraction (r + ½) / rows of the line, column c at angle 360° · (c + ½) / columns
// around it, `radius` away (the radius and the axis line scale with the object). Every cell has a
// world position, recomputed each paint step, and a colour (`baseColor` until painted).
//
// A `PaintBrush` is a sphere around its object (`radius`, scaled by the object's largest scale
// component). In mode Paint it paints the cells inside it with its `color`; in mode Erase it
// gives them back `baseColor` and counts them unpainted. Enabled brushes on active objects act in
// the order they were enabled, so when a painting and an erasing brush cover one cell in one step,
// the later one wins.
//
// A `CoverageCounter` reads the surface named by `surface` (none: the one on its own object) and
// raises `onCoverageChanged(fraction)` only when the painted fraction differs from the last one
// it reported (it starts at 0).
//
// Painting runs in the late step at order 50: after lateUpdate and before the spring bones
// (order 100), so brushes paint where the braid was drawn in the frame that just ended.
//
//   auto surface = braid.addComponent<PaintableSurface>();
//   surface->rows = 256; surface->columns = 64; surface->length = 10;
//   auto counter = braid.addComponent<CoverageCounter>();
//   counter->onCoverageChanged.add([&rt](float f) { Debug::log(rt, "painted " + std::to_string(f)); });
//   tool.addComponent<PaintBrush>()->radius = 1.5f;

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Runtime.h"

namespace velmora {

constexpr int PAINT_LATE_ORDER = 50;

// The two unit vectors, perpendicular to the line's unit direction `dir` and to each other, from
// which a row's column angles are measured: column c sits at u·cos a + v·sin a, a = 2π(c + ½)/columns.
void paintCellFrame(Vector3 dir, Vector3& u, Vector3& v);

enum class PaintMode { Paint, Erase };
std::span<const char* const> velmoraEnumNames(PaintMode);

class PaintableSurface final : public Component {
public:
    int columns = 16;             // cells around the line
    int rows = 64;                // cells along the line
    Vector3 axis{0, 0, 1};        // local direction of the line when there are no bones
    float length = 1;             // local length of the line when there are no bones
    float radius = 0.1f;          // local distance of the cells from the line
    std::vector<Ref<Transform>> bones;
    Color baseColor = Color::white();

    int cellCount() const { return static_cast<int>(_painted.size()); }
    // World position as of the last paint step that had a brush (or of `updateCells`).
    Vector3 cellPosition(int index) const { return _positions.at(index); }
    Color cellColor(int index) const { return _colors.at(index); }
    bool isPainted(int index) const { return _painted.at(index) != 0; }
    int paintedCount() const { return _paintedCount; }
    float paintedFraction() const;

    // Lays the cells out where the line stands now (resizing the grid if rows or columns changed).
    void updateCells();
    // Paints (or erases) every cell within `worldRadius` of `center`.
    void applyBrush(Vector3 center, float worldRadius, Color color, PaintMode mode);
    // Back to unpainted.
    void clearPaint();

    void onEnable() override;
    void onDisable() override;
    static void describe(Fields<PaintableSurface>& f);

private:
    std::vector<Vector3> _positions;
    std::vector<Color> _colors;
    std::vector<uint8_t> _painted;
    int _paintedCount = 0;
    std::vector<Vector3> _rowCentres;   // on the line, so brushes can skip whole rows
    float _cellRadius = 0;              // world distance of the cells from the line
    // Working lists of the layout, kept for their capacity.
    std::vector<Vector3> _line;
    std::vector<float> _along, _cosA, _sinA;
};

class PaintBrush final : public Component {
public:
    float radius = 0.5f;
    Color color = Color::red();
    PaintMode mode = PaintMode::Paint;

    void onEnable() override;
    void onDisable() override;
    static void describe(Fields<PaintBrush>& f);
};

class CoverageCounter final : public Component {
public:
    Ref<PaintableSurface> surface;   // none: the surface on this object
    Event<float> onCoverageChanged;

    // The painted fraction 0–1 of the surface now.
    float fraction() const;
    // Raises the notification if the fraction moved since the last report.
    void refresh();

    void onEnable() override;
    void onDisable() override;
    static void describe(Fields<CoverageCounter>& f);

private:
    float _reported = 0;
};

// Lays out surfaces, applies brushes and refreshes counters in the late step.
class PaintSystem : public Service {
public:
    void lateStep() override;
    int lateOrder() const override { return PAINT_LATE_ORDER; }
    void clear() override;

    void add(PaintableSurface& s);
    void remove(PaintableSurface& s);
    void add(PaintBrush& b);
    void remove(PaintBrush& b);
    void add(CoverageCounter& c);
    void remove(CoverageCounter& c);

private:
    std::vector<Ref<PaintableSurface>> _surfaces;
    std::vector<Ref<PaintBrush>> _brushes;
    std::vector<Ref<CoverageCounter>> _counters;
    // Working lists of the late step, kept for their capacity.
    struct Stamp {
        Vector3 center;
        float radius;
        Color color;
        PaintMode mode;
    };
    std::vector<Stamp> _stamps;
    std::vector<Ref<CoverageCounter>> _refreshing;
};

// Registers "PaintableSurface", "PaintBrush" and "CoverageCounter".
void registerPaintTypes(TypeRegistry& registry);

}  // namespace velmora
