/*
 * Tests blend shape weights on skinned renderers and the reading of mesh fields from scene data. A
 * mesh supplies the shape names and is held by shared pointer, while the weights belong to each
 * renderer and are addressed by index into those names. Components are made either directly on an
 * object or through the type registry, where JSON values pass through field readers that throw
 * FieldError on bad input. The fixture registers the render types in its constructor, because the
 * registry lookups by name depend on that.
 */
#include "support/Fixture.h"

#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderers.h"

using namespace velmora;
using namespace velmora::test;

namespace {

class SkinnedMeshTest : public RuntimeTest {
protected:
    SkinnedMeshTest() { registerRenderTypes(rt.registry()); }

    // Reads scene-file fields into a fresh component of a registered type on an inactive object,
    // then activates it, as a scene load does.
    template <class T>
    Ref<T> fromScene(const char* type, const Json& fields) {
        auto& o = object(type);
        // Switched off first, so that attaching the half-prepared component does not yet count as
        // activation.
        o.setActive(false);
        const TypeInfo* info = rt.registry().find(type);
        auto made = info->create();
        ReadContext ctx;
        for (auto& [key, value] : fields.items()) info->field(key)->read(*made, value, ctx);
        // The cast is unchecked, so the type name and T must stand for the same class. The raw
        // pointer is kept because ownership passes to the object in the next statement, and the
        // returned Ref is made from it.
        auto* raw = static_cast<T*>(made.release());
        o.attach(std::unique_ptr<Component>(raw));
        o.setActive(true);
        return Ref<T>(raw);
    }
};

}  // namespace

TEST_F(SkinnedMeshTest, WeightsByIndexAndName) {
    auto r = object("Braid").addComponent<SkinnedMeshRenderer>();
    r->setSharedMesh(std::make_shared<Mesh>("Braid", std::vector<std::string>{"Curl", "Thin", "Wave"}));
    EXPECT_EQ(r->blendShapeCount(), 3);
    EXPECT_EQ(r->getBlendShapeIndex("Thin"), 1);
    EXPECT_EQ(r->getBlendShapeIndex("thin"), -1) << "names are case-sensitive";
    EXPECT_EQ(r->getBlendShapeIndex("Missing"), -1);

    // "Wave" is third in the mesh's list, so its index is 2, the one read back below.
    r->setBlendShapeWeight(r->getBlendShapeIndex("Wave"), 75);
    r->setBlendShapeWeight(0, 12.5f);
    EXPECT_FLOAT_EQ(r->getBlendShapeWeight(2), 75);
    EXPECT_FLOAT_EQ(r->getBlendShapeWeight(0), 12.5f);
    EXPECT_FLOAT_EQ(r->getBlendShapeWeight(1), 0) << "untouched shapes start at 0";
    EXPECT_EQ(r->sharedMesh()->name(), "Braid");
}

TEST_F(SkinnedMeshTest, BadIndexIsLoggedAndChangesNothing) {
    auto r = object("Braid").addComponent<SkinnedMeshRenderer>();
    r->setBlendShapeWeight(0, 10);
    EXPECT_EQ(errors("blend shape index 0 is out of range (the mesh has 0)"), 1) << "no mesh";
    r->setSharedMesh(std::make_shared<Mesh>("Braid", std::vector<std::string>{"Thin"}));
    // The failed lookup returns -1 and is passed straight on, so a missing name ends up as a
    // logged error and not as a write to some other shape.
    r->setBlendShapeWeight(r->getBlendShapeIndex("Missing"), 50);
    EXPECT_FLOAT_EQ(r->getBlendShapeWeight(5), 0);
    // The three are the write without a mesh, the write at -1 and the read at 5. The first came
    // before any mesh was set, so the quoted name in it is that of the object.
    EXPECT_EQ(errors("'Braid'"), 3);
    // The weight of 10 written before there was a mesh was dropped, not kept for the mesh that
    // came later.
    EXPECT_FLOAT_EQ(r->getBlendShapeWeight(0), 0);
}

