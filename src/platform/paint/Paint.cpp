/*
 * Lays paint cells in rings around a line, stamps round brushes onto them and reports the painted
 * share. Surfaces, brushes and counters join PaintSystem when enabled and leave it when disabled.
 * Its lateStep gathers the brushes, lays out and paints each surface, and refreshes the counters
 * last, so they report the share after this step's painting. The cell arrays run row by row, with
 * a cell at row * columns + column, and _paintedCount has to match the flags set in _painted.
 */
#include "platform/paint/Paint.h"

#include <algorithm>
#include <array>

#include "platform/physics/WorldPose.h"

namespace velmora {

// Gives two unit vectors at right angles to `dir`, which must be of unit length itself. The helper
// changes to right when `dir` is nearly vertical, since the cross product of almost parallel
// vectors has no usable direction.
void paintCellFrame(Vector3 dir, Vector3& u, Vector3& v) {
    Vector3 helper = std::fabs(dir.y) < 0.99f ? Vector3::up() : Vector3::right();
    u = Vector3::cross(helper, dir).normalized();
    v = Vector3::cross(dir, u);
}

namespace {

constexpr std::array<const char*, 2> PAINT_MODE_NAMES{"Paint", "Erase"};

template <class T>
void addOnce(std::vector<Ref<T>>& list, T& item) {
    for (auto& r : list)
        if (r.get() == &item) return;
    list.emplace_back(&item);
}

template <class T>
void removeFrom(std::vector<Ref<T>>& list, T& item) {
    // References whose object is already gone are swept out along the way.
    std::erase_if(list, [&](const Ref<T>& r) { return !r || r.get() == &item; });
}

}  // namespace

std::span<const char* const> velmoraEnumNames(PaintMode) { return PAINT_MODE_NAMES; }

// ---- surface ------------------------------------------------------------------------------

void PaintableSurface::describe(Fields<PaintableSurface>& f) {
    f("columns", &PaintableSurface::columns)("rows", &PaintableSurface::rows)("axis", &PaintableSurface::axis)(
        "length", &PaintableSurface::length)("radius", &PaintableSurface::radius)("bones", &PaintableSurface::bones)(
        "baseColor", &PaintableSurface::baseColor);
}

float PaintableSurface::paintedFraction() const {
    return _painted.empty() ? 0.0f : static_cast<float>(_paintedCount) / static_cast<float>(_painted.size());
}

void PaintableSurface::clearPaint() {
    std::fill(_painted.begin(), _painted.end(), 0);
    std::fill(_colors.begin(), _colors.end(), baseColor);
    _paintedCount = 0;
}

void PaintableSurface::updateCells() {
    const int cols = std::max(columns, 0), rowCount = std::max(rows, 0);
    const size_t n = static_cast<size_t>(cols) * static_cast<size_t>(rowCount);
    // Only a change in the number of cells resets the paint. Otherwise flags and colours carry
    // over while the positions are worked out anew below. The first call sizes the arrays this
    // way.
    if (_painted.size() != n) {
        _painted.assign(n, 0);
        _colors.assign(n, baseColor);
        _positions.assign(n, {});
        _paintedCount = 0;
    }
    if (n == 0) return;

    WorldPose pose = worldPose(transform());
    // The largest scale axis sets the radius, so rings stay round under uneven scale: radius 0.5
    // at scale (1, 2, 1) gives 1.
    const float worldRadius = std::fabs(radius) * maxAbsComponent(pose.scale);
    // The line as world points; rows are placed by distance along it.
    std::vector<Vector3>& line = _line;
    line.clear();
    for (auto& b : bones)
        if (b) line.push_back(b->position());
    // Missing bones were skipped, and fewer than two points make no line, so a straight one along
    // `axis` is used instead.
    if (line.size() < 2) {
        Vector3 dir = axis.normalized();
        if (dir.sqrLength() == 0) dir = Vector3::forward();
        line.assign({pose.position, pose.transformPoint(dir * length)});
    }
    std::vector<float>& along = _along;
    along.assign(line.size(), 0);
    // Running distance from the start: segments of length 1 and 3 give 0, 1, 4.
    for (size_t i = 1; i < line.size(); ++i) along[i] = along[i - 1] + Vector3::distance(line[i - 1], line[i]);
    const float total = along.back();

    std::vector<float>& cosA = _cosA;
    std::vector<float>& sinA = _sinA;
    cosA.resize(static_cast<size_t>(cols));
    sinA.resize(static_cast<size_t>(cols));
    for (int c = 0; c < cols; ++c) {
        // The half step puts cells at the middle of their share of the ring: four columns stand at
        // 45, 135, 225 and 315 degrees. Sine and cosine are the same for every row, so they are
        // computed once.
        float a = 2 * PI * (c + 0.5f) / cols;
        cosA[c] = std::cos(a) * worldRadius;
        sinA[c] = std::sin(a) * worldRadius;
    }
    _rowCentres.resize(rowCount);
    _cellRadius = worldRadius;
    size_t seg = 0;
    for (int r = 0; r < rowCount; ++r) {
        // Rows sit at the middle of equal shares of the length. With distances 0, 1, 4 and four
        // rows, d is 0.5, 1.5, 2.5 and 3.5: the first row falls in segment 0, the others in
        // segment 1. As d only grows, `seg` never has to step back.
        float d = total * (r + 0.5f) / rowCount;
        while (seg + 2 < line.size() && along[seg + 1] < d) ++seg;
        float span = along[seg + 1] - along[seg];
        // Two bones on the same spot give a span of 0; the row then sits on the first of them, and
        // its direction falls back to the object's forward.
        float t = span > 1e-9f ? clamp01((d - along[seg]) / span) : 0.0f;
        Vector3 centre = Vector3::lerp(line[seg], line[seg + 1], t);
        Vector3 dir = (line[seg + 1] - line[seg]).normalized();
        if (dir.sqrLength() == 0) dir = pose.rotation * Vector3::forward();
        Vector3 u, v;
        paintCellFrame(dir, u, v);
        _rowCentres[r] = centre;
        Vector3* out = &_positions[static_cast<size_t>(r) * cols];
        for (int c = 0; c < cols; ++c) out[c] = centre + u * cosA[c] + v * sinA[c];
    }
}

void PaintableSurface::applyBrush(Vector3 center, float worldRadius, Color color, PaintMode mode) {
    // Having cells also means having rows, which the division by the row count below relies on.
    if (_positions.empty() || worldRadius <= 0) return;
    const float r2 = worldRadius * worldRadius;
    // Compared squared to avoid a square root: a brush of 0.3 and a ring of 0.5 cannot meet when
    // their centres are more than 0.8 apart.
    const float rowReach = (worldRadius + _cellRadius) * (worldRadius + _cellRadius);
    const bool paint = mode == PaintMode::Paint;
    const size_t cols = _positions.size() / _rowCentres.size();
    for (size_t i = 0; i < _positions.size(); ++i) {
        // Every cell of a row lies on a ring around its centre: a brush farther than the ring's
        // reach touches none of them.
        if (i % cols == 0 && (_rowCentres[i / cols] - center).sqrLength() > rowReach) {
            // Together with the loop's own increment this lands on the next row: with 8 columns, 8
            // becomes 15 and then 16.
            i += cols - 1;
            continue;
        }
        if ((_positions[i] - center).sqrLength() > r2) continue;
        if (paint) {
            // The count changes only when a cell flips, so overlapping brushes do not count it
            // twice, though a later one still replaces the colour.
            if (!_painted[i]) ++_paintedCount;
            _painted[i] = 1;
            _colors[i] = color;
        } else {
            if (_painted[i]) --_paintedCount;
            _painted[i] = 0;
            _colors[i] = baseColor;
        }
    }
}

void PaintableSurface::onEnable() {
    // Cells are laid out right away because lateStep skips the layout while there are no brushes,
    // and the painted share needs the cell count.
    updateCells();
    gameObject().runtime().service<PaintSystem>().add(*this);
}

void PaintableSurface::onDisable() {
    if (auto* s = gameObject().runtime().findService<PaintSystem>()) s->remove(*this);
}

// ---- brush --------------------------------------------------------------------------------

// A brush reaches a braid passing this far from below it, across and along the track.
constexpr float BRUSH_REACH = 0.9f;

void PaintBrush::describe(Fields<PaintBrush>& f) {
    f("radius", &PaintBrush::radius)("color", &PaintBrush::color)("mode", &PaintBrush::mode);
    // A painting brush is worth passing under, an erasing one not.
    f.lure([](const PaintBrush& brush, std::vector<Lure>& out) {
        out.push_back({&brush, brush.mode == PaintMode::Paint ? Pull::Seek : Pull::Avoid, BRUSH_REACH});
    });
}

void PaintBrush::onEnable() { gameObject().runtime().service<PaintSystem>().add(*this); }

void PaintBrush::onDisable() {
    if (auto* s = gameObject().runtime().findService<PaintSystem>()) s->remove(*this);
}

// ---- counter ------------------------------------------------------------------------------

void CoverageCounter::describe(Fields<CoverageCounter>& f) { f("surface", &CoverageCounter::surface); }

float CoverageCounter::fraction() const {
    // An assigned surface wins over one found through getComponent; with neither, the share is 0.
    Ref<PaintableSurface> s = surface ? surface : getComponent<PaintableSurface>();
    return s ? s->paintedFraction() : 0.0f;
}

void CoverageCounter::refresh() {
    float now = fraction();
    if (now == _reported) return;
    // Stored before the event goes out, so a subscriber that calls refresh() again does not set
    // off the same report.
    _reported = now;
    onCoverageChanged.invoke(now);
}

void CoverageCounter::onEnable() { gameObject().runtime().service<PaintSystem>().add(*this); }

void CoverageCounter::onDisable() {
    if (auto* s = gameObject().runtime().findService<PaintSystem>()) s->remove(*this);
}

// ---- system -------------------------------------------------------------------------------

void PaintSystem::add(PaintableSurface& s) { addOnce(_surfaces, s); }
void PaintSystem::remove(PaintableSurface& s) { removeFrom(_surfaces, s); }
void PaintSystem::add(PaintBrush& b) { addOnce(_brushes, b); }
void PaintSystem::remove(PaintBrush& b) { removeFrom(_brushes, b); }
void PaintSystem::add(CoverageCounter& c) { addOnce(_counters, c); }
void PaintSystem::remove(CoverageCounter& c) { removeFrom(_counters, c); }

void PaintSystem::clear() {
    _surfaces.clear();
    _brushes.clear();
    _counters.clear();
}

void PaintSystem::lateStep() {
    std::vector<Stamp>& stamps = _stamps;
    stamps.clear();
    // World position and radius are taken once per brush here and reused for all surfaces.
    for (auto& r : _brushes)
        if (PaintBrush* b = r.get()) {
            WorldPose p = worldPose(b->transform());
            stamps.push_back({p.position, std::fabs(b->radius) * maxAbsComponent(p.scale), b->color, b->mode});
        }
    // Laying the cells out is the step's main cost and only brushes need it: with none in the
    // world the cells stay where they were last laid.
    if (!stamps.empty())
        for (auto& r : _surfaces)
            if (PaintableSurface* s = r.get()) {
                s->updateCells();
                // Stamps are applied in the order the brushes joined, so where painting and
                // erasing overlap, the brush that joined last decides.
                for (auto& st : stamps) s->applyBrush(st.center, st.radius, st.color, st.mode);
            }
    // Subscribers may switch things off: work on a copy.
    _refreshing.assign(_counters.begin(), _counters.end());
    for (auto& r : _refreshing)
        if (CoverageCounter* c = r.get()) runtime().guarded(*c, "onCoverageChanged", [&] { c->refresh(); });
    // Keeps the capacity for the next step but holds no references in between.
    _refreshing.clear();
}

// Calling this twice on one registry adds nothing, since names already present are skipped.
void registerPaintTypes(TypeRegistry& registry) {
    registry.addComponent<PaintableSurface>("PaintableSurface");
    registry.addComponent<PaintBrush>("PaintBrush");
    registry.addComponent<CoverageCounter>("CoverageCounter");
}

}  // namespace velmora
