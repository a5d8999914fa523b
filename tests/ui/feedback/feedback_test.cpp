#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/ui/UiService.h"
#include "support/Fixture.h"
#include "ui/UiFrameworkTypes.h"
#include "ui/feedback/Feedback.h"

using namespace RoruzaVIRovudarodizor::UI::Feedback;
using velmora::GameObject;
using velmora::Ref;
using velmora::RectTransform;
using velmora::Vector3;

namespace {

class FeedbackTest : public velmora::test::RuntimeTest {
protected:
    FeedbackTest() {
        velmora::registerUiTypes(rt.registry());
        registerUiFrameworkTypes(rt.registry());
        // Templates wait under a switched-off holder, as a scene keeps them.
        GameObject& holder = object("Templates");
        holder.setActive(false);
        for (FeedbackType kind : {FeedbackType::PERFECT, FeedbackType::COOL, FeedbackType::AMAZING}) {
            GameObject& t = object("Word " + feedbackTypeName(kind), &holder.transform());
            t.addComponent<RectTransform>();
            t.addComponent<Feedback>()->type = kind;
            templates.push_back(t.getComponent<Feedback>());
        }
        controller = object("Feedbacks").addComponent<FeedbackController>();
        setTemplates(controller, templates);
    }
    static void setTemplates(Ref<FeedbackController> c, std::vector<Ref<Feedback>> list) {
        velmora::Json j = velmora::Json::array();
        for (auto& t : list) j.push_back(t->gameObject().name());
        velmora::ReadContext ctx;
        ctx.findObject = [](const velmora::Json& v, std::string&) {
            return velmora::Runtime::current().find(v.get<std::string>());
        };
        // Templates under a switched-off holder are not found by name among active objects, so
        // the list is written through its field description instead.
        (void)ctx;
        c->describe(fieldsOf);
        fieldsOf.find("_feedbackList");
        setList(*c, list);
    }
    static void setList(FeedbackController& c, const std::vector<Ref<Feedback>>& list);
    void spawnPoints(std::vector<Vector3> places) {
        controller->spawnPositions.clear();
        for (size_t i = 0; i < places.size(); ++i) {
            GameObject& p = object("Spawn " + std::to_string(i));
            p.transform().setPosition(places[i]);
            controller->spawnPositions.push_back(p.addComponent<RectTransform>());
        }
    }
    // The pop-ups on screen now.
    std::vector<GameObject*> popups() const {
        std::vector<GameObject*> out;
        for (velmora::Transform* c : controller->transform().children())
            if (c->gameObject().alive()) out.push_back(&c->gameObject());
        return out;
    }
    int infoLines(const std::string& text) const {
        int n = 0;
        for (auto& e : const_cast<velmora::Runtime&>(rt).log().entries())
            if (e.level == velmora::LogLevel::Info && e.text == text) ++n;
        return n;
    }

    inline static velmora::Fields<FeedbackController> fieldsOf;
    std::vector<Ref<Feedback>> templates;
    Ref<FeedbackController> controller;
};

}  // namespace
