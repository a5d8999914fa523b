/*
 * Fills a FrameScene's tubes, and the primitives of skinned meshes without a chain, from the
 * runtime's components. readSkinnedMeshes reads the hair tubes first, then the strands that wind
 * round them, then the spots on them, since the later two find their tube through the list of
 * hosts built by the first. readPipes works apart from it and thins long paths to a bounded number
 * of points. Both append to what the scene already holds.
 */
#include "app/TubeReader.h"

#include <algorithm>
#include <cmath>

#include "app/SceneReader.h"
#include "platform/core/Runtime.h"
#include "platform/paint/Paint.h"
#include "platform/path/PathCreator.h"
#include "platform/physics/WorldPose.h"
#include "platform/render/Renderers.h"
#include "platform/springbone/SpringBone.h"

namespace velmora::app {
namespace {

// Pipes follow their path closely enough with this many points; the builder smooths between.
constexpr size_t PIPE_POINTS = 64;

// Weight of a blend shape in [0, 100], or -1 when the mesh has no such shape or the weight is not
// a number (drawn as if the shape were not there, rather than as a tube of no size).
float shapeWeight(const SkinnedMeshRenderer& r, int index) {
    const std::vector<float>& w = r.blendShapeWeights();
    if (index < 0 || index >= r.blendShapeCount() || static_cast<size_t>(index) >= w.size()) return -1;
    const float weight = w[static_cast<size_t>(index)];
    return std::isfinite(weight) ? std::clamp(weight, 0.0f, 100.0f) : -1;
}

// The shape's weight measures straightness, so it is turned round: 25 gives a curl of 0.75 and 100
// gives 0. The curly flag overrides the shape, and without a usable shape the hair is straight.
float curlOf(const SkinnedMeshRenderer& r) {
    if (r.curly) return 1;
    float w = shapeWeight(r, r.curlShape);
    return w < 0 ? 0 : 1 - w / 100;
}

}  // namespace

// Without a root bone the chain starts at the spring bone's first root that is set. Only first
// children are followed, so side branches add no points. The vector is emptied first, and on false
// it may still hold a single point.
bool chainPoints(const SkinnedMeshRenderer& r, std::vector<Vector3>& points) {
    Transform* root = r.rootBone.get();
    if (!root)
        if (auto spring = r.getComponent<SpringBone>())
            for (auto& b : spring->rootBones)
                if (b) {
                    root = b.get();
                    break;
                }
    points.clear();
    for (Transform* t = root; t; t = t->childCount() > 0 ? &t->child(0) : nullptr) points.push_back(t->position());
    return points.size() >= 2;
}

namespace {

// Takes the cells all or not at all: if the surface's cell count differs from rows × columns, the
// tube keeps an empty paint list and shows its plain colour.
void readPaint(const SkinnedMeshRenderer& r, WorldTube& tube) {
    auto surface = r.getComponent<PaintableSurface>();
    if (!surface || !surface->enabled()) return;
    const int rows = surface->rows, cols = surface->columns;
    if (rows <= 0 || cols <= 0 || surface->cellCount() != rows * cols) return;
    tube.paintRows = rows;
    tube.paintColumns = cols;
    tube.paint.resize(static_cast<size_t>(surface->cellCount()));
    for (int i = 0; i < surface->cellCount(); ++i) tube.paint[static_cast<size_t>(i)] = surface->cellColor(i);
}

// Gives -1 for a renderer that did not become a hair tube in this pass, for instance a disabled
// one, one without a chain or one that is itself a strand.
int tubeOf(const std::vector<const SkinnedMeshRenderer*>& hosts, const SkinnedMeshRenderer* r) {
    auto it = std::find(hosts.begin(), hosts.end(), r);
    return it == hosts.end() ? -1 : static_cast<int>(it - hosts.begin());
}

}  // namespace

void readSkinnedMeshes(Runtime& rt, FrameScene& out) {
    // hosts[i] is the renderer of out.tubes[first + i].
    const size_t first = out.tubes.size();
    std::vector<const SkinnedMeshRenderer*> hosts;
    std::vector<Ref<SkinnedMeshRenderer>> strands;
    for (auto& r : rt.findObjectsOfType<SkinnedMeshRenderer>()) {
        if (!r->enabled()) continue;
        if (r->alongTube) {
            // Strands wait until the loop is over, because their host may come later in the
            // search; this also keeps hosts before strands in out.tubes.
            strands.push_back(r);
            continue;
        }
        const Transform& t = r->transform();
        WorldTube tube;
        if (!chainPoints(*r, tube.points)) {
            out.primitives.push_back(
                {toPrimitiveShape(r->shape), r->size, Pose{t.position(), t.rotation(), t.lossyScale()}, r->color});
            continue;
        }
        float thin = shapeWeight(*r, r->thinShape);
        // Weight 0 keeps the full radius, 100 keeps THIN_SHAPE_KEEPS of it, and 50 lies halfway
        // between.
        float keep = thin < 0 ? 1 : 1 - (1 - SkinnedMeshRenderer::THIN_SHAPE_KEEPS) * thin / 100;
        tube.rootRadius = 0.5f * std::fabs(r->size.x) * maxAbsComponent(t.lossyScale()) * keep;
        // The renderer's tipRadius is a share of the root radius, not a length, so the tip thins
        // along with the root.
        tube.tipRadius = tube.rootRadius * std::max(r->tipRadius, 0.0f);
        tube.color = r->color;
        tube.curl = curlOf(*r);
        tube.plaited = true;
        readPaint(*r, tube);
        out.tubes.push_back(std::move(tube));
        // Pushed together with the tube, and only here, so that both lists stay in step.
        hosts.push_back(r.get());
    }
    for (auto& r : strands) {
        int host = tubeOf(hosts, r->alongTube.get());
        // A strand without a host tube has no centre line to follow and is left out.
        if (host < 0) continue;
        WorldTube strand;
        strand.host = static_cast<int>(first) + host;
        strand.strandAngle = r->strandAngle;
        strand.color = r->color;
        strand.curl = curlOf(*r);
        out.tubes.push_back(std::move(strand));
    }
    if (hosts.empty()) return;
    for (auto& m : rt.findObjectsOfType<MeshRenderer>()) {
        if (!m->enabled() || !m->onTube) continue;
        int host = tubeOf(hosts, m->onTube.get());
        if (host < 0) continue;
        auto filter = m->getComponent<MeshFilter>();
        float across = filter ? std::fabs(filter->size.x) : 1.0f;
        out.tubes[first + static_cast<size_t>(host)].spots.push_back(
            {m->transform().position(), 0.5f * across * maxAbsComponent(m->transform().lossyScale()), m->color});
    }
}

void readPipes(Runtime& rt, FrameScene& out) {
    for (auto& path : rt.findObjectsOfType<PathCreator>()) {
        auto m = path->getComponent<MeshRenderer>();
        if (!m || !m->enabled()) continue;
        const std::vector<Vector3>& v = path->path().vertices();
        if (v.size() < 2) continue;
        WorldTube pipe;
        // Rounded up, so the loop takes at most 64 points: 200 vertices give a step of 4 and 50
        // points, the last of them vertex 196.
        const size_t step = (v.size() + PIPE_POINTS - 1) / PIPE_POINTS;
        for (size_t i = 0; i < v.size(); i += step) pipe.points.push_back(v[i]);
        // The stride can miss the path's end, which would leave the pipe short; the comparison
        // avoids adding the same point twice.
        if (pipe.points.back() != v.back()) pipe.points.push_back(v.back());
        auto filter = path->getComponent<MeshFilter>();
        float across = filter ? std::fabs(filter->size.x) : 1.0f;
        pipe.rootRadius = pipe.tipRadius = 0.5f * across * maxAbsComponent(path->transform().lossyScale());
        pipe.color = m->color;
        pipe.hollow = true;
        out.tubes.push_back(std::move(pipe));
    }
}

// Tests what the readers above select by, so a caller that skips these renderers does not draw
// them a second time as plain shapes.
bool drawnAsTubePart(const MeshRenderer& renderer) { return renderer.onTube || renderer.getComponent<PathCreator>(); }

}  // namespace velmora::app
