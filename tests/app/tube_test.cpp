/*
 * Builds small scenes of bones, strands, spots, pipes and particle bursts, then checks the
 * triangles and colours that come out. A scene goes through readFrame, which turns it into a
 * FrameScene of tubes and primitives, and TubeBuilder then turns the tubes into a TubeMesh whose
 * colors run parallel to its triangles. The braid tests share one fixture that keeps the frame,
 * the builder and the mesh between builds, so after changing the scene a test must call build()
 * again before it measures. Two tests skip the scene for part or all of their input and hand tubes
 * or burst values straight to the code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "app/ParticleReader.h"
#include "app/SceneReader.h"
#include "app/render/FrameScene.h"
#include "app/render/TubeBuilder.h"
#include "platform/paint/Paint.h"
#include "platform/path/PathCreator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderers.h"
#include "support/Fixture.h"

using namespace velmora;
using namespace velmora::app;

namespace {

// Distance from the world Z axis. It equals the distance from the braid's middle only because the
// fixture lays the braid straight along that axis.
float radial(Vector3 p) { return std::sqrt(p.x * p.x + p.y * p.y); }
Vector3 centroid(const MeshTriangle& t) { return (t.a + t.b + t.c) / 3.0f; }

// A braid along +Z from the origin: five bones one unit apart (length 4), a mesh 0.4 across
// (root radius 0.2) whose shape 1 thins it, and a 4 × 4 paintable surface along the bones.
class BraidTube : public velmora::test::RuntimeTest {
protected:
    static constexpr float ROOT_RADIUS = 0.2f;
    static constexpr float LENGTH = 4;

    BraidTube() {
        GameObject& b = object("Braid");
        braid = &b;
        Transform* parent = &b.transform();
        // Each bone is the child of the one before, so the local steps add up to z 0, 1, 2, 3, 4,
        // and a scale set on the braid stretches the whole chain.
        for (int i = 0; i < 5; ++i) {
            GameObject& bone = object("Bone" + std::to_string(i), parent);
            bone.transform().setLocalPosition({0, 0, i == 0 ? 0.0f : 1.0f});
            bones.emplace_back(&bone.transform());
            parent = &bone.transform();
        }
        mesh = b.addComponent<SkinnedMeshRenderer>();
        // The order of the names gives the shape indices: "Curl" is 0 and "Thin" is 1, the index
        // that thinShape and the tests' weights use.
        mesh->setSharedMesh(std::make_shared<Mesh>("Braid", std::vector<std::string>{"Curl", "Thin"}));
        mesh->size = {2 * ROOT_RADIUS, 1, 2 * ROOT_RADIUS};
        mesh->rootBone = bones[0];
        mesh->thinShape = 1;
        surface = b.addComponent<PaintableSurface>();
        surface->rows = 4;
        surface->columns = 4;
        surface->radius = ROOT_RADIUS;
        surface->bones = bones;
        surface->baseColor = Color::white();
        step();
        // The cells lie along the bones, so they are placed once the chain and the surface's
        // settings are complete; painting by cellPosition relies on it.
        surface->updateCells();
    }

    // Reads the frame and builds its tubes.
    const TubeMesh& build() {
        // Returns the member itself, so the next call overwrites what an earlier reference shows.
        // Tests that compare two builds copy out a number, such as the triangle count, first.
        readFrame(rt, frame);
        builder.build(frame.tubes, built);
        return built;
    }
    // Looks at corners only, with both z limits included, in the mesh last built. With no corner
    // in the range it gives 0, so an upper limit alone would pass on an empty stretch.
    float maxRadial(float zFrom, float zTo) {
        float r = 0;
        for (auto& t : built.triangles)
            for (Vector3 p : {t.a, t.b, t.c})
                if (p.z >= zFrom && p.z <= zTo) r = std::max(r, radial(p));
        return r;
    }
    // A strand has no bones of its own here; it follows the braid through alongTube. Its pure
    // green tells its faces from the braid's. The caller still chooses how it curls, by curly or
    // by curlShape with a weight.
    Ref<SkinnedMeshRenderer> strand(float angle) {
        auto s = object("Strand", &braid->transform()).addComponent<SkinnedMeshRenderer>();
        s->setSharedMesh(std::make_shared<Mesh>("Strand", std::vector<std::string>{"Straight"}));
        s->alongTube = mesh;
        s->strandAngle = angle;
        s->color = Color{0, 1, 0, 1};
        return s;
    }

    GameObject* braid = nullptr;
    std::vector<Ref<Transform>> bones;
    Ref<SkinnedMeshRenderer> mesh;
    Ref<PaintableSurface> surface;
    FrameScene frame;
    TubeBuilder builder;
    TubeMesh built;
};

}  // namespace

TEST_F(BraidTube, TapersFromRootToTipAndThinsWithTheWidthWeight) {
    struct Case {
        float weight, keep;
    };
    for (Case c : {Case{0, 1}, Case{50, 0.65f}, Case{100, SkinnedMeshRenderer::THIN_SHAPE_KEEPS}}) {
        SCOPED_TRACE(c.weight);
        mesh->setBlendShapeWeight(1, c.weight);
        build();
        ASSERT_EQ(frame.tubes.size(), 1u);
        EXPECT_TRUE(frame.primitives.empty()) << "a skinned mesh on a chain is a tube, not its shape";
        // Measured close to the root because the taper narrows the braid further on. The tolerance
        // is 6% of the expected radius: at weight 50 that is 0.13 give or take 0.0078.
        EXPECT_NEAR(maxRadial(0, 0.3f), ROOT_RADIUS * c.keep, 0.06f * ROOT_RADIUS * c.keep);
        // Each unit along the braid is thinner than the one before.
        float previous = maxRadial(0, 1);
        // Compares z 1..2, 2..3 and 3..4, each with the stretch before it. Neighbours share the
        // corners on their common border, so the strict comparison holds only if the earlier
        // stretch has something wider nearer the root.
        for (float z = 1; z < LENGTH; z += 1) {
            float here = maxRadial(z, z + 1);
            EXPECT_LT(here, previous) << "at z " << z;
            previous = here;
        }
        EXPECT_LT(maxRadial(3.7f, LENGTH), 0.5f * ROOT_RADIUS * c.keep);
    }
}

TEST_F(BraidTube, LengthAndThicknessFollowTheBraidsScale) {
    // At scale 2 the front must lie from 8 up to 8.3 and the root radius within 0.024 of 0.4, so
    // length and thickness have to grow together.
    for (float scale : {1.0f, 1.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        braid->transform().setLocalScale({scale, scale, scale});
        build();
        float front = 0;
        for (auto& t : built.triangles)
            for (Vector3 p : {t.a, t.b, t.c}) front = std::max(front, p.z);
        // The tip's point reaches a little past the last bone.
        EXPECT_GE(front, LENGTH * scale);
        EXPECT_LT(front, LENGTH * scale + 0.15f * scale);
        EXPECT_NEAR(maxRadial(0, 0.3f * scale), ROOT_RADIUS * scale, 0.06f * ROOT_RADIUS * scale);
    }
}

// In a closed surface two triangles meet at each edge: a count of 1 is a hole, and more than 2
// means faces doubled up. Corners are matched by exact float value, so neighbouring faces must use
// identical positions, not merely close ones.
TEST_F(BraidTube, IsClosedAndFacesOutward) {
    build();
    using Key = std::tuple<float, float, float, float, float, float>;
    std::map<Key, int> edges;
    // Puts the two ends in a fixed order, so that an edge walked a to b by one triangle and b to a
    // by its neighbour gets the same key.
    auto edge = [](Vector3 a, Vector3 b) {
        if (std::tie(a.x, a.y, a.z) > std::tie(b.x, b.y, b.z)) std::swap(a, b);
        return Key{a.x, a.y, a.z, b.x, b.y, b.z};
    };
    for (auto& t : built.triangles) {
        ++edges[edge(t.a, t.b)];
        ++edges[edge(t.b, t.c)];
        ++edges[edge(t.c, t.a)];
        Vector3 m = centroid(t);
        // Faces within 0.05 of either end are left out, since those closing the tube may point
        // along Z, where the outward test says nothing.
        if (m.z > 0.05f && m.z < LENGTH - 0.05f) {
            EXPECT_GT(Vector3::dot(t.normal, Vector3{m.x, m.y, 0}), 0) << "side face at z " << m.z;
        }
    }
    ASSERT_FALSE(edges.empty());
    for (auto& [e, count] : edges) EXPECT_EQ(count, 2);
}

TEST_F(BraidTube, PaintedCellsShowInTheirBrushColourWhereTheyLie) {
    // Row 2 of 4 covers z 2..3; column 1 covers 90°..180° in the surface's frame.
    const int row = 2, column = 1;
    // Cell 2 * 4 + 1 = 9. The brush is small enough to stay inside it, which the count of 1
    // confirms before any colour is judged.
    surface->applyBrush(surface->cellPosition(row * 4 + column), 0.05f, Color::red(), PaintMode::Paint);
    ASSERT_EQ(surface->paintedCount(), 1);
    build();
    Vector3 u, v;
    paintCellFrame(Vector3::forward(), u, v);
    // Measures the angle in the surface's own frame. atan2 gives -180° to 180°, so negative angles
    // are moved up by a full turn: -90° becomes 270°, to match columns counted from 0°.
    auto angleOf = [&](Vector3 p) {
        float a = std::atan2(Vector3::dot(p, v), Vector3::dot(p, u));
        return a < 0 ? a + 2 * PI : a;
    };
    int red = 0;
    for (size_t i = 0; i < built.triangles.size(); ++i) {
        Color c = built.colors[i];
        Vector3 m = centroid(built.triangles[i]);
        // Tests for the hue rather than for Color::red(), so a darker shade of red still counts,
        // while the white base does not.
        bool isRed = c.r > 0 && c.g == 0 && c.b == 0;
        float a = angleOf(m);
        // The core keeps clear of the cell's borders, and there each face must be red. The limits
        // below are a little wider than the cell, so a face straddling a border may take either
        // colour.
        bool inCore = m.z > 2.2f && m.z < 2.8f && a > 0.6f * PI && a < 0.9f * PI;
        if (inCore) {
            EXPECT_TRUE(isRed) << "unpainted face inside the painted cell at z " << m.z;
        }
        if (isRed) {
            ++red;
            EXPECT_GT(m.z, 1.9f);
            EXPECT_LT(m.z, 3.1f);
            EXPECT_GT(a, 0.45f * PI);
            EXPECT_LT(a, 1.05f * PI);
        }
    }
    EXPECT_GT(red, 0);

    surface->clearPaint();
    build();
    for (Color c : built.colors) EXPECT_FALSE(c.g == 0 && c.b == 0) << "erased paint still shows";
}

TEST_F(BraidTube, ShownSpotsDarkenTheSurfaceAroundThemAndHiddenOnesDoNot) {
    GameObject& patch = object("Patch", &bones[2]->gameObject().transform());
    patch.addComponent<MeshFilter>()->size = {0.6f, 0.6f, 0.6f};
    auto spot = patch.addComponent<MeshRenderer>();
    spot->color = Color::black();
    spot->onTube = mesh;
    step();
    // Counts the black faces and at the same time checks that each lies near the patch. The patch
    // sits on bone 2, at z 2, and is 0.6 across, which gives the reach of 0.3 plus 0.05 for the
    // size of a face.
    auto darkNearPatch = [&] {
        int dark = 0;
        for (size_t i = 0; i < built.triangles.size(); ++i) {
            if (built.colors[i] != Color::black()) continue;
            ++dark;
            EXPECT_LE(Vector3::distance(centroid(built.triangles[i]), {0, 0, 2}), 0.3f + 0.05f);
        }
        return dark;
    };
    build();
    EXPECT_TRUE(frame.primitives.empty()) << "a spot is not drawn as its own shape";
    EXPECT_GT(darkNearPatch(), 0);
    spot->setEnabled(false);
    build();
    EXPECT_EQ(darkNearPatch(), 0);
}

TEST_F(BraidTube, StrandsCoilOutOfTheBraidOnlyWhileCurly) {
    surface->setEnabled(false);   // no paint: strands keep their own colour
    // The braid's own count, taken before any strand exists. Strand faces are expected after the
    // braid's in the list, so those from this index on belong to the strand.
    const size_t braidOnly = build().triangles.size();
    struct Case {
        const char* name;
        float straightWeight;   // the curl shape's weight; below 0: a mesh that is the curly hair
        bool shown;
        bool coils;
    };
    const Case cases[] = {{"straight blend strand", 100, true, false},
                          {"half-curly blend strand", 50, true, true},
                          {"curly blend strand", 0, true, true},
                          {"curly mesh shown", -1, true, true},
                          {"curly mesh hidden", -1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = strand(120);
        if (c.straightWeight < 0) {
            s->curly = true;
        } else {
            // Shape 0 is "Straight", so the weight runs against the curl: 100 lies flat in the
            // braid and adds no faces, 0 is fully curly.
            s->curlShape = 0;
            s->setBlendShapeWeight(0, c.straightWeight);
        }
        s->setEnabled(c.shown);
        build();
        if (!c.coils) {
            EXPECT_EQ(built.triangles.size(), braidOnly);
        } else {
            EXPECT_GT(built.triangles.size(), braidOnly);
            float reach = 0;
            for (size_t i = braidOnly; i < built.triangles.size(); ++i) {
                EXPECT_EQ(built.colors[i], (Color{0, 1, 0, 1}));
                reach = std::max(reach, radial(centroid(built.triangles[i])));
            }
            EXPECT_GT(reach, ROOT_RADIUS) << "a curly strand stands out of the braid";
        }
        // Each case must start from the bare braid; a strand left over would add its faces to the
        // next count.
        rt.destroy(s->gameObject());
        step();
    }
}

TEST_F(BraidTube, MoreCurlCoilsFurtherOut) {
    auto s = strand(0);
    s->curlShape = 0;
    // At weight 100 the strand is present but adds no faces, so this build gives the braid's count
    // alone.
    s->setBlendShapeWeight(0, 100);
    const size_t braidOnly = build().triangles.size();
    // Gives 0 when the strand adds no faces, so the check below also fails if the curliest setting
    // draws nothing.
    auto reach = [&](float weight) {
        s->setBlendShapeWeight(0, weight);
        build();
        float r = 0;
        for (size_t i = braidOnly; i < built.triangles.size(); ++i)
            r = std::max(r, radial(centroid(built.triangles[i])));
        return r;
    };
    EXPECT_GT(reach(0), reach(50));
}

// A single point has no direction and two equal points have no length. The third tube rides on the
// first, which draws nothing, and the fourth names host 7 in a list of four; none of them may add
// a face or break the build.
TEST(TubeBuilderInput, DegenerateTubesAndOrphanStrandsAddNothing) {
    std::vector<WorldTube> tubes(4);
    tubes[0].points = {{0, 0, 0}};
    tubes[1].points = {{1, 1, 1}, {1, 1, 1}};
    tubes[2].host = 0;
    tubes[2].curl = 1;
    tubes[3].host = 7;
    tubes[3].curl = 1;
    TubeBuilder builder;
    TubeMesh mesh;
    builder.build(tubes, mesh);
    EXPECT_TRUE(mesh.triangles.empty());
    EXPECT_EQ(mesh.colors.size(), mesh.triangles.size());
}

class PipeAndParticles : public velmora::test::RuntimeTest {};

TEST_F(PipeAndParticles, APathWithARendererIsAHollowPipeAlongIt) {
    GameObject& o = object("Slide");
    auto path = o.addComponent<PathCreator>();
    path->setPoints({{0, 0, 0}, {0, 2, 3}, {2, 2, 6}, {4, 0, 9}});
    o.addComponent<MeshFilter>()->size = {1.2f, 1, 1};
    o.addComponent<MeshRenderer>()->color = Color{0, 0.5f, 1, 1};
    step();
    FrameScene frame;
    readFrame(rt, frame);
    EXPECT_TRUE(frame.primitives.empty());
    ASSERT_EQ(frame.tubes.size(), 1u);
    const WorldTube& pipe = frame.tubes[0];
    EXPECT_TRUE(pipe.hollow);
    EXPECT_FLOAT_EQ(pipe.rootRadius, 0.6f);
    EXPECT_FLOAT_EQ(pipe.tipRadius, 0.6f);
    EXPECT_LT(Vector3::distance(pipe.points.front(), {0, 0, 0}), 1e-4f);
    EXPECT_LT(Vector3::distance(pipe.points.back(), {4, 0, 9}), 1e-4f);
    // Each point is projected onto the path and back. The round trip returns the same point only
    // if it lay on the curve, so a pipe cutting corners between the control points would fail.
    for (Vector3 p : pipe.points)
        EXPECT_LT(Vector3::distance(path->path().getPointAtDistance(path->path().getClosestDistanceAlongPath(p)), p),
                  1e-3f);

    TubeBuilder builder;
    TubeMesh mesh;
    builder.build(frame.tubes, mesh);
    // Every face of the wall is there twice, once facing out and once, darker, facing in.
    ASSERT_FALSE(mesh.triangles.empty());
    EXPECT_EQ(mesh.triangles.size() % 2, 0u);
    // The inner wall follows the outer one in the list, so face 0 and face half are the same piece
    // seen from its two sides, with opposite normals.
    const size_t half = mesh.triangles.size() / 2;
    EXPECT_NEAR(Vector3::dot(mesh.triangles[0].normal, mesh.triangles[half].normal), -1, 1e-4f);
    EXPECT_LT(mesh.colors[half].b, mesh.colors[0].b);
}

TEST_F(PipeAndParticles, BurstsFlyOutAndFadeOverTheirDuration) {
    auto burstAt = [](float time, uint32_t seed) {
        FrameScene f;
        addBurst({0, 1, 0}, time, 1, 3, 0.3f, Color{1, 1, 0, 1}, seed, f);
        return f.primitives;
    };
    // One seed for both times, so index i is the same particle early and late and the two can be
    // compared one by one.
    auto early = burstAt(0.1f, 1), late = burstAt(0.8f, 1);
    ASSERT_EQ(early.size(), static_cast<size_t>(PARTICLES_PER_BURST));
    ASSERT_EQ(late.size(), early.size());
    float spreadEarly = 0, spreadLate = 0;
    for (size_t i = 0; i < early.size(); ++i) {
        EXPECT_GT(early[i].color.a, late[i].color.a);
        EXPECT_GT(early[i].size.x, late[i].size.x);
        // Height is dropped, so only the sideways distance from the burst's centre counts and
        // rising or falling does not blur it.
        spreadEarly += Vector3::distance({early[i].pose.position.x, 0, early[i].pose.position.z}, {});
        spreadLate += Vector3::distance({late[i].pose.position.x, 0, late[i].pose.position.z}, {});
    }
    EXPECT_GT(spreadLate, spreadEarly);
    EXPECT_TRUE(burstAt(1.01f, 1).empty());
    EXPECT_EQ(burstAt(0.5f, 2)[0].pose.position, burstAt(0.5f, 2)[0].pose.position);
    EXPECT_NE(burstAt(0.5f, 2)[0].pose.position, burstAt(0.5f, 3)[0].pose.position);

    // Read from the scene only while playing.
    GameObject& o = object("Splash");
    auto system = o.addComponent<ParticleSystem>();
    step();
    FrameScene frame;
    readFrame(rt, frame);
    EXPECT_EQ(frame.primitives.size(), static_cast<size_t>(PARTICLES_PER_BURST));
    system->stop();
    // Reads into the same frame on purpose: the particles of the first read must be cleared, not
    // just left without additions.
    readFrame(rt, frame);
    EXPECT_TRUE(frame.primitives.empty());
}

TEST_F(BraidTube, AWeightThatIsNotANumberDrawsTheBraidAsIfTheShapeWereNotThere) {
    mesh->setBlendShapeWeight(1, std::nanf(""));
    build();
    ASSERT_FALSE(built.triangles.empty());
    // Must come before the radius check: comparisons with NaN are false, so maxRadial would
    // silently pass over broken corners.
    for (auto& t : built.triangles)
        for (Vector3 p : {t.a, t.b, t.c}) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(maxRadial(0, 0.3f), ROOT_RADIUS, 0.06f * ROOT_RADIUS);
}
