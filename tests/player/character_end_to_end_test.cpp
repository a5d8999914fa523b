// The shipped Level 1 with the real character: the run starts from the upgrade screen's play
// button, and a held joystick turns the character while the braid swings out to its side.

#include "platform/input/Input.h"
#include "player/PlayerFixture.h"

namespace velmora::test {
namespace {

class CharacterEndToEndTest : public PlayerRunTest {};

// What the braid state and the drawing rely on in the shipped character.
TEST_F(CharacterEndToEndTest, ShippedCharacterHasWhatTheBraidNeeds) {
    Game& g = launch();
    ASSERT_TRUE(player());
    for (const char* part : {"PlayerController", "PlayerMovement", "CurlyHair", "CameraController", "Player"})
        EXPECT_EQ(g.rt->log().count(LogLevel::Warning, part) + g.rt->log().count(LogLevel::Error, part), 0) << part;
    EXPECT_GT(widthWeight(), 0);
    EXPECT_NEAR(movement()->insidePlayer()->localPosition().y, 1, 1e-6);
    EXPECT_TRUE(movement()->bone());
    Transform* bone = movement()->bone()->rootBones.at(0).get();
    while (bone->childCount() > 0) bone = &bone->child(0);
    EXPECT_EQ(bone, player()->getEndOfTail().get()) << "the braid's end is the tip of its chain";
    std::vector<CurlyHairType> kinds;
    for (const auto& strand : hair()->hairs()) kinds.push_back(strand->type());
    EXPECT_EQ(kinds, (std::vector<CurlyHairType>{CurlyHairType::Blend, CurlyHairType::Blend,
                                                 CurlyHairType::RemovableSkinnedMesh}));
}

TEST_F(CharacterEndToEndTest, HoldingTheJoystickRightTurnsTheCharacterAndSwingsTheBraid) {
    Game& g = launch();
    ASSERT_EQ(g.scene(), "Level 1");
    ASSERT_TRUE(player());
    g.tapPlay();
    for (int i = 0; i < 120 && !movement()->canMove(); ++i) g.step();
    ASSERT_TRUE(movement()->canMove()) << "the run did not start";

    const float speed = movement()->getSpeed();
    const Vector3 from = player()->transform().position();
    Vector3 tipBefore = player()->getEndOfTail()->position() - from;
    EXPECT_NEAR(tipBefore.x, 0, 0.05f);   // straight behind while running ahead
    EXPECT_LT(tipBefore.z, -1);

    holdJoystick({1, 0});
    g.step(59);   // one second with the frame holdJoystick ran

    Vector3 at = player()->transform().position();
    EXPECT_NEAR(at.z - from.z, speed, 1e-3);
    EXPECT_NEAR(at.x, from.x, 1e-6);
    EXPECT_LT(Quaternion::angle(rotating().localRotation(), Quaternion::euler(0, 90, 0)), 0.05f);
    Vector3 tip = player()->getEndOfTail()->position() - at;
    EXPECT_LT(tip.x, -1.5f) << "the braid's tip should trail out to the character's left";
    g.rt->service<InputService>().pointerUp({540, 500});
}

}  // namespace
}  // namespace velmora::test
