/*
 * Exercises an Animator as a state player and as a store of typed parameters. The tests that need
 * a prepared animator get it from one fixture method, drive it by direct calls, move time on with
 * the fixture's steps, and read back the state and the logged warnings. The last test takes the
 * scene-data path instead: the type registry creates the component, JSON fills its fields, and
 * then it is attached to an object.
 */
#include "support/Fixture.h"

#include "platform/render/Animator.h"
#include "platform/render/RenderTypes.h"

using namespace velmora;
using namespace velmora::test;

namespace {

class AnimatorTest : public RuntimeTest {
protected:
    // "Idle" is listed first and so is the state the animator starts in. For the parameters, the
    // value after the type is the Float default and the next one the Int default, which is why
    // "Lives" passes 0 before its 3.
    Ref<Animator> handAnimator() {
        auto a = object("Hand").addComponent<Animator>();
        a->setStates({"Idle", "Hit"});
        a->setParameters({{"Run", AnimatorParameterType::Bool},
                          {"Speed", AnimatorParameterType::Float, 1.5f},
                          {"Jump", AnimatorParameterType::Trigger},
                          {"Lives", AnimatorParameterType::Int, 0, 3}});
        return a;
    }
};

}  // namespace

TEST_F(AnimatorTest, PlaysNamedStatesFromTheStart) {
    auto a = handAnimator();
    EXPECT_EQ(a->currentState(), "Idle");
    a->play("Hit");
    step(30);
    EXPECT_EQ(a->currentState(), "Hit");
    // 30 steps at 60 a second make half a second, counted from the call to play.
    EXPECT_NEAR(a->stateTime(), 0.5f, 1e-4);
    a->play("Hit");
    EXPECT_EQ(a->stateTime(), 0) << "playing the same state again restarts it";
    EXPECT_EQ(a->playedStates(), (std::vector<std::string>{"Hit", "Hit"}));
}

TEST_F(AnimatorTest, UnknownStateIsRefusedWithAWarning) {
    auto a = handAnimator();
    a->play("Hti");
    EXPECT_EQ(a->currentState(), "Idle");
    EXPECT_EQ(warnings("state 'Hti' could not be found"), 1);
    // A refused name leaves no trace in the play record, so that list holds accepted plays, not
    // requests.
    EXPECT_TRUE(a->playedStates().empty());

    auto free = object("Free").addComponent<Animator>();
    free->play("Anything");
    EXPECT_EQ(free->currentState(), "Anything") << "with no states listed any name plays";
}

TEST_F(AnimatorTest, ParametersKeepTheirTypesAndDefaults) {
    auto a = handAnimator();
    ASSERT_EQ(a->parameterCount(), 4);
    EXPECT_EQ(a->parameters()[1].name, "Speed");
    EXPECT_EQ(a->parameters()[2].type, AnimatorParameterType::Trigger);
    EXPECT_TRUE(a->hasParameter("Run"));
    EXPECT_FALSE(a->hasParameter("run"));

    EXPECT_FLOAT_EQ(a->getFloat("Speed"), 1.5f);
    EXPECT_EQ(a->getInteger("Lives"), 3);
    a->setBool("Run", true);
    a->setFloat("Speed", 4);
    a->setInteger("Lives", 2);
    a->setTrigger("Jump");
    EXPECT_TRUE(a->getBool("Run"));
    EXPECT_FLOAT_EQ(a->getFloat("Speed"), 4);
    EXPECT_EQ(a->getInteger("Lives"), 2);
    EXPECT_TRUE(a->isTriggerSet("Jump"));
    a->resetTrigger("Jump");
    EXPECT_FALSE(a->isTriggerSet("Jump"));
    // A mismatch of name or type logs a warning, so a count of zero shows that the calls above
    // found their parameters.
    EXPECT_EQ(warnings(), 0);
}

TEST_F(AnimatorTest, WrongNameOrTypeWarnsAndChangesNothing) {
    auto a = handAnimator();
    a->setFloat("Run", 3);        // Run is a Bool
    a->setBool("Missing", true);
    EXPECT_FALSE(a->getBool("Run"));
    EXPECT_EQ(warnings("cannot set 'Run': no Float parameter"), 1);
    EXPECT_EQ(warnings("cannot set 'Missing'"), 1);
}

TEST_F(AnimatorTest, SceneDataListsStatesAndParameters) {
    registerRenderTypes(rt.registry());
    const TypeInfo* info = rt.registry().find("Animator");
    ASSERT_TRUE(info);
    auto made = info->create();
    ReadContext ctx;
    auto fields = Json::parse(R"({"states": ["Idle", "Hit"], "defaultState": "Hit",
                                  "parameters": [{"name": "Run", "type": "Bool", "defaultBool": true}]})");
    // The fields are read before the component is attached, so the default state and the parameter
    // defaults are already in place when it joins the object.
    for (auto& [k, v] : fields.items()) info->field(k)->read(*made, v, ctx);
    auto& o = object("Hand");
    auto& a = static_cast<Animator&>(o.attach(std::unique_ptr<Component>(static_cast<Component*>(made.release()))));
    // "Idle" comes first in the list, yet the given default state wins over the order.
    EXPECT_EQ(a.currentState(), "Hit");
    EXPECT_TRUE(a.getBool("Run"));

    auto bad = info->create();
    EXPECT_THROW(info->field("parameters")->read(*bad, Json::parse(R"([{"name": "X", "type": "Vector"}])"), ctx),
                 FieldError);
}