TEST_F(SkinnedMeshTest, SharedMeshIsSharedByCopiesAndWeightsAreNot) {
    auto r = object("Braid").addComponent<SkinnedMeshRenderer>();
    r->setSharedMesh(std::make_shared<Mesh>("Braid", std::vector<std::string>{"Thin"}));
    r->setBlendShapeWeight(0, 30);
    GameObject& copy = rt.instantiate(r->gameObject());
    auto c = copy.getComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->sharedMesh().get(), r->sharedMesh().get());
    // The copy starts from the weight the source had when it was copied; from then on the two
    // change separately.
    EXPECT_FLOAT_EQ(c->getBlendShapeWeight(0), 30);
    c->setBlendShapeWeight(0, 90);
    EXPECT_FLOAT_EQ(r->getBlendShapeWeight(0), 30);
}

TEST_F(SkinnedMeshTest, SceneDataGivesMeshShapesAndStartingWeights) {
    auto r = fromScene<SkinnedMeshRenderer>(
        "SkinnedMeshRenderer", Json::parse(R"({"sharedMesh": {"name": "Hair", "blendShapes": ["Straight", "Thin"]},
                        "blendShapeWeights": [0, 64], "shape": "Cylinder", "size": [0.2, 3, 0.2],
                        "color": "#ff8000"})"));
    EXPECT_EQ(r->shape, MeshShape::Cylinder);
    EXPECT_EQ(r->getBlendShapeIndex("Thin"), 1);
    EXPECT_FLOAT_EQ(r->getBlendShapeWeight(1), 64);
    EXPECT_FLOAT_EQ(r->size.y, 3);

    auto shortList = fromScene<SkinnedMeshRenderer>(
        "SkinnedMeshRenderer", Json::parse(R"({"sharedMesh": {"name": "Hair", "blendShapes": ["A", "B"]},
                                              "blendShapeWeights": [20]})"));
    EXPECT_FLOAT_EQ(shortList->getBlendShapeWeight(0), 20);
    // A weight list shorter than the mesh's shape list is accepted, and the shapes it does not
    // reach stay at 0.
    EXPECT_FLOAT_EQ(shortList->getBlendShapeWeight(1), 0);
}

// The bad values fail at different depths: a value that is neither a name nor an object, an
// unknown member, and a list item of the wrong type. The messages are matched in part, so their
// wording around these pieces may change.
TEST_F(SkinnedMeshTest, MeshValuesInSceneFilesAreCheckedWithAClearError) {
    const TypeInfo* info = rt.registry().find("MeshFilter");
    ASSERT_TRUE(info);
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"(42)", "expected a mesh name"},
        {R"({"name": "A", "shapes": []})", "mesh member 'shapes'"},
        {R"({"name": "A", "blendShapes": [1]})", "mesh member 'blendShapes': item 0"},
    };
    for (auto& c : cases) {
        auto made = info->create();
        ReadContext ctx;
        try {
            info->field("sharedMesh")->read(*made, Json::parse(c.json), ctx);
            // Reached when the reader did not throw; without it an accepted bad value would pass
            // unnoticed.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const FieldError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    auto made = info->create();
    ReadContext ctx;
    info->field("sharedMesh")->read(*made, Json("Cube"), ctx);
    info->field("shape")->read(*made, Json("Sphere"), ctx);
    auto& filter = static_cast<MeshFilter&>(*made);
    EXPECT_EQ(filter.sharedMesh()->name(), "Cube");
    EXPECT_EQ(filter.shape, MeshShape::Sphere);
    // A plain string is a short form for a mesh without blend shapes. Writing gives the full
    // object form, so the text read and the text written differ here.
    EXPECT_EQ(info->field("sharedMesh")->write(filter), Json::parse(R"({"name":"Cube","blendShapes":[]})"));
}
